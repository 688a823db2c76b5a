// The text of a shown value, and the bookkeeping that lets each statement of
// a calculation know whether it assigned a graph variable.
#pragma once

#include <QString>
#include <vector>

#include "engine/value.h"
#include "language/value_format.h"

// A value as the result display writes it in that number base, 8-bit text
// read as Latin-1 (the degree sign is the byte 0xB0); a text value (an error)
// is its text unchanged.
QString resultText(const zelk::normed &value, int base, const DisplayOptions &options);

// Its beginning, for a line that keeps no more than `length` characters:
// those are resultText's own, and a long vector is written no further.
QString resultTextStart(const zelk::normed &value, int base, const DisplayOptions &options, int length);

// The same without digit grouping, for text inserted into an input line,
// which has to read back as a number.
QString insertionText(const zelk::normed &value, int base, const DisplayOptions &options);

// Characters from..from+length of a value's text as shown with digit
// grouping, written so that the input line reads them back as the same
// value: the grouping's separators between digits dropped, a metric decimal
// comma (imperial false) a point, and the "; " between grouped elements ", ".
// What Copy puts on the clipboard from a shown value.
QString ungroupedText(const QString &shown, int from, int length, bool imperial);

// insertionText of each value, written on up to `threads` threads (0: one
// for each core) when there are many: each text is the one a single thread
// writes. For the grids, which show a million values.
std::vector<QString> insertionTexts(const std::vector<const zelk::normed *> &values, int base,
                                    const DisplayOptions &options, unsigned threads = 0);

// Lives for one calculation. The engine sets the pending-plot letter
// (`plotVariable`) on every assignment to V, W, Y or Z and nothing clears it
// until the graph is redrawn, so it alone cannot say which statement made the
// assignment. This guard takes the letter out of the way while the
// statements run: `assignedByStatement` tells, once per shown statement,
// whether that statement set it; at the end the letter is pending again if
// any statement set it, or as it was before the calculation.
class PlotAssignments {
public:
    PlotAssignments();
    ~PlotAssignments();
    PlotAssignments(const PlotAssignments &) = delete;
    PlotAssignments &operator=(const PlotAssignments &) = delete;

    // Call once per statement value, right after the statement ran.
    bool assignedByStatement();

private:
    char before_;
    char assigned_ = 0;
};
