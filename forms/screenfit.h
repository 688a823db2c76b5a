#pragma once
// Windows that open within the screen's available area. Qt's file dialog
// opens at a size of its own (about 630 x 415), which at a screen scale of 2
// on a 1366 x 768 screen (683 x 384 to the widgets) is taller than the
// screen: its file type box and Cancel lay below the screen's edge.

class QWidget;

namespace screenfit {

// Bounds a window that is about to show (its size as it would open) to the
// available area of the screen it opens on, less the frame the window system
// puts round its parent, never below the window's minimum size, and places it
// centred over its parent within that area.
void fitToAvailableArea(QWidget *window);

// From the first call on, every file dialog of the program is fitted as it
// shows, Qt's own too (the print dialog's output file).
void fitFileDialogsAsTheyShow();

}  // namespace screenfit
