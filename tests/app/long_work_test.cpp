// Long work through the window: a drawing, an import, an Open and one huge
// calculation, each made slow enough for its progress dialog, cancelled
// through the dialog's own button; and quick work that shows no dialog.
#include "tests/app/graph_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <tuple>

#include "app/graph_snapshot.h"
#include "app/launch.h"
#include "app/long_work.h"
#include "app/print_dialog.h"
#include "forms/setupui.h"
#include "graph/glwidget.h"
#include "tests/app/file_dialogs.h"
#include "widgets/buttongroupbox.h"
#include "widgets/matrixui.h"
#include "widgets/widgetstack.h"
#include "widgets/worksheetui.h"

// Qt's entry for a close from the window system: the platform plugin calls
// it when the window manager's close button is pressed. Its header comes
// with Qt's platform headers, which are not installed here; the function is
// exported all the same.
class Q_GUI_EXPORT QWindowSystemInterface {
public:
    struct SynchronousDelivery {};
    template <typename Delivery>
    static bool handleCloseEvent(QWindow *window);
};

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
        LongWork::eventsInterval = 50;
        qApp->removeEventFilter(&shows);
        GraphTest::TearDown();
    }

    // Ends one case of a table: the dialog's timing as normal again, and a
    // new window over variables as at the start.
    void nextCase()
    {
        LongWork::showDelay = 500;
        LongWork::eventsInterval = 50;
        window.reset();
        resetVariables();
        documentSaved = true;
    }

    // From now on work shows its dialog at its first look at the clock,
    // and the dialog is cancelled as soon as its events go through and
    // `ready` (when given) answers true; `during` runs just before, inside
    // the dialog's events.
    void cancelSoon(std::function<void()> during = nullptr, std::function<bool()> ready = nullptr)
    {
        LongWork::showDelay = 0;
        canceller.setInterval(0);
        QObject::disconnect(&canceller, &QTimer::timeout, nullptr, nullptr);
        QObject::connect(&canceller, &QTimer::timeout, [this, during, ready] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QProgressDialog *>(top);
                if (!dialog || !dialog->isVisible() || (ready && !ready()))
                    continue;
                canceller.stop();
                labels.append(dialog->labelText());
                titles.append(dialog->windowTitle());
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
        std::vector<double> layout;
        std::vector<double> chart[2];

        bool operator==(const State &o) const
        {
            return texts == o.texts && saved == o.saved && documentName == o.documentName && title == o.title &&
                   line == o.line && resultShown == o.resultShown && picture == o.picture && mode == o.mode &&
                   stat == o.stat && layout == o.layout && chart[0] == o.chart[0] && chart[1] == o.chart[1];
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
        const GraphUI &g = graph();
        s.layout = {double(g.widgetWidth), double(g.rightColumn), double(g.xAxisRow), double(g.yAxisColumn),
                    double(g.topRow),      g.perPixel2D[0],        g.perPixel2D[1]};
        s.chart[0] = g.statValues(0);
        s.chart[1] = g.statValues(1);
        return s;
    }

    // The definition of a list of n values 1, 2, ..., n, or of n pairs
    // [k, k], too long to type.
    static QString list(int n, bool pairs = false)
    {
        QStringList items;
        for (int k = 1; k <= n; ++k)
            items << (pairs ? QStringLiteral("[%1,%1]").arg(k) : QString::number(k));
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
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
    QStringList titles;  // of the dialogs cancelled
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
        titles.clear();
        cancelSoon();

        c.command();
        EXPECT_EQ(labels, QStringList{c.label});
        // The dialog has the window's title.
        EXPECT_EQ(titles, QStringList{before.title});
        EXPECT_TRUE(before == state());
        EXPECT_EQ(state().picture, before.picture);
        expectUnchanged(plotted, c.name);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        for (const BoxRequest &box : boxes)
            EXPECT_EQ(box.title, "Warning") << box.text.toStdString();

        boxes.clear();
        nextCase();
    }
}

// Before its dialog shows, long work still lets the window's events
// through every so often (its painting and timers), but not the user's
// input: the window never goes half a second without a turn of its events.
// A key typed meanwhile comes in after the work.
TEST_F(LongWorkTest, WindowTurnsItsEventsBeforeTheDialog)
{
    MainUI &w = open();
    LongWork::showDelay = std::numeric_limits<int>::max();
    LongWork::eventsInterval = 0;
    QLineEdit *line = w.lineEdit1_1;
    int turns = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (!LongWork::running())
            return;
        if (++turns == 1)
            QTest::keyClick(line, '7');
    });
    turn.start();
    FileDialogAnswers::path() = writeFile("many.txt", QByteArray("1\n").repeated(20000));
    w.fileImportSingle_VariablesAction->trigger();
    turn.stop();
    EXPECT_GT(turns, 5);
    EXPECT_EQ(shows.count, 0);
    EXPECT_FALSE(line->text().contains(QLatin1Char('7'))) << line->text().toStdString();
    EXPECT_TRUE(w.lastResult.is_vector() && w.lastResult.elements().size() == 20000u);
    EXPECT_TRUE(boxes.empty());
    QApplication::processEvents();
    EXPECT_EQ(line->text(), "7");
}

// A last result of a million elements that an error shown in the line
// replaces goes a block of elements at a time, the window's events let
// through between (it went in one piece after the work, a fifth of a second
// and more for millions); the error is shown as before.
TEST_F(LongWorkTest, ErrorReplacingALongResultLetsTheWindowTurn)
{
    MainUI &w = open();
    QLineEdit *line = w.lineEdit1_1;
    type(line, "[1 {1000000}]");
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(w.lastResult.is_vector() && w.lastResult.elements().size() == 1000000u);
    LongWork::showDelay = std::numeric_limits<int>::max();
    LongWork::eventsInterval = 0;
    int turns = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] { turns += LongWork::running() ? 1 : 0; });
    turn.start();
    type(line, "1+)");
    QTest::keyClick(line, Qt::Key_Return);
    turn.stop();
    EXPECT_GE(turns, 8);
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("ERROR: "))) << line->text().toStdString();
    EXPECT_TRUE(w.lastResult.is_text());
}

