#include "app/startup.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSplashScreen>
#include <QTimer>
#include <csignal>

void prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // Windows drawn by the raster engine alone: a window that could take
    // OpenGL children would load the OpenGL driver (Mesa's LLVM, tens of
    // megabytes) when it is first shown. The surface view, a native OpenGL
    // child of its own, loads it when the first surface is drawn.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    // A write past the file-size limit (RLIMIT_FSIZE) would end the process
    // by SIGXFSZ, the window and its unsaved work with it; ignored, the
    // write fails with EFBIG and the save reports it like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
}

QString startupDocument(int argc, char **argv)
{
    if (argc < 2 || argv == nullptr || argv[1] == nullptr)
        return QString();
    const QString argument = QString::fromLocal8Bit(argv[1]);
    if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
        return QString();
    return argument;
}

void waitWithSplash(QSplashScreen *splash, int milliseconds)
{
    if (splash)
        splash->repaint();
    QCoreApplication::processEvents();
    if (milliseconds <= 0)
        return;
    // A local event loop sleeps between events instead of spinning, and the
    // single-shot timer measures wall time, not processor time.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
