#include "app/user_file.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file opened without waiting (a FIFO's open would wait for a writer)
// and checked on the descriptor itself, so that what is read is what was
// checked. -1 when it is no regular file of at most limit bytes.
int openRegularFile(const QString &path, qint64 limit, qint64 *size, FileCheck *check)
{
    *check = FileCheck::notOpened;
    if (path.isEmpty())
        return -1;
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 || info.st_size > limit) {
        ::close(fd);
        *check = FileCheck::refused;
        return -1;
    }
    *size = static_cast<qint64>(info.st_size);
    *check = FileCheck::regular;
    return fd;
}

}  // namespace

FileCheck checkUserFile(const QString &path, qint64 limit)
{
    qint64 size = 0;
    FileCheck check;
    const int fd = openRegularFile(path, limit, &size, &check);
    if (fd >= 0)
        ::close(fd);
    return check;
}

std::optional<QByteArray> readUserFile(const QString &path, qint64 limit, FileCheck *check,
                                       const std::function<bool()> &stop)
{
    qint64 size = 0;
    FileCheck found;
    const int fd = openRegularFile(path, limit, &size, &found);
    if (check)
        *check = found;
    if (fd < 0)
        return std::nullopt;
    // The file may grow while it is read; it is still held to the limit.
    QByteArray bytes;
    bytes.reserve(static_cast<int>(size));
    char buffer[1 << 16];
    bool failed = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || bytes.size() + got > limit) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<int>(got));
        if (stop && stop()) {
            failed = true;
            break;
        }
    }
    ::close(fd);
    if (failed) {
        if (check)
            *check = FileCheck::refused;
        return std::nullopt;
    }
    return bytes;
}

bool isRegularOrAbsent(const QString &path)
{
    // A path that cannot be looked at cannot be opened either, so nothing
    // could wait on it or be replaced through it.
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode);
}