// Runs work with a zero timer that clicks Cancel of the shown progress
// dialog at the cancelAt-th turn of the events while long work runs; gives
// the number of such turns seen.
int cancelledAtTurn(int cancelAt, const std::function<void()> &work)
{
    QTimer turn;
    turn.setInterval(0);
    int seen = 0;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (!LongWork::running() || ++seen != cancelAt)
            return;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QProgressDialog *>(top); dialog && dialog->isVisible())
                QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
    });
    turn.start();
    work();
    turn.stop();
    return seen;
}

// An import answers Cancel at every turn of its events, in each of its
// phases: the file's reading and decoding, the checking of its records, the
// literal built from them, its evaluation, and the chart's gathering,
// sorting and drawing. Each cancelled import leaves everything as it was.
TEST_F(LongWorkTest, ImportCancelledInEveryPhase)
{
    for (const bool paired : {false, true}) {
        SCOPED_TRACE(paired ? "W" : "V");
        // Distinct values in falling order, for a sort that has work to do.
        QByteArray text;
        for (int i = 20000; i > 0; --i)
            text += QByteArray::number(i) + (paired ? "," + QByteArray::number(i % 97) : ".5") + "\n";
        FileDialogAnswers::path() = writeFile("falling.csv", text);
        openProbe();
        calculate("Y = X");
        answer = QMessageBox::No;
        const auto import = [&] {
            (paired ? window->fileImportPaired_VariablesAction : window->fileImportSingle_VariablesAction)
                ->trigger();
        };
        // Only the question whether to save first.
        const auto onlyQuestions = [this] {
            bool only = true;
            for (const BoxRequest &box : boxes)
                only = only && box.title == "Warning";
            boxes.clear();
            return only;
        };
        // The turns of the whole import, its dialog shown from the start.
        LongWork::showDelay = 0;
        LongWork::eventsInterval = 0;
        // (No turn is the 0th: nothing is cancelled, the turns are counted.)
        const int turns = cancelledAtTurn(0, import);
        ASSERT_TRUE(onlyQuestions());
        ASSERT_TRUE(window->lastResult.is_vector() && window->lastResult.elements().size() == 20000u);
        EXPECT_GT(turns, 30);
        // Each cancelled import from here leaves this as it is.
        window->evaluate(paired ? QStringLiteral("W = 0") : QStringLiteral("V = 0"));
        calculate("Y = X");
        const State before = state();

        for (int cancelAt = 1; cancelAt <= turns; ++cancelAt) {
            cancelledAtTurn(cancelAt, import);
            EXPECT_TRUE(before == state()) << "cancelled at turn " << cancelAt << " of " << turns;
            EXPECT_TRUE(onlyQuestions()) << cancelAt;
        }
        nextCase();
    }
}

// An import into a window whose graph shows the chart of an earlier
// import, cancelled at any turn of its work, leaves that chart as it was
// (its values, picture and layout), or, cancelled once the import is
// whole, the new one as if not cancelled.
TEST_F(LongWorkTest, ImportCancelledOverAChartLeavesIt)
{
    for (const bool paired : {false, true}) {
        SCOPED_TRACE(paired ? "W" : "V");
        const auto file = [paired](const char *name, int from, int step) {
            QByteArray text;
            for (int i = 0; i < 5000; ++i) {
                const int v = from + step * (i % 2000);
                text += QByteArray::number(v) + (paired ? "," + QByteArray::number(v % 89) : ".25") + "\n";
            }
            return std::make_pair(QString::fromLatin1(name), text);
        };
        const auto first = file("first.csv", 7000, -3), second = file("second.csv", 1, 5);
        openProbe();
        answer = QMessageBox::No;
        const auto import = [&](const std::pair<QString, QByteArray> &f) {
            FileDialogAnswers::path() = writeFile(f.first, f.second);
            (paired ? window->fileImportPaired_VariablesAction : window->fileImportSingle_VariablesAction)
                ->trigger();
        };
        import(first);
        ASSERT_EQ(graph().stat, paired ? 2 : 1);
        const State before = state();
        ASSERT_FALSE(before.chart[0].empty());
        import(second);
        const State after = state();
        ASSERT_FALSE(before == after);
        import(first);
        ASSERT_TRUE(before == state());

        LongWork::showDelay = 0;
        LongWork::eventsInterval = 0;
        bool finished = false;
        for (int cancelAt = 1; cancelAt < 1000 && !finished; ++cancelAt) {
            const int seen = cancelledAtTurn(cancelAt, [&] { import(second); });
            // Past the last turn the import goes through and ends the cases.
            finished = seen < cancelAt;
            if (finished)
                break;
            // A Cancel that comes once the import is whole leaves the new chart.
            const State now = state();
            if (now == after) {
                import(first);
                ASSERT_TRUE(before == state());
                continue;
            }
            EXPECT_TRUE(before == now) << "cancelled at turn " << cancelAt;
        }
        EXPECT_TRUE(finished);
        EXPECT_TRUE(after == state());
        nextCase();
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
        nextCase();
    }
}

