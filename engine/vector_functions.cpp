// Vector and matrix built-ins: dot and cross products, polar and rectangular
// coordinates, sorting, concatenation, transposition, length and element
// selection. An argument that is an error text is handed back unchanged, so
// the first error of a calculation is the one the user sees.
#include <algorithm>

#include "engine/arithmetic.h"
#include "engine/callbacks.h"
#include "engine/evaluator.h"

using zelk::normed;
using rows = zelk::vector<zelk::normed>;

namespace {

bool is_pair(const normed& v)
{
    return v.is_vector() && v.elements().size() == 2;
}

// A total order for sorting: by real value, NaN (texts, vectors) last.
bool sorts_before(const floating& a, const floating& b)
{
    if (isnan(b))
        return !isnan(a);
    if (isnan(a))
        return false;
    return a < b;
}

using keyed_element = std::pair<floating, const normed*>;

struct by_key {
    bool operator()(const keyed_element& a, const keyed_element& b) const { return sorts_before(a.first, b.first); }
};

// Elements sorted at once before the runs are merged: a few milliseconds'
// work between two turns of the watch.
constexpr std::size_t sortRun = 4096;

// Merges the sorted runs [first, middle) and [middle, last) of from into to,
// the left run's element first among equals, as a stable sort keeps them.
// The runs are merged a piece at a time, each piece cut at one element of
// either run so that everything in it goes before everything after it.
// False when the watch stopped the work.
bool merge_runs(const std::vector<keyed_element>& from, std::vector<keyed_element>& to, std::size_t first,
                std::size_t middle, std::size_t last, step_watch& watch)
{
    const auto at = [&from](std::size_t k) { return from.begin() + static_cast<std::ptrdiff_t>(k); };
    std::size_t i = first;
    std::size_t j = middle;
    auto out = to.begin() + static_cast<std::ptrdiff_t>(first);
    while (i < middle && j < last) {
        std::size_t i_end = std::min(i + sortRun, middle);
        std::size_t j_end = std::min(j + sortRun, last);
        const std::size_t j_cap = j_end;
        // Cut before from[i_end]: the right run's elements less than it.
        if (i_end < middle)
            j_end = static_cast<std::size_t>(std::lower_bound(at(j), at(j_end), from[i_end], by_key()) - from.begin());
        // Or, when all of the right piece goes before it, cut before
        // from[j_end]: the left run's elements not greater than it.
        if (j_end == j_cap && j_end < last)
            i_end = static_cast<std::size_t>(std::upper_bound(at(i), at(i_end), from[j_end], by_key()) - from.begin());
        out = std::merge(at(i), at(i_end), at(j), at(j_end), out, by_key());
        if (watch.step(static_cast<long>((i_end - i) + (j_end - j)) / 16))
            return false;
        i = i_end;
        j = j_end;
    }
    out = std::copy(at(i), at(middle), out);
    std::copy(at(j), at(last), out);
    return true;
}

// A stable sort by key in runs and merges, so that the watch is asked between
// them; the order is the one stable sorting gives. False when the watch
// stopped the work.
bool sort_keyed(std::vector<keyed_element>& keyed)
{
    step_watch watch;
    const std::size_t n = keyed.size();
    for (std::size_t first = 0; first < n; first += sortRun) {
        std::stable_sort(keyed.begin() + first, keyed.begin() + std::min(first + sortRun, n), by_key());
        if (watch.step(sortRun))
            return false;
    }
    if (n <= sortRun)
        return true;
    // The second buffer's pages are first touched here: ten million
    // elements are 400 MB, a few tenths of a second to clear at once.
    std::vector<keyed_element> other;
    other.reserve(n);
    while (other.size() < n) {
        other.resize(std::min(n, other.size() + 16 * sortRun));
        if (watch.step(sortRun))
            return false;
    }
    for (std::size_t width = sortRun; width < n; width *= 2) {
        for (std::size_t first = 0; first < n; first += 2 * width) {
            const std::size_t middle = std::min(first + width, n);
            const std::size_t last = std::min(first + 2 * width, n);
            if (!merge_runs(keyed, other, first, middle, last, watch))
                return false;
        }
        keyed.swap(other);
    }
    return true;
}

} // namespace

normed builtin_dot(const rows& a, const rows& b)
{
    if (a.size() != b.size())
        return normed(zelk::invalidType);
    step_watch watch;
    normed sum{floating(0.0)};
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (watch.step())
            return normed(zelk::cancelled);
        sum = zelk::value_add(sum, zelk::value_multiply(a[i], b[i]));
    }
    return sum;
}

rows builtin_cross(const rows& a, const rows& b)
{
    rows result;
    if (a.size() != 3 || b.size() != 3)
        return result;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t j = (k + 1) % 3;
        const std::size_t c = (k + 2) % 3;
        normed term = zelk::value_add(normed(floating(0.0)), zelk::value_multiply(a[j], b[c]));
        result.push_back(zelk::value_subtract(term, zelk::value_multiply(a[c], b[j])));
    }
    return result;
}

