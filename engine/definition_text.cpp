/*
 * Keeps a definition's text either in bytes_ or as the wide string wide_, and widens bytes_ only
 * on demand. str() builds a copy, edit() turns the object into its wide form for good, and the
 * equality operators compare character by character without widening either side.
 */
#include "engine/definition_text.h"

#include <string_view>

namespace zelk {

std::u16string definition_text::str() const
{
    if (!bytes_)
        return wide_;
    std::u16string text;
    text.reserve(bytes_->size());
    for_each([&text](char16_t c) { text.push_back(c); });
    return text;
}

std::u16string& definition_text::edit()
{
    if (bytes_) {
        // str() reads bytes_, so the widened copy must be taken before bytes_ is reset; after
        // this, edits to wide_ are the only text.
        wide_ = str();
        bytes_.reset();
    }
    return wide_;
}

namespace {

// Equal lengths and equal characters, neither text widened.
template <class B>
bool same(const definition_text& a, const B& b, std::size_t size)
{
    if (a.size() != size)
        return false;
    for (std::size_t i = 0; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

bool operator==(const definition_text& a, const definition_text& b)
{
    // Comparing against b.size() means texts of different lengths are unequal before any character
    // is read.
    return same(a, b, b.size());
}

bool operator==(const definition_text& a, const std::u16string& b)
{
    return same(a, b, b.size());
}

bool operator==(const definition_text& a, const char16_t* b)
{
    return same(a, b, std::u16string_view(b).size());
}

} // namespace zelk
