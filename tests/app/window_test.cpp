// The main window as built: tabs, histories, title and size, the start-up
// event, timers, closing and the process-wide pointer.
#include "tests/app/window_fixture.h"

#include <QAction>
#include <QPointer>
#include <QStatusBar>
#include <QTimerEvent>

#include "app/process_state.h"
#include "graph/graphui.h"
#include "widgets/buttongroupbox.h"
#include "widgets/matrixui.h"

namespace {

TEST_F(WindowTest, BuildsSixTabsWithOneHistoryEach)
{
    MainUI &w = open();
    ASSERT_EQ(w.tabBar->count(), 6);
    const char *const labels[] = {"  Graphic  ", " Variables ", " Worksheet ",
                                  "  Vectors  ", "  Matrices ", "Spreadsheet"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w.tabBar->tabText(i), labels[i]);
        const TabHistory &history = w.histories[static_cast<std::size_t>(i)];
        ASSERT_NE(history.line, nullptr) << i;
        EXPECT_EQ(history.entries.size(), 1u) << i;
    }
    EXPECT_EQ(w.windowTitle(), "Oblarn Tallyon 5.1");
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_EQ(w.table4_1->text(25, 0), "Z");
    EXPECT_EQ(w.table6_1->text(0, 0), "A");
    EXPECT_EQ(w.documentName, "default.wdq");
    EXPECT_EQ(mainWindow, &w);
}

// The window opens at the size the form was designed for, not at the
// minimum of a layout that was not yet active.
TEST_F(WindowTest, OpensAtItsDesignedSize)
{
    MainUI &w = open();
    EXPECT_EQ(w.size(), QSize(576, 564).expandedTo(w.minimumSizeHint()));
    EXPECT_GE(w.width(), 576);
    EXPECT_GE(w.height(), 564);
}

// The status bar takes its room from the pages: the size the user gave the
// window stays when it is switched off and on.
TEST_F(WindowTest, StatusBarKeepsTheUsersSize)
{
    MainUI &w = open();
    w.resize(700, 620);
    QApplication::processEvents();
    w.viewStatus_BarAction->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(w.statusBar()->isVisible());
    EXPECT_EQ(w.size(), QSize(700, 620));
    w.viewStatus_BarAction->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(w.statusBar()->isVisible());
    EXPECT_EQ(w.size(), QSize(700, 620));
}

// Records what the start-up event asks for instead of opening or drawing.
class StartupProbe : public MainUI {
public:
    using MainUI::MainUI;
    void slotOpen(bool ask) override { opened.push_back({documentName, ask}); }
    void slotRefresh(bool clear) override { refreshed.push_back(clear); }

    std::vector<std::pair<QString, bool>> opened;
    std::vector<bool> refreshed;
};

TEST_F(WindowTest, StartupEventOpensTheDocumentNamedAfterConstruction)
{
    StartupProbe probe;
    // As App does: the name arrives after the constructor posted the event.
    probe.documentName = "/home/user/sums.wdq";
    probe.openAtStart = true;
    QApplication::processEvents();
    ASSERT_EQ(probe.opened.size(), 1u);
    EXPECT_EQ(probe.opened[0].first, "/home/user/sums.wdq");
    EXPECT_FALSE(probe.opened[0].second);  // no question, no dialog
    EXPECT_TRUE(probe.refreshed.empty());
}

TEST_F(WindowTest, StartupEventWithoutDocumentDrawsTheGraphOfY)
{
    StartupProbe probe;
    QApplication::processEvents();
    EXPECT_TRUE(probe.opened.empty());
    EXPECT_EQ(probe.refreshed, std::vector<bool>{false});
    EXPECT_EQ(plotVariable, 'y');
}

