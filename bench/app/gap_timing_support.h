#pragma once
// What the timing programs of the window's turns share: the GUI thread's own
// processor time, and the data files they import.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <ctime>

namespace gap_timing {

// The calling thread's processor time in seconds (CLOCK_THREAD_CPUTIME_ID),
// whatever else the machine runs.
inline double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Distinct six-character numbers.
inline QByteArray sixCharacters(int i)
{
    return QByteArray::number(100000 + (i * 7919LL) % 900000);
}

// A data file of `lines` lines, line(i) each, written a mebibyte at a time.
template <class Line>
bool writeLines(const QString &path, int lines, Line line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray part;
    for (int i = 0; i < lines; ++i) {
        part += line(i);
        part += '\n';
        if (part.size() > (1 << 20)) {
            file.write(part);
            part.clear();
        }
    }
    return file.write(part) >= 0;
}

}  // namespace gap_timing
