// MainUI: construction, the window's own events and shutdown.
#include "app/mainui.h"
#include "app/result_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QSettings>
#include <QTabBar>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/keypad_text.h"
#include "app/long_work.h"
#include "app/modal.h"
#include "app/process_state.h"
#include "app/settings_store.h"
#include "engine/evaluator.h"
#include "graph/graphui.h"
#include "graph/settingsstore.h"
#include "widgets/buttongroupbox.h"
#include "widgets/matrixui.h"
#include "widgets/pictures.h"
#include "widgets/widgetstack.h"
#include "widgets/worksheetui.h"

namespace {

// The event the window posts to itself as the last step of its construction;
// the event loop delivers it once the window is up.
constexpr QEvent::Type startupEvent = QEvent::User;  // type 1000

const char *const tabLabels[] = {"  Graphic  ", " Variables ", " Worksheet ",
                                 "  Vectors  ", "  Matrices ", "Spreadsheet"};

// The typed characters whose keys are on the function keypad only.
QString functionPageCharacters()
{
    return QStringLiteral(":<>[^|");
}

}  // namespace

MainUI::MainUI(QWidget *parent, const char *name) : CalculatorUI(parent, name, Qt::Window)
{
    registerPictures();
    normalMaximumSize = maximumSize();
    mainWindow = this;
    ::printResult = &MainUI::printResult;

    pushButton1_13->setShortcut(QKeySequence(Qt::Key_Comma));
    helpHelp_TopicsAction->setShortcut(QKeySequence(Qt::Key_F1));

    baseActions = new QActionGroup(this);
    for (QAction *a : {viewHexadecimalAction, viewDecimalAction, viewOctalAction, viewBinaryAction})
        baseActions->addAction(a);
    angleActions = new QActionGroup(this);
    for (QAction *a : {viewDegreesAction, viewRadiansAction, viewGradsAction})
        angleActions->addAction(a);
    zoomActions = new QActionGroup(this);
    for (QAction *a : {toolsZoom25Action, toolsZoom50Action, toolsZoom100Action, toolsZoom200Action,
                       toolsZoom400Action})
        zoomActions->addAction(a);

    buildTabs();
    buildGrids();

    printer = new QPrinter(QPrinter::ScreenResolution);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setPaperSource(QPrinter::Auto);

    zoom = 0;
    percent = false;
    documentName = QLatin1String(untitledDocument);
    documentSaved = true;
    plotVariable = 'y';

    // The option members start with their construction values; the full
    // layout's size is the size the form was designed for (a layout that was
    // never activated has no useful minimum yet).
    static_cast<CalculatorOptions &>(*this) = CalculatorOptions();
    fullWidth = width();
    fullHeight = height();
    openAtStart = false;

    GraphRange &range = graphUI1_1->settings.range;
    for (int axis = 0; axis < 3; ++axis) {
        range.min[axis] = -100.0;
        range.max[axis] = 100.0;
        range.scl[axis] = 25.0;
    }
    for (QObject *watched : {static_cast<QObject *>(frame11), static_cast<QObject *>(frame12),
                             static_cast<QObject *>(graphUI1_1), static_cast<QObject *>(lineEdit1_2),
                             static_cast<QObject *>(lineEdit1_3), static_cast<QObject *>(lineEdit1_4)})
        watched->installEventFilter(this);
    for (QAbstractButton *key : frame10->findChildren<QAbstractButton *>())
        key->installEventFilter(this);
    worksheetUI2_1->setFrameShape(QFrame::NoFrame);
    // A result of millions of characters is laid out a piece at a time, and
    // Cancel cuts it short.
    worksheetUI2_1->stopPoll = &LongWork::poll;
    // A result copied from the worksheet reads back as the same value, as
    // one copied from a line does.
    worksheetUI2_1->copiedResult = [this](const QString &shown, int from, int length) {
        return ungroupedText(shown, from, length, imperial);
    };
    installGraphSeries();

    setWindowTitle(QStringLiteral("Oblarn Tallyon 5.1"));
    colourKeys();
    connectSignals();
    readSettings();
    applyOptions();
    QCoreApplication::postEvent(this, new QEvent(startupEvent));
}