TEST_F(WindowTest, StartupEventWithReloadOpensTheStoredDocument)
{
    store().setValue("/startup/reload", true);
    store().setValue("/startup/filename", "/data/last.wdq");
    StartupProbe probe;
    QApplication::processEvents();
    ASSERT_EQ(probe.opened.size(), 1u);
    EXPECT_EQ(probe.opened[0].first, "/data/last.wdq");
}

// Restored settings decide the modes in force from the first calculation on.
TEST_F(WindowTest, RestoredBaseAndAngleAreInForce)
{
    {
        QSettings s = store();
        s.setValue("/startup/restore", true);
        s.setValue("/option/basen", 0);
        s.setValue("/option/trigo", 1);
    }
    MainUI &w = open();
    EXPECT_TRUE(w.viewHexadecimalAction->isChecked());
    EXPECT_TRUE(w.viewRadiansAction->isChecked());
    EXPECT_EQ(w.buttonGroup2->selectedId(), 0);
    EXPECT_EQ(w.buttonGroup3->selectedId(), 1);
    EXPECT_EQ(enter(MainUI::graphicTab, "FF+1")->text(), "100");
}

// A store edited by hand cannot push the display out of range.
TEST_F(WindowTest, StoredModesOutOfRangeAreClamped)
{
    {
        QSettings s = store();
        s.setValue("/startup/restore", true);
        s.setValue("/option/basen", 17);
        s.setValue("/option/trigo", -4);
        s.setValue("/option/precision", 4000);
    }
    MainUI &w = open();
    EXPECT_EQ(w.basen, 3);
    EXPECT_EQ(w.buttonGroup2->selectedId(), 3);
    EXPECT_EQ(w.trigo, 0);
    EXPECT_EQ(w.precision, 60);
    EXPECT_EQ(enter(MainUI::graphicTab, "110+1")->text(), "111");
}

// The simple layout: the basic keypad alone, whose EXE key Return clicks.
TEST_F(WindowTest, SimpleLayoutEntersThroughTheBasicKeypad)
{
    {
        QSettings s = store();
        s.setValue("/startup/restore", true);
        s.setValue("/option/scientific", false);
    }
    MainUI &w = open();
    EXPECT_FALSE(w.scientific);
    EXPECT_FALSE(w.buttonGroup5->isVisible());
    EXPECT_TRUE(w.buttonGroup8->isVisible());
    EXPECT_FALSE(w.graphUI1_1->isVisible());
    EXPECT_FALSE(w.toolsPlotYAction->isEnabled());
    EXPECT_EQ(enter(MainUI::graphicTab, "2+3")->text(), "5.");
}

TEST_F(WindowTest, SwallowsTimerEventsOfAnyTimer)
{
    MainUI &w = open();
    QTimerEvent foreign(12345);
    EXPECT_TRUE(w.event(&foreign));
}

struct CloseCase {
    const char *name;
    bool modified;
    QMessageBox::StandardButton answer;
    bool asked, closes;
};

class Closing : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

// Unchanged: no question. Changed: No closes without saving, Cancel stays,
// and Yes stays while the save leaves the document unsaved. Settings are
// written exactly when the window closes.
TEST_P(Closing, AsksAndWritesAsTheAnswerSays)
{
    const CloseCase &c = GetParam();
    MainUI &w = open();
    // A folder that is not there: Yes tries to save and cannot.
    w.documentName = settingsDir.filePath("missing/sums.wdq");
    documentSaved = !c.modified;
    answer = c.answer;
    EXPECT_EQ(w.close(), c.closes);
    EXPECT_EQ(!boxes.empty(), c.asked);
    if (c.asked) {
        EXPECT_EQ(boxes[0].title, "Warning");
        EXPECT_EQ(boxes[0].text, "Save changes to sums.wdq?");
        EXPECT_EQ(boxes[0].defaultButton, QMessageBox::Yes);
        EXPECT_EQ(boxes[0].escapeButton, QMessageBox::Cancel);
    }
    EXPECT_EQ(store().contains("/startup/restore"), c.closes);
    EXPECT_EQ(w.isVisible(), !c.closes);
}

