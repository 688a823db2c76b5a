// A command run in a child process whose address space is held to what it
// uses plus a little, so that an allocation fails as it does on a machine
// without the memory.
#pragma once

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The process's address space in bytes.
inline long long addressSpace()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 7, "VmSize:") == 0)
            return std::stoll(line.substr(7)) * 1024;
    return -1;
}

// Runs work in a child process and gives back its text, or how the child
// ended when it did not come back (whatever escapes ends the child as it
// would end the program, never in the test runner's hands). The child's
// memory is its own: what it allocates and frees leaves the runner's heap
// as it was.
inline std::string inChild(const std::function<std::string()> &work)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "no pipe";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        try {
            const std::string report = work();
            (void)!::write(pipe[1], report.data(), report.size());
        } catch (...) {
            ::_exit(134);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string report;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the process ended (status " + std::to_string(status) + ")";
    return report;
}

// Grows the stack by bytes below the caller, touching it.
[[gnu::noinline]] inline void growStack(std::size_t bytes)
{
    auto *const block = static_cast<volatile char *>(__builtin_alloca(bytes));
    for (std::size_t at = bytes; at > 0; at -= at < 4096 ? at : 4096)
        block[at - 1] = 0;
}

// Runs prepare and then, with the address space held to its size then plus
// headroom bytes, command, in a child process (inChild). The stack is grown
// by a megabyte first, as a program's that has run a while: what the cap
// holds is the heap. A stack still to grow under the cap would need address
// space of its own, on a page that falls with where the system happened to
// put the stack's top, and a command that runs where the stack has to grow
// has a test of its own.
inline std::string inCappedChild(const std::function<void()> &prepare, long long headroom,
                                 const std::function<std::string()> &command)
{
    return inChild([&] {
        growStack(std::size_t(1) << 20);
        prepare();
        const rlim_t limit = static_cast<rlim_t>(addressSpace() + headroom);
        const rlimit held{limit, limit};
        ::setrlimit(RLIMIT_AS, &held);
        return command();
    });
}
