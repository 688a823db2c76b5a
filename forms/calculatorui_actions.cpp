// The main window's actions: the 46 menu actions and the 29 command actions
// that stand in no widget, each with its object name, initial state and
// texts; how setupUi creates them and retranslateUi labels them. The
// template catalogue is in calculatorui_catalogue.cpp.

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <iterator>

#include "forms/calculatorui_tables.h"

namespace calculatorui {
namespace {

// Builds one ActionRow from a member name: the pointer to that member of Ui_CalculatorUI, then the
// name as text, so an action's object name always matches its member name. The arguments after it
// go to the row's later fields in order: state flags, text, status tip, What's This and shortcut.
// A row may stop after any of them.
#define ROW(member, ...) {&Ui_CalculatorUI::member, #member, __VA_ARGS__}

// The menu actions that head the record.
const ActionRow menuRows[] = {
    ROW(editCopyAction, Disabled, "Copy", "Copies the current selection onto the clipboard.",
        nullptr, "Ctrl+C"),
    ROW(editPasteAction, 0, "Paste",
        "Inserts the text you have copied or cut into the selected location.", nullptr, "Ctrl+V"),
    ROW(helpHelp_TopicsAction, 0, "Help Topics", "Opens help.", nullptr, ""),
    ROW(helpAbout_Oblarn_CalculatorAction, 0, "About Oblarn Calculator...",
        "Displays program information, version number and copyright."),
    ROW(fileOpenAction, 0, "Open...", "Reads variables from an exiting document.", nullptr,
        "Ctrl+O"),
    ROW(fileNewAction, 0, "New", "Clears variables.", nullptr, "Ctrl+N"),
    ROW(fileSaveAction, 0, "Save", "Saves variables.", nullptr, "Ctrl+S"),
    ROW(fileSave_AsAction, 0, "Save As...", "Saves variables with a new name."),
    ROW(filePage_SetupAction, 0, "Page Setup", "Change the pages layout settings."),
    ROW(filePrintAction, Disabled, "Print...", "Prints the active document.", nullptr, "Ctrl+P"),
    ROW(fileSend_ToMicrosoft_PaintAction, Disabled, "Microsoft Paint...",
        "Sends the current graphic to Microsoft Paint."),
    ROW(fileExitAction, 0, "Exit", "Quits the application; prompts you to save the variables."),
    ROW(editCutAction, Disabled, "Cut",
        "Removes the current selection and copies it onto the clipboard.", nullptr, "Ctrl+X"),
    ROW(editClearAction, Disabled, "Clear", "Clears the text entry."),
    ROW(editSelect_AllAction, Disabled, "Select All", "Selects the entire text.", nullptr,
        "Ctrl+A"),
    ROW(viewFirst_ExpressionAction, Disabled, "First Expression", nullptr,
        "Displays the first entered expression."),
    ROW(viewLast_ExpressionAction, Disabled, "Last Expression", nullptr,
        "Displays the last entered expression."),
    ROW(viewHexadecimalAction, Checkable, "Hexadecimal",
        "Displays results in hexadecimal notation."),
    ROW(viewDecimalAction, Checkable | Checked, "Decimal", "Displays results in decimal notation."),
    ROW(viewOctalAction, Checkable, "Octal", "Displays results in octal notation."),
    ROW(viewBinaryAction, Checkable, "Binary", "Displays results in binary notation."),
    ROW(viewDegreesAction, Checkable | Checked, "Degrees",
        "Uses degree type for trigonometric functions."),
    ROW(viewRadiansAction, Checkable, "Radians", "Uses radian type for trigonometric functions."),
    ROW(viewGradsAction, Checkable, "Grads", "Uses grad type for trigonometric functions."),
    ROW(viewMixed_FractionAction, Checkable | Checked, "Mixed Fraction",
        "Displays fractions as integer:numerator:denominator."),
    ROW(viewSexagesimal_NotationAction, Checkable, "Sexagesimal Notation",
        "Displays results in sexagesimal notation whenever possible."),
    ROW(viewStatus_BarAction, Checkable | Checked, "Status Bar", "Displays the status bar."),
    ROW(toolsPlotYAction, 0, "Plot F(x)", "Plots a 2D graphic associated with the expression of Y.",
        nullptr, "Ctrl+F"),
    ROW(toolsPlotZAction, 0, "Plot F(x, y)",
        "Plots a 3D graphic associated with the expression of Z.", nullptr, "Ctrl+G"),
    ROW(toolsBar_ChartAction, 0, "Bar Chart", "Draws a bar graph associated with the vector of V.",
        nullptr, "Ctrl+K"),
    ROW(toolsScatter_PlotAction, 0, "Scatter Plot",
        "Plots a scatter associated with the nested vector of W.", nullptr, "Ctrl+L"),
    ROW(toolsClearAction, Disabled, "Clear", "Clears the graphic device."),
    ROW(toolsZoom25Action, Checkable | Disabled, "25%", "Zoom out to 25%."),
    ROW(toolsZoom50Action, Checkable | Disabled, "50%", "Zoom out to 50%."),
    ROW(toolsZoom100Action, Checkable | Checked | Disabled, "100%", "Zoom to normal view."),
    ROW(toolsZoom200Action, Checkable | Disabled, "200%", "Zoom in to 200%."),
    ROW(toolsZoom400Action, Checkable | Disabled, "400%", "Zoom in to 400%."),
    ROW(toolsZoom_InAction, Disabled, "Zoom In", "Zoom in by 2:1.", nullptr, "Ctrl++"),
    ROW(toolsZoom_OutAction, Disabled, "Zoom Out", "Zoom out by 1:2.", nullptr, "Ctrl+-"),
    ROW(toolsTrace_ModeAction, Checkable | Disabled, "Trace Mode", "Enters tracing mode.", nullptr,
        "Ctrl+T"),
    ROW(settingsRangeAction, 0, "Range...", "Edits axises range.", nullptr, "Ctrl+R"),
    ROW(settingsGraphicAction, 0, "Graphic...", "Edits graphic colors and effects."),
    ROW(settingsOptionsAction, 0, "Options...", "Edits notations and advanced options."),
};

// Actions that appear in no menu. toolsInsertRows and insertRows are declared through
// calculatorui_tables.h and are placed between these tables in actionTables.
const ActionRow commandRows[] = {
    ROW(fileSend_ToAction, 0, "Send To", "Sends the current graphic to Microsoft Paint."),
    ROW(settingsColorAction, 0, "Color...", "Edits the color of the graphic."),
    ROW(settingsGraph_TitleAction, 0, "Graph Title...",
        "Specifies titles given to the graphic and axises."),
    ROW(editValuesAction, 0, "Expression..."),
    ROW(toolsPlotAction, 0, "Plot", "Plots a graphic."),
    ROW(filePrint_PreviewAction, 0, "Print Preview", "Displays full pages."),
    ROW(viewImperial_NotationAction, Checkable | Checked, "Imperial Notation",
        "Displays results in imperial notation."),
    ROW(graphGridAction, 0, "Grid..."),
    ROW(graphGrid_ModeAction, Checkable, "Grid Mode", nullptr, nullptr, "Ctrl+G"),
    ROW(toolsView_Action, 0, "View "),
    ROW(toolsVertex_ValuesAction, 0, "Vertex Values...", nullptr, nullptr, ""),
    ROW(toolsZoomAction, 0, "Zoom"),
    ROW(toolsDetect_CyclicismAction, 0, "Detect Cyclicism",
        "Scans every variable to detect a cyclic expression."),
    ROW(viewScientific_CalculatorAction, Checkable | Checked, "Scientific Calculator",
        "Uses extended scientific functionality."),
    ROW(settingsLayoutAction, 0, "Layout..."),
    ROW(viewPrevious_ExpressionAction, Disabled, "Previous Expression",
        "Displays the expression entered before the current one.", nullptr, "Up"),
    ROW(viewNext_ExpressionAction, Disabled, "Next Expression",
        "Displays the expression entered after the current one.", nullptr, "Down"),
    ROW(toolsnew_itemAction, 0, "new item"),
    ROW(toolsScatterAction, 0, "Scatter Plot"),
};

// Action is IconTextOnly, so its "Unnamed" becomes only its icon text. Action_2 and Action_3 below
// are handled the same way.
const ActionRow commandRows2[] = {
    ROW(viewKeyboardAction, Checkable | Checked, "Keyboard"),
    ROW(viewMode_BarAction, Checkable | Checked, "Mode Bar"),
    ROW(Action, IconTextOnly, "Unnamed"),
};

const ActionRow commandRows3[] = {
    ROW(viewVariablesAction, 0, "Variables...",
        "Allows you to copy the variable's content into the clipboard.", nullptr, "Ctrl+E"),
    ROW(fileImportAction, 0, "Import"),
    ROW(fileImportVector_of_VectorsAction, 0, "Vector of Vectors"),
    ROW(Action_2, IconTextOnly, "Unnamed"),
    ROW(fileImportVectorAction, 0, "Vector"),
};

// The record ends with these.
const ActionRow lastRows[] = {
    ROW(fileImportSingle_VariablesAction, 0, "Vector...",
        "Imports a vector from a Microsoft Excel spreadsheet into V."),
    ROW(fileImportPaired_VariablesAction, 0, "Matrix...",
        "Imports a matrix from a Microsoft Excel spreadsheet into W."),
    ROW(viewReverse_Polish_NotationAction, 0, "Reverse Polish Notation"),
    ROW(toolsReverse_Polish_NotationAction, Checkable, "Reverse Polish Notation (RPN)",
        "Reads as Reverse Polish Notation."),
    ROW(Action_3, IconTextOnly, "Unnamed"),
};

#undef ROW

}  // namespace

// The order of these entries is the order in which setupActions creates the actions and
// retranslateActions labels them. Each entry pairs a row array with its std::size count, so adding
// a row to an array needs no other change. A new array must be added here, or its actions are
// never created.
const ActionTable actionTables[] = {
    {menuRows, std::size(menuRows)},
    {commandRows, std::size(commandRows)},
    {toolsInsertRows, std::size(toolsInsertRows)},
    {commandRows2, std::size(commandRows2)},
    {insertRows, std::size(insertRows)},
    {commandRows3, std::size(commandRows3)},
    {lastRows, std::size(lastRows)},
};
// Taken from the array itself, so it always matches the number of entries above.
const std::size_t actionTableCount = std::size(actionTables);

}  // namespace calculatorui

