// Test helper: long inputs built from a repeated piece («(» 100000 times).
#pragma once

#include <cstddef>
#include <string>

inline std::string repeat(const std::string &piece, int times)
{
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}
