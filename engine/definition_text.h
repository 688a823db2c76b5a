// A variable's definition text: UTF-16, as the user wrote it, or one byte a
// character (each byte the character of its code, as in Latin-1) for the
// literal of an import's numbers. The bytes are shared, not copied, by the
// number list that reads its numbers from them, the assignment that records
// them and the variable: ten million numbers would otherwise be held three
// times over, twice at two bytes a character.
//
// It stands where a std::u16string stood and reads like one: it converts to
// one (the whole text widened, for showing it), compares with one, and is
// made from one without a cast.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

namespace zelk {

class definition_text {
public:
    definition_text() = default;
    definition_text(std::u16string text) : wide_(std::move(text)) {}
    definition_text(const char16_t* text) : wide_(text) {}
    explicit definition_text(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}

    std::size_t size() const { return bytes_ ? bytes_->size() : wide_.size(); }
    bool empty() const { return size() == 0; }
    char16_t operator[](std::size_t i) const
    {
        return bytes_ ? static_cast<char16_t>(static_cast<unsigned char>((*bytes_)[i])) : wide_[i];
    }

    // The whole text in UTF-16.
    std::u16string str() const;
    operator std::u16string() const { return str(); }

    // The text to change in place; a text of bytes becomes UTF-16 first.
    std::u16string& edit();

    // Each character in turn, without the whole text widened.
    template <class F>
    void for_each(F f) const
    {
        if (bytes_) {
            for (const char c : *bytes_)
                f(static_cast<char16_t>(static_cast<unsigned char>(c)));
        } else {
            for (const char16_t c : wide_)
                f(c);
        }
    }

private:
    std::u16string wide_;
    std::shared_ptr<const std::string> bytes_;  // when set, the text
};

bool operator==(const definition_text& a, const definition_text& b);
bool operator==(const definition_text& a, const std::u16string& b);
bool operator==(const definition_text& a, const char16_t* b);
inline bool operator==(const std::u16string& a, const definition_text& b) { return b == a; }
inline bool operator==(const char16_t* a, const definition_text& b) { return b == a; }
inline bool operator!=(const definition_text& a, const definition_text& b) { return !(a == b); }
inline bool operator!=(const definition_text& a, const std::u16string& b) { return !(a == b); }
inline bool operator!=(const definition_text& a, const char16_t* b) { return !(a == b); }
inline bool operator!=(const std::u16string& a, const definition_text& b) { return !(b == a); }
inline bool operator!=(const char16_t* a, const definition_text& b) { return !(b == a); }

} // namespace zelk