using namespace calculatorui;

// Each action gets its name, then checkable, checked and disabled in that
// order: an action ignores a checked state unless it is already checkable.
void Ui_CalculatorUI::setupActions(QMainWindow *CalculatorUI) {
  // Walks every row of every table in actionTables order, once per setupUi call.
  for (std::size_t t = 0; t < actionTableCount; ++t) {
    for (std::size_t i = 0; i < actionTables[t].count; ++i) {
      const ActionRow &row = actionTables[t].rows[i];
      // The main window is the action's parent, so the window owns the action and deletes it with
      // itself.
      QAction *action = new QAction(CalculatorUI);
      // setupUi calls connectSlotsByName after setupActions has run, and it finds actions by this
      // object name. A slot named for the member, such as on_fileNewAction_triggered, is therefore
      // connected automatically.
      action->setObjectName(QString::fromLatin1(row.name));
      if (row.state & Checkable) action->setCheckable(true);
      if (row.state & Checked) action->setChecked(true);
      // Disabled is independent of the other two flags. toolsZoom100Action, for example, starts
      // checkable, checked and disabled.
      if (row.state & Disabled) action->setEnabled(false);
      // Stores the new action in the record member the row points to. Both the controller and
      // retranslateActions later reach the action only through this member.
      this->*row.member = action;
    }
  }
}

