#include "app/app.h"

#include <QEvent>
#include <QFont>
#include <QPixmap>
#include <QSplashScreen>
#include <QStatusBar>

#include "app/mainui.h"
#include "app/process_state.h"
#include "forms/formfonts.h"
#include "widgets/pictures.h"

App::App(int &argc, char **argv, int splashWait) : QApplication(argc, argv)
{
    registerPictures();
    substituteFormFonts();
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    splash = new QSplashScreen(QPixmap(QStringLiteral(":/images/zup.jpg")), Qt::WindowStaysOnTopHint);
    splash->show();
    waitWithSplash(splash, splashWait);

    mainWindow = new MainUI(nullptr, "Tallyon");
    mainWindow->installEventFilter(this);
    const QString document = startupDocument(argc, argv);
    if (!document.isEmpty()) {
        mainWindow->documentName = document;
        mainWindow->openAtStart = true;
    }
    if (mainWindow->status)
        mainWindow->statusBar()->setSizeGripEnabled(false);
    mainWindow->show();
    splash->finish(mainWindow);
}

// The start-up event (the one user event the main window gets) opens the
// document or draws the first graph, and a document that cannot be read
// shows a box. The splash screen stays on top of every window while it is
// shown, and finish() waits for the main window to show while events are
// delivered, the start-up event among them: the box came up under the splash
// screen, which hid its text until the box was answered.
bool App::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mainWindow && event->type() >= QEvent::User && event->type() <= QEvent::MaxUser) {
        mainWindow->removeEventFilter(this);
        if (splash)
            splash->close();
    }
    return QApplication::eventFilter(watched, event);
}

App::~App()
{
    delete mainWindow;
    delete splash;
}
