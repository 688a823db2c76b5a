// MainUI: slots whose behaviour belongs to later work (the function, letter,
// statistics and regression keypads and the templates, graph control, the grids, documents, imports,
// printing, dialogs and help). They exist so that every connection is made;
// until then they do nothing.
#include "app/mainui.h"

#include <QLineEdit>

void MainUI::showTraceCoordinates() {}

void MainUI::group1clicked(int) {}
void MainUI::group2clicked(int) {}
void MainUI::group3clicked(int) {}
void MainUI::group6clicked(int) {}
void MainUI::group7clicked(int) {}
void MainUI::group6_1clicked(int) {}
void MainUI::group6_2clicked(int) {}
void MainUI::slotInsertSortClicked() {}
void MainUI::slotInsertPartClicked() {}
void MainUI::slotInsertMergeClicked() {}
void MainUI::slotInsertColXClicked() {}
void MainUI::slotInsertColYClicked() {}
void MainUI::slotInsertTransposeClicked() {}
void MainUI::slotInsertResultClicked() {}
void MainUI::slotInsertFunction1stClicked() {}
void MainUI::slotInsertFunction2ndClicked() {}

void MainUI::slotPlotY() { slotPlotY(true); }
void MainUI::slotPlotY(bool) {}
void MainUI::slotPlotZ() { slotPlotZ(true); }
void MainUI::slotPlotZ(bool) {}
void MainUI::slotBarChart() { slotBarChart(true); }
void MainUI::slotBarChart(bool) {}
void MainUI::slotScatterPlot() { slotScatterPlot(true); }
void MainUI::slotScatterPlot(bool) {}
void MainUI::slotClear() {}
void MainUI::slotRefresh() { slotRefresh(true); }
void MainUI::slotRefresh(bool) {}
void MainUI::slotZoom(QAction *) {}
void MainUI::slotZoomIn() {}
void MainUI::slotZoomOut() {}
void MainUI::slotTrace() {}
void MainUI::slotRangeChanged() {}

void MainUI::slotSetup() { slotSetup(true); }
bool MainUI::slotSetup(bool) { return false; }
void MainUI::slotSetupRepaint() {}
void MainUI::slotPrint() {}
void MainUI::slotPaint() {}
void MainUI::slotRange() {}
void MainUI::slotGraphic() {}
void MainUI::slotGraphicApply() {}
void MainUI::slotOptions() {}
void MainUI::slotOptionsApply() {}
void MainUI::slotHelp() {}
void MainUI::slotAbout() {}
