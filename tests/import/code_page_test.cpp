// The code page tables against the C library's own converter (iconv), byte
// for byte: a defined byte must give the same character, a byte iconv
// refuses must be undefined in the table.
#include "import/code_page.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdint>
#include <set>

namespace {

// The character iconv gives for one byte, 0 when it refuses the byte, -1
// when it does not know the code page.
long iconv_character(const char* name, unsigned char byte) {
    iconv_t cd = iconv_open("UTF-32LE", name);
    if (cd == iconv_t(-1))
        return -1;
    char in[1] = {char(byte)};
    unsigned char out[16] = {};
    char* in_p = in;
    char* out_p = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = sizeof out;
    long result = 0;
    if (iconv(cd, &in_p, &in_left, &out_p, &out_left) != std::size_t(-1) &&
        iconv(cd, nullptr, nullptr, &out_p, &out_left) != std::size_t(-1) && sizeof out - out_left == 4)
        result = long(out[0] | (out[1] << 8) | (out[2] << 16) | (std::uint32_t(out[3]) << 24));
    iconv_close(cd);
    return result;
}

TEST(CodePages, AgreeWithIconv) {
    const struct {
        unsigned code_page;
        const char* iconv_name;
        std::set<unsigned> differences;  // bytes where the published mappings differ
    } pages[] = {
        {437, "IBM437", {}},   {850, "IBM850", {}},   {852, "IBM852", {}},   {866, "IBM866", {}},
        {874, "CP874", {}},    {1250, "CP1250", {}},  {1251, "CP1251", {}},  {1252, "CP1252", {}},
        {1253, "CP1253", {}},  {1254, "CP1254", {}},  {1255, "CP1255", {}},  {1256, "CP1256", {}},
        {1257, "CP1257", {}},  {1258, "CP1258", {}},
        // Apple maps 0xC6 to the increment sign and 0xF0 to its logo in the
        // private use area; glibc to the capital delta and another private
        // character.
        {10000, "MACINTOSH", {0xC6, 0xF0}},
    };
    int compared = 0;
    for (const auto& page : pages) {
        const char16_t* table = xls::code_page_high_half(page.code_page);
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
            const long expected = iconv_character(page.iconv_name, static_cast<unsigned char>(byte));
            if (expected < 0)
                break;  // this C library does not know the code page
            if (page.differences.count(byte))
                continue;
            EXPECT_EQ(long(table[byte - 0x80]), expected) << page.code_page << " byte " << std::hex << byte;
            ++compared;
        }
    }
    if (compared == 0)
        GTEST_SKIP() << "iconv knows none of the code pages";
}

TEST(CodePages, AliasesLatin1AndUnknownPages) {
    EXPECT_EQ(xls::code_page_high_half(367), xls::code_page_high_half(1252));
    EXPECT_EQ(xls::code_page_high_half(32769), xls::code_page_high_half(1252));
    EXPECT_EQ(xls::code_page_high_half(32768), xls::code_page_high_half(10000));
    EXPECT_EQ(xls::code_page_high_half(10000)[0xDB - 0x80], u'\u20ac');
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        EXPECT_EQ(unsigned(xls::latin1_high_half()[byte - 0x80]), byte);
        for (unsigned unknown : {0u, 932u, 936u, 1200u, 65001u})
            EXPECT_EQ(xls::code_page_high_half(unknown)[byte - 0x80], 0) << unknown;
    }
}

}  // namespace
