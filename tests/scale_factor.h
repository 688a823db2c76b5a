#pragma once
// The tests of drawing at a screen scale are registered once per scale with
// --scale-factor=F on their command line (CTest's environment could not carry
// QT_SCALE_FACTOR through test discovery); this sets it before the
// application object is made.

#include <QByteArray>
#include <QtGlobal>

inline void useScaleFactorArgument(int argc, char **argv) {
  const QByteArray option("--scale-factor=");
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]).startsWith(option))
      qputenv("QT_SCALE_FACTOR", QByteArray(argv[i]).mid(option.size()));
}
