/*
 * Sets both replaceable pointers to the standard functions defined here: one runs a modal print
 * dialog, the other starts a detached process.
 */
#include "app/system_seams.h"

#include <QPrintDialog>
#include <QProcess>

namespace systemseams {

PrintDialogFunction printDialog = standardPrintDialog;
StartProgramFunction startProgram = standardStartProgram;

bool standardPrintDialog(QPrinter *printer, QWidget *parent)
{
    QPrintDialog dialog(printer, parent);
    // exec blocks in the dialog's own event loop until it closes; a rejected or cancelled dialog
    // gives false.
    return dialog.exec() == QDialog::Accepted;
}

bool standardStartProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

}  // namespace systemseams
