// Files the user names, in a dialog or on the command line, are read only
// when they are regular files of a sane size: a device such as /dev/zero
// never ends, a FIFO may never answer, and a file far beyond anything the
// program writes or a data set reaches would only exhaust the memory.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// A document holds 26 definitions; even one holding an imported data set of
// millions of values stays far below this.
constexpr qint64 documentSizeLimit = qint64(1) << 30;  // 1 GiB
// Text, CSV and workbook files for the import (10^6 pairs take some 40 MB).
constexpr qint64 dataSizeLimit = qint64(1) << 28;  // 256 MiB

enum class FileCheck {
    regular,    // a regular file (after symbolic links) within the limit
    notOpened,  // no such file, or no permission to read it
    refused,    // a directory, device, FIFO or socket, or beyond the limit
};

// What path names. Never blocks: a FIFO is looked at without waiting for a
// writer.
FileCheck checkUserFile(const QString &path, qint64 limit);

// The whole content of path when it is a regular file within the limit and
// can be read to its end; otherwise nothing, with why in *check when given
// (refused also for a read that fails). stop, when given, is asked between
// the parts read (64 KiB each); true ends the reading with nothing.
std::optional<QByteArray> readUserFile(const QString &path, qint64 limit, FileCheck *check = nullptr,
                                       const std::function<bool()> &stop = nullptr);

// Whether a file of ours may be read or written at path: it names a regular
// file (after symbolic links) or nothing at all. Writing puts a new file in
// place of the old one, which would replace a device or a FIFO, and reading
// a FIFO waits for a writer; such a file, a folder or a socket is left
// alone.
bool isRegularOrAbsent(const QString &path);
