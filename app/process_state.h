// Process-wide state of the program that is not the engine's.
//
// The variable tables, the text of the calculation in progress, the plot-save
// lists, the document-modified flag and the pending-plot letter are the
// engine's (engine/evaluator.h); what the program adds is the pointer through
// which the engine's result hook and the plot callbacks reach the one main
// window.
#pragma once

class MainUI;

// The main window while it exists: set by its constructor, cleared by its
// destructor, so that a result arriving after the window is gone is dropped
// instead of reaching freed memory.
extern MainUI *mainWindow;
