// The 64-bit integer operators. Shifts and negation work on the unsigned
// word, so no count or value can overflow a signed integer.
#include <cstdint>

#include "engine/callbacks.h"

namespace {

std::uint64_t word(long long a)
{
    return static_cast<std::uint64_t>(a);
}

long long from_word(std::uint64_t w)
{
    return static_cast<long long>(w);
}

} // namespace

long long builtin_not(const long long& a) { return from_word(~word(a)); }
long long builtin_and(const long long& a, const long long& b) { return from_word(word(a) & word(b)); }
long long builtin_or(const long long& a, const long long& b) { return from_word(word(a) | word(b)); }
long long builtin_xor(const long long& a, const long long& b) { return from_word(word(a) ^ word(b)); }
long long builtin_xnor(const long long& a, const long long& b) { return from_word(~(word(a) ^ word(b))); }

long long builtin_mod(const long long& a, const long long& b)
{
    // The remainder of x / -1 is always 0, and testing -1 first keeps the
    // smallest integer out of the trapping division.
    if (b == 0 || b == -1)
        return 0;
    return a % b;
}

long long builtin_shift_left(const long long& a, const long long& b)
{
    const unsigned n = static_cast<unsigned>(word(b) & 0xFF);
    return n >= 64 ? 0 : from_word(word(a) << n);
}

long long builtin_shift_right(const long long& a, const long long& b)
{
    const unsigned n = static_cast<unsigned>(word(b) & 0xFF);
    const bool negative = a < 0;
    if (n >= 64)
        return negative ? -1 : 0;
    // Arithmetic shift spelled out: shift the word, then fill the vacated
    // high bits with the sign.
    std::uint64_t w = word(a) >> n;
    if (negative && n > 0)
        w |= ~(~std::uint64_t(0) >> n);
    return from_word(w);
}
