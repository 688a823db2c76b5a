#include "app/app.h"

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

App::~App()
{
    delete mainWindow;
    delete splash;
}
