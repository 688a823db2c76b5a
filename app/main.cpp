// The program's entry: the application attributes that must come first and
// the file-size signal ignored (prepareApplication), the application object
// (which builds and shows the main window), and the event loop.
#include "app/app.h"
#include "widgets/pictures.h"

int main(int argc, char **argv)
{
    registerPictures();
    prepareApplication();
    App app(argc, argv);
    return App::exec();
}
