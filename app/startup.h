// Start-up steps that need no main window: the application attributes that
// must precede the application object, the document named on the command
// line and the splash screen's wait. (The font substitutions are the forms':
// forms/formfonts.h.)
#pragma once

#include <QString>
#include <cstddef>

class QSplashScreen;

// The address space the start-up takes beyond what the program holds when
// main begins (its libraries loaded) and the stacks of the toolkit's
// threads: the platform plugin and its connection, fonts, the splash
// screen, the main window and its first painting, with a margin. Where less
// is left, the toolkit's own start fails in ways nothing above it can catch
// (a painting on an image that could not be made, a keyboard map read from
// a block that could not be had), so the start ends before it, with a word.
constexpr std::size_t startupRoomBytes = std::size_t(40) << 20;

// Threads the toolkit starts at start-up: the reader of the display
// connection and the session bus's.
constexpr int startupThreads = 2;

// Makes the start's memory before the toolkit starts: with the start-up's
// room held, threads for the toolkit's are started together and joined.
// Their stacks stay with the system's thread library for the next threads,
// so the toolkit's threads start from them and never wait for a stack that
// cannot be had (a thread started for something the toolkit then waits on,
// that cannot start, is waited for forever). False when the room or the
// threads could not be had: the start cannot go on.
// Under a cap on the address space (RLIMIT_AS), every thread allocates from
// the program's one heap: the system's allocator would otherwise reserve
// 64 MB of address space for a heap of each thread's own, at the thread's
// first allocation wherever that much happens to be free, and a toolkit
// thread doing so in the middle of the start left the window's first
// painting without room (a segmentation fault inside the toolkit).
bool prepareStartupMemory(std::size_t room = startupRoomBytes, int threads = startupThreads);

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
