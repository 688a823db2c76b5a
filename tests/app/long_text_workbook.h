// A hostile workbook of long texts and a watch on the temporary folder, for
// the import's tests and its timing program.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/import/biff_builder.h"
#include "tests/import/ole2_builder.h"

// A workbook of rows whose cells all show one shared string: a few
// megabytes of workbook stand for gigabytes of sheet.
inline QByteArray sameTextEverywhere(unsigned rows, unsigned columns, const std::string &text)
{
    xls_test::Biff book;
    book.globals().sst({xls_test::narrow(text)}).eof().bof();
    for (unsigned row = 0; row < rows; ++row) {
        book.row(row, 0, columns);
        for (unsigned column = 0; column < columns; ++column)
            book.labelsst(row, column, 0);
    }
    book.eof();
    const xls_test::Bytes document = xls_test::workbook_document(book.bytes);
    return QByteArray(reinterpret_cast<const char *>(document.data()), static_cast<int>(document.size()));
}

// The largest file in a folder while it is watched, looked at every few
// milliseconds from a thread of its own (the window is busy meanwhile).
class LargestFile {
public:
    explicit LargestFile(const QString &folder)
        : folder_(folder), watcher_([this] {
              while (!done_) {
                  look();
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
              look();
          })
    {
    }
    ~LargestFile() { stop(); }
    qint64 stop()
    {
        done_ = true;
        if (watcher_.joinable())
            watcher_.join();
        return largest_;
    }

private:
    void look()
    {
        for (const QFileInfo &file : QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden))
            largest_ = std::max<qint64>(largest_, file.size());
    }

    const QString folder_;
    std::atomic<bool> done_{false};
    std::atomic<qint64> largest_{0};
    std::thread watcher_;
};
