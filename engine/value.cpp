// The in-place value holder, the error texts and the conversions of any value
// to a real or an integer.
#include "engine/value.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>

#include "engine/exact_integer.h"

namespace zelk {

const std::string invalidType = "Invalid Type";
const std::string outOfRange = "Out of Range";
const std::string internalFault = "Internal Fault";
const std::string recursiveExpression = "Recursive Expression";
const std::string cancelled = "Cancelled";
const std::string tooManySteps = "Too Many Steps";

namespace {

using text_holder = type_t<std::string>;
using integer_holder = type_t<long long>;
using fraction_holder = type_t<fraction>;
using real_holder = type_t<floating>;
using vector_holder = type_t<vector<normed>>;

// The thread's releaseTurn, not called again from inside itself.
void guarded_turn()
{
    if (void (*turn)() = releaseTurn) {
        releaseTurn = nullptr;
        try {
            turn();
        } catch (...) {
        }
        releaseTurn = turn;
    }
}

} // namespace

thread_local void (*releaseTurn)() = nullptr;

// Only whole pages past the elements left are given back, none of them read
// again; the allocator's own words lie before the first element and past the
// storage's end.
void release_in_pieces(vector<normed>& elements, void (*turn)()) noexcept
{
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t storageEnd = reinterpret_cast<std::uintptr_t>(elements.data() + elements.capacity());
    std::uintptr_t releasedFrom = storageEnd & ~(page - 1);
    while (!elements.empty()) {
        elements.resize(elements.size() > releaseBlock ? elements.size() - releaseBlock : 0);
        const std::uintptr_t unused =
            (reinterpret_cast<std::uintptr_t>(elements.data() + elements.size()) + page - 1) & ~(page - 1);
        if (unused < releasedFrom) {
            madvise(reinterpret_cast<void*>(unused), releasedFrom - unused, MADV_DONTNEED);
            releasedFrom = unused;
        }
        // The value goes whole whatever the turn meets.
        try {
            turn();
        } catch (...) {
        }
    }
}

normed::normed(const std::string& text) : kind_(kind::text)
{
    new (raw()) text_holder(text);
}

normed::normed(std::string&& text) noexcept : kind_(kind::text)
{
    new (raw()) text_holder(std::move(text));
}

normed::normed(const zelk::vector<normed>& elements) : kind_(kind::vector)
{
    new (raw()) vector_holder(elements);
}

normed::normed(zelk::vector<normed>&& elements) noexcept : kind_(kind::vector)
{
    new (raw()) vector_holder(std::move(elements));
}

normed::normed(const type& value) : kind_(kind::integer)
{
    new (raw()) integer_holder(0LL);
    *this = value;
}

normed& normed::operator=(const type& value)
{
    normed copy;
    if (is<std::string>(value)) {
        copy = normed(payload_of<std::string>(value));
    } else if (is<long long>(value)) {
        copy = normed(payload_of<long long>(value));
    } else if (is<zelk::fraction>(value)) {
        copy = normed(payload_of<zelk::fraction>(value));
    } else if (is<floating>(value)) {
        copy = normed(payload_of<floating>(value));
    } else if (is<zelk::vector<normed>>(value)) {
        copy = normed(payload_of<zelk::vector<normed>>(value));
    } else {
        copy = normed(internalFault);
    }
    return *this = std::move(copy);
}

namespace {

// Free fraction holders' memory, linked through their first word. A thread
// keeps a few, so that a step of fraction arithmetic seldom reaches the
// allocator; the rest go back to it, and all of them when the thread ends.
// A fraction released after that (a static value destroyed at the end of
// the program) finds the store full and goes straight back too.
struct free_boxes {
    void* first = nullptr;
    int count = 0;