// Icon text, text, status tip, What's This and shortcut, in that order; the
// shortcut is built from the translated text so that a translation can move it.
void Ui_CalculatorUI::retranslateActions() {
  // Uses the same tables in the same order as setupActions, so each row finds the action that
  // setupActions made from it.
  for (std::size_t t = 0; t < actionTableCount; ++t) {
    for (std::size_t i = 0; i < actionTables[t].count; ++i) {
      const ActionRow &row = actionTables[t].rows[i];
      // Depends on setupActions having filled the member first. setupUi guarantees this by calling
      // setupActions before retranslateUi.
      QAction *action = this->*row.member;
      // Every row gets an icon text, including IconTextOnly rows. An empty text gives an empty
      // string, because formText returns QString() without looking up a translation.
      action->setIconText(formText(row.text));
      // For IconTextOnly rows the text is never set, so "Unnamed" appears only where the icon text
      // is shown.
      if (!(row.state & IconTextOnly)) action->setText(formText(row.text));
      // A null status tip is skipped rather than cleared. A later language change therefore leaves
      // whatever the action already holds, which for these rows is nothing, because no other field
      // is set in this file.
      if (row.statusTip) action->setStatusTip(formText(row.statusTip));
      // Only rows that give a fifth argument reach this call. viewFirst_ExpressionAction and
      // viewLast_ExpressionAction give a null status tip and a What's This text, so they get the
      // What's This but no status tip.
      if (row.whatsThis) action->setWhatsThis(formText(row.whatsThis));
      // The shortcut text is translated, then parsed, so "Ctrl+C" can become another key in a
      // translation. A null shortcut leaves the action's shortcut untouched. An empty one, as for
      // helpHelp_TopicsAction and toolsVertex_ValuesAction, still reaches setShortcut as an empty
      // key sequence.
      if (row.shortcut) action->setShortcut(QKeySequence(formText(row.shortcut)));
    }
  }
}