// The reading of the file is part of the work: the dialog shows while the
// bytes come in, and Cancel pressed then stops the command before the file's
// fault (a word at its end, a document line that does not parse) is found,
// with no box and nothing changed.
TEST_F(LongWorkTest, CancelWhileReadingTheFile)
{
    struct Case {
        const char *name;
        QString label;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"import", "Importing the file...",
         [this] {
             FileDialogAnswers::path() = writeFile("read.txt", QByteArray("1\n").repeated(500000) + "x\n");
             window->fileImportSingle_VariablesAction->trigger();
         }},
        {"Open", "Opening the document...",
         [this] {
             const QString list = QStringLiteral("[") + QStringLiteral("1,").repeated(200000) + QStringLiteral("1]");
             FileDialogAnswers::path() = writeDocument("read.wdq", {{'A', ")"}, {'B', list}});
             window->fileOpenAction->trigger();
         }},
        // The workbook converter reads it, to find at its end that it is no
        // workbook ("Error reading file." when not cancelled).
        {"workbook import", "Importing the file...",
         [this] {
             FileDialogAnswers::path() = writeFile("read.xls", QByteArray("1\n").repeated(500000));
             window->fileImportSingle_VariablesAction->trigger();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openProbe();
        calculate("Y = X");
        answer = QMessageBox::No;
        const State before = state();
        labels.clear();
        cancelSoon();

        c.command();
        EXPECT_EQ(labels, QStringList{c.label});
        EXPECT_TRUE(before == state());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        for (const BoxRequest &box : boxes)
            EXPECT_EQ(box.title, "Warning") << box.text.toStdString();

        boxes.clear();
        nextCase();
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
    // The resize's drawing comes once the work has ended.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    ASSERT_EQ(w.refreshes.size(), 1u);
    EXPECT_TRUE(w.refreshes[0].coarse);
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

// A value of hundreds of thousands of elements that a built-in is done with
// is freed a block at a time, the events turning between: Cancel at any of
// those turns, as at any other, ends the statement with its message and
// keeps the variable it assigns as it was.
TEST_F(LongWorkTest, CancelWhileALargeValueIsFreed)
{
    MainUI &w = open();
    const auto run = [&] {
        w.resetInput(false, true);
        enter(MainUI::graphicTab, "B = length([7 {300000}])");
    };
    LongWork::showDelay = 0;
    LongWork::eventsInterval = 0;
    const int turns = cancelledAtTurn(0, run);
    EXPECT_EQ(lineOf(MainUI::graphicTab)->text(), "300,000.");
    // Few in the evaluation of the list, one after each block of the five
    // the list's elements are freed in.
    EXPECT_GE(turns, 5);
    for (int cancelAt = 1; cancelAt <= turns; ++cancelAt) {
        w.evaluate(QStringLiteral("B = 5"));
        cancelledAtTurn(cancelAt, run);
        EXPECT_EQ(lineOf(MainUI::graphicTab)->text(), "ERROR: Cancelled") << cancelAt << " of " << turns;
        EXPECT_EQ(valueTexts['b'], u"5") << cancelAt << " of " << turns;
    }
    LongWork::showDelay = 500;
    LongWork::eventsInterval = 50;
    w.resetInput(false, true);
    EXPECT_EQ(enter(MainUI::graphicTab, "length([7 {300000}])+1")->text(), "300,001.");
    EXPECT_TRUE(boxes.empty());
}

// The keys pressed while "Calculating..." shows reach the dialog: Escape,
// and Space or a click on its Cancel button, cancel the calculation; Return
// and the keypad's Enter, as when the key that started it is pressed once
// more, do not.
TEST_F(LongWorkTest, OnlyTheCancellingKeysCancel)
{
    struct Case {
        const char *name;
        int key;  // 0: a click on Cancel
        Qt::KeyboardModifiers modifiers;
        bool cancels;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, false},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, true},
        {"Space on Cancel", Qt::Key_Space, Qt::NoModifier, true},
        {"click on Cancel", 0, Qt::NoModifier, true},
    };
    MainUI &w = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LongWork::showDelay = 0;
        LongWork::eventsInterval = 0;
        QString label;
        QWidget *focus = nullptr;
        QPushButton *button = nullptr;
        bool stillShown = false;
        QTimer press;
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QProgressDialog *>(top);
                if (!dialog || !dialog->isVisible())
                    continue;
                press.stop();
                label = dialog->labelText();
                button = dialog->findChild<QPushButton *>();
                // As a window manager does with a new dialog: it becomes the
                // active window, where keys go.
                QApplication::setActiveWindow(dialog);
                focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                if (c.key == 0)
                    QTest::mouseClick(button, Qt::LeftButton);
                else
                    QTest::keyClick(focus, Qt::Key(c.key), c.modifiers);
                stillShown = dialog->isVisible();
                // The rest of the work at the usual pace.
                LongWork::eventsInterval = 50;
                return;
            }
        });
        press.start();
        w.resetInput(false, true);
        QLineEdit *line = enter(MainUI::graphicTab, "sum([1 {20000}])");
        EXPECT_EQ(label, "Calculating...");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(focus, button);
        EXPECT_EQ(stillShown, !c.cancels);
        EXPECT_EQ(line->text(), c.cancels ? "ERROR: Cancelled" : "20,000.");
        LongWork::showDelay = 500;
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

// Print and Send To draw the graph anew at the output's size: a curve is
// sampled again, a chart goes through every bar or dot. Cancelled, they
// print no page, leave no picture and start no program, and the graph keeps
// its picture and its layout.
TEST_F(LongWorkTest, CancelledOutputLeavesNothingBehind)
{
    const QString pdf = files.filePath("graph.pdf");
    const PrintDialogAnswerer previousPrint = setPrintDialogAnswerer([pdf](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return true;
    });
    QStringList started;
    const ProgramStarter previousStarter = setProgramStarter([&started](const ProgramRequest &request) {
        started += request.arguments;
        return true;
    });
    const QStringList pictureNames{"tallyq-graphic*"};
    const QStringList picturesBefore = QDir::temp().entryList(pictureNames);

    struct Case {
        const char *name;
        QString label;
        QString definition;
        QAction *MainUI::*draw;
        QAction *MainUI::*output;
    };
    const QString printing = "Printing...", exporting = "Exporting the picture...";
    const Case cases[] = {
        {"slow curve printed", printing, "Y = sum([X {20}])", &MainUI::toolsPlotYAction, &MainUI::filePrintAction},
        {"slow curve exported", exporting, "Y = sum([X {20}])", &MainUI::toolsPlotYAction,
         &MainUI::fileSend_ToMicrosoft_PaintAction},
        {"many bars printed", printing, "V = " + list(20000), &MainUI::toolsBar_ChartAction,
         &MainUI::filePrintAction},
        {"many dots exported", exporting, "W = " + list(20000, true), &MainUI::toolsScatter_PlotAction,
         &MainUI::fileSend_ToMicrosoft_PaintAction},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainUI &w = openProbe();
        calculate("Y = X");
        w.evaluate(c.definition);
        (w.*c.draw)->trigger();
        const State before = state();
        const Variables drawn = variables();
        labels.clear();
        cancelSoon();

        if (c.output == &MainUI::fileSend_ToMicrosoft_PaintAction)
            whenShown<SetupUI>([](SetupUI *d) { d->buttonOk->click(); });
        (w.*c.output)->trigger();
        EXPECT_EQ(labels, QStringList{c.label});
        EXPECT_TRUE(before == state());
        expectUnchanged(drawn, c.name);
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_TRUE(started.isEmpty());
        EXPECT_EQ(QDir::temp().entryList(pictureNames), picturesBefore);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        nextCase();
    }
    setPrintDialogAnswerer(previousPrint);
    setProgramStarter(previousStarter);
}

