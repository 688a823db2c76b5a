// Long work through the window: a drawing, an import, an Open and one huge
// calculation, each made slow enough for its progress dialog, cancelled
// through the dialog's own button; and quick work that shows no dialog.
#include "tests/app/graph_fixture.h"

#include <QAction>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <map>

#include "app/long_work.h"
#include "tests/app/file_dialogs.h"

namespace {

class LongWorkTest : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        ASSERT_TRUE(files.isValid());
        qApp->installEventFilter(&shows);
    }

    void TearDown() override
    {
        LongWork::showDelay = 500;
        qApp->removeEventFilter(&shows);
        GraphTest::TearDown();
    }

    // From now on work shows its dialog at its first look at the clock,
    // and the dialog is cancelled as soon as its events go through; `during`
    // runs just before, inside the dialog's events.
    void cancelSoon(std::function<void()> during = nullptr)
    {
        LongWork::showDelay = 0;
        canceller.setInterval(0);
        QObject::disconnect(&canceller, &QTimer::timeout, nullptr, nullptr);
        QObject::connect(&canceller, &QTimer::timeout, [this, during] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QProgressDialog *>(top);
                if (!dialog || !dialog->isVisible())
                    continue;
                canceller.stop();
                labels.append(dialog->labelText());
                if (during)
                    during();
                QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
                return;
            }
        });
        canceller.start();
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // A document of the given definitions of A to Z, "0" for the others.
    QString writeDocument(const QString &name, const std::map<char, QString> &definitions)
    {
        QByteArray bytes("\xFF\xFE", 2);
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const auto found = definitions.find(letter);
            const QString line = QString(QLatin1Char(letter)) + QStringLiteral(" = ") +
                                 (found == definitions.end() ? QStringLiteral("0") : found->second) +
                                 QLatin1Char('\n');
            for (const QChar c : line)
                bytes.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
        }
        return writeFile(name, bytes);
    }

    // Everything a cancelled command must leave as it was.
    struct State {
        std::vector<std::u16string> texts;
        bool saved;
        QString documentName, title, line;
        bool resultShown;
        QImage picture;
        int mode, stat;

        bool operator==(const State &o) const
        {
            return texts == o.texts && saved == o.saved && documentName == o.documentName && title == o.title &&
                   line == o.line && resultShown == o.resultShown && picture == o.picture && mode == o.mode &&
                   stat == o.stat;
        }
    };
    State state() const
    {
        State s;
        for (int c = 'a'; c <= 'z'; ++c)
            s.texts.push_back(valueTexts[c]);
        s.saved = documentSaved;
        s.documentName = window->documentName;
        s.title = window->windowTitle();
        s.line = window->lineEdit1_1->text();
        s.resultShown = window->lineEdit1_1->isReadOnly();
        s.picture = picture();
        s.mode = graph().mode;
        s.stat = graph().stat;
        return s;
    }

    // Records every progress dialog shown.
    struct ShowRecorder : QObject {
        bool eventFilter(QObject *watched, QEvent *e) override
        {
            if (e->type() == QEvent::Show && qobject_cast<QProgressDialog *>(watched))
                ++count;
            return false;
        }
        int count = 0;
    } shows;

    QTemporaryDir files;
    FileDialogAnswers dialogs;
    QTimer canceller;
    QStringList labels;
};

