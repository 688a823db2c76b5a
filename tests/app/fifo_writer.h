// The writing end of a FIFO, for tests of files that are no regular files;
// it runs in a thread of its own, as another program would.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

// The writing end of a FIFO: waits for a reader and hands it the bytes. At
// the end the FIFO is opened for reading here, so that a writer that nobody
// came to read from finishes too.
class FifoWriter {
public:
    FifoWriter(const QString &path, const QByteArray &bytes)
        : path_(QFile::encodeName(path)), previous_(std::signal(SIGPIPE, SIG_IGN)),
          thread_([fifo = path_, bytes] {
              const int fd = ::open(fifo.constData(), O_WRONLY | O_CLOEXEC);
              if (fd < 0)
                  return;
              [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
              ::close(fd);
          })
    {
    }
    ~FifoWriter()
    {
        const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        thread_.join();
        if (fd >= 0)
            ::close(fd);
        std::signal(SIGPIPE, previous_);
    }
    FifoWriter(const FifoWriter &) = delete;
    FifoWriter &operator=(const FifoWriter &) = delete;

private:
    QByteArray path_;
    void (*previous_)(int);
    std::thread thread_;
};
