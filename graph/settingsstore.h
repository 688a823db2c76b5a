#pragma once
// Reading and writing the graph settings under their "/graphic/" keys. A key
// that is missing reads as its own "missing" value (mostly 0, false or empty),
// not as the constructor default; colour indices and graph kinds are brought
// into range, and an empty or unreadable font text keeps the font.

#include "graph/graphsettings.h"

class QSettings;

void readGraphSettings(const QSettings &store, GraphSettings &settings, int &mode, int &stat);
void writeGraphSettings(QSettings &store, const GraphSettings &settings, int mode, int stat);