const CloseCase closeCases[] = {
    {"unchanged", false, QMessageBox::Ok, false, true},
    {"changed_no", true, QMessageBox::No, true, true},
    {"changed_cancel", true, QMessageBox::Cancel, true, false},
    {"changed_yes_unsaved", true, QMessageBox::Yes, true, false},
};

INSTANTIATE_TEST_SUITE_P(Table, Closing, ::testing::ValuesIn(closeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowTest, SaveQuestionNamesOnlyTheFile)
{
    MainUI &w = open();
    documentSaved = false;
    answer = QMessageBox::Cancel;
    const std::pair<const char *, const char *> names[] = {
        {"C:\\work\\sums.wdq", "sums.wdq"}, {"C:/work/sums.wdq", "sums.wdq"},
        {"sums.wdq", "sums.wdq"}, {"", "default.wdq"}};
    for (const auto &name : names) {
        boxes.clear();
        w.documentName = name.first;
        w.close();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Save changes to %1?").arg(name.second));
    }
    documentSaved = true;
}

// A result reaching the engine's hook after the window is gone is dropped.
TEST_F(WindowTest, DestroyedWindowIsForgotten)
{
    open();
    window.reset();
    EXPECT_EQ(mainWindow, nullptr);
    ASSERT_TRUE(static_cast<bool>(printResult));
    printResult(zelk::normed(5LL));
}

// The grid tabs' input lines are editors the grids made once; whatever the
// grids do later, the lines stay, where they were.
TEST_F(WindowTest, GridInputLinesOutliveGridChanges)
{
    MainUI &w = open();
    QPointer<QLineEdit> lines[] = {w.histories[1].line, w.histories[3].line, w.histories[4].line};
    QWidget *parents[3];
    QRect places[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(lines[i].isNull());
        parents[i] = lines[i]->parentWidget();
        places[i] = lines[i]->geometry();
    }
    for (MatrixUI *grid : {w.table4_1, w.table5_2, w.table6_2}) {
        grid->setNumRows(0);
        grid->setNumCols(0);
        grid->setNumCols(3);
        grid->insertRows(0, 4);
        grid->setText(0, 0, "1");
        grid->editCell(1, 1);
        grid->setCurrentCell(2, 2);
        grid->setNumRows(0);
        grid->setNumCols(1);
    }
    QApplication::processEvents();
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(lines[i].isNull()) << i;
        EXPECT_EQ(lines[i]->parentWidget(), parents[i]) << i;
        EXPECT_EQ(lines[i]->geometry(), places[i]) << i;
    }
    EXPECT_EQ(enter(MainUI::vectorsTab, "6*7")->text(), "42.");
}

// Each grid tab's input line stands under its grid, not over the first row's
// cells, and spans the grid's width.
TEST_F(WindowTest, GridInputLinesCoverNoCell)
{
    MainUI &w = open();
    const struct {
        int tab;
        MatrixUI *grid;
    } cases[] = {{MainUI::variablesTab, w.table4_1}, {MainUI::vectorsTab, w.table5_2}, {MainUI::matricesTab, w.table6_2}};
    for (const auto &c : cases) {
        QLineEdit *line = lineOf(c.tab);
        QApplication::processEvents();
        ASSERT_TRUE(line->isVisible()) << c.tab;
        const QRect lineRect(line->mapTo(&w, QPoint(0, 0)), line->size());
        const QRect gridRect(c.grid->mapTo(&w, QPoint(0, 0)), c.grid->size());
        EXPECT_FALSE(lineRect.intersects(gridRect)) << c.tab;
        EXPECT_GE(lineRect.top(), gridRect.bottom()) << c.tab;
        EXPECT_EQ(lineRect.width(), gridRect.width()) << c.tab;
    }
    EXPECT_EQ(enter(MainUI::variablesTab, "6*7")->text(), "42.");
}

}  // namespace