// A drawing that evaluates nothing stops at Cancel as well: the curves of a
// vector Y drawn from the samples that fitted its range, the bars and the
// dots of a huge chart. Cancel is pressed only once the drawing has begun,
// after every evaluation; the graph stays as it was.
TEST_F(LongWorkTest, CancelStopsADrawingThatEvaluatesNothing)
{
    QStringList curves;
    for (int k = 1; k <= 300; ++k)
        curves << QStringLiteral("X+%1").arg(k);
    const int many = 100000;
    GraphRange unfitted;
    struct Case {
        const char *name;
        QString definition;
        QAction *MainUI::*draw;
        std::function<bool(const GraphUI &)> drawing;
    };
    const Case cases[] = {
        {"curves from kept samples", "Y = [" + curves.join(',') + "]", &MainUI::toolsPlotYAction,
         [&unfitted](const GraphUI &g) {
             return g.settings.range.min[1] != unfitted.min[1] || g.settings.range.max[1] != unfitted.max[1];
         }},
        {"bars", "V = " + list(many), &MainUI::toolsBar_ChartAction,
         [many](const GraphUI &g) { return g.stat == 1 && g.statValues(0).size() == std::size_t(many); }},
        {"dots", "W = " + list(many, true), &MainUI::toolsScatter_PlotAction,
         [many](const GraphUI &g) { return g.stat == 2 && g.statValues(0).size() == std::size_t(many); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainUI &w = openProbe();
        graph().settings.rescale = true;
        calculate("Y = X");
        w.evaluate(c.definition);
        unfitted = graph().settings.range;
        const State before = state();
        const Variables plotted = variables();
        labels.clear();
        LongWork::eventsInterval = 0;
        cancelSoon(nullptr, [this, &c] { return c.drawing(graph()); });

        (w.*c.draw)->trigger();
        EXPECT_EQ(labels, QStringList{"Drawing the graph..."});
        EXPECT_TRUE(before == state());
        expectUnchanged(plotted, c.name);

        canceller.stop();
        nextCase();
    }
}

// A result of a million characters goes into the worksheet a piece at a
// time; Cancel while it goes in cuts it short with "...", and the statement
// after it does not run.
TEST_F(LongWorkTest, CancelCutsAWorksheetResultShort)
{
    MainUI &w = open();
    QTextDocument *sheet = w.worksheetUI2_1->document();
    LongWork::eventsInterval = 0;
    cancelSoon(nullptr, [sheet] { return sheet->blockCount() > 3; });
    enter(MainUI::worksheetTab, "A = [7 {300000}]; B = 5");
    EXPECT_EQ(labels, QStringList{"Calculating..."});

    const int blocks = sheet->blockCount();
    EXPECT_GT(blocks, 3);
    EXPECT_LT(blocks, 15);  // the whole result takes 20 pieces
    EXPECT_EQ(sheet->findBlockByNumber(0).text(), "A = [7 {300000}]; B = 5");
    EXPECT_TRUE(sheet->findBlockByNumber(1).text().startsWith("\t[7."));
    EXPECT_TRUE(sheet->findBlockByNumber(blocks - 2).text().endsWith("7.; ..."));
    EXPECT_TRUE(sheet->findBlockByNumber(blocks - 1).text().isEmpty());
    EXPECT_EQ(valueTexts['a'], u"[7 {300000}]");
    EXPECT_EQ(valueTexts['b'], u"0");
    EXPECT_EQ(lineOf(MainUI::worksheetTab)->text(), "ERROR: Cancelled");

    canceller.stop();
    LongWork::showDelay = 500;
    w.resetInput(false, true);
    enter(MainUI::worksheetTab, "2+3");
    EXPECT_EQ(sheet->findBlockByNumber(sheet->blockCount() - 2).text(), "\t5.");
    EXPECT_TRUE(boxes.empty());
}

// A vector or matrix of many rows fills the Spreadsheet tab's result grid a
// block of rows at a time; Cancel between the blocks ends the grid with a
// row that says "...", and the statement after it does not run.
TEST_F(LongWorkTest, CancelCutsAResultGridShort)
{
    const int n = 100000;
    const struct {
        const char *name;
        QString definition;
        MatrixUI *MainUI::*grid;
        int columns;
    } cases[] = {
        {"vector", list(n), &MainUI::table7_1, 2},
        {"matrix", list(n, true), &MainUI::table7_2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MainUI &w = open();
        w.evaluate("A = " + c.definition);
        MatrixUI *grid = w.*c.grid;
        labels.clear();
        LongWork::eventsInterval = 0;
        cancelSoon(nullptr, [grid] { return grid->numRows() > 0 && !grid->text(0, 0).isEmpty(); });
        enter(MainUI::spreadsheetTab, "A; B = 5");
        EXPECT_EQ(labels, QStringList{"Calculating..."});

        const int rows = grid->numRows();
        EXPECT_GT(rows, 1);
        EXPECT_LT(rows, n);
        EXPECT_EQ(grid->numCols(), c.columns);
        EXPECT_EQ(grid->text(0, 0), "1.");
        EXPECT_EQ(grid->text(rows - 2, 0), QString::number(rows - 1) + ".");
        EXPECT_EQ(grid->text(rows - 1, 0), "...");
        EXPECT_EQ(grid->text(rows - 1, 1), "");
        EXPECT_EQ(valueTexts['b'], u"0");
        EXPECT_EQ(lineOf(MainUI::spreadsheetTab)->text(), "ERROR: Cancelled");
        canceller.stop();
        nextCase();
    }
    EXPECT_TRUE(boxes.empty());
}

// Selecting a variable of many elements on the Vectors or Matrices tab fills
// its grid with a way out. Cancelled, the grid is empty and stands for
// nothing: a row added to it assigns nothing, and the variable keeps its
// definition. The next selection fills the grid as usual.
TEST_F(LongWorkTest, CancelledSelectionLeavesTheVariableAlone)
{
    const int n = 100000;
    const struct {
        const char *name;
        int tab;
        MatrixUI *MainUI::*names;
        MatrixUI *MainUI::*grid;
        QString small, big;
        int smallRows;
    } cases[] = {
        {"vector", MainUI::vectorsTab, &MainUI::table5_1, &MainUI::table5_2, "[1,2,3]", list(n), 3},
        {"matrix", MainUI::matricesTab, &MainUI::table6_1, &MainUI::table6_2, "[[1,2],[3,4]]", list(n, true), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MainUI &w = open();
        w.evaluate("A = " + c.small);
        w.evaluate("V = " + c.big);
        const std::u16string definition = valueTexts['v'];
        MatrixUI *names = w.*c.names;
        MatrixUI *grid = w.*c.grid;
        clickTab(c.tab);
        clickCell(names, 0, 0);
        ASSERT_EQ(grid->numRows(), c.smallRows);

        labels.clear();
        LongWork::eventsInterval = 0;
        cancelSoon(nullptr, [grid] { return grid->numRows() > 3 && !grid->text(0, 0).isEmpty(); });
        clickCell(names, 'v' - 'a', 0);
        EXPECT_EQ(labels, QStringList{"Filling the grid..."});
        EXPECT_EQ(grid->numRows(), 0);
        EXPECT_TRUE(valueTexts['v'] == definition);
        canceller.stop();
        LongWork::showDelay = 500;

        int added = 0;
        for (QToolButton *button : grid->findChildren<QToolButton *>())
            if (button->toolTip() == QLatin1String("Add a new row")) {
                QTest::mouseClick(button, Qt::LeftButton);
                ++added;
            }
        QApplication::processEvents();
        EXPECT_EQ(added, 1);
        EXPECT_EQ(grid->numRows(), 0);
        EXPECT_TRUE(valueTexts['v'] == definition);

        clickCell(names, 0, 0);
        EXPECT_EQ(grid->numRows(), c.smallRows);
        clickCell(names, 'v' - 'a', 0);
        EXPECT_EQ(grid->numRows(), n);
        EXPECT_TRUE(valueTexts['v'] == definition);
        EXPECT_TRUE(boxes.empty());
        nextCase();
    }
}

// A document that defines a number of millions of digits is read for long in
// that one token; Cancel stops the reading there, before the number is
// assigned, and the Open changes nothing.
TEST_F(LongWorkTest, CancelStopsTheReadingOfOneHugeNumber)
{
    openProbe();
    calculate("Y = X");
    answer = QMessageBox::No;
    const State before = state();
    std::u16string whenCancelled;
    FileDialogAnswers::path() = writeDocument("number.wdq", {{'B', QString(4 << 20, QLatin1Char('7'))}});
    cancelSoon([&] { whenCancelled = valueTexts['b']; });
    window->fileOpenAction->trigger();
    EXPECT_EQ(labels, QStringList{"Opening the document..."});
    EXPECT_EQ(whenCancelled, u"0");
    EXPECT_TRUE(before == state());
    for (const BoxRequest &box : boxes)
        EXPECT_EQ(box.title, "Warning") << box.text.toStdString();
}

// A drawing that ended a surface's trace to draw a curve gives it back when
// it is cancelled: the surface as it was sampled, mesh and frame; trace mode
// on again at the point the cursor had, with X and Y bound as they were; and
// Escape leaves it as it would have.
TEST_F(LongWorkTest, CancelledPlotGivesTraceModeBack)
{
    MainUI &w = openProbe();
    graph().settings.rescale = false;
    calculate("X = 5");
    const Variables user = variables();
    calculate("Z = X+Y");
    w.evaluate("Y = sum([X {20}])");
    // As the 3D view's first paint would: sample and lay out.
    graph().glWidget->sample(graph().width(), graph().height());
    // The sampled surface in a few numbers: each mesh's size, the frame's.
    const auto surface = [this] {
        const GLWidgetUI &view = *graph().glWidget;
        std::vector<std::size_t> shape{view.frame.parts.size(), std::size_t(view.layoutOk)};
        for (const SurfaceMesh &mesh : view.meshes)
            shape.insert(shape.end(), {std::size_t(mesh.rows), std::size_t(mesh.columns), mesh.strips.size()});
        return shape;
    };
    const std::vector<std::size_t> sampled = surface();
    ASSERT_GT(sampled.size(), 2u);
    ASSERT_GT(sampled[0], 0u);
    w.toolsTrace_ModeAction->trigger();
    ASSERT_TRUE(w.toolsTrace_ModeAction->isChecked());
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up})
        QTest::keyClick(&w, key);
    const double point[3] = {graph().trace3D[0], graph().trace3D[1], graph().trace3D[2]};
    const int cell[2] = {graph().traceColumn, graph().traceRow};
    const QStringList coordinates{w.lineEdit1_2->text(), w.lineEdit1_3->text(), w.lineEdit1_4->text()};
    const Variables tracing = variables();
    const State before = state();
    cancelSoon();

    w.toolsPlotYAction->trigger();
    EXPECT_EQ(labels, QStringList{"Drawing the graph..."});
    EXPECT_TRUE(before == state());
    EXPECT_EQ(surface(), sampled);
    EXPECT_TRUE(graph().glWidget->isVisibleTo(&graph()));
    EXPECT_TRUE(w.toolsTrace_ModeAction->isChecked());
    EXPECT_EQ(w.traceBinding, MainUI::surfaceTrace);
    EXPECT_EQ(graph().trace3D[0], point[0]);
    EXPECT_EQ(graph().trace3D[1], point[1]);
    EXPECT_EQ(graph().trace3D[2], point[2]);
    EXPECT_EQ(graph().traceColumn, cell[0]);
    EXPECT_EQ(graph().traceRow, cell[1]);
    EXPECT_TRUE(graph().timer->isActive());
    EXPECT_EQ((QStringList{w.lineEdit1_2->text(), w.lineEdit1_3->text(), w.lineEdit1_4->text()}), coordinates);
    EXPECT_FALSE(w.buttonGroup4->isEnabled());
    EXPECT_EQ(w.widgetStack1_1->id(w.widgetStack1_1->visibleWidget()), 1);
    EXPECT_EQ(variableNode('x').get(), tracing.x);
    EXPECT_EQ(variableNode('y').get(), tracing.y);
    EXPECT_EQ(saveStack('x').size(), 1u);
    EXPECT_EQ(saveStack('y').size(), 1u);

    // The cursor walks on from where it was, and Escape gives X and Y back.
    LongWork::showDelay = 500;
    QTest::keyClick(&w, Qt::Key_Right);
    EXPECT_EQ(graph().traceColumn, cell[0] + 1);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.toolsTrace_ModeAction->isChecked());
    EXPECT_EQ(variableNode('x').get(), user.x);
    EXPECT_TRUE(saveStack('x').empty());
    EXPECT_TRUE(saveStack('y').empty());
}
// A drawing typed over a graph of another kind (a curve over a surface, a
// chart over a curve), cancelled while it draws, leaves the graph of the
// kind it was: its picture, layout and values, and the surface view shown
// when it was a surface. The next calculation leaves it so too.
TEST_F(LongWorkTest, CancelledDrawingKeepsTheKindOfGraph)
{
    struct Kind {
        const char *name;
        QString typed;
        int mode, stat;
    };
    const Kind before[] = {
        {"curve", "Y = X", 1, 0},
        {"surface", "Z = X*Y/100", 2, 0},
        {"bar chart", "V = [3,1,2]", 1, 1},
        {"scatter plot", "W = [[1,2],[3,5]]", 1, 2},
    };
    // Slow enough for a dialog while they draw. (A surface is sampled when
    // its view paints, after its drawing's work.)
    const Kind drawings[] = {
        {"curve", "Y = sum([X {20}])", 1, 0},
        {"bar chart", "V = [X {20000}]", 1, 1},
        {"scatter plot", "W = [[X,1] {20000}]", 1, 2},
    };
    for (const Kind &b : before) {
        for (const Kind &d : drawings) {
            SCOPED_TRACE(std::string(d.name) + " over a " + b.name);
            openProbe();
            calculate(b.typed);
            if (b.mode == 2)
                graph().glWidget->sample(graph().width(), graph().height());
            ASSERT_EQ(graph().mode, b.mode);
            ASSERT_EQ(graph().stat, b.stat);
            // The graph as shown: the calculation typed after it changes the rest.
            const auto graphOf = [](State s) {
                return std::make_tuple(s.picture, s.mode, s.stat, s.layout, s.chart[0], s.chart[1]);
            };
            const auto shown = graphOf(state());
            const bool surfaceShown = graph().glWidget && graph().glWidget->isVisibleTo(&graph());
            ASSERT_EQ(surfaceShown, b.mode == 2);
            labels.clear();
            // Cancelled once the drawing runs, not while the value is worked out.
            LongWork::eventsInterval = 0;
            cancelSoon(nullptr, [] { return GraphWork::shownPicture() != nullptr; });

            calculate(d.typed);
            ASSERT_EQ(labels.size(), 1);
            EXPECT_EQ(graph().mode, b.mode);
            EXPECT_EQ(graph().stat, b.stat);
            EXPECT_TRUE(shown == graphOf(state()));
            EXPECT_EQ(graph().glWidget && graph().glWidget->isVisibleTo(&graph()), surfaceShown);

            canceller.stop();
            calculate("7*6");
            EXPECT_TRUE(shown == graphOf(state()));
            EXPECT_EQ(graph().glWidget && graph().glWidget->isVisibleTo(&graph()), surfaceShown);
            boxes.clear();
            nextCase();
        }
    }
}

// A resize comes from inside Qt's layouts: the main window's layout sets the
// geometry of its central widget from the first step of an animation that is
// deleted when it stops. The drawing a resize asks for is long work that
// lets events through, so it runs at the next turn of the event loop, not
// inside the resize, where its events ended and deleted that animation while
// it was still being started (the program ended by SIGSEGV). A chart of
// 100,000 imported values, V or W, is resized as a user resizes the window,
// the work's events let through at every look at the clock, without and
// with its dialog.
TEST_F(LongWorkTest, ResizeDrawsAfterItNotInsideIt)
{
    std::mt19937_64 random(43);
    std::uniform_real_distribution<double> value(-1e6, 1e6);
    QByteArray values, pairs;
    for (int i = 0; i < 100000; ++i) {
        values += QByteArray::number(value(random), 'g', 17) + '\n';
        pairs += QByteArray::number(value(random), 'g', 17) + ',' + QByteArray::number(value(random), 'g', 17) + '\n';
    }
    const struct {
        const char *name;
        bool paired;
        int showDelay;
    } cases[] = {
        {"V", false, 500},
        {"V, dialog at once", false, 0},
        {"W", true, 500},
        {"W, dialog at once", true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GraphProbe &w = openProbe();
        FileDialogAnswers::path() = writeFile(c.paired ? "pairs.csv" : "values.txt", c.paired ? pairs : values);
        (c.paired ? w.fileImportPaired_VariablesAction : w.fileImportSingle_VariablesAction)->trigger();
        ASSERT_EQ(graph().stat, c.paired ? 2 : 1);
        ASSERT_EQ(graph().statValues(0).size(), 100000u);
        LongWork::eventsInterval = 0;
        LongWork::showDelay = c.showDelay;
        for (const QSize size : {QSize(800, 600), QSize(900, 700), QSize(800, 600)}) {
            w.refreshes.clear();
            w.resize(size);
            EXPECT_TRUE(w.refreshes.empty()) << "drawn inside the resize";
            QApplication::processEvents();
            ASSERT_EQ(w.refreshes.size(), 1u);
            EXPECT_TRUE(w.refreshes[0].coarse);
            EXPECT_EQ(w.size(), size);
            EXPECT_EQ(picture().size(), graph().size() * graph().devicePixelRatioF());
            EXPECT_GT(pixelsOf(curveColor(graph().settings.statistic_color).lighter(110)), 100);
        }
        EXPECT_EQ(graph().statValues(0).size(), 100000u);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(boxes.empty());
        nextCase();
    }
}

// Keys typed into the window during an import, each a real key event typed
// where the keyboard's keys go at a chosen turn of the import's events.
// Before the progress dialog shows they are kept and reach the input line
// after the import, in the order typed, Return running the calculation
// then, whether the import ends or is cancelled; while the dialog shows it
// has the keys, those meant for the line too, and Escape cancels.
TEST_F(LongWorkTest, KeysTypedDuringAnImport)
{
    // What the import's events do at a turn: from the first turn, or from
    // the first one with the dialog shown, counting from 1.
    struct Step {
        bool withDialog;
        int turn;
        std::function<void(MainUI &)> act;
    };
    const auto typed = [](const QString &keys) {
        return [keys](MainUI &) {
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            for (const QChar c : keys)
                c == QLatin1Char('\n') ? QTest::keyClick(focus, Qt::Key_Return) : QTest::keyClick(focus, c.toLatin1());
        };
    };
    // Through the window system, as a keyboard gives them to the window.
    const auto typedToWindow = [](const QString &keys) {
        return [keys](MainUI &w) {
            for (const QChar c : keys)
                c == QLatin1Char('\n') ? QTest::keyClick(w.windowHandle(), Qt::Key_Return)
                                       : QTest::keyClick(w.windowHandle(), c.toLatin1());
        };
    };
    const auto escape = [](MainUI &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
    const auto dialogNow = [](MainUI &) { LongWork::showDelay = 0; };
    const struct {
        const char *name;
        int showDelay;
        std::vector<Step> steps;
        bool cancelled;
        bool calculated;  // 7*6 ran after the import
    } cases[] = {
        {"before the dialog, which never shows", std::numeric_limits<int>::max(), {{false, 2, typed("7*6\n")}}, false,
         true},
        {"before the dialog, in two goes, then the dialog",
         std::numeric_limits<int>::max(),
         {{false, 2, typed("7*")}, {false, 4, typed("6\n")}, {false, 5, dialogNow}},
         false,
         true},
        {"before the dialog, through the window system", std::numeric_limits<int>::max(),
         {{false, 2, typedToWindow("7*6\n")}}, false, true},
        {"before the dialog, then Escape in it",
         std::numeric_limits<int>::max(),
         {{false, 2, typed("7*6\n")}, {false, 3, dialogNow}, {true, 2, escape}},
         true,
         true},
        {"while the dialog shows, then Escape", 0, {{true, 1, typed("7*6\n")}, {true, 3, escape}}, true, false},
        {"Escape as the dialog shows", 0, {{true, 1, escape}}, true, false},
    };
    QByteArray file;
    for (int i = 1; i <= 20000; ++i)
        file += QByteArray::number(i) + '\n';
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MainUI &w = openProbe();
        calculate("V=[1,2]");
        answer = QMessageBox::No;
        QLineEdit *line = lineOf(MainUI::graphicTab);
        const QString shown = line->text();
        LongWork::eventsInterval = 0;
        LongWork::showDelay = c.showDelay;
        int turns = 0, dialogTurns = 0;
        bool typedIntoLine = false;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            if (!LongWork::running())
                return;
            bool dialog = false;
            for (QWidget *top : QApplication::topLevelWidgets())
                dialog = dialog || (qobject_cast<QProgressDialog *>(top) && top->isVisible());
            ++turns;
            dialogTurns += dialog ? 1 : 0;
            for (const Step &step : c.steps)
                if (step.withDialog ? dialog && step.turn == dialogTurns : step.turn == turns)
                    step.act(w);
            typedIntoLine = typedIntoLine || line->text().contains(QLatin1Char('*'));
        });
        FileDialogAnswers::path() = writeFile("values.txt", file);
        turn.start();
        w.fileImportSingle_VariablesAction->trigger();
        turn.stop();
        EXPECT_FALSE(typedIntoLine) << "keys reached the line during the import";
        EXPECT_EQ(valueTexts['v'].size() > 100, !c.cancelled);
        EXPECT_EQ(line->text(), c.cancelled ? shown : QString());
        // The kept keys come in as the import ends.
        QApplication::processEvents();
        const std::list<HistoryEntry> &entries = w.histories[MainUI::graphicTab].entries;
        const bool ran = std::any_of(entries.begin(), entries.end(),
                                     [](const HistoryEntry &e) { return e.text == QLatin1String("7*6"); });
        EXPECT_EQ(ran, c.calculated);
        EXPECT_EQ(line->text(), c.calculated ? QStringLiteral("42.") : c.cancelled ? shown : QString());
        EXPECT_EQ(valueTexts['v'].size() > 100, !c.cancelled);
        for (const BoxRequest &box : boxes)
            EXPECT_EQ(box.title, "Warning") << box.text.toStdString();
        boxes.clear();
        nextCase();
    }
}

