#pragma once
// Tests measure text: where a scale number fits, whether a caption does. So
// that no result depends on the fonts a machine has installed, a test process
// sees only the fonts in tests/fonts (DejaVu Sans, its bold face and DejaVu
// Serif, with their licence) through the fontconfig configuration there:
// whatever family is asked for, the forms' Tahoma and Arial or the system's
// sans-serif face that the program's font set-up picks, is one of them.
// Called before the application object is made.

#include <QByteArray>
#include <QtGlobal>

inline void useTestFonts() { qputenv("FONTCONFIG_FILE", QByteArray(TEST_FONTS_CONF)); }
