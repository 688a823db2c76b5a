// App: the application object. Its construction is the program's start-up:
// the application font, the splash screen and its wait, the main window with
// the document named on the command line, and the window shown.
#pragma once

#include <QApplication>

#include "app/startup.h"

class MainUI;
class QSplashScreen;

class App : public QApplication {
    Q_OBJECT

public:
    // argc by reference, as QApplication requires. The splash screen stays
    // splashWait milliseconds (tests and benchmarks shorten it).
    App(int &argc, char **argv, int splashWait = splashMilliseconds);
    // Deletes the main window before the application object goes, so that
    // nothing outlives it.
    ~App() override;

    App(const App &) = delete;
    App &operator=(const App &) = delete;

    MainUI *mainWindow = nullptr;
    QSplashScreen *splash = nullptr;

protected:
    // Closes the splash screen when the main window's start-up event comes,
    // before the work it starts can show a box.
    bool eventFilter(QObject *watched, QEvent *event) override;
};
