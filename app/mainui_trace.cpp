// MainUI: trace mode. While it is on, the arrow keys (app/mainui.cpp) walk a
// cursor along the curve or over the surface, the coordinate lines replace
// the Graphic tab's input line and the keypads rest. X (and over a surface
// Y) stays bound for as long as the mode lasts, since the graph view
// evaluates the curve at each point it tries.
#include "app/mainui.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/modal.h"
#include "app/plot_binding.h"
#include "app/result_text.h"
#include "graph/graphui.h"
#include "widgets/buttongroupbox.h"
#include "widgets/widgetstack.h"

void MainUI::slotTrace()
{
    GraphUI *graph = graphUI1_1;
    if (toolsTrace_ModeAction->isChecked()) {
        if (traceBinding != noTrace) {
            // Already on: nothing to enter again.
            slotSelectionChanged();
            return;
        }
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        const int kind = graph->mode == 1 ? curveTrace : graph->mode == 2 ? surfaceTrace : noTrace;
        if (kind == noTrace) {
            toolsTrace_ModeAction->setChecked(false);
        } else {
            bindVariable('x');
            if (kind == surfaceTrace)
                bindVariable('y');
            if (graph->setTraceMode(true)) {
                traceBinding = kind;
                showTraceView();
            } else {
                toolsTrace_ModeAction->setChecked(false);
                if (kind == surfaceTrace)
                    unbindVariable('y');
                unbindVariable('x');
            }
        }
        QApplication::restoreOverrideCursor();
        slotSelectionChanged();
        return;
    }

    if (traceBinding != noTrace) {
        if (!graph->setTraceMode(false)) {
            BoxRequest box;
            box.icon = QMessageBox::Warning;
            box.title = QStringLiteral("Error");
            box.text = QStringLiteral("<br>Error #23 terminating tracing mode.</br>");
            box.buttons = QMessageBox::Ok;
            box.okText = QStringLiteral("Ok");
            box.defaultButton = QMessageBox::Ok;
            showBox(this, box);
        }
        // What entering bound, whatever the graph shows by now.
        if (traceBinding == surfaceTrace)
            unbindVariable('y');
        unbindVariable('x');
        traceBinding = noTrace;
    }
    for (QWidget *part : {static_cast<QWidget *>(frame1), static_cast<QWidget *>(buttonGroup4),
                          static_cast<QWidget *>(buttonGroup9), static_cast<QWidget *>(widgetStack1)})
        part->setEnabled(true);
    widgetStack1_1->raiseWidget(0);
    if (lineEdit1_1->isVisible())
        lineEdit1_1->setFocus(Qt::OtherFocusReason);
    slotSelectionChanged();
}

void MainUI::showTraceView()
{
    for (QWidget *part : {static_cast<QWidget *>(frame1), static_cast<QWidget *>(buttonGroup4),
                          static_cast<QWidget *>(buttonGroup9), static_cast<QWidget *>(widgetStack1)})
        part->setEnabled(false);
    showTraceCoordinates();
    widgetStack1_1->raiseWidget(1);
    // The arrow keys must reach the window: the coordinate lines, where the
    // focus would fall when the input line goes, would take them as cursor
    // moves.
    if (graphUI1_1->isVisible())
        graphUI1_1->setFocus(Qt::OtherFocusReason);
}

void MainUI::resumeTrace(int kind, const HeldBinding &x, const HeldBinding &y)
{
    // The bindings come back with the values the cursor last wrote into
    // them, so that nothing is evaluated in a cancelled drawing's wake.
    rebind('x', x);
    if (kind == surfaceTrace)
        rebind('y', y);
    traceBinding = kind;
    toolsTrace_ModeAction->setChecked(true);
    graphUI1_1->resumeTrace();
    showTraceView();
    slotSelectionChanged();
}

void MainUI::showTraceCoordinates(bool asResult)
{
    GraphUI *graph = graphUI1_1;
    int count = 0;
    const double *point = nullptr;
    if (graph->mode == 1) {
        count = 2;
        point = graph->trace2D;
        lineEdit1_4->hide();
    } else if (graph->mode == 2) {
        count = 3;
        point = graph->trace3D;
        lineEdit1_4->show();
    } else {
        return;
    }
    // Written as the result display writes values, at 12 digits, always into
    // the coordinate lines: the display of the current tab would put them in
    // the worksheet when that tab is shown.
    DisplayOptions options = displayOptions();
    options.precision = 12;
    QLineEdit *const lines[] = {lineEdit1_2, lineEdit1_3, lineEdit1_4};
    const char *const prefixes[] = {"X = ", "Y = ", "Z = "};
    for (int i = 0; i < count; ++i) {
        const zelk::normed value{floating(point[i])};
        lines[i]->setText(QLatin1String(prefixes[i]) + resultText(value, selectedBase(), options));
        if (asResult)
            lastResult = value;
    }
}

bool MainUI::coordinateLineKey(QObject *watched, QEvent *e) const
{
    // A coordinate line has the focus when it was clicked to copy a
    // coordinate or reached with Tab. It would take the arrow keys as moves
    // of its own text cursor, and the shortcut override, which it would
    // accept, would never reach the window's trace keys. Kept from the line
    // and left unaccepted, the override travels on to the window.
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return false;
    if (watched != lineEdit1_2 && watched != lineEdit1_3 && watched != lineEdit1_4)
        return false;
    if (!toolsTrace_ModeAction->isChecked())
        return false;
    switch (static_cast<QKeyEvent *>(e)->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}
