/*
 * Keeps a tab's entered lines in a list with `current` as its cursor. reset seeds the list with
 * the empty placeholder. record writes into that placeholder and appends a new one. The movement
 * methods step `current` within the list. Copying rebuilds `current` from its offset, because a
 * list iterator points only into its own list.
 */
#include "app/history.h"

#include <iterator>

TabHistory::TabHistory(QLineEdit *inputLine, int basen, int trigo) : line(inputLine)
{
    reset(basen, trigo);
}

TabHistory::TabHistory(const TabHistory &other)
    : entries(other.entries), current(entries.begin()), line(other.line)
{
    // The iterator belongs to the other list: point at the same place in ours.
    std::advance(current, std::distance(other.entries.begin(),
                                        std::list<HistoryEntry>::const_iterator(other.current)));
}

TabHistory &TabHistory::operator=(const TabHistory &other)
{
    if (this != &other) {
        // Copy first, then swap: if copying `other` throws, this history is left as it was.
        TabHistory copy(other);
        entries.swap(copy.entries);  // list iterators stay valid across a swap
        // After the swap, `copy.current` points into the list that is now ours.
        current = copy.current;
        line = copy.line;
    }
    return *this;
}

void TabHistory::reset(int basen, int trigo)
{
    entries.clear();
    entries.push_back(HistoryEntry{QString(), basen, trigo});
    current = entries.begin();
}

bool TabHistory::record(const QString &text, int basen, int trigo)
{
    bool repeats = false;
    if (entries.size() > 1) {
        // The newest real entry is the one before the placeholder. With entries {"2+2",
        // placeholder}, size is 2 and this is "2+2".
        const HistoryEntry &newest = *std::prev(entries.end(), 2);
        repeats = newest.text == text && newest.basen == basen && newest.trigo == trigo;
    }
    if (!repeats) {
        // The placeholder is overwritten rather than inserted before. The new placeholder takes
        // the same base and angle unit.
        HistoryEntry &placeholder = entries.back();
        placeholder.text = text;
        placeholder.basen = basen;
        placeholder.trigo = trigo;
        entries.push_back(HistoryEntry{QString(), basen, trigo});
    }
    // `current` moves to the placeholder even for a repeat, so browsing restarts from the end.
    current = std::prev(entries.end());
    return !repeats;
}

bool TabHistory::previous()
{
    if (atFirst())
        return false;
    --current;
    return true;
}

bool TabHistory::next()
{
    if (atLast())
        return false;
    ++current;
    return true;
}

void TabHistory::first()
{
    current = entries.begin();
}

void TabHistory::last()
{
    current = std::prev(entries.end());
}
