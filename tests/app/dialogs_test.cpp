// The About box and its links, the Graphic and Options dialogs and help, run
// from the window's menus and keys, answered inside their modal loops, with
// every program start seen through the launch seam.
#include "tests/app/window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "app/launch.h"
#include "forms/aboutui.h"
#include "forms/graphicui.h"
#include "forms/optionui.h"
#include "graph/graphui.h"
#include "widgets/buttongroupbox.h"

namespace {

// Counts the redraws the dialogs ask for instead of drawing.
class DialogWindow : public MainUI {
public:
    using MainUI::MainUI;
    // Records each redraw request instead of drawing, so a test reads the number of redraws from
    // the vector's length and whether each asked for a rescale from its entries.
    void slotRefresh(bool rescale) override { refreshes.push_back(rescale); }
    std::vector<bool> refreshes;
};

// Every program start in these tests goes through the starter installed in SetUp, which records
// the request and answers with startSucceeds, so no program really runs; the starter that was
// there before comes back in TearDown.
class DialogTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // setProgramStarter hands back the starter it replaces, kept for TearDown. The lambda
        // reads startSucceeds at each start, so a test may switch it to false halfway, as
        // HelpFileOpensWithTheDesktopHandler does.
        previousStarter = setProgramStarter([this](const ProgramRequest &request) {
            started.push_back(request);
            return startSucceeds;
        });
    }

    void TearDown() override
    {
        // The installed lambda captures this, which ends with the fixture; putting the previous
        // starter back first keeps later code from calling into a fixture that is gone.
        setProgramStarter(previousStarter);
        WindowTest::TearDown();
    }

    DialogWindow &openWindow()
    {
        // The fixture's window member owns the window; the returned reference stays valid until
        // window is reset. The wait for exposure and the activation let the simulated mouse and
        // key events reach it.
        auto probe = std::make_unique<DialogWindow>(nullptr, "Tallyon");
        DialogWindow &w = *probe;
        window = std::move(probe);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        // Drops the redraws of the window's own start, so each test counts from zero.
        w.refreshes.clear();
        return w;
    }

    // Runs `answer` on the next modal dialog of that class as soon as its
    // loop runs; a dialog the answer leaves open is cancelled.
    template <class Dialog>
    void answerNext(std::function<void(Dialog &)> answer)
    {
        // Cleared here so a test can tell afterwards whether the dialog was ever found.
        answered = false;
        // 200 tries 10 ms apart: about two seconds for the dialog to appear; after the last try
        // nothing answers it and answered stays false.
        pollForDialog<Dialog>(answer, 200);
    }

    template <class Dialog>
    void pollForDialog(std::function<void(Dialog &)> answer, int triesLeft)
    {
        // The dialog's exec blocks the action's trigger, so this timer fires inside the dialog's
        // own modal loop, and the trigger returns only once the answer has closed it. Without a
        // matching dialog the timer arms a new one with one try fewer.
        QTimer::singleShot(10, [this, answer, triesLeft] {
            // Null both when no modal widget runs and when the running one is of another class;
            // both count as not yet.
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                if (triesLeft > 0)
                    pollForDialog<Dialog>(answer, triesLeft - 1);
                return;
            }
            // Set before the answer runs, so a failing expectation inside it still leaves the
            // dialog marked as found.
            answered = true;
            QApplication::setActiveWindow(dialog);
            answer(*dialog);
            // Closing a dialog the answer left open ends its loop; otherwise the trigger would
            // never return and the test would hang.
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    // Clicks a check box on its indicator, as a user would.
    static void toggle(QCheckBox *box)
    {
        // Clicks six pixels in from the left edge, halfway down, rather than at the widget's
        // centre.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    }

    std::vector<ProgramRequest> started;
    bool startSucceeds = true;
    bool answered = false;
    ProgramStarter previousStarter;
};

// Opens a menu of the menu bar and clicks one of its entries, with the mouse.
void clickMenuEntry(MainUI &w, QMenu *menu, QAction *entry)
{
    // Clicks the menu's title at its centre on the bar, waits for the popup (the ASSERT leaves
    // this function if it never shows), then clicks the entry's centre; a modal dialog the entry
    // opens is answered by answerNext.
    QMenuBar *bar = w.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
}

// Two rounds check that the box can be opened again after OK, with aboutDialog back at null
// between them; one label is clicked with the left and one with the right button, and each click
// starts one program.
TEST_F(DialogTest, AboutBoxShowsTitleAndLogoAndOpensItsLinks)
{
    DialogWindow &w = openWindow();
    for (int round = 0; round < 2; ++round) {
        started.clear();
        answerNext<AboutUI>([&](AboutUI &about) {
            EXPECT_EQ(w.aboutDialog, &about);
            EXPECT_EQ(about.parentWidget(), &w);
            EXPECT_EQ(about.textLabel10->text(), "Oblarn Tallyon 5.1");
            // Compares against an empty pixmap when the label holds none, so the check fails
            // instead of dereferencing null.
            const QPixmap logo = about.pixmapLabel1->pixmap() ? *about.pixmapLabel1->pixmap() : QPixmap();
            EXPECT_FALSE(logo.isNull());
            EXPECT_EQ(logo.size(), QPixmap(":/images/logo.png").size());

            QTest::mouseClick(about.textLabel2, Qt::LeftButton);
            QTest::mouseClick(about.textLabel3, Qt::RightButton);
            EXPECT_TRUE(about.isVisible());  // a link leaves the box open
            QTest::mouseClick(about.buttonOk, Qt::LeftButton);
        });
        // Returns only after the answer has closed the box, so the checks below see the state
        // after OK.
        clickMenuEntry(w, w.HelpMenu, w.helpAbout_Oblarn_CalculatorAction);
        EXPECT_TRUE(answered);
        EXPECT_EQ(w.aboutDialog, nullptr);
        ASSERT_EQ(started.size(), 2u);
        EXPECT_EQ(started[0].program, "xdg-open");
        EXPECT_EQ(started[0].arguments, QStringList{"http://www.oblarn.example/"});
        EXPECT_EQ(started[1].program, "xdg-open");
        EXPECT_EQ(started[1].arguments, QStringList{"http://www.qt.io/"});
        EXPECT_TRUE(boxes.empty());
    }
}

// A start that fails is reported in one Critical box naming the program and its argument joined by
// a blank, with OK as its only and default button.
TEST_F(DialogTest, LinkThatCannotStartIsReported)
{
    DialogWindow &w = openWindow();
    startSucceeds = false;
    answerNext<AboutUI>([](AboutUI &about) { QTest::mouseClick(about.textLabel3, Qt::LeftButton); });
    w.helpAbout_Oblarn_CalculatorAction->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, "Unexpected error starting 'xdg-open http://www.qt.io/'.\n\n");
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(boxes[0].defaultButton, QMessageBox::Ok);
}

// One row of the link table; an empty program means no start is expected and an error box with an
// empty command is.
struct LinkCase {
    const char *name;
    const char *label;  // the label's text
    const char *program;
    const char *argument;
};

class Links : public DialogTest, public ::testing::WithParamInterface<LinkCase> {};

// The link is what stands between the first two backslash-quote marks; its
// scheme, exactly as written, chooses the handler.
TEST_P(Links, OpenWithTheHandlerOfTheirScheme)
{
    const LinkCase &c = GetParam();
    DialogWindow &w = openWindow();
    QLabel label(QString::fromUtf8(c.label));
    // The window, installed as the label's event filter, handles the press; no About box is needed
    // for this.
    label.installEventFilter(&w);
    label.show();
    // A press alone, with no release, starts the link.
    QTest::mousePress(&label, Qt::LeftButton);
    if (*c.program) {
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].program, c.program);
        EXPECT_EQ(started[0].arguments, QStringList{QString::fromUtf8(c.argument)});
        EXPECT_TRUE(boxes.empty());
    } else {
        EXPECT_TRUE(started.empty());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Unexpected error starting ''.\n\n");
    }
}

