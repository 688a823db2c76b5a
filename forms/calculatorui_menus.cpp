// The menu bar of the main window: six menus and three submenus holding 46 of
// the actions. The titles carry no mnemonic, so no Alt+letter opens a menu.

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "forms/calculatorui_tables.h"

namespace {

// A menu entry: an action, a submenu's menu action, or a separator (neither).
struct Entry {
  // Pointers to members of Ui_CalculatorUI, so the tables can be built once at compile time and
  // resolved against the form instance inside fill. An action entry sets only action, a submenu
  // entry sets only submenu, and a separator sets neither.
  QAction *Ui_CalculatorUI::*action;
  QMenu *Ui_CalculatorUI::*submenu;
};

// Both members are null, so fill reaches its last branch and adds a separator.
constexpr Entry separator{nullptr, nullptr};

// These macros exist only to write the tables and are undefined right after them.
#define ACTION(member) Entry{&Ui_CalculatorUI::member, nullptr}
#define SUBMENU(member) Entry{nullptr, &Ui_CalculatorUI::member}

// The File menu nests the Import submenu (PopupMenuEditor_6) and the Send To submenu
// (PopupMenuEditor_13). Their titles are set in retranslateMenus.
const Entry fileEntries[] = {
    ACTION(fileNewAction),
    ACTION(fileOpenAction),
    ACTION(fileSaveAction),
    ACTION(fileSave_AsAction),
    separator,
    SUBMENU(PopupMenuEditor_6),
    separator,
    ACTION(filePage_SetupAction),
    ACTION(filePrintAction),
    separator,
    SUBMENU(PopupMenuEditor_13),
    separator,
    ACTION(fileExitAction),
};
const Entry importEntries[] = {
    ACTION(fileImportSingle_VariablesAction),
    ACTION(fileImportPaired_VariablesAction),
};
const Entry sendToEntries[] = {
    ACTION(fileSend_ToMicrosoft_PaintAction),
};
const Entry editEntries[] = {
    ACTION(editCutAction),
    ACTION(editCopyAction),
    ACTION(editPasteAction),
    ACTION(editClearAction),
    separator,
    ACTION(editSelect_AllAction),
};
const Entry viewEntries[] = {
    ACTION(viewFirst_ExpressionAction),
    ACTION(viewLast_ExpressionAction),
    separator,
    ACTION(viewHexadecimalAction),
    ACTION(viewDecimalAction),
    ACTION(viewOctalAction),
    ACTION(viewBinaryAction),
    separator,
    ACTION(viewDegreesAction),
    ACTION(viewRadiansAction),
    ACTION(viewGradsAction),
    separator,
    ACTION(viewMixed_FractionAction),
    ACTION(viewSexagesimal_NotationAction),
    separator,
    ACTION(viewStatus_BarAction),
};
// Two entries sit on each line only for layout; they are added in row-major reading order. The
// Zoom submenu (PopupMenuEditor_45) follows the first separator.
const Entry toolsEntries[] = {
    ACTION(toolsPlotYAction),      ACTION(toolsPlotZAction),
    ACTION(toolsBar_ChartAction),  ACTION(toolsScatter_PlotAction),
    ACTION(toolsClearAction),      separator,
    SUBMENU(PopupMenuEditor_45),   ACTION(toolsZoom_InAction),
    ACTION(toolsZoom_OutAction),   separator,
    ACTION(toolsTrace_ModeAction),
};
const Entry zoomEntries[] = {
    ACTION(toolsZoom25Action),  ACTION(toolsZoom50Action),  ACTION(toolsZoom100Action),
    ACTION(toolsZoom200Action), ACTION(toolsZoom400Action),
};
// The last entry is a tools-named action, yet it is shown in the Settings menu.
const Entry settingsEntries[] = {
    ACTION(settingsRangeAction),
    ACTION(settingsGraphicAction),
    separator,
    ACTION(settingsOptionsAction),
    separator,
    ACTION(toolsReverse_Polish_NotationAction),
};
const Entry helpEntries[] = {
    ACTION(helpHelp_TopicsAction),
    separator,
    ACTION(helpAbout_Oblarn_CalculatorAction),
};

#undef ACTION
#undef SUBMENU

// Appends the entries to menu in array order. N is taken from the array reference, so every table
// can be passed as it stands. Each member pointer is read when fill runs, so a submenu must
// already be created, or a null menu is dereferenced.
template <std::size_t N>
void fill(Ui_CalculatorUI *ui, QMenu *menu, const Entry (&entries)[N]) {
  for (const Entry &entry : entries) {
    if (entry.action)
      menu->addAction(ui->*entry.action);
    else if (entry.submenu)
      menu->addAction((ui->*entry.submenu)->menuAction());
    else
      menu->addSeparator();
  }
}

// The parent takes ownership of the menu through Qt's object tree; the object name is given as
// Latin-1.
QMenu *menu(QWidget *parent, const char *name) {
  QMenu *m = new QMenu(parent);
  m->setObjectName(QString::fromLatin1(name));
  return m;
}

}  // namespace

