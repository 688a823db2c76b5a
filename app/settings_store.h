// The settings store: Qt's settings of organisation "Oblarn", application
// "Calculator". On Linux that is the file Oblarn/Calculator.conf in the
// user's configuration folder, which is the one written, read with
// Oblarn.conf beside it and the same two in the system's folder.
#pragma once

#include <QSettings>
#include <memory>

// The store, or none when one of its files, or the lock file Qt takes
// beside the one it writes ("Calculator.conf.lock"), is there but is no
// regular file (a FIFO, a device, a folder; for the lock file also a link
// that leads nowhere): Qt reads every file of the store as it opens it and
// would wait on a FIFO for ever, it writes the first one by putting a new
// file in its place, which would replace a device, and it waits on its lock
// file until that is gone. Without a store the window starts as on a first
// start and keeps nothing; why, when given, says what kept the store.
//
// With lockWait (milliseconds) zero or more, the store is one to write: Qt
// waits for a lock that another running process holds until the lock is
// half a minute old, so the lock must come free within lockWait, or there
// is no store.
std::unique_ptr<QSettings> openSettingsStore(QString *why = nullptr, int lockWait = -1);

// How long the close waits for the lock of the store, in milliseconds.
constexpr int settingsLockWait = 1000;
