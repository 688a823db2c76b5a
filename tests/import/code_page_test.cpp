// The code pages against references, byte for byte: the single-byte tables
// against the C library's converter (iconv), the double-byte pages against
// texts that Python's codecs decode, and, where python3 is installed, every
// byte and byte pair of each double-byte page against Python's codec.
#include "import/code_page.h"

#include "import/cell_format.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string decoded(unsigned code_page, const std::string& bytes) {
    std::string out;
    xls::code_page(code_page).append_utf8(out, bytes.data(), bytes.size());
    return out;
}

std::string utf8_of(const std::vector<char32_t>& characters) {
    std::string out;
    for (char32_t c : characters)
        xls::write_utf8_char(out, c);
    return out;
}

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

TEST(CodePages, SingleBytePagesAgreeWithIconv) {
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
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
            const long expected = iconv_character(page.iconv_name, static_cast<unsigned char>(byte));
            if (expected < 0)
                break;  // this C library does not know the code page
            if (page.differences.count(byte))
                continue;
            EXPECT_EQ(decoded(page.code_page, std::string(1, char(byte))),
                      utf8_of({expected != 0 ? char32_t(expected) : U'\ufffd'}))
                << page.code_page << " byte " << std::hex << byte;
            ++compared;
        }
    }
    if (compared == 0)
        GTEST_SKIP() << "iconv knows none of the code pages";
}

TEST(CodePages, AliasesLatin1AndUnknownPages) {
    EXPECT_EQ(&xls::code_page(367), &xls::code_page(1252));
    EXPECT_EQ(&xls::code_page(32769), &xls::code_page(1252));
    EXPECT_EQ(&xls::code_page(32768), &xls::code_page(10000));
    EXPECT_EQ(decoded(10000, "\xDB"), "\u20ac");
    std::string ascii;
    for (unsigned byte = 0; byte < 0x80; ++byte)
        ascii += char(byte);
    for (unsigned page : {437u, 1252u, 10000u, 932u, 936u, 949u, 950u, 1361u, 0u, 1200u})
        EXPECT_EQ(decoded(page, ascii), ascii) << page;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        std::string latin1;
        xls::latin1_code_page().append_utf8(latin1, std::string(1, char(byte)).data(), 1);
        EXPECT_EQ(latin1, utf8_of({char32_t(byte)}));
        for (unsigned unknown : {0u, 1200u, 65001u})
            EXPECT_EQ(decoded(unknown, std::string(1, char(byte))), "\ufffd") << unknown;
    }
}

// Texts of the double-byte pages, their bytes as Python's codecs (cp932,
// gbk, cp949, cp950, johab) encode and decode them. Lengths count bytes: a
// lead byte takes the byte after it, even one that is ASCII elsewhere (the
// 0x5C, a backslash alone, in 表 and 許).
TEST(CodePages, DoubleBytePagesDecodeTheirTexts) {
    const struct {
        unsigned code_page;
        std::string bytes;
        const char* text;
    } cases[] = {
        {932, "\x8A\xBF\x8E\x9A\x96\xBC\x82\xCC\x83\x65\x83\x58\x83\x67", "漢字名のテスト"},
        {932, "\x95\x5C\x8E\xA6\x81\x45\x83\x5C\x83\x74\x83\x67", "表示・ソフト"},
        {932, "\xB6\xC0\xB6\xC5\x87\x40\x87\x5D", "ｶﾀｶﾅ①Ⅹ"},
        {932, "\xED\x40\xED\x41", "纊褜"},
        {932, "A\x82", "A\ufffd"},       // a lead byte at the end
        {932, "\x82 B", "\ufffd B"},     // a lead byte before a byte it does not pair with
        {936, "\xBA\xBA\xD7\xD6\xB2\xE2\xCA\xD4", "汉字测试"},
        {936, "\xCA\xFD\xBE\xDD\xA3\xAC\xB1\xED\xB8\xF1", "数据，表格"},
        {936, "\xB0\x7F", "\ufffd\x7f"},
        {949, "\xC7\xD1\xB1\xB9\xBE\xEE\x20\xBD\xC3\xC7\xE8", "한국어 시험"},
        {949, "\x8C\x63\xB9\xE6\xB0\xA2\xC7\xCF", "똠방각하"},
        {950, "\xA4\xA4\xA4\xE5\xB4\xFA\xB8\xD5", "中文測試"},
        {950, "\xB3\x5C\xA5\x5C\xBB\x5C", "許功蓋"},
        {950, "\xA4", "\ufffd"},
        {1361, "\xD0\x65\x8B\x69\x20\xB9\xA1\xD0\x73\xD1\x77", "한글 조합형"},
        {1361, "\x88\x41\x84\x61\xD9\x68\xF7\xD3\xF1\xAE", "ㄱㅏ※漢字"},
        {1361, "\x84\x41", "\u3000"},
        {1361, "\xD8\x31", "\ufffd" "1"},  // a user-defined character
        {1361, "\x88\x42", "\ufffd" "B"},  // an initial and a final without a vowel
    };
    for (const auto& c : cases)
        EXPECT_EQ(decoded(c.code_page, c.bytes), c.text) << c.code_page << " " << c.text;
}