MainUI::~MainUI()
{
    if (mainWindow == this)
        mainWindow = nullptr;
    delete printer;
}

void MainUI::buildTabs()
{
    tabBar = new QTabBar(centralWidget());
    for (const char *label : tabLabels)
        tabBar->addTab(QLatin1String(label));
    vboxLayout1->insertWidget(0, tabBar);
}

// Takes a grid's editor out of the grid's viewport and sets it under the
// grid, in the grid's place in its page layout; gives it the look of the
// other tabs' input lines.
QLineEdit *MainUI::placeUnderGrid(QBoxLayout *pageLayout, MatrixUI *grid, QWidget *editor)
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    const int index = pageLayout->indexOf(grid);
    if (!line || index < 0)
        return line;
    const int stretch = pageLayout->stretch(index);
    delete pageLayout->takeAt(index);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    pageLayout->insertLayout(index, column, stretch);
    column->addWidget(grid);
    column->addWidget(line);
    line->setFont(lineEdit1_1->font());
    line->setMaxLength(lineEdit1_1->maxLength());
    line->show();
    return line;
}

void MainUI::buildGrids()
{
    MatrixUI *const nameGrids[] = {table4_1, table5_1, table6_1};
    for (MatrixUI *grid : nameGrids) {
        for (int i = 0; i < 26; ++i)
            grid->setText(i, 0, QString(QChar('A' + i)));
        grid->setLeftMargin(0);
        grid->setColumnReadOnly(0, true);
    }
    table5_2->setTopMargin(table5_1->topMargin());
    table7_1->setTopMargin(table5_1->topMargin());
    table6_2->setTopMargin(table6_1->topMargin());
    table7_2->setTopMargin(table6_1->topMargin());

    // The input lines of the grid tabs are editors the grids make once; they
    // are ours for the window's life. Left where a grid puts a new editor, in
    // its viewport's corner, a line would hide the first row's cells, so each
    // stands under its grid instead, as the Graphic tab's line stands under
    // the graph.
    histories.assign(6, TabHistory());
    histories[graphicTab].line = lineEdit1_1;
    histories[variablesTab].line = placeUnderGrid(vboxLayout4, table4_1, table4_1->createEditor(0, 1, false));
    histories[worksheetTab].line = worksheetUI2_1->inputLine;
    histories[vectorsTab].line = placeUnderGrid(hboxLayout2, table5_2, table5_2->createEditor(0, 0, false));
    histories[matricesTab].line = placeUnderGrid(hboxLayout3, table6_2, table6_2->createEditor(0, 0, false));
    histories[spreadsheetTab].line = lineEdit7_1;
    for (TabHistory &history : histories) {
        if (history.line) {
            history.line->installEventFilter(this);
            new keypad::KeyBrackets(history.line);
        }
        history.reset(selectedBase(), selectedAngle());
    }

    for (MatrixUI *grid : {table4_1, table5_1, table5_2, table6_1, table6_2, table7_1}) {
        grid->horizontalHeader()->setResizeEnabled(false);
        grid->verticalHeader()->setResizeEnabled(false);
    }
    for (MatrixUI *grid : {table4_1, table5_1, table5_2, table6_1, table7_1, table7_2})
        grid->showHControls(false);
    for (MatrixUI *grid : {table7_1, table7_2})
        grid->showVControls(false);
    for (MatrixUI *grid : {table5_1, table6_1})
        grid->setMaximumWidth(grid->columnWidth(0) + grid->verticalScrollBar()->width());
    table5_1->selectRow(21);
    table6_1->selectRow(22);
}

