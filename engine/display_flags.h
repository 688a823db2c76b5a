// The display flag word: which layout the value printers use for a number.
//
// The word travels with the printer's output stream, but it is never kept in
// the stream's own format flags: the standard library gives those bits other
// meanings (0x40 is octal, 0x1000 is skipws), so a number would come out in
// octal or exponent form. It lives in a slot of the stream's extensible
// storage instead (setDisplayFlags / displayFlagsOf); the precision travels as
// the stream's ordinary precision.
#pragma once

#include <cstdint>
#include <ios>

class displayFlags {
public:
    // Bit values. showpoint, exponent, magnitude and imperial are read by the
    // `floating` printer; the others by the controller's own printer.
    enum : std::uint32_t {
        showpoint = 0x10,    // digits from the precision, point after the units
        trim = 0x40,         // fewer digits for vectors and fractions
        binary = 0x80,
        sexagesimal = 0x100, // degrees, minutes and seconds
        octal = 0x400,
        hexadecimal = 0x800,
        exponent = 0x1000,   // always the exponent form
        magnitude = 0x4000,  // digits grouped by three
        imperial = 0x8000    // with magnitude: "1,234.5"; without: "1 234,5"
    };

    constexpr displayFlags() : bits_(0) {}
    constexpr explicit displayFlags(std::uint32_t bits) : bits_(bits) {}

    constexpr std::uint32_t bits() const { return bits_; }
    constexpr bool has(std::uint32_t flag) const { return (bits_ & flag) == flag; }

    constexpr displayFlags with(std::uint32_t flag) const { return displayFlags(bits_ | flag); }
    constexpr displayFlags without(std::uint32_t flag) const { return displayFlags(bits_ & ~flag); }
    displayFlags& set(std::uint32_t flag) { bits_ |= flag; return *this; }
    displayFlags& clear(std::uint32_t flag) { bits_ &= ~flag; return *this; }

    friend constexpr bool operator==(displayFlags a, displayFlags b) { return a.bits_ == b.bits_; }
    friend constexpr bool operator!=(displayFlags a, displayFlags b) { return a.bits_ != b.bits_; }

private:
    std::uint32_t bits_;
};

namespace display_flags_detail {
// One slot of every stream's extensible storage, the same for the whole
// program.
inline int streamSlot()
{
    static const int slot = std::ios_base::xalloc();
    return slot;
}
}

// The display flags a stream carries; a stream that was never given any
// carries none (all bits clear).
inline displayFlags displayFlagsOf(std::ios_base& stream)
{
    return displayFlags(static_cast<std::uint32_t>(stream.iword(display_flags_detail::streamSlot())));
}

inline void setDisplayFlags(std::ios_base& stream, displayFlags flags)
{
    stream.iword(display_flags_detail::streamSlot()) = static_cast<long>(flags.bits());
}