// Every byte above 0x7F alone and every pair of a byte above 0x7F and any
// byte, against Python's codec of the page. Windows, and so Qt's tables,
// maps the pages' user-defined areas and a few bytes no character uses to
// the private use area or to C1 controls (and 0x80 of page 936 to the euro
// sign), where Python has U+FFFD, and Python maps a few of cp932's bytes to
// such characters where Qt has U+FFFD, and lead bytes C6 to C8 of cp950 to
// kana that Windows keeps for the user; those are the only differences
// allowed.
bool windows_private(const std::string& utf8) {
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F)
            return true;  // U+0080 to U+009F
        if (c == 0xEE || (c == 0xEF && static_cast<unsigned char>(utf8[i + 1]) <= 0xA3))
            return true;  // U+E000 to U+F8FF
    }
    return false;
}

TEST(CodePages, DoubleBytePagesAgreeWithPython) {
    const std::string script_path = ::testing::TempDir() + "code_pages.py";
    std::ofstream(script_path) << R"(import sys
for name in sys.argv[1:]:
    for lead in range(0x80, 0x100):
        for trail in [None] + list(range(0x100)):
            b = bytes([lead]) if trail is None else bytes([lead, trail])
            print(' '.join('%x' % ord(c) for c in b.decode(name, 'replace')))
)";
    const struct {
        unsigned code_page;
        const char* python_name;
    } pages[] = {{932, "cp932"}, {936, "gbk"}, {949, "cp949"}, {950, "cp950"}, {1361, "johab"}};
    std::string command = "python3 '" + script_path + "'";
    for (const auto& page : pages)
        command += std::string(" ") + page.python_name;
    command += " 2>/dev/null";
    std::FILE* python = ::popen(command.c_str(), "r");
    if (!python)
        GTEST_SKIP() << "python3 cannot be run";
    std::string output;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, python)) > 0)
        output.append(buffer, got);
    const int status = ::pclose(python);
    std::remove(script_path.c_str());
    if (status != 0 || output.empty())
        GTEST_SKIP() << "python3 or its codecs are not installed";

    std::istringstream lines(output);
    for (const auto& page : pages) {
        int compared = 0, allowed = 0, differences = 0, reported = 0;
        for (unsigned lead = 0x80; lead < 0x100; ++lead) {
            for (int trail = -1; trail < 0x100; ++trail) {
                std::string line;
                ASSERT_TRUE(std::getline(lines, line)) << page.code_page;
                std::vector<char32_t> characters;
                std::istringstream hex(line);
                unsigned long c;
                while (hex >> std::hex >> c)
                    characters.push_back(char32_t(c));
                std::string bytes(1, char(lead));
                if (trail >= 0)
                    bytes += char(trail);
                const std::string ours = decoded(page.code_page, bytes);
                const std::string theirs = utf8_of(characters);
                ++compared;
                if (ours == theirs)
                    continue;
                if (windows_private(ours) || windows_private(theirs) ||
                    (page.code_page == 936 && bytes.find('\x80') != std::string::npos)) {
                    ++allowed;
                    continue;
                }
                ++differences;
                if (reported++ < 5)
                    ADD_FAILURE() << page.code_page << std::hex << " lead " << lead << " trail " << trail
                                  << ": " << ours << " against Python's " << theirs;
            }
        }
        EXPECT_EQ(differences, 0) << page.code_page << " of " << compared;
        std::printf("code page %u: %d byte sequences, %d differ by Windows' private characters\n", page.code_page,
                    compared, allowed);
    }
}

}  // namespace