void MainUI::colourKeys()
{
    struct KeyColour {
        QColor colour;
        std::vector<const char *> keys;
    };
    const KeyColour colours[] = {
        {QColor(255, 0, 0),
         {"pushButton1", "pushButton2", "pushButton3", "pushButton4", "pushButton5", "pushButton6",
          "pushButton1_40"}},
        {QColor(0, 0, 255),
         {"pushButton1_1", "pushButton1_2", "pushButton1_3", "pushButton1_4", "pushButton1_17",
          "pushButton1_18", "pushButton1_19", "pushButton1_20", "pushButton1_21", "pushButton1_22",
          "pushButton1_23", "pushButton1_24", "pushButton1_25", "pushButton1_26", "pushButton1_27",
          "pushButton1_28", "pushButton1_36", "pushButton2_1", "pushButton2_2", "pushButton2_3",
          "pushButton2_4"}},
        {QColor(255, 0, 255), {}},
        {QColor(170, 0, 0),
         {"pushButton1_29", "pushButton1_30", "pushButton1_31", "pushButton1_32"}},
        {QColor(0, 85, 0),
         {"pushButton1_33", "pushButton1_34", "pushButton1_35", "pushButton1_37", "pushButton1_38",
          "pushButton1_39"}},
    };
    const QPalette base = pushButton1_1->palette();
    for (const KeyColour &entry : colours) {
        QPalette palette = base;
        palette.setColor(QPalette::Active, QPalette::ButtonText, entry.colour);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, entry.colour);
        std::vector<QString> names;
        for (const char *key : entry.keys)
            names.push_back(QLatin1String(key));
        // The numbered runs: function keys and the keys of the side keypads.
        auto run = [&names](const char *prefix, int from, int to) {
            for (int i = from; i <= to; ++i)
                names.push_back(QLatin1String(prefix) + QString::number(i));
        };
        if (entry.colour == QColor(255, 0, 255)) {
            run("pushButton1_", 5, 16);
            run("pushButton2_", 5, 16);
        } else if (entry.colour == QColor(170, 0, 0)) {
            run("pushButton2_", 41, 64);
        } else if (entry.colour == QColor(0, 85, 0)) {
            run("pushButton2_", 33, 40);
        }
        for (const QString &name : names) {
            if (QPushButton *key = findChild<QPushButton *>(name))
                key->setPalette(palette);
        }
    }
}

