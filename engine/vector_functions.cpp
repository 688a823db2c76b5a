// Vector and matrix built-ins: dot and cross products, polar and rectangular
// coordinates, sorting, concatenation, transposition, length and element
// selection. An argument that is an error text is handed back unchanged, so
// the first error of a calculation is the one the user sees.
#include <algorithm>

#include "engine/arithmetic.h"
#include "engine/callbacks.h"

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

} // namespace

normed builtin_dot(const rows& a, const rows& b)
{
    if (a.size() != b.size())
        return normed(zelk::invalidType);
    normed sum{floating(0.0)};
    for (std::size_t i = 0; i < a.size(); ++i)
        sum = zelk::value_add(sum, zelk::value_multiply(a[i], b[i]));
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
    const floating r = sqrt(add(multiply(x, x), multiply(y, y)));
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
    std::vector<std::pair<floating, const normed*>> keyed;
    keyed.reserve(v.elements().size());
    for (const normed& e : v.elements())
        keyed.emplace_back(zelk::to_floating(e), &e);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return sorts_before(a.first, b.first); });
    rows result;
    result.reserve(keyed.size());
    for (const auto& k : keyed)
        result.push_back(*k.second);
    return normed(std::move(result));
}

normed builtin_merge(const normed& a, const normed& b)
{
    if (a.is_text())
        return a;
    if (b.is_text())
        return b;
    if (!a.is_vector() || !b.is_vector())
        return normed(zelk::invalidType);
    rows result = a.elements();
    result.insert(result.end(), b.elements().begin(), b.elements().end());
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
    rows result;
    result.reserve(columns);
    for (std::size_t j = 0; j < columns; ++j) {
        rows column;
        column.reserve(x.size());
        for (const normed& row : x)
            column.push_back(row.elements()[j]);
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
