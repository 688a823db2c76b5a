// What the controller asks of the desktop outside its own window: the
// printer's dialog and the start of another program. Each goes through a
// function pointer that the program leaves at its default and tests replace,
// so that no test prints on a real printer or starts a real program.
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace systemseams {

// Runs the print dialog for the printer over parent; true when the user
// chose to print.
using PrintDialogFunction = bool (*)(QPrinter *printer, QWidget *parent);
extern PrintDialogFunction printDialog;

// Starts a program with its arguments as a process of its own that outlives
// the calculator, never through a shell; true when it started.
using StartProgramFunction = bool (*)(const QString &program, const QStringList &arguments);
extern StartProgramFunction startProgram;

bool standardPrintDialog(QPrinter *printer, QWidget *parent);
bool standardStartProgram(const QString &program, const QStringList &arguments);

}  // namespace systemseams