// Clicks on the window during an import are dropped, whenever they come:
// at a turn of its events before the progress dialog, just as the dialog
// shows (waiting in the queue when the work decides to show it), and while
// it shows. A click on the keypad's "8" that ran typed into the line in the
// middle of the import.
TEST_F(LongWorkTest, ClicksDuringAnImportAreDropped)
{
    const struct {
        const char *name;
        int clickAt;   // the turn of the import's events that clicks
        int dialogAt;  // the turn from which the dialog shows (0: never)
    } cases[] = {
        {"before the dialog, which never shows", 2, 0},
        {"before the dialog, which shows later", 2, 4},
        {"just before the dialog", 2, 2},
        {"while the dialog shows", 3, 2},
    };
    QByteArray file;
    for (int i = 1; i <= 20000; ++i)
        file += QByteArray::number(i) + '\n';
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MainUI &w = openProbe();
        answer = QMessageBox::No;
        QLineEdit *line = lineOf(MainUI::graphicTab);
        QAbstractButton *eight = w.buttonGroup5->find(6);
        ASSERT_NE(eight, nullptr);
        ASSERT_EQ(eight->text(), "8");
        LongWork::eventsInterval = 0;
        LongWork::showDelay = std::numeric_limits<int>::max();
        int turns = 0;
        bool clicked = false, dialogShown = false, changedDuringWork = false;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            if (!LongWork::running())
                return;
            ++turns;
            for (QWidget *top : QApplication::topLevelWidgets())
                dialogShown = dialogShown || (qobject_cast<QProgressDialog *>(top) && top->isVisible());
            if (turns == c.clickAt) {
                // As the window system gives them: waiting in the queue
                // for the next turn of the events.
                const QPoint centre = eight->rect().center();
                for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(eight, new QMouseEvent(type, centre, eight->mapToGlobal(centre),
                                                                       Qt::LeftButton,
                                                                       type == QEvent::MouseButtonPress
                                                                           ? Qt::LeftButton
                                                                           : Qt::NoButton,
                                                                       Qt::NoModifier));
                clicked = true;
            }
            if (turns == c.dialogAt)
                LongWork::showDelay = 0;
            changedDuringWork = changedDuringWork || !line->text().isEmpty();
        });
        FileDialogAnswers::path() = writeFile("values.txt", file);
        turn.start();
        w.fileImportSingle_VariablesAction->trigger();
        turn.stop();
        EXPECT_TRUE(clicked);
        EXPECT_EQ(dialogShown, c.dialogAt != 0);
        EXPECT_FALSE(changedDuringWork) << line->text().toStdString();
        EXPECT_GT(valueTexts['v'].size(), 100u);  // the import ended whole
        QApplication::processEvents();
        EXPECT_EQ(line->text(), QString());
        // The key itself still works.
        QTest::mouseClick(eight, Qt::LeftButton);
        EXPECT_EQ(line->text(), "8");
        for (const BoxRequest &box : boxes)
            EXPECT_EQ(box.title, "Warning") << box.text.toStdString();
        boxes.clear();
        nextCase();
    }
}