const LinkCase linkCases[] = {
    {"web", "<a href=\\\"http://a.example/x?y=1&z\\\">site</a>", "xdg-open", "http://a.example/x?y=1&z"},
    {"secure_web", "<a href=\\\"https://a.example/\\\">", "xdg-open", "https://a.example/"},
    {"mail", "<a href=\\\"mailto:team@a.example\\\">", "xdg-open", "mailto:team@a.example"},
    {"scheme_without_colon", "\\\"mailto\\\"", "xdg-open", "mailto"},
    {"blanks_stay_one_argument", "\\\"http://a.example/a b; rm x\\\"", "xdg-open", "http://a.example/a b; rm x"},
    {"first_pair_of_marks", "\\\"http://one/\\\" \\\"http://two/\\\"", "xdg-open", "http://one/"},
    {"other_scheme", "<a href=\\\"ftp://a.example/\\\">", "", ""},
    {"scheme_in_capitals", "<a href=\\\"HTTP://a.example/\\\">", "", ""},
    {"no_marks", "<a href=\"http://a.example/\">", "", ""},
    {"one_mark", "\\\"http://a.example/", "", ""},
    {"empty_link", "\\\"\\\"", "", ""},
};

// Each row's name becomes the test's name, which is why the names hold only letters and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, Links, ::testing::ValuesIn(linkCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Other presses and other labels are none of the link handler's business.
TEST_F(DialogTest, OnlyPressesOnLabelsOpenLinks)
{
    DialogWindow &w = openWindow();
    QLabel label(QStringLiteral("\\\"http://a.example/\\\""));
    label.installEventFilter(&w);
    label.show();
    // A release on the label, a double click on the frame and a click in the line edit all pass
    // through the filter without starting anything.
    QTest::mouseRelease(&label, Qt::LeftButton);
    QTest::mouseDClick(w.frame1, Qt::LeftButton);
    QTest::mouseClick(w.lineEdit1_1, Qt::LeftButton);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(boxes.empty());
}

