// The picture collection: the program's pictures under ":/images/".
#pragma once

// Registers the collection with Qt's resource system; calling it again has no
// effect. The collection lives in a static library, and a static library's
// automatic resource registration is dropped from a program unless something
// refers to it: every widget that shows one of these pictures calls this
// first, so it never depends on what else the program links.
void registerPictures();
