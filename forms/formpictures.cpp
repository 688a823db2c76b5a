#include "forms/formpictures.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerPictures() { Q_INIT_RESOURCE(images); }

void useFormPictures() {
  static const bool registered = (registerPictures(), true);
  Q_UNUSED(registered);
}
