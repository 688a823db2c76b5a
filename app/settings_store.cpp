#include "app/settings_store.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <climits>
#include <sys/stat.h>

#include "app/user_file.h"

namespace {

const char *const organisation = "Oblarn";
const char *const application = "Calculator";

// The folder Qt keeps a scope's settings files in, its default or what
// QSettings::setPath chose. Qt tells it only through the file name of a
// store, and opening a store reads its files: the probe's names are longer
// than any file name may be, so each look at them fails at once, whatever
// is on the disk.
QString settingsFolder(QSettings::Scope scope)
{
    const QString name(NAME_MAX + 1, QLatin1Char('x'));
    const QSettings probe(QSettings::NativeFormat, scope, name, name);
    return QFileInfo(QFileInfo(probe.fileName()).path()).path();
}

// Whether Qt can take its lock at path: nothing is there, or a regular file
// (a link to one included), which it reads to tell whether the lock's owner
// is gone. Any other entry of that name, a link that leads nowhere too,
// cannot be made anew in its place nor read, and Qt waits on it for ever.
bool lockFileUsable(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        return true;
    return ::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::unique_ptr<QSettings> openSettingsStore(QString *why, int lockWait)
{
    QString lock;
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        const QString folder = settingsFolder(scope) + QLatin1Char('/') + QLatin1String(organisation);
        const QString written = folder + QLatin1Char('/') + QLatin1String(application) + QStringLiteral(".conf");
        for (const QString &file : {written, folder + QStringLiteral(".conf")})
            if (!isRegularOrAbsent(file)) {
                if (why)
                    *why = file + QStringLiteral(" is no regular file");
                return nullptr;
            }
        // Qt takes the lock file beside the file it writes before writing,
        // and while it is there reads it again and again to tell whether its
        // owner is gone: a FIFO would hold the close for ever, and a device
        // would be removed as a stale lock; a dangling link is neither
        // made anew nor read, and the close waits on it for ever.
        if (scope == QSettings::UserScope) {
            lock = written + QStringLiteral(".lock");
            if (!lockFileUsable(lock)) {
                if (why)
                    *why = lock + QStringLiteral(" is no regular file");
                return nullptr;
            }
        }
    }
    // A lock that another running process holds keeps Qt's write waiting
    // until the lock is half a minute old. The lock is looked at here, for
    // as long as the caller waits, and left as it was: Qt takes it again to
    // write. (One left behind by a process that is gone is removed, as Qt
    // would; a lock that cannot be made, in a folder not there yet, is
    // Qt's to deal with as it writes.)
    if (lockWait >= 0) {
        QLockFile probe(lock);
        if (!probe.tryLock(lockWait) && probe.error() == QLockFile::LockFailedError) {
            if (why)
                *why = lock + QStringLiteral(" is held by another process");
            return nullptr;
        }
    }
    return std::make_unique<QSettings>(QLatin1String(organisation), QLatin1String(application));
}
