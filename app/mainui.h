// MainUI: the main window and the controller of the whole calculator.
//
// It derives from the main window form, which builds every widget, action
// and menu, and adds the tab bar, the action groups, the per-tab input
// histories and all connections; it keeps the options and modes, evaluates
// what is typed and shows the results. Its code lives in files by concern:
//   mainui.cpp           construction, events and shutdown
//   mainui_display.cpp   evaluation of input and display of results
//   mainui_input.cpp     input lines, history and the Edit menu
//   mainui_keypad.cpp    the main and basic keypads, DEL and AC
//   mainui_functionkeys.cpp  the function, letter, statistics and regression
//                        keypads and the template inserts
//   mainui_modes.cpp     display modes, status bar and keypad layout
//   mainui_grids.cpp     the Variables, Vectors and Matrices grids
//   mainui_document.cpp  the document file: New, Open, Save, Save As, Exit
//   mainui_import.cpp    data import into V and W
//   mainui_dialogs.cpp   the About box and its links, the Graphic and Options
//                        dialogs, and help
//   mainui_graph.cpp     plotting, ranges, zoom, drag and resize redraws,
//                        the Range dialog
//   mainui_trace.cpp     trace mode
//   mainui_print.cpp     printing and the picture export
//   mainui_setup.cpp     Page Setup and its paper preview
#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/history.h"
#include "app/options.h"
#include "engine/value.h"
#include "forms/calculatorui.h"

class AboutUI;
struct CalculationModes;
class GraphicUI;
class OptionUI;
class QAction;
class QActionGroup;
class QBoxLayout;
class QEvent;
class QLineEdit;
class QPrinter;
class QTabBar;
class RangeUI;
class SetupUI;

class MainUI : public CalculatorUI, public CalculatorOptions {
    Q_OBJECT

public:
    // The tabs, in tab-bar order; the index is also the page of the stack.
    enum Tab { graphicTab = 0, variablesTab, worksheetTab, vectorsTab, matricesTab, spreadsheetTab };

    explicit MainUI(QWidget *parent = nullptr, const char *name = nullptr);
    ~MainUI() override;

    MainUI(const MainUI &) = delete;
    MainUI &operator=(const MainUI &) = delete;

    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    virtual void readSettings();
    virtual void writeSettings();

    // The engine's result hook: shows one statement's value on the current
    // tab. Does nothing while there is no main window.
    static void printResult(zelk::normed &&value);

    // Parses and evaluates one calculation in the current notation, base and
    // angle unit and shows its results; false when it showed an error.
    bool evaluate(const QString &text);
    // The same for a statement tree built without a parse (an import's).
    bool evaluate(const zelk::type &tree);
    // Shows "ERROR: " + text where the current tab shows errors.
    void displayError(const std::string &text);
    // Writes a value with the display options and shows it on the current
    // tab (in line for the tabs with a single line); it becomes lastResult.
    void displayValue(const zelk::normed &value, QLineEdit *line, int precision, const QString &prefix);
    // The same, taking the value over as lastResult instead of copying it.
    void displayValue(zelk::normed &&value, QLineEdit *line, int precision, const QString &prefix);
    // Inserts a value's text, without digit grouping, at the line's cursor.
    void insertValueText(const zelk::normed &value, QLineEdit *line);
    // Switches the current tab's line to result state (read-only,
    // right-aligned) or edit state, clearing it first when asked.
    void resetInput(bool result, bool clear);

    int currentTab() const;
    QLineEdit *currentLine() const;
    static bool inResultState(const QLineEdit *line);

    // The base and angle unit in force: the selected mode buttons.
    int selectedBase() const;
    int selectedAngle() const;

