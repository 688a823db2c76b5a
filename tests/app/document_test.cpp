// The document file through the window: File > New, Open, Save, Save As and
// Exit with their dialogs and boxes answered, and the start-up document.
#include "tests/app/window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <optional>

#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "app/document_file.h"
#include "app/user_file.h"
#include "tests/app/fifo_writer.h"
#include "tests/app/file_dialogs.h"
#include "tests/app/non_regular_files.h"
#include "widgets/buttongroupbox.h"

namespace {

const char *const documentFilter = "Oblarn Calculator (*.wdq);;All files (*.*)";

// Writes beyond size bytes fail with EFBIG while this lives, as on a full
// disk (the signal that would end the process is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t size)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = size;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

// A folder that no file can be made in while this lives, also for root,
// whose power to override permissions is put aside meanwhile.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &path) : path_(QFile::encodeName(path))
    {
        ::chmod(path_.constData(), 0555);
        if (::syscall(SYS_capget, &header_, saved_) == 0) {
            __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
            lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
            ::syscall(SYS_capset, &header_, lowered);
        }
    }
    ~ReadOnlyFolder()
    {
        ::syscall(SYS_capset, &header_, saved_);
        ::chmod(path_.constData(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    QByteArray path_;
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
};


class DocumentTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(files.isValid());
    }

    QString path(const QString &name) const { return files.filePath(name); }

    static QString definition(char letter)
    {
        return QString::fromStdU16String(valueTexts[static_cast<unsigned char>(letter)]);
    }

    // A document of the given lines in the file format (LF line ends).
    static QByteArray documentText(const QStringList &lines)
    {
        QByteArray bytes("\xFF\xFE", 2);
        for (const QString &line : lines)
            for (const QChar c : line + QLatin1Char('\n'))
                bytes.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
        return bytes;
    }

    QString writeDocument(const QString &name, const QStringList &lines)
    {
        return writeBytes(name, documentText(lines));
    }

    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    static QByteArray readBytes(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Sets variables as a user does, on the Graphic tab.
    void assign(const QString &statements) { enter(MainUI::graphicTab, statements); }

    // Every name in the test's folder.
    QStringList folderEntries() const
    {
        return QDir(files.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Save As onto a file that is no regular file fails as a save that
    // cannot write does, and leaves that file, and the folder, as they were.
    void expectSaveAsRefused(NonRegularFile kind)
    {
        MainUI &w = open();
        const QString name = path(QStringLiteral("other.wdq"));
        const std::string what = nonRegularFileName(kind);
        const std::string before = describeFile(name);
        const QStringList entriesBefore = folderEntries();
        assign("A = 4");
        boxes.clear();
        dialogAnswer = name;
        w.fileSave_AsAction->trigger();
        EXPECT_EQ(describeFile(name), before) << what;
        EXPECT_EQ(folderEntries(), entriesBefore) << what;
        EXPECT_FALSE(documentSaved) << what;
        // Nothing was written there: the window still names no file.
        EXPECT_EQ(w.documentName, "default.wdq") << what;
        EXPECT_EQ(w.windowTitle(), "Oblarn Tallyon 5.1") << what;
        ASSERT_EQ(boxes.size(), 1u) << what;
        EXPECT_EQ(boxes[0].title, "Error");
        EXPECT_EQ(boxes[0].text, "Unexpected error saving file.\n\n");
    }

    QTemporaryDir files;
    FileDialogAnswers dialogs;
    std::vector<DialogCall> &dialogCalls = FileDialogAnswers::calls();
    QString &dialogAnswer = FileDialogAnswers::path();
};

TEST_F(DocumentTest, SaveAsWritesTheFormatAndNamesTheWindow)
{
    MainUI &w = open();
    assign("B = 2*A+1");
    EXPECT_FALSE(documentSaved);
    dialogAnswer = path("sums");
    w.fileSave_AsAction->trigger();
    ASSERT_EQ(dialogCalls.size(), 1u);
    EXPECT_EQ(dialogCalls[0].objectName, "save file dialog");
    EXPECT_EQ(dialogCalls[0].caption, "Save File As");
    EXPECT_EQ(dialogCalls[0].filter, documentFilter);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(documentSaved);
    EXPECT_EQ(w.documentName, path("sums.wdq"));
    EXPECT_EQ(w.windowTitle(), "Oblarn Tallyon 5.1 - [sums.wdq]");

    std::u16string expected[128];
    for (std::u16string &text : expected)
        text = u"0";
    expected['b'] = u"2*A+1";
    EXPECT_EQ(readBytes(path("sums.wdq")), documentBytes(expected));
}

// The extension is compared as written: capitals get a second one.
TEST_F(DocumentTest, SaveAsAppendsTheExtensionUnlessItIsThere)
{
    MainUI &w = open();
    const std::pair<const char *, const char *> names[] = {
        {"a.wdq", "a.wdq"}, {"b", "b.wdq"}, {"c.WDQ", "c.WDQ.wdq"}, {"d.txt", "d.txt.wdq"}};
    for (const auto &name : names) {
        dialogAnswer = path(name.first);
        w.fileSave_AsAction->trigger();
        EXPECT_EQ(w.documentName, path(name.second));
        EXPECT_TRUE(QFile::exists(path(name.second))) << name.second;
    }
}

TEST_F(DocumentTest, SaveOfAnUntitledDocumentAsksForAName)
{
    MainUI &w = open();
    assign("C = 3");
    w.fileSaveAction->trigger();  // cancelled
    ASSERT_EQ(dialogCalls.size(), 1u);
    EXPECT_EQ(dialogCalls[0].caption, "Save File As");
    EXPECT_EQ(w.documentName, "default.wdq");
    EXPECT_FALSE(documentSaved);
    EXPECT_EQ(w.windowTitle(), "Oblarn Tallyon 5.1");

    dialogAnswer = path("c.wdq");
    w.fileSaveAction->trigger();
    EXPECT_TRUE(documentSaved);
    assign("C = 4");
    dialogCalls.clear();
    w.fileSaveAction->trigger();  // titled now: no dialog
    EXPECT_TRUE(dialogCalls.empty());
    EXPECT_TRUE(documentSaved);
    EXPECT_TRUE(documentLines(readBytes(path("c.wdq"))).contains("C = 4"));
}

// A file that cannot be written leaves the document modified, and under the
// name and title it had: nothing was written under the chosen name. The
// next Save goes where the document is, or asks for a name again.
TEST_F(DocumentTest, SaveThatCannotWriteSaysSo)
{
    MainUI &w = open();
    QDir(files.path()).mkdir("folder.wdq");
    const struct {
        const char *name;
        QString chosen;
    } failures[] = {
        {"missing folder", path("missing/folder/d.wdq")},
        {"a folder of the chosen name", path("folder.wdq")},
    };
    for (const bool titled : {false, true}) {
        if (titled) {
            dialogAnswer = path("sums.wdq");
            w.fileSave_AsAction->trigger();
            ASSERT_TRUE(documentSaved);
        }
        const QString name = w.documentName, title = w.windowTitle();
        for (const auto &failure : failures) {
            SCOPED_TRACE(std::string(failure.name) + (titled ? ", titled" : ", untitled"));
            assign("D = 4");
            boxes.clear();
            dialogAnswer = failure.chosen;
            w.fileSave_AsAction->trigger();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "Error");
            EXPECT_EQ(boxes[0].text, "Unexpected error saving file.\n\n");
            EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
            EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
            EXPECT_FALSE(documentSaved);
            EXPECT_EQ(w.documentName, name);
            EXPECT_EQ(w.windowTitle(), title);
        }
        EXPECT_TRUE(QFileInfo(path("folder.wdq")).isDir());

        // Save: into sums.wdq when titled; untitled, Save As again.
        dialogCalls.clear();
        dialogAnswer.clear();
        w.fileSaveAction->trigger();
        EXPECT_EQ(dialogCalls.size(), titled ? 0u : 1u);
        EXPECT_EQ(documentSaved, titled);
        if (titled) {
            EXPECT_TRUE(documentLines(readBytes(path("sums.wdq"))).contains("D = 4"));
        }
    }
}

TEST_F(DocumentTest, SavedDocumentOpensAgain)
{
    MainUI &w = open();
    assign("A = 2; B = A*3; Y = sin(X)");
    dialogAnswer = path("round.wdq");
    w.fileSave_AsAction->trigger();
    ASSERT_TRUE(documentSaved);

    answer = QMessageBox::No;
    assign("A = 10");
    w.fileNewAction->trigger();  // question answered No
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_EQ(boxes[0].text, "Save changes to round.wdq?");
    EXPECT_EQ(definition('a'), "0");
    EXPECT_EQ(definition('y'), "0");
    EXPECT_TRUE(documentSaved);
    EXPECT_EQ(w.documentName, "default.wdq");
    EXPECT_EQ(w.windowTitle(), "Oblarn Tallyon 5.1");

    boxes.clear();
    dialogCalls.clear();
    w.fileOpenAction->trigger();  // saved: no question
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(dialogCalls.size(), 1u);
    EXPECT_EQ(dialogCalls[0].objectName, "open file dialog");
    EXPECT_EQ(dialogCalls[0].caption, "Open File");
    EXPECT_EQ(dialogCalls[0].filter, documentFilter);
    EXPECT_EQ(definition('a'), "2");
    EXPECT_EQ(definition('b'), "A*3");
    EXPECT_EQ(definition('y'), "sin(X)");
    EXPECT_TRUE(documentSaved);
    EXPECT_EQ(plotVariable, 0);
    EXPECT_EQ(w.documentName, path("round.wdq"));
    EXPECT_EQ(w.windowTitle(), "Oblarn Tallyon 5.1 - [round.wdq]");
    QLineEdit *line = w.lineEdit1_1;
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_FALSE(line->isReadOnly());
    EXPECT_EQ(enter(MainUI::graphicTab, "B")->text(), "6.");
}

// A calculation pasted from several lines of text assigns a definition with
// line breaks in it; saved as it stands, each break would end a line of the
// document, which then no longer reads.
TEST_F(DocumentTest, PastedLineBreaksDoNotBreakTheDocument)
{
    MainUI &w = open();
    QApplication::clipboard()->setText(QStringLiteral("A = [1,\n2]+\n1"));
    lineOf(MainUI::graphicTab);
    w.editPasteAction->trigger();
    QTest::keyClick(w.lineEdit1_1, Qt::Key_Return);
    ASSERT_EQ(w.lineEdit1_1->text(), "[2.; 3.]");
    assign("B = 5");
    dialogAnswer = path("pasted.wdq");
    w.fileSave_AsAction->trigger();
    EXPECT_EQ(documentLines(readBytes(path("pasted.wdq"))).size(), 26);

    w.fileNewAction->trigger();
    w.fileOpenAction->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(definition('b'), "5");
    EXPECT_EQ(enter(MainUI::graphicTab, "A")->text(), "[2.; 3.]");
}

// Lines in another order, more lines, statements that assign nothing, error
// values: each line is a calculation, an assignment keeps its definition
// whatever its value, and only a line that does not parse stops the reading.
TEST_F(DocumentTest, EveryLineIsEvaluatedInTurn)
{
    MainUI &w = open();
    dialogAnswer = writeDocument("loose.wdq", {"C = B+1", "B = 2", "1+1", "D = [1,2]^[3]", "B = 5", "E = 1/0"});
    w.fileOpenAction->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(definition('c'), "B+1");
    EXPECT_EQ(definition('b'), "5");
    EXPECT_EQ(definition('d'), "[1,2]^[3]");  // its value is an error
    EXPECT_EQ(definition('e'), "1/0");
    EXPECT_EQ(w.documentName, path("loose.wdq"));
    EXPECT_TRUE(documentSaved);
}

// An increment of a variable whose value is an error leaves that variable's
// definition as it was, so the document saves and opens again.
TEST_F(DocumentTest, IncrementOfAnErrorKeepsItsDefinition)
{
    MainUI &w = open();
    dialogAnswer = writeDocument("increment.wdq", {"D = [1,2]^[3]", "F = D++", "G = D++*2"});
    for (int round = 0; round < 2; ++round) {
        boxes.clear();
        w.fileOpenAction->trigger();
        EXPECT_TRUE(boxes.empty()) << round;
        EXPECT_EQ(definition('d'), "[1,2]^[3]") << round;
        EXPECT_EQ(definition('f'), "D++") << round;
        EXPECT_EQ(definition('g'), "D++*2") << round;
        dialogAnswer = path("saved.wdq");
        w.fileSave_AsAction->trigger();
        EXPECT_TRUE(boxes.empty()) << round;
    }
}

// A document that stops loading is reported, and the variables, name and
// title stay those of the document in the window, so that its next Save
// does not write the half-read one over it.
TEST_F(DocumentTest, DocumentThatDoesNotReadChangesNothing)
{
    MainUI &w = open();
    assign("A = 7; B = 8");
    dialogAnswer = path("mine.wdq");
    w.fileSave_AsAction->trigger();
    assign("F = 6");  // unsaved, and answered No below
    answer = QMessageBox::No;

    const struct {
        const char *name;
        QByteArray bytes;
    } bad[] = {
        {"empty line", QByteArray()},  // filled below
        {"no calculation", QByteArray()},
        {"binary", QByteArray("\x00\x01\xFF\xFE\x7F\x00\x0A\x00\x28\x00\x5B\x00", 12)},
    };
    const QString emptyLine = writeDocument("empty.wdq", {"A = 1", "", "B = 2"});
    const QString words = writeDocument("words.wdq", {"A = 1", "B = (2"});
    const QString binary = writeBytes("binary.wdq", bad[2].bytes);
    for (const QString &file : {emptyLine, words, binary}) {
        boxes.clear();
        dialogAnswer = file;
        w.fileOpenAction->trigger();
        ASSERT_FALSE(boxes.empty()) << file.toStdString();
        EXPECT_EQ(boxes.back().title, "Error");
        EXPECT_EQ(boxes.back().text, "Error reading file.\n\n");
        EXPECT_EQ(definition('a'), "7") << file.toStdString();
        EXPECT_EQ(definition('b'), "8");
        EXPECT_EQ(definition('f'), "6");
        EXPECT_FALSE(documentSaved);
        EXPECT_EQ(w.documentName, path("mine.wdq"));
        EXPECT_EQ(w.windowTitle(), "Oblarn Tallyon 5.1 - [mine.wdq]");
        EXPECT_TRUE(w.lineEdit1_1->isReadOnly());  // the error stays in view
    }
    EXPECT_EQ(enter(MainUI::graphicTab, "A*B")->text(), "56.");
}

TEST_F(DocumentTest, MissingFileIsReported)
{
    MainUI &w = open();
    assign("A = 3");
    answer = QMessageBox::No;
    dialogAnswer = path("nowhere.wdq");
    w.fileOpenAction->trigger();
    ASSERT_EQ(boxes.size(), 2u);  // the question, then the error
    EXPECT_EQ(boxes[1].title, "Error");
    EXPECT_EQ(boxes[1].text, "Unexpected error opening file.\n\n");
    EXPECT_EQ(definition('a'), "3");
    EXPECT_EQ(w.documentName, "default.wdq");

    // A folder is no document either.
    QDir(files.path()).mkdir("folder.wdq");
    boxes.clear();
    dialogAnswer = path("folder.wdq");
    w.fileOpenAction->trigger();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Unexpected error opening file.\n\n");
    EXPECT_EQ(definition('a'), "3");

    // A cancelled dialog is no failure.
    boxes.clear();
    dialogAnswer.clear();
    w.fileOpenAction->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Warning");
}

// The question: Cancel stops the command, Yes saves first (through Save As
// for an untitled document) and stops when that save did not happen.
TEST_F(DocumentTest, QuestionGuardsNewAndOpen)
{
    MainUI &w = open();
    assign("A = 9");
    answer = QMessageBox::Cancel;
    w.fileNewAction->trigger();
    w.fileOpenAction->trigger();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(dialogCalls.empty());
    EXPECT_EQ(definition('a'), "9");
    EXPECT_EQ(boxes[0].defaultButton, QMessageBox::Yes);
    EXPECT_EQ(boxes[0].escapeButton, QMessageBox::Cancel);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    answer = QMessageBox::Yes;
    w.fileNewAction->trigger();  // Save As cancelled
    ASSERT_EQ(dialogCalls.size(), 1u);
    EXPECT_EQ(dialogCalls[0].caption, "Save File As");
    EXPECT_EQ(definition('a'), "9");

    dialogAnswer = path("kept.wdq");
    w.fileNewAction->trigger();  // saved, then new
    EXPECT_EQ(definition('a'), "0");
    EXPECT_TRUE(documentLines(readBytes(path("kept.wdq"))).contains("A = 9"));
    EXPECT_EQ(w.windowTitle(), "Oblarn Tallyon 5.1");
}

// The file is read in decimal infix; the user's base and notation return.
TEST_F(DocumentTest, OpenReadsDecimalInfixAndRestoresTheModes)
{
    MainUI &w = open();
    dialogAnswer = writeDocument("dec.wdq", {"A = 10+6", "B = 2*8"});
    w.toolsReverse_Polish_NotationAction->trigger();
    ASSERT_TRUE(w.rpn);
    QTest::mouseClick(w.buttonGroup2->find(0), Qt::LeftButton);  // Hex
    ASSERT_EQ(w.selectedBase(), 0);
    w.fileOpenAction->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(definition('a'), "10+6");
    EXPECT_EQ(definition('b'), "2*8");
    EXPECT_TRUE(w.rpn);
    EXPECT_EQ(w.selectedBase(), 0);
    EXPECT_TRUE(w.viewHexadecimalAction->isChecked());
    w.toolsReverse_Polish_NotationAction->trigger();
    QTest::mouseClick(w.buttonGroup2->find(1), Qt::LeftButton);
    EXPECT_EQ(enter(MainUI::graphicTab, "A+B")->text(), "32.");
}

TEST_F(DocumentTest, ExitAsksAndEndsTheEventLoop)
{
    MainUI &w = open();
    assign("A = 1");
    QEventLoop loop;
    auto run = [&] {
        QTimer::singleShot(0, &w, [&w] { w.fileExitAction->trigger(); });
        QTimer::singleShot(300, &loop, [&loop] { loop.exit(7); });
        return loop.exec();
    };
    answer = QMessageBox::Cancel;
    EXPECT_EQ(run(), 7);  // still running
    answer = QMessageBox::No;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(w.isVisible());  // not through the close: no settings written
    EXPECT_FALSE(store().contains("/startup/restore"));
}

// The document named on the command line is opened by the start-up event.
TEST_F(DocumentTest, StartupDocumentOpens)
{
    const QString name = writeDocument(QString::fromUtf8("données.wdq"), {"A = 40+2", "Y = X^2"});
    window = std::make_unique<MainUI>(nullptr, "Tallyon");
    window->documentName = name;
    window->openAtStart = true;
    QApplication::processEvents();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(definition('a'), "40+2");
    EXPECT_EQ(definition('y'), "X^2");
    EXPECT_TRUE(documentSaved);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Oblarn Tallyon 5.1 - [données.wdq]"));
    EXPECT_TRUE(dialogCalls.empty());

    // A start-up document that is not there leaves an untitled window.
    resetVariables();
    window = std::make_unique<MainUI>(nullptr, "Tallyon");
    window->documentName = path("gone.wdq");
    window->openAtStart = true;
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unexpected error opening file.\n\n");
    EXPECT_EQ(window->windowTitle(), "Oblarn Tallyon 5.1");
}

// A save that fails at any point, on a full disk or in a folder where no new
// file can be made, says so and leaves the document modified, the previous
// file as it was and nothing else behind.
TEST_F(DocumentTest, FailingSaveKeepsThePreviousFile)
{
    MainUI &w = open();
    ASSERT_TRUE(QDir(files.path()).mkdir("docs"));
    const QString name = path("docs/sums.wdq");
    assign("A = 7");
    dialogAnswer = name;
    w.fileSave_AsAction->trigger();
    const QByteArray previous = readBytes(name);
    ASSERT_EQ(previous, documentBytes(valueTexts));

    const struct {
        const char *fault;
        rlim_t fileSize;  // 0 for the folder
    } faults[] = {
        {"no room at all", 0},
        {"room for a few lines", 100},
        {"room for all but the last byte", static_cast<rlim_t>(previous.size() - 1)},
        {"folder not writable, file writable", RLIM_INFINITY},
    };
    for (const auto &fault : faults) {
        assign("A = 8");
        boxes.clear();
        {
            std::optional<FileSizeLimit> full;
            std::optional<ReadOnlyFolder> readOnly;
            if (fault.fileSize == RLIM_INFINITY)
                readOnly.emplace(path("docs"));
            else
                full.emplace(fault.fileSize);
            w.fileSaveAction->trigger();
        }
        ASSERT_EQ(boxes.size(), 1u) << fault.fault;
        EXPECT_EQ(boxes[0].title, "Error");
        EXPECT_EQ(boxes[0].text, "Unexpected error saving file.\n\n");
        EXPECT_FALSE(documentSaved) << fault.fault;
        EXPECT_EQ(readBytes(name), previous) << fault.fault;
        EXPECT_EQ(QDir(path("docs")).entryList(QDir::Files | QDir::Hidden), QStringList("sums.wdq")) << fault.fault;
    }
    w.fileSaveAction->trigger();  // room again
    EXPECT_TRUE(documentSaved);
    EXPECT_TRUE(documentLines(readBytes(name)).contains("A = 8"));
}

// Only a regular file of a sane size is read, whether the dialog or the
// command line names it: a device never ends, a FIFO may never answer, and a
// file far beyond any document is none. Each gives the failure box and
// changes nothing.
TEST_F(DocumentTest, OpenReadsOnlyARegularFileOfASaneSize)
{
    open();
    assign("A = 3");
    dialogAnswer = path("mine.wdq");
    window->fileSave_AsAction->trigger();
    const QString fifo = path("pipe.wdq");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile huge(path("huge.wdq"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(documentSizeLimit + 1));  // sparse
    huge.close();

    for (const QString &name : {QStringLiteral("/dev/zero"), fifo, huge.fileName()}) {
        for (const bool atStart : {false, true}) {
            const FifoWriter writer(fifo, documentText({"A = 5"}));
            boxes.clear();
            QString title = window->windowTitle();
            if (atStart) {
                window = std::make_unique<MainUI>(nullptr, "Tallyon");
                window->documentName = name;
                window->openAtStart = true;
                title = window->windowTitle();
                QApplication::processEvents();
            } else {
                dialogAnswer = name;
                window->fileOpenAction->trigger();
            }
            const std::string what = name.toStdString() + (atStart ? " at start" : " from the dialog");
            ASSERT_EQ(boxes.size(), 1u) << what;
            EXPECT_EQ(boxes[0].title, "Error");
            EXPECT_EQ(boxes[0].text, "Unexpected error opening file.\n\n");
            EXPECT_EQ(definition('a'), "3") << what;
            EXPECT_TRUE(documentSaved);
            EXPECT_EQ(window->windowTitle(), title);
        }
    }
}

TEST_F(DocumentTest, SaveAsOntoAFifoLeavesIt)
{
    ASSERT_TRUE(makeNonRegularFile(NonRegularFile::fifo, path("other.wdq")));
    expectSaveAsRefused(NonRegularFile::fifo);
}

TEST_F(DocumentTest, SaveAsOntoADeviceLeavesIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may make a device";
    for (const NonRegularFile kind : {NonRegularFile::device, NonRegularFile::linkToDevice}) {
        const QString name = path("other.wdq");
        if (!makeNonRegularFile(kind, name))
            GTEST_SKIP() << "no device may be made here";
        expectSaveAsRefused(kind);
        for (const QString &made : {name, name + QStringLiteral(".device")})
            QFile::remove(made);
    }
}

// A document kept elsewhere and linked to is saved through the link, which
// stays.
TEST_F(DocumentTest, SaveAsOntoALinkWritesItsFile)
{
    MainUI &w = open();
    const QString kept = path("kept.wdq");
    writeDocument("kept.wdq", {"A = 1"});
    const QString link = path("link.wdq");
    ASSERT_TRUE(QFile::link(kept, link));
    assign("A = 5");
    dialogAnswer = link;
    w.fileSave_AsAction->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(documentSaved);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), kept);
    EXPECT_EQ(readBytes(kept), documentBytes(valueTexts));
}

// What the program saved opens to the same definitions, whatever evaluating
// them in the order of the file gives: in a chain where each letter doubles
// the one before, X needs more steps than a calculation may take, and a
// definition typed after the one it uses fails while that one is still 0.
TEST_F(DocumentTest, SavedDefinitionsOpenAsTheyWereSaved)
{
    MainUI &w = open();
    QStringList chain;
    for (char letter = 'Z'; letter > 'A'; --letter)
        chain << QStringLiteral("%1 = %2+%2").arg(QLatin1Char(letter)).arg(QLatin1Char(letter - 1));
    chain << QStringLiteral("A = 1");
    const struct {
        const char *name;
        QStringList typed;
    } sessions[] = {
        {"used before it is read", {"B = [3,1,2]", "A = sort(B)"}},
        {"doubling chain", chain},
    };
    answer = QMessageBox::No;
    for (const auto &session : sessions) {
        w.fileNewAction->trigger();
        for (const QString &line : session.typed)
            enter(MainUI::worksheetTab, line);
        QStringList typed;
        for (char letter = 'a'; letter <= 'z'; ++letter)
            typed << definition(letter);
        const QString name = path(QLatin1String(session.name) + QStringLiteral(".wdq"));
        dialogAnswer = name;
        w.fileSave_AsAction->trigger();
        const QByteArray saved = readBytes(name);
        w.fileNewAction->trigger();

        boxes.clear();
        w.fileOpenAction->trigger();
        EXPECT_TRUE(boxes.empty()) << session.name;
        QStringList read;
        for (char letter = 'a'; letter <= 'z'; ++letter)
            read << definition(letter);
        EXPECT_EQ(read, typed) << session.name;
        EXPECT_TRUE(documentSaved);
        w.fileSaveAction->trigger();
        EXPECT_EQ(readBytes(name), saved) << session.name;
    }
    // The chain's X says why it has no value.
    EXPECT_EQ(enter(MainUI::graphicTab, "X")->text(), "ERROR: Too Many Steps");
}

}  // namespace