// The three axes with different grid colours and flags, as the dialog must
// show them and give them back.
void setDistinctSettings(GraphSettings &s)
{
    // The three axes get the colours 3, 5 and 9 and a different pattern of flags each, so a dialog
    // that mixed up two axes, or two flags, would show it.
    s.lightning = true;
    s.scientific_color = 2;
    s.statistic_color = 11;
    s.adjust = false;
    s.rescale = true;
    s.x = {3, QString(), true, false, true, false};
    s.y = {5, QString(), false, true, false, true};
    s.z = {9, QString(), true, true, true, false};
}

// Compares the colour and the four flags of each axis and the global flags; the text member of
// AxisSettings is left out.
bool sameFlags(const GraphSettings &a, const GraphSettings &b)
{
    auto axes = [](const AxisSettings &p, const AxisSettings &q) {
        return p.color == q.color && p.axis == q.axis && p.numbers == q.numbers && p.grid == q.grid &&
               p.trace == q.trace;
    };
    return a.lightning == b.lightning && a.scientific_color == b.scientific_color &&
           a.statistic_color == b.statistic_color && a.adjust == b.adjust && a.rescale == b.rescale &&
           axes(a.x, b.x) && axes(a.y, b.y) && axes(a.z, b.z);
}

// With nothing changed Apply stays disabled, and OK leaves the settings as they were and asks for
// no redraw.
TEST_F(DialogTest, GraphicDialogShowsEachSettingAndOkWithoutChangesKeepsThem)
{
    DialogWindow &w = openWindow();
    setDistinctSettings(w.graphUI1_1->settings);
    const GraphSettings before = w.graphUI1_1->settings;
    answerNext<GraphicUI>([&](GraphicUI &d) {
        EXPECT_EQ(w.graphicDialog, &d);
        EXPECT_TRUE(d.checkBox1_5->isChecked());
        EXPECT_EQ(d.comboBox1_1->currentIndex(), 2);
        EXPECT_EQ(d.comboBox1_2->currentIndex(), 11);
        EXPECT_FALSE(d.checkBox1_6->isChecked());
        EXPECT_TRUE(d.checkBox1_7->isChecked());
        const struct {
            QCheckBox *axis, *numbers, *grid, *trace;
            QComboBox *colour;
            AxisSettings expected;
        } axes[] = {{d.checkBox2_1, d.checkBox2_2, d.checkBox2_3, d.checkBox2_4, d.comboBox2_1, before.x},
                    {d.checkBox3_1, d.checkBox3_2, d.checkBox3_3, d.checkBox3_4, d.comboBox3_1, before.y},
                    {d.checkBox4_1, d.checkBox4_2, d.checkBox4_3, d.checkBox4_4, d.comboBox4_1, before.z}};
        for (const auto &axis : axes) {
            EXPECT_EQ(axis.axis->isChecked(), axis.expected.axis);
            EXPECT_EQ(axis.numbers->isChecked(), axis.expected.numbers);
            EXPECT_EQ(axis.grid->isChecked(), axis.expected.grid);
            EXPECT_EQ(axis.trace->isChecked(), axis.expected.trace);
            EXPECT_EQ(axis.colour->currentIndex(), axis.expected.color);
            // Each axis's colour box is enabled exactly when its grid box is checked.
            EXPECT_EQ(axis.colour->isEnabled(), axis.expected.grid);
        }
        EXPECT_FALSE(d.buttonApply->isEnabled());
        QTest::mouseClick(d.buttonOk, Qt::LeftButton);
    });
    clickMenuEntry(w, w.SettingsMenu, w.settingsGraphicAction);
    EXPECT_TRUE(answered);
    EXPECT_EQ(w.graphicDialog, nullptr);
    EXPECT_TRUE(sameFlags(w.graphUI1_1->settings, before));
    EXPECT_TRUE(w.refreshes.empty());
}