normed builtin_polar(const normed& v)
{
    if (v.is_text())
        return v;
    if (!is_pair(v))
        return normed(zelk::invalidType);
    const floating x = zelk::to_floating(v.elements()[0]);
    const floating y = zelk::to_floating(v.elements()[1]);
    const floating coordinates[2] = {x, y};
    const floating r = hypot(coordinates, 2);
    // atan2 keeps the quadrant: [-1, 0] is at half a turn, not at 0.
    return normed(rows{normed(r), normed(atan2(y, x))});
}

normed builtin_rectangular(const normed& v)
{
    if (v.is_text())
        return v;
    if (!is_pair(v))
        return normed(zelk::invalidType);
    const floating r = zelk::to_floating(v.elements()[0]);
    const floating theta = zelk::to_floating(v.elements()[1]);
    return normed(rows{normed(multiply(r, cos(theta))), normed(multiply(r, sin(theta)))});
}

normed builtin_sort(const normed& v)
{
    if (v.is_text())
        return v;
    if (!v.is_vector())
        return normed(zelk::invalidType);
    step_watch watch;
    std::vector<keyed_element> keyed;
    keyed.reserve(v.elements().size());
    for (const normed& e : v.elements()) {
        if (watch.step())
            return normed(zelk::cancelled);
        keyed.emplace_back(zelk::to_floating(e), &e);
    }
    if (!sort_keyed(keyed))
        return normed(zelk::cancelled);
    rows result;
    result.reserve(keyed.size());
    for (const auto& k : keyed) {
        if (watch.step())
            return normed(zelk::cancelled);
        result.push_back(*k.second);
    }
    return normed(std::move(result));
}

bool sorted_middle(const rows& v, const normed*& lower, const normed*& upper)
{
    // The order of the stable sort: by key, then by place.
    struct keyed_place {
        floating key;
        std::size_t place;
    };
    const std::size_t n = v.size();
    step_watch watch;
    std::vector<keyed_place> keyed;
    keyed.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (watch.step())
            return false;
        keyed.push_back({zelk::to_floating(v[i]), i});
    }
    // Selection leaves by an exception of its own when the watch stops it.
    struct stopped {};
    std::size_t comparisons = 0;
    const auto before = [&](const keyed_place& a, const keyed_place& b) {
        if (++comparisons % sortRun == 0 && watch.step(sortRun / 16))
            throw stopped();
        if (sorts_before(a.key, b.key))
            return true;
        if (sorts_before(b.key, a.key))
            return false;
        return a.place < b.place;
    };
    try {
        const auto middle = keyed.begin() + static_cast<std::ptrdiff_t>(n / 2);
        std::nth_element(keyed.begin(), middle, keyed.end(), before);
        upper = &v[middle->place];
        lower = n % 2 == 0 ? &v[std::max_element(keyed.begin(), middle, before)->place] : nullptr;
    } catch (const stopped&) {
        return false;
    }
    return true;
}

normed builtin_merge(const normed& a, const normed& b)
{
    if (a.is_text())
        return a;
    if (b.is_text())
        return b;
    if (!a.is_vector() || !b.is_vector())
        return normed(zelk::invalidType);
    // Copied a block at a time, the watch asked between blocks.
    step_watch watch;
    rows result;
    result.reserve(a.elements().size() + b.elements().size());
    for (const rows* part : {&a.elements(), &b.elements()})
        for (std::size_t first = 0; first < part->size(); first += sortRun) {
            const std::size_t last = std::min(first + sortRun, part->size());
            result.insert(result.end(), part->begin() + first, part->begin() + last);
            if (watch.step(last - first))
                return normed(zelk::cancelled);
        }
    return normed(std::move(result));
}

normed builtin_transpose(const normed& m)
{
    if (m.is_text())
        return m;
    if (!m.is_vector())
        return normed(zelk::invalidType);
    const rows& x = m.elements();
    if (x.empty())
        return normed(rows());
    if (!x.front().is_vector())
        return normed(zelk::invalidType);
    const std::size_t columns = x.front().elements().size();
    for (const normed& row : x)
        if (!row.is_vector() || row.elements().size() != columns)
            return normed(zelk::invalidType);
    step_watch watch;
    rows result;
    result.reserve(columns);
    for (std::size_t j = 0; j < columns; ++j) {
        rows column;
        column.reserve(x.size());
        for (std::size_t first = 0; first < x.size(); first += sortRun) {
            const std::size_t last = std::min(first + sortRun, x.size());
            for (std::size_t i = first; i < last; ++i)
                column.push_back(x[i].elements()[j]);
            if (watch.step(last - first))
                return normed(zelk::cancelled);
        }
        result.push_back(normed(std::move(column)));
    }
    return normed(std::move(result));
}

normed builtin_length(const normed& v)
{
    if (v.is_text())
        return v;
    if (!v.is_vector() || v.elements().empty())
        return normed(zelk::invalidType);
    return normed(floating(static_cast<double>(v.elements().size())));
}

normed builtin_part(const normed& n, const normed& v)
{
    if (n.is_text())
        return n;
    if (v.is_text())
        return v;
    if (!n.is_real() || !v.is_vector())
        return normed(zelk::invalidType);
    const floating& index = n.real();
    if (!is_integral(index))
        return normed(zelk::invalidType);
    const double i = index.x0;
    if (i < 0.0 || !(i < static_cast<double>(v.elements().size())))
        return normed(zelk::outOfRange);
    return v.elements()[static_cast<std::size_t>(i)];
}
