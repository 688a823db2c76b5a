// Start-up steps that need no main window: the application attributes that
// must precede the application object, the document named on the command
// line and the splash screen's wait. (The font substitutions are the forms':
// forms/formfonts.h.)
#pragma once

#include <QString>

class QSplashScreen;

// High-DPI scaling and pixmaps: set before the application object exists, so
// that the forms' fixed sizes are logical pixels on a high-density screen;
// raster windows, which load no OpenGL until a surface is drawn; and the
// signal of the file-size limit ignored, so that a save past it fails as a
// save instead of ending the program.
void prepareApplication();

// The document named by the first argument, decoded with the local 8-bit
// codec; empty when there is none or it is a switch (begins with "-"). Every
// absolute path begins with "/", so that cannot mark a switch here.
QString startupDocument(int argc, char **argv);

// How long the splash screen stays before the main window is built.
constexpr int splashMilliseconds = 3000;

// Waits this many milliseconds of wall time while the splash screen paints
// and events are processed; returns at once for 0 or less, after one round of
// pending events.
void waitWithSplash(QSplashScreen *splash, int milliseconds);
