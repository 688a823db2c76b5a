#include "widgets/pictures.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must stand outside any namespace.
static void initCollection() { Q_INIT_RESOURCE(images); }

void registerPictures()
{
    static const bool registered = (initCollection(), true);
    Q_UNUSED(registered);
}
