#include "app/startup.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSplashScreen>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <malloc.h>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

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

namespace {

// The threads wait here until every one has started, so that each has a
// stack of its own at once. They take nothing of the heap: a thread's first
// block would make it a heap of its own (64 MB of address space).
struct StartGate {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
    int arrived = 0;
    bool open = false;
};

void *waitAtTheGate(void *argument)
{
    auto *const gate = static_cast<StartGate *>(argument);
    pthread_mutex_lock(&gate->lock);
    ++gate->arrived;
    pthread_cond_broadcast(&gate->changed);
    while (!gate->open)
        pthread_cond_wait(&gate->changed, &gate->lock);
    pthread_mutex_unlock(&gate->lock);
    return nullptr;
}

std::terminate_handler previousTerminate = nullptr;

[[noreturn]] void endOnShortage()
{
    if (const std::exception_ptr escaped = std::current_exception()) {
        try {
            std::rethrow_exception(escaped);
        } catch (const std::bad_alloc &) {
            reportShortage();
            std::_Exit(1);
        } catch (...) {
        }
    }
    if (previousTerminate != nullptr)
        previousTerminate();
    std::abort();
}

}  // namespace

bool prepareStartupMemory(std::size_t room, int count)
{
    // Before any thread's first allocation: the allocator fixes its count
    // of heaps then.
    rlimit space{};
    if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY)
        ::mallopt(M_ARENA_MAX, 1);
    void *const held = ::mmap(nullptr, room, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (held == MAP_FAILED)
        return false;
    StartGate gate;
    pthread_t threads[8];
    int started = 0;
    while (started < count && started < 8 && pthread_create(&threads[started], nullptr, &waitAtTheGate, &gate) == 0)
        ++started;
    pthread_mutex_lock(&gate.lock);
    while (gate.arrived < started)
        pthread_cond_wait(&gate.changed, &gate.lock);
    gate.open = true;
    pthread_cond_broadcast(&gate.changed);
    pthread_mutex_unlock(&gate.lock);
    for (int i = 0; i < started; ++i)
        pthread_join(threads[i], nullptr);
    ::munmap(held, room);
    return started >= count;
}

void reportShortage()
{
    static const char text[] = "Not enough memory.\n";
    (void)!::write(STDERR_FILENO, text, sizeof text - 1);
}

void endUncaughtShortage()
{
    previousTerminate = std::set_terminate(&endOnShortage);
}
