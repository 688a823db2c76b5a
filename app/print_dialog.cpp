#include "app/print_dialog.h"

#include <QPrintDialog>
#include <utility>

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
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
