// The writing end of a FIFO, and a watch on its readers, for tests of files
// that are no regular files; each runs in a thread of its own, as another
// program would.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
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

// Counts the readers that open a FIFO and answers each at once with an empty
// stream, so that a program that reads it finishes instead of waiting for
// ever, and the test can tell that it read. A program that reads it again
// and again until it is gone (as a lock file is waited on) would still never
// finish: with removeOnceRead the FIFO is removed after its first reader,
// the watch ends there, and the test fails where it would have hung.
class FifoReaderWatch {
public:
    explicit FifoReaderWatch(const QString &path, bool removeOnceRead = false)
        : thread_([this, fifo = QFile::encodeName(path), removeOnceRead] {
              while (!done_) {
                  // Opening to write without waiting succeeds only while a
                  // reader has the FIFO open or waits in its open.
                  const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      ++readers_;
                      ::close(fd);
                      if (removeOnceRead) {
                          ::unlink(fifo.constData());
                          return;
                      }
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    ~FifoReaderWatch()
    {
        done_ = true;
        thread_.join();
    }
    FifoReaderWatch(const FifoReaderWatch &) = delete;
    FifoReaderWatch &operator=(const FifoReaderWatch &) = delete;

    int readers() const { return readers_; }

private:
    std::atomic<bool> done_{false};
    std::atomic<int> readers_{0};
    std::thread thread_;
};
