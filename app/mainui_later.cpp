// MainUI: slots whose behaviour belongs to later work (graph control, trace,
// printing, page setup and the Range dialog). They exist so that every
// connection is made; until then they do nothing.
#include "app/mainui.h"

#include <QLineEdit>

void MainUI::showTraceCoordinates() {}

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