// redraws counts refresh requests; each one must ask for a rescale.
struct GraphicRunCase {
    const char *name;
    bool applyFirst;     // Apply after the first change
    bool changeAgain;    // a second change after that
    bool ok;             // leave with OK, else Cancel
    bool lightning;      // afterwards
    int yColour;         // afterwards
    int redraws;
};

class GraphicRuns : public DialogTest, public ::testing::WithParamInterface<GraphicRunCase> {};

// Apply writes and redraws at once; OK writes what changed since; Cancel
// takes back nothing that was applied.
TEST_P(GraphicRuns, ApplyOkAndCancel)
{
    const GraphicRunCase &c = GetParam();
    DialogWindow &w = openWindow();
    setDistinctSettings(w.graphUI1_1->settings);
    answerNext<GraphicUI>([&](GraphicUI &d) {
        // Lighting starts on from setDistinctSettings, so this turns it off.
        toggle(d.checkBox1_5);  // lighting off
        EXPECT_TRUE(d.buttonApply->isEnabled());
        if (c.applyFirst) {
            QTest::mouseClick(d.buttonApply, Qt::LeftButton);
            // Apply disables itself again until the next change, and the setting is already
            // written.
            EXPECT_FALSE(d.buttonApply->isEnabled());
            EXPECT_FALSE(w.graphUI1_1->settings.lightning);
        }
        if (c.changeAgain) {
            d.tabWidget1->setCurrentIndex(2);
            toggle(d.checkBox3_3);  // the grid, whose colour box it enables
            d.comboBox3_1->setFocus();
            QTest::keyClick(d.comboBox3_1, Qt::Key_Down);
            // One step down from the y axis colour 5.
            EXPECT_EQ(d.comboBox3_1->currentIndex(), 6);
            EXPECT_TRUE(d.buttonApply->isEnabled());
        }
        QTest::mouseClick(c.ok ? d.buttonOk : d.buttonCancel, Qt::LeftButton);
    });
    w.settingsGraphicAction->trigger();
    EXPECT_TRUE(answered);
    EXPECT_EQ(w.graphUI1_1->settings.lightning, c.lightning);
    EXPECT_EQ(w.graphUI1_1->settings.y.color, c.yColour);
    EXPECT_EQ(w.graphUI1_1->settings.x.color, 3);
    EXPECT_EQ(w.graphUI1_1->settings.z.color, 9);
    EXPECT_EQ(w.refreshes, std::vector<bool>(static_cast<std::size_t>(c.redraws), true));
}