// A close asked for while an import runs, before its dialog shows, waits
// for the end of the import, and then asks about the imported change as any
// close does.
TEST_F(LongWorkTest, CloseAskedDuringAnImportComesAfterIt)
{
    MainUI &w = openProbe();
    LongWork::eventsInterval = 0;
    LongWork::showDelay = std::numeric_limits<int>::max();
    int turns = 0;
    bool closedDuringWork = false;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (!LongWork::running())
            return;
        if (++turns == 2)
            w.close();
        closedDuringWork = closedDuringWork || !w.isVisible();
    });
    FileDialogAnswers::path() = writeFile("values.txt", QByteArray("1\n").repeated(20000));
    turn.start();
    w.fileImportSingle_VariablesAction->trigger();
    turn.stop();
    EXPECT_FALSE(closedDuringWork);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(boxes.empty());
    answer = QMessageBox::No;
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Save changes to default.wdq?");
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.lastResult.is_vector() && w.lastResult.elements().size() == 20000u);
}

// An import on the Worksheet tab lists the imported value there as it is
// assigned. Cancelled while the listing goes in, the import leaves the
// worksheet as it was, as it leaves V: no cut listing of values that V
// does not hold.
TEST_F(LongWorkTest, CancelledImportLeavesNothingOnTheWorksheet)
{
    MainUI &w = open();
    QTextDocument *sheet = w.worksheetUI2_1->document();
    enter(MainUI::worksheetTab, "V = [1,2]");
    const QString before = sheet->toPlainText();
    const int blocks = sheet->blockCount();
    // Some 300,000 characters of listing: five pieces.
    QByteArray file;
    for (int i = 0; i < 30000; ++i)
        file += QByteArray::number(100000 + i) + '\n';
    FileDialogAnswers::path() = writeFile("values.txt", file);
    answer = QMessageBox::No;
    LongWork::eventsInterval = 0;
    // Two pieces of the listing in.
    cancelSoon(nullptr, [sheet, blocks] { return sheet->blockCount() > blocks + 1; });
    w.fileImportSingle_VariablesAction->trigger();
    EXPECT_EQ(labels, QStringList{"Importing the file..."});
    EXPECT_EQ(valueTexts['v'], u"[1,2]");
    EXPECT_EQ(sheet->blockCount(), blocks);
    EXPECT_TRUE(sheet->toPlainText() == before) << sheet->toPlainText().left(200).toStdString();

    canceller.stop();
    LongWork::showDelay = 500;
    enter(MainUI::worksheetTab, "V");
    EXPECT_EQ(sheet->findBlockByNumber(sheet->blockCount() - 3).text(), "V");
    EXPECT_EQ(sheet->findBlockByNumber(sheet->blockCount() - 2).text(), "\t[1.; 2.]");
}

