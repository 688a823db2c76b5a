// The program itself started under an address-space cap, on the X server's
// screen: where the cap left little beyond the libraries, the start ended by
// an abort ("terminate called after throwing an instance of
// 'std::bad_alloc'"), by a segmentation fault inside the toolkit's painting
// or keyboard set-up, or never showed its window ("QThread::start: Thread
// creation error", the splash screen up for ever). Each cap of a sweep above
// the libraries' own size must give the main window or end at once with
// "Not enough memory." and status 1, also where the toolkit's threads
// could take heaps of their own (64 MB of address space each) in the middle
// of the start.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/sanitizers.h"

namespace {

namespace fs = std::filesystem;

constexpr long long mebibyte = 1 << 20;

// One start of the program: its process, its cap, its error output.
struct Start {
    long long cap = 0;
    bool document = false;
    pid_t pid = -1;
    std::string errors;   // the file its error output goes to
    std::string outcome;  // empty while it runs
};

class StartUnderCap : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/start-under-cap-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        home = folder;
        fs::create_directories(home + "/.config");
        fs::permissions(home, fs::perms::owner_all);
        document = home + "/start.wdq";
        std::ofstream(document, std::ios::binary).write("\xFF\xFES\0 \0=\0 \0" "6\0*\0" "7\0\n\0", 18);
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    // Starts the program under the cap, with settings of its own in the
    // test's folder.
    Start begin(long long cap, bool withDocument, int index)
    {
        Start start;
        start.cap = cap;
        start.document = withDocument;
        start.errors = home + "/errors-" + std::to_string(index);
        const std::string settings = home + "/settings-" + std::to_string(index);
        fs::create_directories(settings + "/.config");
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int errors = ::open(start.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(errors, STDERR_FILENO);
            ::dup2(errors, STDOUT_FILENO);
            ::setenv("HOME", settings.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (settings + "/.config").c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            // The suite's own fonts: a font scan that runs out of memory may
            // leave empty caches behind, and the machine's must stay whole.
            ::setenv("FONTCONFIG_FILE", TEST_FONTS_CONF, 1);
            ::unsetenv("LIBRARY_MEMORY_STRICT");
            const rlimit limit{static_cast<rlim_t>(cap), static_cast<rlim_t>(cap)};
            ::setrlimit(RLIMIT_AS, &limit);
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            if (withDocument)
                ::execl(CALCULATOR, CALCULATOR, document.c_str(), static_cast<char *>(nullptr));
            else
                ::execl(CALCULATOR, CALCULATOR, static_cast<char *>(nullptr));
            ::_exit(126);
        }
        start.pid = pid;
        return start;
    }

    // Whether the process shows its main window (its title names the
    // program; the splash screen has none).
    bool showsMainWindow(Display *display, pid_t pid)
    {
        const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
            return false;
        bool shown = false;
        for (unsigned i = 0; i < count && !shown; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char *value = nullptr;
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &value) != Success || value == nullptr)
                continue;
            const long owner = items == 1 ? *reinterpret_cast<long *>(value) : -1;
            XFree(value);
            if (owner != pid)
                continue;
            char *name = nullptr;
            if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
                shown = std::strncmp(name, "Oblarn Tallyon", 14) == 0;
                XFree(name);
            }
        }
        if (children != nullptr)
            XFree(children);
        return shown;
    }

    static std::string errorsOf(const Start &start)
    {
        std::ifstream in(start.errors);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // How an ended start ended: "message" for status 1 with the word.
    static std::string endOf(const Start &start, int status)
    {
        const std::string errors = errorsOf(start);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 1 && errors.find("Not enough memory.") != std::string::npos)
            return "message";
        if (WIFSIGNALED(status))
            return "signal " + std::to_string(WTERMSIG(status)) + ": " + errors;
        return "status " + std::to_string(WEXITSTATUS(status)) + ": " + errors;
    }

    // Watches the starts until each has shown its main window (and still
    // runs a moment after) or ended; a start that does neither within a
    // generous while is a start that hangs.
    void watch(Display *display, std::vector<Start> &starts)
    {
        for (int round = 0; round < 1200; ++round) {
            bool running = false;
            for (Start &start : starts) {
                if (!start.outcome.empty())
                    continue;
                int status = 0;
                if (::waitpid(start.pid, &status, WNOHANG) == start.pid) {
                    start.outcome = endOf(start, status);
                    continue;
                }
                if (showsMainWindow(display, start.pid)) {
                    // The window is up; it goes on running through its first
                    // painting and the document's opening.
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    if (::waitpid(start.pid, &status, WNOHANG) == start.pid) {
                        start.outcome = "after its window, " + endOf(start, status);
                        continue;
                    }
                    start.outcome = "window";
                    ::kill(start.pid, SIGKILL);
                    ::waitpid(start.pid, &status, 0);
                    continue;
                }
                running = true;
            }
            if (!running)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        for (Start &start : starts) {
            if (start.outcome.empty()) {
                start.outcome = "no window and no end: " + errorsOf(start);
                ::kill(start.pid, SIGKILL);
                int status = 0;
                ::waitpid(start.pid, &status, 0);
            }
        }
    }

    std::string home;
    std::string document;
};

