// The settings across a restart: a window that closes writes them, the next
// window reads them back, as restore and reload ask.
#include "tests/app/window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "graph/graphui.h"
#include "tests/app/fifo_writer.h"
#include "tests/app/file_dialogs.h"
#include "tests/app/non_regular_files.h"
#include "widgets/buttongroupbox.h"

namespace {

// Qt's lock on the store, held by another running process (a child of the
// test, of the same program name, as a second window of the calculator
// would hold it) until release.
class LockHolder {
public:
    explicit LockHolder(const QString &path)
    {
        int ready[2], done[2];
        if (::pipe(ready) != 0 || ::pipe(done) != 0)
            return;
        std::fflush(nullptr);
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            QLockFile lock(path);
            const char held = lock.tryLock(0) ? 1 : 0;
            (void)!::write(ready[1], &held, 1);
            char end;
            (void)!::read(done[0], &end, 1);
            lock.unlock();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        release_ = done[1];
        char held = 0;
        holding_ = child_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool holding() const { return holding_; }
    // Gives the lock up and waits for the child to end.
    void release()
    {
        if (release_ >= 0)
            ::close(release_);
        release_ = -1;
        if (child_ > 0)
            ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

// What the program says on its standard error meanwhile (its lines begin
// with its name; Qt's own warnings are left out).
class StandardErrorCapture {
public:
    StandardErrorCapture() : saved_(::dup(2))
    {
        std::fflush(stderr);
        std::FILE *file = std::tmpfile();
        file_ = file;
        ::dup2(::fileno(file), 2);
    }
    ~StandardErrorCapture()
    {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        std::fclose(file_);
    }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    std::string text() const
    {
        std::fflush(stderr);
        std::string said;
        std::rewind(file_);
        char buffer[256];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
            said.append(buffer, got);
        std::string lines;
        for (std::size_t at = 0; at < said.size();) {
            const std::size_t end = std::min(said.find('\n', at), said.size() - 1) + 1;
            if (said.compare(at, 12, "Calculator: ") == 0)
                lines += said.substr(at, end - at);
            at = end;
        }
        return lines;
    }

private:
    int saved_;
    std::FILE *file_;
};

class SettingsTest : public WindowTest {
protected:
    // Closes the window as the user does and builds the next one.
    MainUI &restart()
    {
        EXPECT_TRUE(window->close());
        window.reset();
        resetVariables();
        return open();
    }

    // Every name under the settings folder.
    QStringList settingsFiles() const
    {
        QStringList names;
        QDirIterator it(settingsDir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names << it.next();
        names.sort();
        return names;
    }

    // With a file of the store that is no regular file, the window starts
    // as on a first start and its close writes nothing. A FIFO's first
    // reader is answered at once and the FIFO removed, so that a start or a
    // close that reads it still ends.
    void expectStoreFileLeftAlone(const QString &name, NonRegularFile kind)
    {
        const QString file = settingsDir.filePath(name);
        const std::string what = name.toStdString() + " a " + nonRegularFileName(kind);
        const std::string before = describeFile(file);
        const QStringList filesBefore = settingsFiles();
        {
            std::optional<FifoReaderWatch> watch;
            if (kind == NonRegularFile::fifo)
                watch.emplace(file, true);
            MainUI &w = open();
            EXPECT_FALSE(w.restore) << what;
            EXPECT_EQ(w.utilityProgram, "xdg-open") << what;
            w.restore = true;
            w.reload = true;
            w.precision = 12;
            EXPECT_TRUE(w.close());
            window.reset();
            if (watch) {
                EXPECT_EQ(watch->readers(), 0) << what << " was read";
            }
        }
        EXPECT_EQ(describeFile(file), before) << what;
        EXPECT_EQ(settingsFiles(), filesBefore) << what;
    }

    QTemporaryDir files;
    FileDialogAnswers dialogs;
};

TEST_F(SettingsTest, OptionsGraphAndDocumentSurviveARestart)
{
    MainUI &w = open();
    w.restore = true;  // as the Options dialog sets them
    w.reload = true;
    w.precision = 12;
    w.utilityProgram = QStringLiteral("gimp");
    QTest::mouseClick(w.buttonGroup3->find(2), Qt::LeftButton);  // Grad
    QTest::mouseClick(w.buttonGroup2->find(2), Qt::LeftButton);  // Oct
    w.viewMixed_FractionAction->trigger();
    w.viewStatus_BarAction->trigger();
    w.toolsReverse_Polish_NotationAction->trigger();
    const bool mixed = w.viewMixed_FractionAction->isChecked();
    GraphSettings &graph = w.graphUI1_1->settings;
    graph.range.min[0] = -5;
    graph.range.max[2] = 7.5;
    graph.title = QString::fromUtf8("Überschrift");
    graph.scientific_color = 4;
    graph.y.unit = QStringLiteral("m/s");
    graph.y.grid = true;
    graph.report2.left = 33;
    w.graphUI1_1->stat = 2;
    w.resize(640, 600);
    QApplication::processEvents();

    // The document: one that the next start opens again.
    QTest::mouseClick(w.buttonGroup2->find(1), Qt::LeftButton);
    w.toolsReverse_Polish_NotationAction->trigger();
    enter(MainUI::graphicTab, "A = 6*7");
    FileDialogAnswers::path() = files.filePath(QString::fromUtf8("σ-sums.wdq"));
    w.fileSave_AsAction->trigger();
    QTest::mouseClick(w.buttonGroup2->find(2), Qt::LeftButton);
    w.toolsReverse_Polish_NotationAction->trigger();
    ASSERT_TRUE(documentSaved);
    ASSERT_TRUE(boxes.empty());

    MainUI &next = restart();
    EXPECT_TRUE(next.restore);
    EXPECT_TRUE(next.reload);
    EXPECT_EQ(next.utilityProgram, "gimp");
    EXPECT_EQ(next.precision, 12);
    EXPECT_EQ(next.basen, 2);
    EXPECT_EQ(next.selectedBase(), 2);
    EXPECT_TRUE(next.viewOctalAction->isChecked());
    EXPECT_EQ(next.selectedAngle(), 2);
    EXPECT_TRUE(next.viewGradsAction->isChecked());
    EXPECT_EQ(next.viewMixed_FractionAction->isChecked(), mixed);
    EXPECT_FALSE(next.viewStatus_BarAction->isChecked());
    EXPECT_FALSE(next.statusBar()->isVisible());
    EXPECT_TRUE(next.rpn);
    EXPECT_TRUE(next.toolsReverse_Polish_NotationAction->isChecked());
    EXPECT_EQ(next.size(), QSize(640, 600));
    const GraphSettings &read = next.graphUI1_1->settings;
    EXPECT_EQ(read.range.min[0], -5);
    EXPECT_EQ(read.range.max[2], 7.5);
    EXPECT_EQ(read.range.scl[1], 25);
    EXPECT_EQ(read.title, QString::fromUtf8("Überschrift"));
    EXPECT_EQ(read.scientific_color, 4);
    EXPECT_EQ(read.y.unit, "m/s");
    EXPECT_TRUE(read.y.grid);
    EXPECT_EQ(read.report2.left, 33);
    EXPECT_EQ(next.graphUI1_1->stat, 2);
    // The start-up event reopened the document.
    EXPECT_EQ(next.documentName, files.filePath(QString::fromUtf8("σ-sums.wdq")));
    EXPECT_EQ(QString::fromStdU16String(valueTexts['a']), "6*7");
    EXPECT_EQ(next.windowTitle(), QString::fromUtf8("Oblarn Tallyon 5.1 - [σ-sums.wdq]"));
    EXPECT_TRUE(boxes.empty());
}

// With restore and reload off, the next window starts from its own values
// and the option keys keep what an earlier close wrote.
TEST_F(SettingsTest, RestoreOffKeepsTheStoredOptions)
{
    MainUI &w = open();
    w.restore = true;
    w.precision = 9;
    MainUI &second = restart();
    EXPECT_EQ(second.precision, 9);
    second.restore = false;
    second.precision = 20;
    QTest::mouseClick(second.buttonGroup2->find(0), Qt::LeftButton);  // Hex
    MainUI &third = restart();
    EXPECT_FALSE(third.restore);
    EXPECT_EQ(third.precision, 30);
    EXPECT_EQ(third.selectedBase(), 1);
    EXPECT_EQ(store().value("/option/precision").toInt(), 9);
    EXPECT_FALSE(store().contains("/startup/filename"));
    EXPECT_EQ(third.documentName, "default.wdq");
}

// A window size from a damaged store (or from a larger screen) opens a
// window that fits the screen, so the keypad and menus can be reached.
TEST_F(SettingsTest, AStoredWindowSizeBeyondTheScreenIsBoundedByIt)
{
    {
        QSettings s = store();
        s.setValue("/startup/restore", true);
        s.setValue("/option/width", 2147483647);
        s.setValue("/option/height", 2147483647);
    }
    MainUI &w = open();
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_LE(w.width(), screen.width());
    EXPECT_LE(w.height(), screen.height());
    EXPECT_GE(w.width(), w.minimumSizeHint().width() / 2);
}

// A recalled line brings back its angle unit everywhere the window shows it,
// so the View menu, the evaluation and the unit kept for the next start all
// agree with the radio button the user sees.
TEST_F(SettingsTest, RecalledAngleUnitIsTheOneKept)
{
    MainUI &w = open();
    w.restore = true;
    QLineEdit *line = enter(MainUI::graphicTab, "sin(90)");  // in degrees
    QTest::mouseClick(w.radioButton6, Qt::LeftButton);       // Rad
    EXPECT_TRUE(w.viewRadiansAction->isChecked());
    QTest::keyClick(line, Qt::Key_Up);
    ASSERT_EQ(line->text(), "sin(90)");
    EXPECT_TRUE(w.radioButton5->isChecked());
    EXPECT_TRUE(w.viewDegreesAction->isChecked());
    EXPECT_EQ(w.trigo, 0);
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(line->text(), "1.");
    MainUI &next = restart();
    EXPECT_EQ(next.trigo, 0);
    EXPECT_TRUE(next.radioButton5->isChecked());
    EXPECT_TRUE(next.viewDegreesAction->isChecked());
}

// A close cancelled at the question writes nothing.
TEST_F(SettingsTest, CancelledCloseWritesNothing)
{
    MainUI &w = open();
    w.restore = true;
    enter(MainUI::graphicTab, "B = 1");
    answer = QMessageBox::Cancel;
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(store().contains("/startup/restore"));
    answer = QMessageBox::No;
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(store().value("/startup/restore").toBool());
}

// The lock file Qt takes beside the file it writes counts as one of the
// store's files: as a FIFO, or as a link that leads nowhere, the close would
// wait on it for ever.
TEST_F(SettingsTest, AStoreFileThatIsAFifoIsNeitherReadNorWritten)
{
    ASSERT_TRUE(QDir(settingsDir.path()).mkdir("Oblarn"));
    const struct {
        const char *name;
        NonRegularFile kind;
    } cases[] = {
        {"Oblarn/Calculator.conf", NonRegularFile::fifo},
        {"Oblarn.conf", NonRegularFile::fifo},
        {"Oblarn/Calculator.conf.lock", NonRegularFile::fifo},
        {"Oblarn/Calculator.conf.lock", NonRegularFile::danglingLink},
    };
    for (const auto &c : cases) {
        const QString file = settingsDir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(makeNonRegularFile(c.kind, file));
        expectStoreFileLeftAlone(QLatin1String(c.name), c.kind);
        ASSERT_TRUE(QFile::remove(file));
    }
}

TEST_F(SettingsTest, AStoreFileThatIsADeviceIsNotReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may make a device";
    ASSERT_TRUE(QDir(settingsDir.path()).mkdir("Oblarn"));
    for (const QString &name : {QStringLiteral("Oblarn/Calculator.conf"), QStringLiteral("Oblarn/Calculator.conf.lock")}) {
        for (const NonRegularFile kind : {NonRegularFile::device, NonRegularFile::linkToDevice}) {
            const QString file = settingsDir.filePath(name);
            if (!makeNonRegularFile(kind, file))
                GTEST_SKIP() << "no device may be made here";
            expectStoreFileLeftAlone(name, kind);
            for (const QString &made : {file, file + QStringLiteral(".device")})
                QFile::remove(made);
        }
    }
}

// A store kept elsewhere and linked to is read and written through the link,
// which stays.
TEST_F(SettingsTest, ALinkedStoreIsReadAndWrittenThroughTheLink)
{
    const QString kept = files.filePath("kept.conf");
    {
        QSettings s(kept, QSettings::NativeFormat);
        s.setValue("/startup/restore", true);
        s.setValue("/option/precision", 12);
    }
    ASSERT_TRUE(QDir(settingsDir.path()).mkdir("Oblarn"));
    const QString link = settingsDir.filePath("Oblarn/Calculator.conf");
    ASSERT_TRUE(QFile::link(kept, link));
    MainUI &w = open();
    EXPECT_TRUE(w.restore);
    EXPECT_EQ(w.precision, 12);
    w.precision = 9;
    MainUI &next = restart();
    EXPECT_EQ(next.precision, 9);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), kept);
    EXPECT_EQ(QSettings(kept, QSettings::NativeFormat).value("/option/precision").toInt(), 9);
}

// A lock on the store that another running process holds (Qt waits for such
// a lock until it is half a minute old, then takes it as left behind): the
// close waits for it a second at most, writes nothing and says so on the
// standard error, as every start and close that leaves the store alone.
// Once the lock is free, the next close writes.
TEST_F(SettingsTest, ALockHeldByAnotherProcessIsNotWaitedFor)
{
    ASSERT_TRUE(QDir(settingsDir.path()).mkdir("Oblarn"));
    const QString lock = settingsDir.filePath("Oblarn/Calculator.conf.lock");
    LockHolder holder(lock);
    ASSERT_TRUE(holder.holding());
    MainUI &w = open();
    w.restore = true;
    w.precision = 12;
    std::string said;
    {
        const StandardErrorCapture standardError;
        EXPECT_TRUE(w.close());
        said = standardError.text();
    }
    window.reset();
    EXPECT_FALSE(store().contains("/startup/restore"));
    EXPECT_EQ(said, "Calculator: the settings were not written: " + lock.toStdString() +
                        " is held by another process.\n");

    holder.release();
    MainUI &next = open();
    next.restore = true;
    next.precision = 12;
    EXPECT_TRUE(next.close());
    window.reset();
    EXPECT_TRUE(store().value("/startup/restore").toBool());
    EXPECT_EQ(store().value("/option/precision").toInt(), 12);
    EXPECT_FALSE(QFile::exists(lock));
}

// A store file that is no regular file is left alone at the start and at
// the close, and each says so on the standard error.
TEST_F(SettingsTest, AStoreLeftAloneSaysSo)
{
    ASSERT_TRUE(QDir(settingsDir.path()).mkdir("Oblarn"));
    const QString lock = settingsDir.filePath("Oblarn/Calculator.conf.lock");
    ASSERT_TRUE(makeNonRegularFile(NonRegularFile::danglingLink, lock));
    std::string said;
    {
        const StandardErrorCapture standardError;
        MainUI &w = open();
        EXPECT_TRUE(w.close());
        said = standardError.text();
    }
    window.reset();
    const std::string why = lock.toStdString() + " is no regular file.\n";
    EXPECT_EQ(said, "Calculator: the settings were not read: " + why + "Calculator: the settings were not written: " + why);
    ASSERT_TRUE(QFile::remove(lock));
}

}  // namespace