// Each command starts from the curve of Y = X on the Graphic tab, with an
// unsaved change; it is cancelled while it evaluates or while it draws.
TEST_F(LongWorkTest, CancelLeavesEverythingAsItWas)
{
    struct Case {
        const char *name;
        QString label;
        QString prepare;  // evaluated without drawing
        std::function<void()> command;
    };
    const Case cases[] = {
        {"slow curve", "Drawing the graph...", "Y = sum([X {20}])",
         [this] { window->toolsPlotYAction->trigger(); }},
        {"slow bar chart", "Drawing the graph...", "V = [X {20000}]",
         [this] { window->toolsBar_ChartAction->trigger(); }},
        {"slow import", "Importing the file...", "",
         [this] {
             FileDialogAnswers::path() = writeFile("many.txt", QByteArray("1\n").repeated(20000));
             window->fileImportSingle_VariablesAction->trigger();
         }},
        {"Open reading slowly", "Opening the document...", "",
         [this] {
             FileDialogAnswers::path() = writeDocument("slow.wdq", {{'B', "sum([1 {20000}])"}});
             window->fileOpenAction->trigger();
         }},
        {"Open drawing slowly", "Opening the document...", "",
         [this] {
             FileDialogAnswers::path() = writeDocument("curve.wdq", {{'Y', "sum([X {20}])"}});
             window->fileOpenAction->trigger();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openProbe();
        calculate("Y = X");
        if (!c.prepare.isEmpty())
            window->evaluate(c.prepare);
        answer = QMessageBox::No;  // no saving before an Open or an import
        const State before = state();
        const Variables plotted = variables();
        labels.clear();
        cancelSoon();

        c.command();
        EXPECT_EQ(labels, QStringList{c.label});
        EXPECT_TRUE(before == state());
        EXPECT_EQ(state().picture, before.picture);
        expectUnchanged(plotted, c.name);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        for (const BoxRequest &box : boxes)
            EXPECT_EQ(box.title, "Warning") << box.text.toStdString();

        boxes.clear();
        LongWork::showDelay = 500;
        window.reset();
        resetVariables();
        documentSaved = true;
    }
}

// A huge list takes long to read before any of it is evaluated; Cancel
// pressed while it is read leaves everything as it was. The evaluation's own
// budget is too small to reach a look at the clock, so only the reading
// can be cancelled.
TEST_F(LongWorkTest, CancelWhileReadingAHugeList)
{
    struct Case {
        const char *name;
        QString label;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"import", "Importing the file...",
         [this] {
             FileDialogAnswers::path() = writeFile("many.txt", QByteArray("1\n").repeated(20000));
             window->fileImportSingle_VariablesAction->trigger();
         }},
        {"Open", "Opening the document...",
         [this] {
             const QString list = QStringLiteral("[") + QStringLiteral("1,").repeated(20000) + QStringLiteral("1]");
             FileDialogAnswers::path() = writeDocument("list.wdq", {{'B', list}});
             window->fileOpenAction->trigger();
         }},
    };
    const long budget = evaluationBudget;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openProbe();
        calculate("Y = X");
        answer = QMessageBox::No;
        const State before = state();
        labels.clear();
        evaluationBudget = 1000;
        cancelSoon();

        c.command();
        evaluationBudget = budget;
        EXPECT_EQ(labels, QStringList{c.label});
        EXPECT_TRUE(before == state());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        for (const BoxRequest &box : boxes)
            EXPECT_EQ(box.title, "Warning") << box.text.toStdString();

        boxes.clear();
        LongWork::showDelay = 500;
        window.reset();
        resetVariables();
        documentSaved = true;
    }
}

// Inside the dialog's events, the window takes no keys, no second command
// starts and a resize does not draw inside the drawing; the resize's full
// redraw comes later.
TEST_F(LongWorkTest, NothingStartsInsideTheDialog)
{
    GraphProbe &w = openProbe();
    calculate("Y = sum([X {20}])");
    QLineEdit *line = w.lineEdit1_1;
    const QString shown = line->text();
    FileDialogAnswers::path() = writeFile("data.txt", "1\n");
    w.refreshes.clear();
    cancelSoon([&] {
        QTest::keyClick(line, Qt::Key_Escape);
        QTest::keyClick(line, '7');
        w.fileImportSingle_VariablesAction->trigger();
        w.fileOpenAction->trigger();
        QResizeEvent resize(w.graphUI1_1->size(), w.graphUI1_1->size());
        QCoreApplication::sendEvent(w.graphUI1_1, &resize);
    });
    w.toolsPlotYAction->trigger();
    EXPECT_EQ(labels, QStringList{"Drawing the graph..."});
    EXPECT_EQ(line->text(), shown);
    EXPECT_TRUE(FileDialogAnswers::calls().empty());
    EXPECT_TRUE(w.refreshes.empty());
    EXPECT_NE(w.refreshTimerId, 0);
}

// One calculation that would run for minutes ends at Cancel with its own
// message, keeps an assigned variable as it was, and the next one runs.
TEST_F(LongWorkTest, CancelStopsOneHugeCalculation)
{
    struct Case {
        const char *text;
        int tab;
    };
    const Case cases[] = {
        {"sum([1 {100000}])", MainUI::graphicTab},
        {"Y = sum([X {100000}])", MainUI::graphicTab},
        {"sum([1 {100000}])", MainUI::worksheetTab},
    };
    MainUI &w = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        labels.clear();
        cancelSoon();
        QLineEdit *line = lineOf(c.tab);
        w.resetInput(false, true);
        enter(c.tab, c.text);
        EXPECT_EQ(labels, QStringList{"Calculating..."});
        EXPECT_EQ(line->text(), "ERROR: Cancelled");
        EXPECT_EQ(valueTexts['y'], u"0");
        LongWork::showDelay = 500;
        lineOf(MainUI::graphicTab);
        w.resetInput(false, true);
        EXPECT_EQ(enter(MainUI::graphicTab, "1+1")->text(), "2.");
    }
    EXPECT_TRUE(boxes.empty());
}

// Work that ends before the dialog's time shows nothing new.
TEST_F(LongWorkTest, QuickWorkShowsNoDialog)
{
    MainUI &w = open();
    calculate("Y = X^2");
    calculate("1+1");
    FileDialogAnswers::path() = writeFile("few.txt", "1\n2\n");
    w.fileImportSingle_VariablesAction->trigger();
    answer = QMessageBox::No;
    FileDialogAnswers::path() = writeDocument("small.wdq", {{'Y', "X"}});
    w.fileOpenAction->trigger();
    EXPECT_EQ(w.documentName, files.filePath("small.wdq"));
    EXPECT_EQ(shows.count, 0);
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QProgressDialog *>(top), nullptr);
}

}  // namespace
