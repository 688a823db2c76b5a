// MainUI: the modes with their two faces (mode-bar button and menu action),
// the status bar and the keypad layout.
#include "app/mainui.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <initializer_list>

#include "graph/graphui.h"
#include "widgets/buttongroupbox.h"
#include "widgets/widgetstack.h"

namespace {

// Object name of the help label that slotStatusBar adds; it finds the label again by this name, so
// showing the bar a second time does not add a second label.
const char *const helpLabelName = "helpLabel";

}  // namespace

// Page of widgetStack1 for the scientific keypads: 2 while pushButton2 is checked, whatever
// pushButton1 says; 1 while only pushButton1 is checked; 0 otherwise. Page 3 belongs to the simple
// keypad, which slotScientific raises.
int MainUI::keypadPage() const
{
    if (pushButton2->isChecked())
        return 2;
    return pushButton1->isChecked() ? 1 : 0;
}

void MainUI::refreshDisplay()
{
    // The last result stays: an import in trace mode restores its modes
    // through here between its assignment and the chart of it, which
    // takes the assigned V or W from the last result.
    if (toolsTrace_ModeAction->isChecked()) {
        // With false, the coordinates do not overwrite the last result.
        showTraceCoordinates(false);
        return;
    }
    // Outside trace mode, only a line that shows a result is drawn again in the new mode; a line
    // being typed is left as it is.
    QLineEdit *line = currentLine();
    if (inResultState(line))
        displayValue(lastResult, line, precision, QString());
}

void MainUI::slotBaseNClicked(int id)
{
    // Ids follow the order hexadecimal, decimal, octal, binary, which is also how slotBaseN maps
    // the menu actions. An id outside 0 to 3 is still stored but checks no action.
    basen = id;
    QAction *const actions[] = {viewHexadecimalAction, viewDecimalAction, viewOctalAction, viewBinaryAction};
    if (id >= 0 && id <= 3)
        actions[id]->setChecked(true);
    updateModeControls();
    refreshDisplay();
}

void MainUI::slotBaseN(QAction *action)
{
    // Any action other than the three named falls to decimal, 1; setButton then brings the
    // mode-bar buttons into step with the menu.
    basen = action == viewHexadecimalAction ? 0
          : action == viewOctalAction       ? 2
          : action == viewBinaryAction      ? 3
                                            : 1;
    updateModeControls();
    buttonGroup2->setButton(basen);
    refreshDisplay();
}

void MainUI::slotTrigoClicked(int id)
{
    // Ids 0, 1 and 2 stand for degrees, radians and grads, as in slotTrigo. Unlike a base change,
    // an angle change does not redraw the display.
    trigo = id;
    QAction *const actions[] = {viewDegreesAction, viewRadiansAction, viewGradsAction};
    if (id >= 0 && id <= 2)
        actions[id]->setChecked(true);
}

void MainUI::slotTrigo(QAction *action)
{
    // Any other action counts as degrees.
    trigo = action == viewRadiansAction ? 1 : action == viewGradsAction ? 2 : 0;
    buttonGroup3->setButton(trigo);
}

void MainUI::slotRPN()
{
    slotRPN(true);
}

void MainUI::slotRPN(bool on)
{
    // RPN holds only while both the argument and the menu action say so; the slot without an
    // argument passes true, so it follows the action.
    rpn = on && toolsReverse_Polish_NotationAction->isChecked();
    updateModeControls();
}

void MainUI::slotMixed()
{
    mixed = viewMixed_FractionAction->isChecked();
    refreshDisplay();
}

void MainUI::slotSexagesimal()
{
    sexagesimal = viewSexagesimal_NotationAction->isChecked();
    refreshDisplay();
}

void MainUI::slotStatusBar()
{
    status = viewStatus_BarAction->isChecked();
    // The size the user gave the window is the one to keep: the status bar
    // takes its room from the pages, not from a size remembered earlier.
    if (scientific && isVisible()) {
        fullWidth = width();
        fullHeight = height();
    }
    QStatusBar *bar = statusBar();
    if (status) {
        if (!bar->findChild<QLabel *>(QLatin1String(helpLabelName))) {
            auto *label = new QLabel(QStringLiteral("For Help, press F1."), bar);
            label->setObjectName(QLatin1String(helpLabelName));
            bar->addWidget(label, 100);
        }
        bar->show();
    } else {
        bar->hide();
    }
    fitLayout();
}

void MainUI::slotScientific()
{
    slotScientific(true);
}

