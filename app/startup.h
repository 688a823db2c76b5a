// Start-up steps that need no main window: the application attributes that
// must precede the application object, the document named on the command
// line and the splash screen's wait. (The font substitutions are the forms':
// forms/formfonts.h.)
#pragma once

#include <QString>
#include <cstddef>

class QSplashScreen;

// The address space the start-up takes beyond what the program holds when
// main begins (its libraries loaded): the platform plugin and its
// connection, the stacks of the threads the toolkit starts, fonts, the
// splash screen, the main window and its first painting, with a margin.
// Where less is left, the toolkit's own start fails in ways nothing above it
// can catch (a thread that never starts and is waited for, a painting on an
// image that could not be made), so the start ends before it, with a word.
constexpr std::size_t startupSpaceBytes = std::size_t(48) << 20;

// Threads the toolkit starts at start-up: the reader of the display
// connection and the session bus's.
constexpr int startupThreads = 2;

// Whether the address space has room for bytes more: a mapping of that size
// that takes no memory, tried and given back.
bool addressSpaceFor(std::size_t bytes);

// Starts count threads at once and joins them: their stacks stay with the
// system's thread library for the next threads, so the toolkit's threads
// start from them and never wait for address space. A thread started for
// something the toolkit waits on but that cannot start is waited for
// forever. False when they could not all be started.
bool prepareThreadStacks(int count);

// The start's word when memory is short: "Not enough memory." on the error
// output. Takes no memory.
void reportShortage();

// An allocation that fails where nothing catches it (while the window is
// built, or the box that would say so cannot be made) ends the program with
// the word above and status 1, not by an abort.
void endUncaughtShortage();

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