void MainUI::connectSignals()
{
    connect(tabBar, &QTabBar::currentChanged, this, &MainUI::slotWidgetStack);
    connect(buttonGroup2, &ButtonGroupBox::clicked, this, &MainUI::slotBaseNClicked);
    connect(buttonGroup3, &ButtonGroupBox::clicked, this, &MainUI::slotTrigoClicked);
    connect(buttonGroup4, &ButtonGroupBox::clicked, this, &MainUI::slotToggleClicked);
    for (ButtonGroupBox *keypad : {buttonGroup5, buttonGroup6, buttonGroup7, buttonGroup6_1, buttonGroup6_2})
        connect(keypad, &ButtonGroupBox::clicked, this, &MainUI::slotKeypadClicked);
    connect(buttonGroup5, &ButtonGroupBox::clicked, this, &MainUI::group5clicked);
    connect(buttonGroup6, &ButtonGroupBox::clicked, this, &MainUI::group6clicked);
    connect(buttonGroup7, &ButtonGroupBox::clicked, this, &MainUI::group7clicked);
    connect(buttonGroup8, &ButtonGroupBox::clicked, this, &MainUI::group8clicked);
    connect(buttonGroup6_1, &ButtonGroupBox::clicked, this, &MainUI::group6_1clicked);
    connect(buttonGroup6_2, &ButtonGroupBox::clicked, this, &MainUI::group6_2clicked);
    connect(pushButton3, &QPushButton::clicked, this, &MainUI::button3clicked);
    connect(pushButton4, &QPushButton::clicked, this, &MainUI::button4clicked);
    connect(buttonGroup10, &ButtonGroupBox::clicked, this, &MainUI::group10clicked);
    connect(buttonGroup11, &ButtonGroupBox::clicked, this, &MainUI::group10clicked);

    // A menu action fires triggered() where a Qt 3 action fired activated().
    auto onAction = [this](QAction *action, void (MainUI::*slot)()) {
        connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    };
    onAction(fileNewAction, &MainUI::slotNew);
    onAction(fileOpenAction, &MainUI::slotOpen);
    onAction(fileSaveAction, &MainUI::slotSave);
    onAction(filePage_SetupAction, &MainUI::slotSetup);
    onAction(filePrintAction, &MainUI::slotPrint);
    onAction(fileSave_AsAction, &MainUI::slotSaveAs);
    onAction(fileImportSingle_VariablesAction, &MainUI::slotImportSingleVariables);
    onAction(fileImportPaired_VariablesAction, &MainUI::slotImportPairedVariables);
    onAction(fileSend_ToMicrosoft_PaintAction, &MainUI::slotPaint);
    onAction(fileExitAction, &MainUI::slotExit);
    onAction(editCutAction, &MainUI::slotCut);
    onAction(editCopyAction, &MainUI::slotCopy);
    onAction(editPasteAction, &MainUI::slotPaste);
    onAction(editClearAction, &MainUI::slotClearText);
    onAction(editSelect_AllAction, &MainUI::slotSelectAll);
    onAction(viewFirst_ExpressionAction, &MainUI::slotFirstExpression);
    onAction(viewLast_ExpressionAction, &MainUI::slotLastExpression);
    connect(baseActions, &QActionGroup::triggered, this, &MainUI::slotBaseN);
    connect(angleActions, &QActionGroup::triggered, this, &MainUI::slotTrigo);
    onAction(viewMixed_FractionAction, &MainUI::slotMixed);
    onAction(viewSexagesimal_NotationAction, &MainUI::slotSexagesimal);
    onAction(viewStatus_BarAction, &MainUI::slotStatusBar);
    onAction(toolsReverse_Polish_NotationAction, &MainUI::slotRPN);
    onAction(toolsPlotYAction, &MainUI::slotPlotY);
    onAction(toolsPlotZAction, &MainUI::slotPlotZ);
    onAction(toolsBar_ChartAction, &MainUI::slotBarChart);
    onAction(toolsScatter_PlotAction, &MainUI::slotScatterPlot);
    onAction(toolsClearAction, &MainUI::slotClear);
    connect(zoomActions, &QActionGroup::triggered, this, &MainUI::slotZoom);
    onAction(toolsZoom_InAction, &MainUI::slotZoomIn);
    onAction(toolsZoom_OutAction, &MainUI::slotZoomOut);
    onAction(toolsTrace_ModeAction, &MainUI::slotTrace);
    onAction(settingsRangeAction, &MainUI::slotRange);
    onAction(settingsGraphicAction, &MainUI::slotGraphic);
    onAction(settingsOptionsAction, &MainUI::slotOptions);
    onAction(helpHelp_TopicsAction, &MainUI::slotHelp);
    onAction(helpAbout_Oblarn_CalculatorAction, &MainUI::slotAbout);
    connect(EditMenu, &QMenu::aboutToShow, this, &MainUI::slotSelectionChanged);
    onAction(toolsInsertsortAction, &MainUI::slotInsertSortClicked);
    onAction(toolsInsertpartAction, &MainUI::slotInsertPartClicked);
    onAction(toolsInsertmergeAction, &MainUI::slotInsertMergeClicked);
    onAction(toolsInsertcolxAction, &MainUI::slotInsertColXClicked);
    onAction(toolsInsertcolyAction, &MainUI::slotInsertColYClicked);
    onAction(toolsInserttransposeAction, &MainUI::slotInsertTransposeClicked);
    onAction(toolsInsertresultAction, &MainUI::slotInsertResultClicked);
    connect(tabBar, &QTabBar::currentChanged, widgetStack10,
            static_cast<void (WidgetStack::*)(int)>(&WidgetStack::raiseWidget));
    connect(table5_1, &MatrixUI::currentChanged, this, &MainUI::slotVectorSelected);
    connect(table5_2, &MatrixUI::valueChanged, this, &MainUI::slotVectorChanged);
    connect(table6_1, &MatrixUI::currentChanged, this, &MainUI::slotMatrixSelected);
    connect(table6_2, &MatrixUI::valueChanged, this, &MainUI::slotMatrixChanged);
    connect(table4_1, &MatrixUI::valueChanged, this, &MainUI::slotVariableChanged);
}