void MainUI::slotScientific(bool resize)
{
    scientific = viewScientific_CalculatorAction->isChecked();
    // The scientific calculator shows keypads 5, 6 and 7 and the graph parts and hides the basic
    // keypad 8; the simple calculator does the reverse.
    for (QWidget *keypad : {static_cast<QWidget *>(buttonGroup5), static_cast<QWidget *>(buttonGroup6),
                            static_cast<QWidget *>(buttonGroup7)})
        keypad->setVisible(scientific);
    buttonGroup8->setVisible(!scientific);
    widgetStack1->raiseWidget(scientific ? keypadPage() : 3);
    for (QWidget *part : {static_cast<QWidget *>(graphUI1_1), static_cast<QWidget *>(frame1),
                          static_cast<QWidget *>(buttonGroup4)})
        part->setVisible(scientific);

    // The graph's view actions need graphUI1_1 to have a nonzero mode or stat, as well as the
    // scientific calculator.
    const bool drawn = graphUI1_1->mode != 0 || graphUI1_1->stat != 0;
    for (QAction *action : {filePage_SetupAction, filePrintAction, fileSend_ToMicrosoft_PaintAction,
                            settingsRangeAction, settingsGraphicAction, toolsPlotYAction, toolsPlotZAction,
                            toolsBar_ChartAction, toolsScatter_PlotAction, toolsInsertsortAction,
                            toolsInsertpartAction, toolsInsertmergeAction, toolsInsertcolxAction,
                            toolsInsertcolyAction, toolsInserttransposeAction, toolsInsertresultAction})
        action->setEnabled(scientific);
    baseActions->setEnabled(scientific);
    angleActions->setEnabled(scientific);
    // Print Preview is only disabled here; returning to the scientific calculator does not enable
    // it again.
    if (!scientific)
        filePrint_PreviewAction->setEnabled(false);
    for (QAction *action : {toolsClearAction, toolsZoom25Action, toolsZoom50Action, toolsZoom100Action,
                            toolsZoom200Action, toolsZoom400Action, toolsZoom_InAction, toolsZoom_OutAction,
                            toolsTrace_ModeAction})
        action->setEnabled(scientific && drawn);

    // With false, the window keeps its size and limits and only the widgets change.
    if (resize)
        fitLayout();
}

void MainUI::fitLayout()
{
    // Without scroll buttons the tab bar asks for the width of all its tabs,
    // so the simple window, shrunk to what its contents need, still shows
    // every caption whole.
    tabBar->setUsesScrollButtons(scientific);
    // The scientific window gets its normal maximum back and the size held in fullWidth and
    // fullHeight.
    if (scientific) {
        setMaximumSize(normalMaximumSize);
        this->resize(fullWidth, fullHeight);
        return;
    }
    // The current size is saved before adjustSize changes it, so a later return to the scientific
    // calculator can restore it. Updates stay off meanwhile, so no passing size is painted.
    setUpdatesEnabled(false);
    fullWidth = width();
    fullHeight = height();
    setMinimumSize(0, 0);
    setMaximumSize(0, 0);
    adjustSize();
    setUpdatesEnabled(true);
}

void MainUI::slotToggleClicked(int id)
{
    // A click with id 0 releases pushButton2, which keypadPage ranks above pushButton1.
    if (id == 0)
        pushButton2->setChecked(false);
    widgetStack1->raiseWidget(keypadPage());
}

void MainUI::slotKeypadClicked(int)
{
    // After a key press the keypad returns to page 0 and both toggles are released, except while
    // both are checked, when page 2 stays up.
    if (pushButton1->isChecked() && pushButton2->isChecked())
        return;
    widgetStack1->raiseWidget(0);
    pushButton1->setChecked(false);
    pushButton2->setChecked(false);
}

void MainUI::updateModeControls()
{
    const bool hex = basen == 0;
    const bool decimal = basen == 1;
    const bool reversePolish = rpn;
    // Ids that have no button in that keypad are skipped.
    auto enable = [](ButtonGroupBox *keypad, std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            if (QAbstractButton *key = keypad->find(id))
                key->setEnabled(on);
    };

    // Keys 9, 10, 19, 20, 29 and 30 of the main keypad work only when basen is 0.
    enable(buttonGroup5, {9, 10, 19, 20, 29, 30}, hex);

    pushButton2->setEnabled(decimal);
    buttonGroup1->setEnabled(decimal);
    buttonGroup3->setEnabled(decimal);
    enable(buttonGroup5, {12, 22, 32, 24, 34, 36, 37}, decimal);
    enable(buttonGroup6, {1, 11, 12, 14, 21, 22, 24, 31, 32}, decimal);
    for (QAction *action : {toolsInsertsortAction, toolsInsertpartAction, toolsInsertmergeAction,
                            toolsInsertcolxAction, toolsInsertcolyAction, toolsInserttransposeAction,
                            toolsInsertresultAction, toolsInsertifnullAction, toolsInsertifnotnullAction,
                            toolsInsertfunction1stAction, toolsInsertfunction2ndAction})
        action->setEnabled(decimal);

    // These keys also need infix entry; key 33 of the main keypad and keys 13 and 23 of the second
    // need only infix, in any base.
    enable(buttonGroup5, {2, 3, 4, 14}, decimal && !reversePolish);
    enable(buttonGroup6, {2, 3, 4, 34}, decimal && !reversePolish);
    buttonGroup6_3->setEnabled(decimal && !reversePolish);
    widgetStack6_1->setEnabled(decimal && !reversePolish);

    enable(buttonGroup5, {33}, !reversePolish);
    enable(buttonGroup6, {13, 23}, !reversePolish);

    enable(buttonGroup5, {6, 7}, hex || decimal);
    enable(buttonGroup5, {26, 27, 15, 16, 17, 5}, basen != 3);

    // The letter page needs the decimal base: outside it, Alpha gives way.
    if (!decimal) {
        // Disabling pushButton2 would leave it checked and its page raised, so it is released
        // explicitly and the page is chosen anew.
        pushButton2->setChecked(false);
        if (scientific)
            widgetStack1->raiseWidget(keypadPage());
    }
}
