// Process-wide state of the program that is not the engine's.
//
// The variable tables, the text of the calculation in progress, the plot-save
// lists, the document-modified flag and the pending-plot letter are the
// engine's (engine/evaluator.h); what the program adds is the pointer through
// which the engine's result hook and the plot callbacks reach the one main
// window, and the registration of the picture collection.
#pragma once

class MainUI;

// The main window while it exists: set by its constructor, cleared by its
// destructor, so that a result arriving after the window is gone is dropped
// instead of reaching freed memory.
extern MainUI *mainWindow;

// Registers the picture collection (":/images/...") with Qt's resource
// system; registering it again has no effect. The collection is compiled
// into static libraries, where its automatic registration is left out of a
// program unless something refers to it: this call does.
void registerPictures();
