// Token codes shared by the scanner and both grammars.
//
// Codes 1 to 127 are single characters; a code of 0 or below ends the input
// for the parsers. The grammars declare the same numbers for their named
// tokens, so the one scanner serves both.
#pragma once

namespace token {
enum code : int {
    END = 258,
    PI = 259,
    ECONST = 260,
    DEGREE = 261,
    RESULT = 262,
    IF = 263,        // reserved: no input produces it
    ELSE = 264,      // reserved
    FOR = 265,       // reserved
    WHILE = 266,     // reserved
    VOIDSTMT = 267,  // reserved
    LETTER = 268,
    NAMEDINT = 269,  // reserved
    INTBASE = 270,
    FLOAT = 271,
    INTDEC = 272,
    FN0 = 273,
    FN1 = 274,
    VFN1 = 275,
    NOT = 276,
    FN2 = 277,
    DOT = 278,
    VFN2 = 279,
    CROSS = 280,
    SHIFT = 281,
    CMP = 282,
    INCDEC = 283,
    AND = 284,
    XOR = 285,
    OR = 286,
    MOD = 287,
    TODEG = 288,
    CROSSOP = 289,
    DOTOP = 290,
    ROOT = 291,
};
}  // namespace token
