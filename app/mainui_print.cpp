// MainUI: the graph as output. Print puts it on one page of the printer at
// the printout's size and margins; Send To saves it as a BMP picture in the
// temporary directory and starts the picture program on it. The program
// keeps the file: the calculator never learns when it is done with it.
#include "app/mainui.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QTemporaryFile>
#include <cmath>

#include "app/graph_snapshot.h"
#include "app/launch.h"
#include "app/modal.h"
#include "app/plot_binding.h"
#include "app/print_dialog.h"
#include "graph/graphui.h"

bool MainUI::renderForOutput(QPixmap *picture, int layoutIndex, const QString &label)
{
    GraphUI *graph = graphUI1_1;
    // A cleared graph has nothing to render: the picture stays empty.
    if (graph->stat == 0 && graph->mode == 0)
        return true;
    // The graph is laid out and sampled anew at the output's size; the
    // screen's graph keeps its own layout, which its trace cursor and drags
    // go by.
    GraphWork work(this, *graph, label);
    work.keepGraph();
    {
        DrawingGuard drawing;
        // The curve of Y (also over a chart) writes each sample into X; a
        // surface binds X and Y in its own sampling.
        VariableBinding x('x', graph->stat != 0 || graph->mode == 1);
        graph->renderGraph(picture, layoutIndex);
    }
    if (!work.cancelled())
        return true;
    *picture = QPixmap();
    return false;
}

void MainUI::slotPrint()
{
    if (!runPrintDialog(printer, this))
        return;
    QPixmap picture;
    // Nothing of a cancelled printout reaches the printer: the page is
    // begun only once the picture is whole.
    if (!renderForOutput(&picture, 1, QStringLiteral("Printing...")))
        return;

    QPainter painter;
    if (!painter.begin(printer))
        return;
    // A PDF printer would otherwise store the picture as a JPEG, blurring the
    // thin curve and the small scale numbers.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const PageLayout &layout = graphUI1_1->settings.report2;
    const double dx =
        layout.hcenter ? (printer->width() - layout.left - layout.right - picture.width()) * 0.5 : 0.0;
    const double dy =
        layout.vcenter ? (printer->height() - layout.top - layout.bottom - picture.height()) * 0.5 : 0.0;
    const double x = std::trunc(layout.left + dx);
    const double y = std::trunc(layout.top + dy);
    // A layout beyond any page would not convert to a position; nothing of
    // it could be seen either.
    if (!picture.isNull() && std::fabs(x) < 1e9 && std::fabs(y) < 1e9)
        painter.drawPixmap(static_cast<int>(x), static_cast<int>(y), picture);
    painter.end();
}

void MainUI::slotPaint()
{
    if (!slotSetup(false))
        return;
    QPixmap picture;
    // A cancelled export leaves no file behind and starts nothing.
    if (!renderForOutput(&picture, 0, QStringLiteral("Exporting the picture...")))
        return;

    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tallyq-graphicXXXXXX.bmp"));
    file.setAutoRemove(false);
    QString fileName;
    bool started = false;
    if (file.open()) {
        fileName = file.fileName();
        const bool saved = !picture.isNull() && picture.save(&file, "BMP");
        file.close();
        if (saved)
            started = startProgram({utilityProgram, QStringList{fileName}});
        if (!started)
            QFile::remove(fileName);
    }
    if (started)
        return;
    BoxRequest box;
    box.icon = QMessageBox::Critical;
    box.title = QStringLiteral("Error");
    box.text = QStringLiteral("Unexpected error starting '") + utilityProgram + QLatin1Char(' ') + fileName +
               QStringLiteral("'.\n\n");
    box.buttons = QMessageBox::Ok;
    box.okText = QStringLiteral("Ok");
    showBox(this, box);
}