    QTabBar *tabBar = nullptr;
    std::vector<TabHistory> histories;
    bool openAtStart = false;
    int zoom = 0;
    bool percent = false;
    zelk::normed lastResult;
    zelk::normed memoryValue;
    QString documentName;
    QPrinter *printer = nullptr;
    RangeUI *rangeDialog = nullptr;
    // The minimum, maximum and scale of each axis as the Range dialog
    // opened with them.
    double rangeOpened[3][3] = {};
    AboutUI *aboutDialog = nullptr;
    SetupUI *setupDialog = nullptr;
    OptionUI *optionDialog = nullptr;
    GraphicUI *graphicDialog = nullptr;
    int refreshTimerId = 0;
    QActionGroup *baseActions = nullptr;
    QActionGroup *angleActions = nullptr;
    QActionGroup *zoomActions = nullptr;
    int lastMouseX = 0;
    int lastMouseY = 0;
    // Set when the start-up event is handled: the graph's resizes before it
    // come while the window is built and shown, and draw nothing.
    bool graphStarted = false;
    // A coarse drawing asked for by a resize and not yet run.
    bool resizeDrawingQueued = false;
    // The same, asked for during long work, for when it ends.
    bool drawingAfterWorkQueued = false;
    // What entering trace mode bound: nothing, X for a curve, X and Y for a
    // surface.
    enum TraceBinding { noTrace = 0, curveTrace = 1, surfaceTrace = 2 };
    int traceBinding = noTrace;
    QSize normalMaximumSize;
    // The editable line that shows an error, and that error's text.
    QLineEdit *errorLine = nullptr;
    QString errorText;

public slots:
    // Input lines, history and editing.
    virtual void slotEnter();
    virtual void slotPreviousExpression();
    virtual void slotNextExpression();
    virtual void slotFirstExpression();
    virtual void slotLastExpression();
    virtual void group10clicked(int id);
    virtual void slotCut();
    virtual void slotCopy();
    virtual void slotPaste();
    virtual void slotClearText();
    virtual void slotSelectAll();
    virtual void slotSelectionChanged();

    // Keypads.
    virtual void group1clicked(int id);
    virtual void group2clicked(int id);
    virtual void group3clicked(int id);
    virtual void group5clicked(int id);
    virtual void group6clicked(int id);
    virtual void group7clicked(int id);
    virtual void group8clicked(int id);
    virtual void group6_1clicked(int id);
    virtual void group6_2clicked(int id);
    virtual void button3clicked();
    virtual void button4clicked();
    virtual void slotInsertSortClicked();
    virtual void slotInsertPartClicked();
    virtual void slotInsertMergeClicked();
    virtual void slotInsertColXClicked();
    virtual void slotInsertColYClicked();
    virtual void slotInsertTransposeClicked();
    virtual void slotInsertResultClicked();
    virtual void slotInsertFunction1stClicked();
    virtual void slotInsertFunction2ndClicked();

    // Modes.
    virtual void slotBaseNClicked(int id);
    virtual void slotBaseN(QAction *action);
    virtual void slotTrigoClicked(int id);
    virtual void slotTrigo(QAction *action);
    virtual void slotRPN();
    virtual void slotRPN(bool on);
    virtual void slotMixed();
    virtual void slotSexagesimal();
    virtual void slotStatusBar();
    virtual void slotScientific();
    virtual void slotScientific(bool resize);
    virtual void slotToggleClicked(int id);
    virtual void slotKeypadClicked(int id);

    // Graph.
    virtual void slotPlotY();
    virtual void slotPlotY(bool clear);
    virtual void slotPlotZ();
    virtual void slotPlotZ(bool clear);
    virtual void slotBarChart();
    virtual void slotBarChart(bool clear);
    virtual void slotScatterPlot();
    virtual void slotScatterPlot(bool clear);
    virtual void slotClear();
    virtual void slotRefresh();
    virtual void slotRefresh(bool clear);
    virtual void slotZoom(QAction *action);
    virtual void slotZoomIn();
    virtual void slotZoomOut();
    virtual void slotTrace();
    virtual void slotRangeChanged();

    // Grids.
    virtual void slotWidgetStack(int tab);
    virtual void slotVariableChanged();
    virtual void slotVectorSelected();
    virtual void slotVectorChanged();
    virtual void slotMatrixSelected();
    virtual void slotMatrixChanged();

    // Documents and imports.
    virtual void slotNew();
    virtual void slotOpen();
    virtual void slotOpen(bool ask);
    virtual void slotSave();
    virtual void slotSaveAs();
    virtual void slotSaveAs(bool ask);
    virtual void slotExit();
    virtual void slotImportSingleVariables();
    virtual void slotImportPairedVariables();

