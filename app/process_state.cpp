#include "app/process_state.h"

MainUI *mainWindow = nullptr;