    ~free_boxes();
};

thread_local free_boxes spare_boxes;
constexpr int kept_boxes = 64;

free_boxes::~free_boxes()
{
    while (first) {
        void* next = *static_cast<void**>(first);
        ::operator delete(first);
        first = next;
    }
    count = kept_boxes;
}

} // namespace

fraction_holder* normed::new_box(const zelk::fraction& value)
{
    free_boxes& spare = spare_boxes;
    void* memory;
    if (spare.first) {
        memory = spare.first;
        spare.first = *static_cast<void**>(memory);
        --spare.count;
    } else {
        memory = ::operator new(sizeof(fraction_holder));
    }
    return new (memory) fraction_holder(value);
}

void normed::delete_box(const fraction_holder* box) noexcept
{
    fraction_holder* holder = const_cast<fraction_holder*>(box);
    holder->~fraction_holder();
    free_boxes& spare = spare_boxes;
    if (spare.count >= kept_boxes) {
        ::operator delete(holder);
        return;
    }
    *reinterpret_cast<void**>(holder) = spare.first;
    spare.first = holder;
    ++spare.count;
}

void normed::copy_resources(const normed& other)
{
    switch (other.kind_) {
    case kind::text:
        new (raw()) text_holder(other.text());
        break;
    case kind::fraction:
        new (raw()) fraction_box(new_box(other.fraction()));
        break;
    default:
        new (raw()) vector_holder(other.elements());
        break;
    }
}

void normed::move_resources(normed&& other) noexcept
{
    if (other.kind_ == kind::text)
        new (raw()) text_holder(std::move(static_cast<text_holder&>(const_cast<type&>(other.held())).payload));
    else
        new (raw()) vector_holder(std::move(other.elements()));
}

void normed::destroy_resources() noexcept
{
    switch (kind_) {
    case kind::text:
        static_cast<text_holder*>(reinterpret_cast<type*>(raw()))->~text_holder();
        break;
    case kind::fraction:
        delete_box(boxed());
        break;
    default:
        if (releaseTurn && elements().size() > 2 * releaseBlock)
            release_in_pieces(elements(), guarded_turn);
        static_cast<vector_holder*>(reinterpret_cast<type*>(raw()))->~vector_holder();
        break;
    }
}

const zelk::vector<normed>& normed::elements() const
{
    return static_cast<const vector_holder&>(held()).payload;
}

zelk::vector<normed>& normed::elements()
{
    return static_cast<vector_holder&>(const_cast<type&>(held())).payload;
}

static_assert(sizeof(real_holder) <= 48, "normed storage too small for a real");
static_assert(sizeof(integer_holder) <= 48, "normed storage too small for an integer");
static_assert(sizeof(vector_holder) <= 48, "normed storage too small for a vector");
static_assert(sizeof(text_holder) <= 48, "normed storage too small for a text");
static_assert(sizeof(normed) <= 56, "a vector element should stay small");
static_assert(2 * sizeof(normed) == pair_blocks::block_size, "a pair of values fills one block");

bool is_matrix(const normed& value)
{
    return value.is_vector() && !value.elements().empty() && value.elements().front().is_vector();
}

floating integer_to_floating(long long value)
{
    // The nearest double, then the exact remainder, which is an integer of at
    // most 11 bits and so also a double.
    const double high = static_cast<double>(value);
    const __int128 rest = static_cast<__int128>(value) - static_cast<__int128>(high);
    return floating(high, static_cast<double>(rest), 0.0, 0.0);
}

floating to_floating(const normed& value)
{
    switch (value.which()) {
    case normed::kind::integer:
        return integer_to_floating(value.integer());
    case normed::kind::fraction:
        return value.fraction().to_floating();
    case normed::kind::real:
        return value.real();
    case normed::kind::text:
    case normed::kind::vector:
        break;
    }
    return floatingNaN;
}

fraction to_fraction(const normed& value)
{
    if (value.is_fraction())
        return value.fraction();
    if (value.is_integer())
        return fraction(integer_to_floating(value.integer()), floating(1.0));
    return fraction(value.real(), floating(1.0));
}

floating to_floating(const type& value)
{
    if (is<std::string>(value) || is<vector<normed>>(value))
        return floatingNaN;
    if (is<long long>(value))
        return integer_to_floating(payload_of<long long>(value));
    if (is<fraction>(value))
        return payload_of<fraction>(value).to_floating();
    if (is<floating>(value))
        return payload_of<floating>(value);
    return floating();
}

long long truncate_to_integer(double value)
{
    // -2^63 is exact; 2^63 is the first value that does not fit.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return smallestInteger;
    return static_cast<long long>(value);
}

namespace {

// The whole part, toward zero, of x, when it lies below 2^64 in magnitude.
// The parts of a real do not overlap: after the first part with a fraction
// the others together are smaller than that part's last place, so that the
// fraction's sign is the sign of all that lies beyond the whole parts.
bool whole_part(const floating& x, __int128& out)
{
    if (!(std::fabs(x.x0) < 0x1p64))
        return false;
    __int128 whole = 0;
    for (const double part : {x.x0, x.x1, x.x2, x.x3}) {
        const double t = std::trunc(part);
        whole += static_cast<__int128>(t);
        if (t != part) {
            // whole + (a rest of the sign of part - t, below 1 in magnitude).
            if (whole > 0 && part < t)
                --whole;
            else if (whole < 0 && part > t)
                ++whole;
            break;
        }
    }
    out = whole;
    return true;
}

bool fits_64_bits(__int128 v, long long& out)
{
    if (v < -(static_cast<__int128>(1) << 63) || v >= (static_cast<__int128>(1) << 63))
        return false;
    out = static_cast<long long>(v);
    return true;
}

bool real_operand(const floating& x, long long& out)
{
    __int128 whole;
    return whole_part(x, whole) && fits_64_bits(whole, out);
}

} // namespace

bool integer_operand(const normed& value, long long& out)
{
    switch (value.which()) {
    case normed::kind::integer:
        out = value.integer();
        return true;
    case normed::kind::fraction: {
        const fraction& f = value.fraction();
        exact_integer n;
        exact_integer d;
        if (!exact_integer::from_floating(f.numerator, n) || !exact_integer::from_floating(f.denominator, d))
            return real_operand(f.to_floating(), out);
        if (d.is_zero())
            return false;
        // The quotient toward zero is the quotient of the magnitudes.
        const bool negative = n.is_negative() != d.is_negative();
        const exact_integer q = floor_quotient(n.is_negative() ? -n : n, d.is_negative() ? -d : d);
        if (q.bit_length() > 64)
            return false;
        return real_operand((negative ? -q : q).to_floating(), out);
    }
    case normed::kind::real:
        return real_operand(value.real(), out);
    default:
        return false;
    }
}

} // namespace zelk