// Traced: apply_change_cancel writes lighting off and redraws once at Apply; Cancel then drops the
// y colour 6, leaving 5 and one redraw. apply_change_ok writes both, so two redraws and colour 6.
// change_cancel writes nothing: lighting stays on, no redraw.
const GraphicRunCase graphicRunCases[] = {
    {"change_ok", false, false, true, false, 5, 1},
    {"change_cancel", false, false, false, true, 5, 0},
    {"apply_cancel", true, false, false, false, 5, 1},
    {"apply_ok", true, false, true, false, 5, 1},
    {"apply_change_ok", true, true, true, false, 6, 2},
    {"apply_change_cancel", true, true, false, false, 5, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, GraphicRuns, ::testing::ValuesIn(graphicRunCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DialogTest, OptionsDialogShowsAndTakesBackEveryOption)
{
    DialogWindow &w = openWindow();
    // Each option is set to the opposite of what the dialog will then make it, so every field's
    // way in and out is checked.
    w.precision = 12;
    w.trim = true;
    w.magnitude = false;
    w.imperial = true;
    w.exponent = false;
    w.brackets = true;
    w.utilityProgram = QStringLiteral("/usr/bin/gimp");
    w.restore = false;
    w.reload = true;
    // A path beyond Latin-1 stays as it was typed.
    const QString viewer = QStringLiteral("/opt/\u753b\u50cf/viewer");
    answerNext<OptionUI>([&](OptionUI &d) {
        EXPECT_EQ(w.optionDialog, &d);
        EXPECT_EQ(d.spinBox1_1->value(), 12);
        EXPECT_TRUE(d.checkBox1_1->isChecked());
        EXPECT_FALSE(d.checkBox1_2->isChecked());
        EXPECT_EQ(d.buttonGroup1_1->selectedId(), 1);
        EXPECT_FALSE(d.checkBox1_3->isChecked());
        EXPECT_TRUE(d.checkBox1_4->isChecked());
        EXPECT_EQ(d.lineEdit2_1->text(), "/usr/bin/gimp");
        EXPECT_FALSE(d.checkBox2_2->isChecked());
        EXPECT_TRUE(d.checkBox2_3->isChecked());
        EXPECT_FALSE(d.buttonApply->isEnabled());

        // Selecting all first makes the typed 7 replace 12 instead of joining it.
        d.spinBox1_1->selectAll();
        QTest::keyClicks(d.spinBox1_1, "7");
        toggle(d.checkBox1_1);
        toggle(d.checkBox1_2);
        QTest::mouseClick(d.radioButton1_1, Qt::LeftButton, Qt::NoModifier, QPoint(6, d.radioButton1_1->height() / 2));
        toggle(d.checkBox1_3);
        toggle(d.checkBox1_4);
        d.tabWidget3->setCurrentIndex(1);
        d.lineEdit2_1->selectAll();
        // Typed rather than set, so the text passes through the editor's input like a user's.
        type(d.lineEdit2_1, viewer);
        toggle(d.checkBox2_2);
        toggle(d.checkBox2_3);
        QTest::mouseClick(d.buttonOk, Qt::LeftButton);
    });
    clickMenuEntry(w, w.SettingsMenu, w.settingsOptionsAction);
    EXPECT_TRUE(answered);
    EXPECT_EQ(w.optionDialog, nullptr);
    EXPECT_EQ(w.precision, 7);
    EXPECT_FALSE(w.trim);
    EXPECT_TRUE(w.magnitude);
    EXPECT_FALSE(w.imperial);
    EXPECT_TRUE(w.exponent);
    EXPECT_FALSE(w.brackets);
    EXPECT_EQ(w.utilityProgram, viewer);
    EXPECT_TRUE(w.restore);
    EXPECT_FALSE(w.reload);
    // Options OK asks for no redraw of the graph.
    EXPECT_TRUE(w.refreshes.empty());

    // Automatic brackets are off from the next key on.
    QLineEdit *line = lineOf(MainUI::graphicTab);
    // With brackets off, button 2 puts only its own bracket in the line.
    w.buttonGroup5->find(2)->click();
    EXPECT_EQ(line->text(), "(");
}

// shown is the line's text after the dialog has ended.
struct OptionRunCase {
    const char *name;
    bool apply, ok;
    bool trace;  // trace mode on while the dialog runs
    const char *shown;
};

class OptionRuns : public DialogTest, public ::testing::WithParamInterface<OptionRunCase> {};

// A shown result takes the new precision as soon as it is applied; in trace
// mode the coordinates are what is shown again instead.
TEST_P(OptionRuns, ShownResultTakesTheNewFormat)
{
    const OptionRunCase &c = GetParam();
    DialogWindow &w = openWindow();
    QLineEdit *line = enter(MainUI::graphicTab, "2/3.");
    // Precision 30 at the start: thirty significant digits of 2/3, the last rounded up to 7.
    ASSERT_EQ(line->text(), "0.666666666666666666666666666667");
    w.toolsTrace_ModeAction->setChecked(c.trace);
    answerNext<OptionUI>([&](OptionUI &d) {
        d.spinBox1_1->selectAll();
        QTest::keyClicks(d.spinBox1_1, "5");
        if (c.apply) {
            QTest::mouseClick(d.buttonApply, Qt::LeftButton);
            EXPECT_EQ(w.precision, 5);
        }
        QTest::mouseClick(c.ok ? d.buttonOk : d.buttonCancel, Qt::LeftButton);
    });
    w.settingsOptionsAction->trigger();
    // Trace mode is switched off again before the line is read.
    w.toolsTrace_ModeAction->setChecked(false);
    EXPECT_EQ(line->text(), QString::fromUtf8(c.shown));
}

// Five significant digits of 2/3 round to 0.66667. Cancel without Apply keeps thirty digits; Apply
// then Cancel keeps the applied five; in trace mode the line shows the coordinates again, not the
// result in the new format.
const OptionRunCase optionRunCases[] = {
    {"ok", false, true, false, "0.66667"},
    {"cancel", false, false, false, "0.666666666666666666666666666667"},
    {"apply_cancel", true, false, false, "0.66667"},
    {"ok_in_trace_mode", false, true, true, "0.666666666666666666666666666667"},
};

INSTANTIATE_TEST_SUITE_P(Table, OptionRuns, ::testing::ValuesIn(optionRunCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Apply slots called with no dialog running change nothing.
TEST_F(DialogTest, ApplyWithoutADialogDoesNothing)
{
    DialogWindow &w = openWindow();
    const int precision = w.precision;
    // Both slots return without effect when their dialog isn't running.
    w.slotOptionsApply();
    w.slotGraphicApply();
    EXPECT_EQ(w.precision, precision);
    EXPECT_TRUE(w.refreshes.empty());
}

// A working directory of the test's own, given back afterwards.
class HelpTest : public DialogTest {
protected:
    // The help file is looked up in the current directory, so each test runs in an empty directory
    // of its own; a failed ASSERT here stops the test before it runs.
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(workDir.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(workDir.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(previous);
        DialogTest::TearDown();
    }

    void writeHelpFile()
    {
        // Only a file by that name has to exist; its few bytes are not read in these tests.
        QFile file(workDir.filePath("tallyq-help.chm"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ITSF");
    }

    QTemporaryDir workDir;
    QString previous;
};

TEST_F(HelpTest, MissingHelpFileIsReportedOnTheConsole)
{
    DialogWindow &w = openWindow();
    // F1 on the window with no help file: nothing starts, and a Critical Console box with no
    // default button reports the name.
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].title, "Console");
    EXPECT_EQ(boxes[0].text, "ERROR: Cannot find 'tallyq-help.chm'");
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(boxes[0].defaultButton, QMessageBox::NoButton);

    // A folder of that name is no help file.
    ASSERT_TRUE(QDir(workDir.path()).mkdir("tallyq-help.chm"));
    w.helpHelp_TopicsAction->trigger();
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(HelpTest, HelpFileOpensWithTheDesktopHandler)
{
    DialogWindow &w = openWindow();
    writeHelpFile();
    // F1 pressed in the line edit also reaches help; the handler is given the file's absolute
    // path.
    QTest::keyClick(lineOf(MainUI::graphicTab), Qt::Key_F1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "xdg-open");
    EXPECT_EQ(started[0].arguments, QStringList{QDir(workDir.path()).absoluteFilePath("tallyq-help.chm")});
    EXPECT_TRUE(boxes.empty());

    // A failing start is still recorded, and the failure goes to the Console box.
    startSucceeds = false;
    clickMenuEntry(w, w.HelpMenu, w.helpHelp_TopicsAction);
    EXPECT_EQ(started.size(), 2u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Console");
}

// A plain test without the fixture, so it installs and restores its own starter. linkCommand gives
// an empty program for an unknown scheme, and startProgram then returns false without calling the
// starter.
TEST(LinkCommand, EmptyProgramIsNeverStarted)
{
    bool called = false;
    // Sets the flag and returns true in one expression.
    ProgramStarter previous = setProgramStarter([&](const ProgramRequest &) { return called = true; });
    EXPECT_FALSE(startProgram(linkCommand(QStringLiteral("gopher://a.example/"))));
    EXPECT_FALSE(called);
    EXPECT_TRUE(startProgram(linkCommand(QStringLiteral("https://a.example/"))));
    EXPECT_TRUE(called);
    setProgramStarter(previous);
    EXPECT_EQ(commandText(linkCommand(QStringLiteral("mailto:x@a.example"))), "xdg-open mailto:x@a.example");
    // A request with no program prints as empty text.
    EXPECT_EQ(commandText(ProgramRequest()), "");
}

}  // namespace