namespace {

// A store left alone says so on the standard error, not in a box: nothing
// the user does in the window mends it, and a box at the close would hold
// the close it is about.
void reportSettingsLeft(const char *what, const QString &why)
{
    std::fprintf(stderr, "Calculator: the settings were not %s: %s.\n", what, QFile::encodeName(why).constData());
    std::fflush(stderr);
}

}  // namespace

void MainUI::readSettings()
{
    QString why;
    const std::unique_ptr<QSettings> store = openSettingsStore(&why);
    if (!store)
        reportSettingsLeft("read", why);
    CalculatorOptions &options = *this;
    readOptions(store.get(), options, documentName, size());
    // A stored size larger than the screen (a damaged store, or one written
    // on a larger screen) would open a window whose keypad lies off screen,
    // and a huge one cannot even be drawn.
    if (const QScreen *const screen = this->screen()) {
        const QSize room = screen->availableGeometry().size();
        fullWidth = std::min(fullWidth, room.width());
        fullHeight = std::min(fullHeight, room.height());
    }
    if (restore && store)
        readGraphSettings(*store, graphUI1_1->settings, graphUI1_1->mode, graphUI1_1->stat);
}

void MainUI::writeSettings()
{
    QString why;
    const std::unique_ptr<QSettings> store = openSettingsStore(&why, settingsLockWait);
    if (!store) {
        reportSettingsLeft("written", why);
        return;
    }
    const CalculatorOptions &options = *this;
    writeOptions(*store, options, documentName, size());
    if (restore)
        writeGraphSettings(*store, graphUI1_1->settings, graphUI1_1->mode, graphUI1_1->stat);
}

void MainUI::applyOptions()
{
    viewMixed_FractionAction->setChecked(mixed);
    viewSexagesimal_NotationAction->setChecked(sexagesimal);
    viewStatus_BarAction->setChecked(status);
    viewScientific_CalculatorAction->setChecked(scientific);
    toolsReverse_Polish_NotationAction->setChecked(rpn);
    slotBaseNClicked(basen);
    buttonGroup2->setButton(basen);
    QAction *const angle[] = {viewDegreesAction, viewRadiansAction, viewGradsAction};
    if (trigo >= 0 && trigo <= 2)
        angle[trigo]->setChecked(true);
    buttonGroup3->setButton(trigo);
    slotMixed();
    slotSexagesimal();
    slotStatusBar();
    slotScientific(true);
}

bool MainUI::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Timer:
        // Long work lets timers fire; the redraw waits for the timer's next
        // turn after it.
        if (static_cast<QTimerEvent *>(e)->timerId() == refreshTimerId && refreshTimerId != 0 &&
            !LongWork::running()) {
            killTimer(refreshTimerId);
            refreshTimerId = 0;
            slotRefresh(false);
        }
        return true;
    case QEvent::Close:
        if (!confirmClose()) {
            e->ignore();
            return true;
        }
        writeSettings();
        return CalculatorUI::event(e);
    case QEvent::ShortcutOverride:
        if (handleShortcutOverride(static_cast<QKeyEvent *>(e)))
            return true;
        return CalculatorUI::event(e);
    default:
        break;
    }
    if (e->type() >= QEvent::User && e->type() <= QEvent::MaxUser) {
        graphStarted = true;
        if (reload || openAtStart)
            slotOpen(false);
        else
            slotRefresh(false);
        return true;
    }
    return CalculatorUI::event(e);
}

bool MainUI::confirmClose()
{
    return askSaveChanges();
}