    // Printing, export, dialogs and help.
    virtual void slotSetup();
    virtual bool slotSetup(bool printing);
    virtual void slotSetupRepaint();
    virtual void slotPrint();
    virtual void slotPaint();
    virtual void slotRange();
    virtual void slotGraphic();
    virtual void slotGraphicApply();
    virtual void slotOptions();
    virtual void slotOptionsApply();
    virtual void slotHelp();
    virtual void slotAbout();

    // Shows a vector (value runs with their lengths) or a matrix in an
    // element grid, each element as inserting it would write it. A
    // stoppable fill asks for Cancel as it goes; a cancelled one ends with a
    // row whose first cell is "..." and gives false.
    bool fillVectorRows(const zelk::normed &value, class MatrixUI *grid, bool stoppable);
    bool fillMatrixRows(const zelk::normed &value, class MatrixUI *grid, bool stoppable);
    // Enables the keys and actions that fit the base and notation.
    void updateModeControls();
    // The keypad page of the toggle keys: letters, functions or main.
    int keypadPage() const;
    // Shows the trace point in the coordinate lines; as the last result
    // too, unless only the display is refreshed (a change of base).
    void showTraceCoordinates(bool asResult = true);

private:
    // Graph control: the graph widget's resizes, wheel and mouse, and the
    // paint events of the panel frames; true when the event is consumed.
    bool graphEventFilter(QObject *watched, QEvent *e);
    // Binds X and Y around every surface sampling and draws a vector-valued
    // Y or Z one element at a time, wherever the graph view samples.
    void installGraphSeries();
    // A redraw through the resize path: coarse at the next turn of the
    // event loop (once for every resize, zoom step and drag until then),
    // full quality later.
    void postGraphResize();
    // That coarse drawing, and the timer of the full one after it.
    void drawAfterResize();
    // The coarse drawing of a resize, zoom or drag during long work, which
    // cannot draw inside it: once the work has ended.
    void postGraphResizeAfterWork();
    void checkZoomAction();
    // Ends trace mode when it follows a graph of the other kind than the
    // one (curveTrace or surfaceTrace) about to be drawn; when the drawing
    // is cancelled, trace mode comes back where it was.
    void leaveTraceForOtherKind(int traceKind, class GraphWork &work);
    // The bar chart of V and the scatter plot of W as long work; false when
    // their data lie too far apart for any range the graph can draw, the
    // range left as it was.
    bool drawBarChart(bool rescale);
    bool drawScatterPlot(bool rescale);
    void resumeTrace(int kind, const struct HeldBinding &x, const struct HeldBinding &y);
    // The trace coordinates in place of the input line, the keypads at rest.
    void showTraceView();
    // The graph rendered for output at layout 0 (picture) or 1 (printout),
    // with X bound while the curve is sampled, as long work with the given
    // label; false when it was cancelled, with the picture left empty.
    bool renderForOutput(class QPixmap *picture, int layoutIndex, const QString &label);

