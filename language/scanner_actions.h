// Helpers for the actions of the generated scanner (scanner.l); included by
// that file only.
#pragma once

#include "engine/callbacks.h"

// A keyword or operator token carries its function in yylval.
#define CALLBACK(kind, function) (yylval.callback.kind = &(function))

// A byte that no rule names is its own token code, read as a signed 8-bit
// value whatever the signedness of char, so that bytes from 0x80 up come
// out as -128 to -1: the end of the input for the parsers.
inline int signed_byte(char byte)
{
    const int value = static_cast<unsigned char>(byte);
    return value < 0x80 ? value : value - 0x100;
}
