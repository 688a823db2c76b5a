/*
 * Runs the printer's dialog. An answerer installed in the function-local static gets the printer
 * and decides alone, with no window shown. The real dialog counts as printing only when it is
 * accepted.
 */
#include "app/print_dialog.h"

#include <QPrintDialog>
#include <utility>

#include "forms/screenfit.h"

namespace {

PrintDialogAnswerer &printDialogAnswerer()
{
    static PrintDialogAnswerer answerer;
    return answerer;
}

}  // namespace

PrintDialogAnswerer setPrintDialogAnswerer(PrintDialogAnswerer answerer)
{
    return std::exchange(printDialogAnswerer(), std::move(answerer));
}

bool runPrintDialog(QPrinter *printer, QWidget *parent)
{
    if (printDialogAnswerer())
        return printDialogAnswerer()(printer);
    // Its output file's "..." opens Qt's own file dialog.
    screenfit::fitFileDialogsAsTheyShow();
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