    void buildTabs();
    void buildGrids();
    QLineEdit *placeUnderGrid(QBoxLayout *pageLayout, MatrixUI *grid, QWidget *editor);
    void colourKeys();
    void connectSignals();
    void applyOptions();
    // Shows lastResult again in a line that shows a result, after a change
    // of the display mode.
    void refreshDisplay();
    // Clicks a key at once and shows it pressed for a moment, as a click of
    // the mouse would.
    static void pressKey(class QAbstractButton *key);
    // The EXE key of the keypad in use.
    class QAbstractButton *exeKey() const;
    // The first step of every key: a shown result is cleared from the
    // current line, and an operator key continues from it by writing the
    // last result first. Returns the line, or null.
    QLineEdit *keyLine(bool continueFromResult);
    // What the template actions do: insert the text, cursor `back` from its end.
    void insertActionTemplate(const QString &text, int back);
    // What the EXE keys do: enter a typed line.
    void enterTypedLine(QLineEdit *line);
    // The memory keys of a keypad (ids of MC, M- and M+); true when id was one.
    bool memoryKey(int id, int clear, int subtract, int add);
    void setMemoryRecallEnabled(bool on);
    // The key handling of ShortcutOverride events; true when consumed.
    bool handleShortcutOverride(class QKeyEvent *key);
    // An arrow key on a trace coordinate line while tracing: true when the
    // line must not see it, so that it reaches the window's trace keys.
    bool coordinateLineKey(QObject *watched, QEvent *e) const;
    // Copy of a line's selection: a value shown with digit grouping goes
    // without it, so that it reads back as the same value.
    void copySelection(QLineEdit *line);
    // Whether the clipboard's text fits into the line in place of its
    // selection; a box says so where it does not.
    bool pasteFits(QLineEdit *line);
    // Whether text fits into room characters of a line; a box says so where
    // it does not, naming the text (what) and what was not done (done), at
    // once or, with later, once the event loop turns.
    bool insertionFits(const QString &text, int room, const QString &what, const QString &done, bool later = false);
    // A text dropped onto a line from elsewhere, or the X selection pasted
    // by the middle button: refused with a box where it does not fit, as a
    // paste is (the line would keep the first characters only); true when
    // refused.
    bool lineInsertion(QObject *watched, QEvent *e);
    // The Copy and Paste keys on an input line or a trace coordinate line,
    // which go the ways of the Edit menu's Copy and Paste; true when taken.
    bool clipboardKey(QObject *watched, QEvent *e);
    // The context menu of such a line, its Copy and Paste those of the Edit
    // menu; true when shown.
    bool lineContextMenu(QObject *watched, QEvent *e);
    // A character typed on a shown result that no key's shortcut took (a
    // capital letter typed with Shift) clears the line first; so does any
    // character typed on an error shown in an editable line.
    void typedOnResult(QObject *watched, QEvent *e);
    // Empties the line when it still shows the error a calculation left in
    // it: the Worksheet and the grid tabs show it in their editable line,
    // and the next calculation is not to be appended to it.
    void clearShownError(QLineEdit *line);
    // Resizes for the keypad layout: the scientific window to its full
    // size, the simple one to its contents.
    void fitLayout();
    void showHistoryEntry();
    // A press on a link label of the About box: starts the link's handler
    // and answers true, or shows why it could not and answers false.
    bool openLink(QObject *watched);
    // On close: asks about unsaved changes; false when the close must stop.
    bool confirmClose();

