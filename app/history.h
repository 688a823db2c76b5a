// The expression history of one tab: the lines entered on it, oldest first,
// each with the number base and angle unit in force when it was entered.
//
// The list always ends with a placeholder entry whose text is empty; it is
// what the history shows after the newest line, and the next line entered
// takes its place. `current` always points into the list.
#pragma once

#include <QString>
#include <list>

class QLineEdit;

struct HistoryEntry {
    QString text;
    int basen = 1;  // 0 hexadecimal, 1 decimal, 2 octal, 3 binary
    int trigo = 0;  // 0 degrees, 1 radians, 2 grads
};

class TabHistory {
public:
    // A history holding the placeholder alone.
    explicit TabHistory(QLineEdit *line = nullptr, int basen = 1, int trigo = 0);
    TabHistory(const TabHistory &other);
    TabHistory &operator=(const TabHistory &other);

    // Starts over with the placeholder alone, carrying these modes.
    void reset(int basen, int trigo);

    // Records a line unless it repeats the newest entry in the same base and
    // angle unit; either way the placeholder becomes current. True when the
    // line was recorded.
    bool record(const QString &text, int basen, int trigo);

    // Moves `current`; previous and next stop at the ends and then say so.
    bool previous();
    bool next();
    void first();
    void last();

    bool atFirst() const { return current == entries.begin(); }
    bool atLast() const { return std::next(current) == entries.end(); }

    std::list<HistoryEntry> entries;
    std::list<HistoryEntry>::iterator current;
    QLineEdit *line;  // the tab's input line
};