void Ui_CalculatorUI::setupMenus(QMainWindow *CalculatorUI) {
  // All menus are created before any fill call, because the File and Tools tables refer to
  // submenus. Submenus are parented to the menu that holds them.
  MenuBarEditor = new QMenuBar(CalculatorUI);
  MenuBarEditor->setObjectName(QString::fromUtf8("MenuBarEditor"));
  FileMenu = menu(MenuBarEditor, "FileMenu");
  PopupMenuEditor_6 = menu(FileMenu, "PopupMenuEditor_6");
  PopupMenuEditor_13 = menu(FileMenu, "PopupMenuEditor_13");
  EditMenu = menu(MenuBarEditor, "EditMenu");
  ViewMenu = menu(MenuBarEditor, "ViewMenu");
  ToolsMenu = menu(MenuBarEditor, "ToolsMenu");
  PopupMenuEditor_45 = menu(ToolsMenu, "PopupMenuEditor_45");
  SettingsMenu = menu(MenuBarEditor, "SettingsMenu");
  HelpMenu = menu(MenuBarEditor, "HelpMenu");
  CalculatorUI->setMenuBar(MenuBarEditor);

  // The order of these calls sets the left-to-right order of menus on the bar.
  MenuBarEditor->addAction(FileMenu->menuAction());
  MenuBarEditor->addAction(EditMenu->menuAction());
  MenuBarEditor->addAction(ViewMenu->menuAction());
  MenuBarEditor->addAction(ToolsMenu->menuAction());
  MenuBarEditor->addAction(SettingsMenu->menuAction());
  MenuBarEditor->addAction(HelpMenu->menuAction());

  // Each submenu is filled separately; adding its menuAction to the parent menu does not add its
  // entries.
  fill(this, FileMenu, fileEntries);
  fill(this, PopupMenuEditor_6, importEntries);
  fill(this, PopupMenuEditor_13, sendToEntries);
  fill(this, EditMenu, editEntries);
  fill(this, ViewMenu, viewEntries);
  fill(this, ToolsMenu, toolsEntries);
  fill(this, PopupMenuEditor_45, zoomEntries);
  fill(this, SettingsMenu, settingsEntries);
  fill(this, HelpMenu, helpEntries);
}

using calculatorui::formText;

// Sets only the menu and submenu titles, so it needs setupMenus to have created every menu first.
// Each title goes through formText for translation.
void Ui_CalculatorUI::retranslateMenus() {
  FileMenu->setTitle(formText("File"));
  PopupMenuEditor_6->setTitle(formText("Import"));
  PopupMenuEditor_13->setTitle(formText("Send To"));
  EditMenu->setTitle(formText("Edit"));
  ViewMenu->setTitle(formText("View"));
  ToolsMenu->setTitle(formText("Tools"));
  PopupMenuEditor_45->setTitle(formText("Zoom"));
  SettingsMenu->setTitle(formText("Settings"));
  HelpMenu->setTitle(formText("Help"));
}