// A close of the window during an import, from the window manager (its
// close button) or the program, before the import's dialog shows or while
// it shows, waits for the end of the import and then asks about the
// imported change as any close does.
TEST_F(LongWorkTest, CloseOfTheWindowDuringAnImportComesAfterIt)
{
    const auto windowManager = [](MainUI &w) {
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(w.windowHandle());
    };
    const auto surface = [](MainUI &w) { w.windowHandle()->close(); };
    const struct {
        const char *name;
        bool withDialog;
        std::function<void(MainUI &)> close;
    } cases[] = {
        {"the window manager, before the dialog", false, windowManager},
        {"the window manager, while the dialog shows", true, windowManager},
        {"the window's surface, while the dialog shows", true, surface},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MainUI &w = openProbe();
        LongWork::eventsInterval = 0;
        LongWork::showDelay = c.withDialog ? 0 : std::numeric_limits<int>::max();
        int turns = 0;
        bool closedDuringWork = false;
        std::size_t boxesDuringWork = 0;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            if (!LongWork::running())
                return;
            if (++turns == 2)
                c.close(w);
            closedDuringWork = closedDuringWork || !w.isVisible();
            boxesDuringWork = boxes.size();
        });
        FileDialogAnswers::path() = writeFile("values.txt", QByteArray("1\n").repeated(20000));
        answer = QMessageBox::No;
        turn.start();
        w.fileImportSingle_VariablesAction->trigger();
        turn.stop();
        ASSERT_GE(turns, 2);
        EXPECT_FALSE(closedDuringWork);
        EXPECT_EQ(boxesDuringWork, 0u);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.lastResult.is_vector() && w.lastResult.elements().size() == 20000u);
        QApplication::processEvents();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Save changes to default.wdq?");
        EXPECT_FALSE(w.isVisible());
        boxes.clear();
        nextCase();
    }
}

}  // namespace