TEST_F(StartUnderCap, EachCapGivesTheWindowOrTheWord)
{
    if (addressSanitizer)
        GTEST_SKIP() << "the address space cannot be held under AddressSanitizer";
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "an X server is needed (DISPLAY)";

    // The libraries' own size: the least cap under which the system's loader
    // maps them all (below it, it ends with status 127 before the program's
    // first line).
    long long loaded = 0;
    for (long long cap = 32 * mebibyte; cap < 512 * mebibyte && loaded == 0; cap += mebibyte) {
        std::vector<Start> probe{begin(cap, false, 0)};
        int status = 0;
        for (int round = 0; round < 100 && ::waitpid(probe[0].pid, &status, WNOHANG) == 0; ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 127)) {
            // The first start past the loader is one of the sweep's.
            loaded = cap;
            ::kill(probe[0].pid, SIGKILL);
            ::waitpid(probe[0].pid, &status, 0);
        }
    }
    ASSERT_GT(loaded, 0);

    // Caps from the libraries' size up to well past what the start takes,
    // every 2 MB, with a document and without; caps where the toolkit's
    // threads could each take a heap of their own (64 MB of address space)
    // in the middle of the start and leave the window's first painting
    // without room; and one with room to spare, which must show the window.
    // A few starts at a time.
    std::vector<std::pair<long long, bool>> caps;
    for (long long above = 1; above <= 71; above += 2)
        caps.push_back({loaded + above * mebibyte, above % 4 == 1});
    for (long long above = 153; above <= 171; ++above)
        caps.push_back({loaded + above * mebibyte, true});
    caps.push_back({loaded + 512 * mebibyte, true});
    std::vector<Start> starts;
    const std::size_t together = 3;
    for (std::size_t first = 0; first < caps.size(); first += together) {
        std::vector<Start> batch;
        for (std::size_t i = first; i < caps.size() && i < first + together; ++i)
            batch.push_back(begin(caps[i].first, caps[i].second, static_cast<int>(i)));
        watch(display, batch);
        starts.insert(starts.end(), batch.begin(), batch.end());
    }
    XCloseDisplay(display);

    std::set<std::string> outcomes;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i)
        outcomes.insert(starts[i].outcome);
    EXPECT_EQ(outcomes.count("window"), 1u) << "the sweep never reached a cap the start fits in";
    for (const Start &start : starts) {
        EXPECT_TRUE(start.outcome == "window" || start.outcome == "message")
            << (start.cap - loaded) / mebibyte << " MB above the libraries" << (start.document ? ", with a document" : "")
            << ": " << start.outcome;
    }
    EXPECT_EQ(starts.back().outcome, "window") << "with room to spare";
    EXPECT_EQ(outcomes.count("message"), 1u) << "the sweep never reached a cap too small to start";
}

}  // namespace
