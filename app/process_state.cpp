#include "app/process_state.h"

#include <QtGlobal>

// Starts null, so nothing reaches a window before one exists.
MainUI *mainWindow = nullptr;