bool MainUI::handleShortcutOverride(QKeyEvent *key)
{
    if (toolsTrace_ModeAction->isChecked()) {
        if (key->key() == Qt::Key_Escape) {
            toolsTrace_ModeAction->setChecked(false);
            slotTrace();
            return false;
        }
        int dx = 0;
        int dy = 0;
        switch (key->key()) {
        case Qt::Key_Left: dx = -1; break;
        case Qt::Key_Right: dx = 1; break;
        case Qt::Key_Up: dy = 1; break;
        case Qt::Key_Down: dy = -1; break;
        default: return false;
        }
        double stepX = dx;
        double stepY = dy;
        if (key->modifiers() & Qt::ControlModifier) {
            stepX *= 2.0 * graphUI1_1->sampleStep;
            stepY *= 2.0 * graphUI1_1->gridStep;
        }
        auto toInt = [](double v) { return v > 1e6 ? 1000000 : v < -1e6 ? -1000000 : static_cast<int>(v); };
        if (graphUI1_1->moveTrace(toInt(stepX), toInt(stepY)))
            showTraceCoordinates();
        return false;
    }

    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString typed = key->text();
    const QChar first = typed.size() == 1 ? typed[0] : QChar();
    // An opening bracket typed on a shown result begins a new line, and the
    // line takes it as it takes every bracket typed after it. Left to its
    // shortcut it would reach the "( )", "[ ]" or "|x|" key, which inserts a
    // pair whose closing half the user then types again. (The operators
    // typed on a result still go to their keys, which continue from it.)
    QLineEdit *const focused = currentLine();
    if (focused && QApplication::focusWidget() == focused && inResultState(focused) && plain &&
        QStringLiteral("([|").contains(first) && !first.isNull()) {
        resetInput(false, true);
        key->accept();
        return true;
    }
    // The function keypad's characters go to its keys whatever modifier the
    // keyboard needs for them: "^", ":", "<" and ">" take Shift on most
    // layouts, and the Shift rule below would otherwise swallow them while
    // a result is shown. The simple layout has no function keypad to raise:
    // there they are characters like any other.
    if (plain && scientific && !first.isNull() && functionPageCharacters().contains(first)) {
        buttonGroup4->setButton(0);
        slotToggleClicked(0);
        return false;
    }
    if (modifiers & (Qt::AltModifier | Qt::ShiftModifier))
        return true;
    if ((modifiers & Qt::ControlModifier) &&
        (key->key() == Qt::Key_A || key->key() == Qt::Key_C || key->key() == Qt::Key_X))
        return true;
    if (key->key() == Qt::Key_Control)
        return false;
    if (key->key() == Qt::Key_F5 || key->key() == Qt::Key_F7 || key->key() == Qt::Key_F8)
        return true;
    const int tab = currentTab();
    QLineEdit *line = currentLine();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (tab == variablesTab || tab == vectorsTab || tab == matricesTab) {
        // The grids take their own keys; only Enter typed into the tab's
        // input line itself enters the calculation, as on the other tabs.
        if (enter && line && QApplication::focusWidget() == line && !line->text().isEmpty()) {
            pressKey(exeKey());
            return true;
        }
        return false;
    }
    if (key->key() == Qt::Key_Up) {
        pressKey(pushButton11_1);
        return true;
    }
    if (key->key() == Qt::Key_Down) {
        pressKey(pushButton11_2);
        return true;
    }
    if (line && inResultState(line))
        resetInput(false, true);
    if (line && !line->text().isEmpty() && enter) {
        pressKey(exeKey());
        return true;
    }
    return false;
}

QAbstractButton *MainUI::exeKey() const
{
    return viewScientific_CalculatorAction->isChecked() ? pushButton1_40 : pushButton4_24;
}

void MainUI::pressKey(QAbstractButton *key)
{
    // The click itself happens now, so that a calculation does not wait for
    // the pressed look to end.
    key->click();
    key->setDown(true);
    QTimer::singleShot(100, key, [key] { key->setDown(false); });
}

bool MainUI::eventFilter(QObject *watched, QEvent *e)
{
    // A key's keyboard shortcut clicks it now, not after the 100 ms of an
    // animated click: the characters typed after it would otherwise reach
    // the line before the key's own text.
    if (e->type() == QEvent::Shortcut) {
        auto *key = qobject_cast<QAbstractButton *>(watched);
        if (key && !static_cast<QShortcutEvent *>(e)->isAmbiguous() && key->isEnabled()) {
            pressKey(key);
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonPress && openLink(watched))
        return true;
    if (coordinateLineKey(watched, e))
        return true;
    if (clipboardKey(watched, e) || lineContextMenu(watched, e) || lineInsertion(watched, e))
        return true;
    typedOnResult(watched, e);
    if (graphEventFilter(watched, e))
        return true;
    return CalculatorUI::eventFilter(watched, e);
}
