// Files that are no regular files, made for a test: a FIFO, a character
// device like /dev/null (only root may make one), a symbolic link to such a
// device and one that leads nowhere; and what is at a path, to tell that it
// was left alone.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

enum class NonRegularFile { fifo, device, linkToDevice, danglingLink };

inline const char *nonRegularFileName(NonRegularFile kind)
{
    switch (kind) {
    case NonRegularFile::fifo:
        return "FIFO";
    case NonRegularFile::device:
        return "device";
    case NonRegularFile::linkToDevice:
        return "link to a device";
    case NonRegularFile::danglingLink:
        return "link that leads nowhere";
    }
    return "";
}

// Makes one at path; a link points to a device made beside it under the
// name path + ".device", or to the name path + ".missing", which is not
// made. False when it may not be made here.
inline bool makeNonRegularFile(NonRegularFile kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const auto makeDevice = [](const QByteArray &at) {
        return ::mknod(at.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    };
    switch (kind) {
    case NonRegularFile::fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case NonRegularFile::device:
        return makeDevice(name);
    case NonRegularFile::linkToDevice:
        return makeDevice(name + ".device") &&
               ::symlink(QFile::encodeName(QFileInfo(path).fileName() + QStringLiteral(".device")).constData(),
                         name.constData()) == 0;
    case NonRegularFile::danglingLink:
        return ::symlink(QFile::encodeName(QFileInfo(path).fileName() + QStringLiteral(".missing")).constData(),
                         name.constData()) == 0;
    }
    return false;
}

// What is at path, a link described with what it points to.
inline std::string describeFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        return "nothing";
    if (S_ISLNK(info.st_mode))
        return "link to " + describeFile(QFileInfo(path).symLinkTarget());
    if (S_ISFIFO(info.st_mode))
        return "FIFO";
    if (S_ISCHR(info.st_mode))
        return "character device " + std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev));
    if (S_ISREG(info.st_mode))
        return "regular file";
    return "something else";
}
