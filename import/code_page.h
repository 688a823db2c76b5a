// The characters that the bytes of 8-bit workbook texts stand for.
//
// BIFF8 stores a text whose characters all lie below U+0100 as one byte per
// character (Latin-1); older workbooks store their texts in the code page
// that their CODEPAGE record names. Either way the bytes below 0x80 are
// ASCII, and a table of the upper half gives the rest.
#pragma once

namespace xls {

// The characters of the bytes 0x80 to 0xFF in order; 0 marks a byte that
// the code page leaves undefined.
using HighHalf = const char16_t*;

// Latin-1: each byte is the character of the same number.
HighHalf latin1_high_half();

// The table of a CODEPAGE value. The single-byte Windows code pages 874 and
// 1250 to 1258, the DOS code pages 437, 850, 852 and 866 and Macintosh Roman
// (10000, or 32768 in old workbooks) are known; 367 (ASCII) and 32769 read
// as 1252. Any other code page, the double-byte ones among them, gives a
// table with every byte undefined.
HighHalf code_page_high_half(unsigned code_page);

}  // namespace xls
