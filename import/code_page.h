// The characters that the bytes of 8-bit workbook texts stand for.
//
// BIFF8 stores a text whose characters all lie below U+0100 as one byte per
// character (Latin-1); older workbooks store their texts in the code page
// that their CODEPAGE record names. Bytes below 0x80 are ASCII in every page
// this reads; in the double-byte pages (932, 936, 949, 950 and Johab, 1361)
// a lead byte and the byte after it make one character.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace xls {

class CodePage {
public:
    // Appends the characters of bytes [0, length) in UTF-8. A byte, or a
    // lead byte and the byte after it, that the page leaves undefined
    // becomes U+FFFD; a lead byte that does not make a character with the
    // next byte is undefined alone, and the next byte begins anew.
    void append_utf8(std::string& out, const char* bytes, std::size_t length) const;

    // The character of each byte standing alone (U+FFFD: undefined).
    char16_t single[256] = {};
    // Double-byte pages: the character of each lead byte 0x80 to 0xFF and
    // the byte after it, at (lead - 0x80) * 256 + trail (U+FFFD: none);
    // empty for a single-byte page.
    std::vector<char16_t> pairs;
};

// Latin-1: each byte is the character of the same number.
const CodePage& latin1_code_page();

// The page of a CODEPAGE value. The single-byte Windows code pages 874 and
// 1250 to 1258, the DOS code pages 437, 850, 852 and 866, Macintosh Roman
// (10000, or 32768 in old workbooks), and the double-byte pages 932
// (Japanese), 936 (Simplified Chinese), 949 (Korean), 950 (Traditional
// Chinese) and 1361 (Korean Johab) are known; 367 (ASCII) and 32769 read as
// 1252. Any other code page leaves every byte above 0x7F undefined. Pages
// are made on first use and shared by every conversion.
const CodePage& code_page(unsigned number);

}  // namespace xls
