#include "app/process_state.h"

#include <QtGlobal>

MainUI *mainWindow = nullptr;

void registerPictures()
{
    Q_INIT_RESOURCE(images);
}
