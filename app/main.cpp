// The program's entry: the start's memory (room for the start-up in the
// address space, the stacks of the toolkit's threads made first, one heap
// for every thread under a cap, and a word instead of an abort for an
// allocation that fails where nothing catches it), the application
// attributes that must come first and the file-size signal ignored
// (prepareApplication), the application object (which builds and shows the
// main window), and the event loop.
#include "app/app.h"
#include "app/startup.h"
#include "widgets/pictures.h"

int main(int argc, char **argv)
{
    endUncaughtShortage();
    if (!prepareStartupMemory()) {
        reportShortage();
        return 1;
    }
    registerPictures();
    prepareApplication();
    App app(argc, argv);
    return App::exec();
}