    // The document's file name as the title and the save question show it.
    QString documentFileName() const;
    // The save-changes question when the document is modified: false when
    // the command must stop (Cancel, or a save that did not complete).
    bool askSaveChanges();
    // A critical "Error" box with one "Ok" button.
    void showFileError(const QString &text);
    // The box of work that ran out of memory (or met a size beyond what
    // the library holds), which then changed nothing.
    void showOutOfMemory();
    // Writes the 26 definitions to documentName; false after the error box.
    bool writeDocument();
    // Data files are read in decimal infix whatever the modes in force; the
    // modes come back afterwards as the RPN switch would bring them.
    struct ReadingModes {
        int base = 1;
        bool rpn = false;
    };
    ReadingModes beginDecimalInfix();
    void endDecimalInfix(const ReadingModes &modes);
    // Evaluates a statement built from a grid, always in infix notation.
    bool evaluateInfix(const QString &text);
    // What the last commit of the Vectors or the Matrices grid assigned: a
    // literal written cell by cell, with where each cell stands in the
    // definition text and in the literal, and the text then shown. A later
    // edit of one cell replaces that element alone (see replaceGridElement);
    // refilling the grid forgets it.
    //
    // Until the first commit after a fill, the literal is pending: the cells'
    // literal, parsed and evaluated when the grid was filled, with its text;
    // the first edit of one cell to a number assigns it with that element in
    // place, as the whole literal would have been assigned.
    struct GridLiteral {
        char letter = 0;
        const zelk::type *node = nullptr;
        // Elements per row of a matrix; 0 for a vector, whose rows are runs
        // of copies of one element.
        int columns = 0;
        std::vector<int> textBegins;  // per cell, in the definition text
        std::vector<int> textLengths;
        std::vector<std::size_t> firstElements;  // vector rows only
        std::vector<bool> single;  // the vector row stands for one element
        QString shown;
        DisplayOptions options;    // how shown was written
        zelk::mutable_ptr<zelk::type> pending{nullptr};
        zelk::normed pendingValue;
        std::u16string pendingText;
        // The variable's node at the fill. Still held after the first edit
        // has replaced it, so that releasing a large tree falls on the
        // grid's next fill and not on the edit.
        zelk::mutable_ptr<zelk::type> filledFrom{nullptr};
        // The fill was cancelled: the grid is empty and stands for no value,
        // so nothing done to it is assigned.
        bool cancelled = false;
    };
    GridLiteral vectorGridLiteral;
    GridLiteral matrixGridLiteral;
    // The literal the cells of the Vectors or Matrices grid make, each cell's
    // place noted in literal; elements: how many the literal has (rows of a
    // matrix); paired: whether each cell is one element of it, or copies of
    // one, and the elements were counted.
    QString vectorLiteral(GridLiteral &literal, std::size_t &elements, bool &paired) const;
    QString matrixLiteral(GridLiteral &literal, std::size_t &elements, bool &paired) const;
    bool replaceGridElement(GridLiteral &literal, MatrixUI *names, MatrixUI *grid);
    // What selecting a row of names, or committing a cell of grid, does on
    // the Vectors and Matrices tabs alike; fill and write are the tab's own.
    using GridFiller = bool (MainUI::*)(const zelk::normed &, MatrixUI *, bool);
    using GridWriter = QString (MainUI::*)(GridLiteral &, std::size_t &, bool &) const;
    void gridSelected(GridLiteral &kept, MatrixUI *names, MatrixUI *grid, GridFiller fill, GridWriter write);
    void gridChanged(GridLiteral &kept, MatrixUI *names, MatrixUI *grid, GridWriter write);
    // Keeps what a grid's statement assigned as the literal to edit later,
    // or forgets it when the assignment did not store that literal as written.
    void keepGridLiteral(GridLiteral &literal, bool assigned, const QString &definition, std::size_t elements);
    // Makes the literal of a grid just filled pending, where it holds numbers
    // only; otherwise forgets it.
    void prepareGridLiteral(GridLiteral &literal, bool paired, const QString &definition, std::size_t elements);
    void raiseLaidOut(int tab);
    void showDefinitions();
    void refreshGridTab();
    // displayValue but for lastResult, which the caller sets.
    void showValue(const zelk::normed &value, QLineEdit *line, int precision, const QString &prefix);
    // Both imports: into W when paired, else into V.
    void importVariables(bool paired);
    // The import's reading and assignment inside its long work; false with
    // the error box's text in *problem, or with none when it was cancelled.
    bool importFile(const QString &path, bool workbook, bool paired, QString *problem,
                    std::optional<zelk::normed> *resultBefore);
    // A calculation's road with the modes in force; calculation parses or
    // takes its tree and evaluates it.
    using Calculation = std::function<bool(const CalculationModes &, const std::function<void(const std::string &)> &)>;
    bool runCalculation(const Calculation &calculation);

    // A chart drawn by the command that assigned its V or W (a typed
    // calculation, an import) takes the value the assignment gave instead
    // of evaluating the variable a second time, where a second evaluation
    // could give nothing else: the last statement was a plain assignment of
    // a literal of numbers (numbersLiteral), the variable still holds that
    // literal, and lastResult is its value. Kept only while such a command
    // runs (ChartAfterAssignment), never from one command to the next.
    struct AssignedPlot {
        char letter = 0;
        const zelk::type *node = nullptr;
    };
    AssignedPlot assignedPlot;
    bool keepingAssignedPlot = false;
    class ChartAfterAssignment {
    public:
        explicit ChartAfterAssignment(MainUI &window)
            : window_(window), outer_(std::exchange(window.keepingAssignedPlot, true))
        {
        }
        ~ChartAfterAssignment()
        {
            window_.keepingAssignedPlot = outer_;
            if (!outer_)
                window_.assignedPlot = AssignedPlot();
        }
        ChartAfterAssignment(const ChartAfterAssignment &) = delete;
        ChartAfterAssignment &operator=(const ChartAfterAssignment &) = delete;

    private:
        MainUI &window_;
        bool outer_;
    };
    // After a statement's value was shown, and so became lastResult.
    void keepAssignedPlot();
    // The kept value of V ('v') or W ('w'), or null: evaluate it then.
    const zelk::normed *assignedPlotValue(char letter) const;
};
