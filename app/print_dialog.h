// The printer's dialog that Print runs first. Tests install an answerer,
// which may point the printer at a PDF file, so that no test waits for a
// dialog or prints on a real printer.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

// Answers for the dialog: true when the user chose to print.
using PrintDialogAnswerer = std::function<bool(QPrinter *printer)>;

// Installs an answerer (an empty one brings back the real dialog) and
// returns the one it replaces.
PrintDialogAnswerer setPrintDialogAnswerer(PrintDialogAnswerer answerer);

// Runs the print dialog for the printer over parent; true when the user
// chose to print.
bool runPrintDialog(QPrinter *printer, QWidget *parent);
