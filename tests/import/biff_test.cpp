// BIFF record decoding, seen through the CSV of the first worksheet: each
// record kind's main path, the sheet bounds, which substream is the first
// worksheet, shared strings across CONTINUE records, and records that are
// truncated, oversized or lie about their counts.
#include "import/biff_decoder.h"
#include "import/workbook.h"

#include "tests/import/biff_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace xls_test;

// The stream fed in pieces of `piece` bytes.
std::string csv_in_pieces(const Biff& b, std::size_t piece) {
    xls::BiffDecoder decoder;
    xls::RecordFramer framer(decoder);
    for (std::size_t at = 0; at < b.bytes.size(); at += piece)
        framer.feed(b.bytes.data() + at, std::min(piece, b.bytes.size() - at));
    std::string out;
    xls::write_csv(decoder, out, nullptr);
    return out;
}

// The CSV of a stream; however the stream is cut into pieces, the result
// is the same.
std::string csv(const Biff& b) {
    const std::string whole = xls::convert_biff_stream(b.bytes.data(), b.bytes.size());
    if (b.bytes.size() < 100000) {
        EXPECT_EQ(csv_in_pieces(b, 1), whole);
        EXPECT_EQ(csv_in_pieces(b, 7), whole);
    }
    return whole;
}

// A BIFF8 workbook: globals with the given XF formats and shared strings,
// then one worksheet whose records `sheet` adds.
Biff workbook(const std::function<void(Biff&)>& sheet, const std::vector<unsigned>& formats = {},
              const std::vector<SstString>& strings = {}) {
    Biff b;
    b.globals(formats);
    if (!strings.empty())
        b.sst(strings);
    b.eof();
    b.bof();
    sheet(b);
    b.eof();
    return b;
}

std::size_t lines(const std::string& s) {
    return std::size_t(std::count(s.begin(), s.end(), '\n'));
}

struct SheetCase {
    const char* name;
    std::function<void(Biff&)> sheet;
    std::string expected;
};

class Records : public ::testing::TestWithParam<SheetCase> {};

TEST_P(Records, GiveTheirCells) {
    EXPECT_EQ(csv(workbook(GetParam().sheet)), GetParam().expected);
}

const SheetCase record_cases[] = {
    {"NumbersAndText",
     [](Biff& b) { b.number(0, 0, 1).label(0, 1, "a").number(1, 0, 2.5); }, "1,a\n2.5,\n"},
    {"FormattedEmptyCell", [](Biff& b) { b.blank(2, 2, 0); }, ",,\n,,\n,,\n"},
    {"NumberFullPrecision", [](Biff& b) { b.number(0, 0, 0.1 + 0.2).number(0, 1, -1e-300); },
     "0.3,-1e-300\n"},
    {"Label16", [](Biff& b) { b.label16(0, 0, u"\u00e9<"); }, "\xC3\xA9<\n"},
    {"Label16Empty", [](Biff& b) { b.label16(0, 0, u"").number(0, 1, 1); }, " ,1\n"},
    {"LabelCommaIsQuoted", [](Biff& b) { b.label(0, 0, "a,b").number(0, 1, 1); }, "\"a,b\",1\n"},
    {"RkInteger", [](Biff& b) { b.rk(0, 0, rk_integer(42)).rk(0, 1, rk_integer(-7)); }, "42,-7\n"},
    {"RkDouble", [](Biff& b) { b.rk(0, 0, rk_double(2.5)).rk(0, 1, rk_double(100) | 1); }, "2.5,1\n"},
    {"RkHundredths", [](Biff& b) { b.rk(0, 0, rk_integer(1234) | 1); }, "12.34\n"},
    // Without XF records the stored text is written as it is.
    {"MulrkLeadingSpace",
     [](Biff& b) { b.mulrk(0, 1, {{0, rk_integer(42)}, {0, rk_double(0.5)}}).rk(1, 0, rk_integer(42)); },
     ", 42,0.5\n42,,\n"},
    {"Mulblank", [](Biff& b) { b.mulblank(1, 2, {0, 0, 0}); }, ",,,,\n,,,,\n"},
    {"BoolErr",
     [](Biff& b) { b.boolerr(0, 0, 1, false).boolerr(0, 1, 0, false).boolerr(0, 2, 7, true).boolerr(0, 3, 42, true); },
     "TRUE,FALSE,#DIV/0!,#N/A\n"},
    {"FormulaResults",
     [](Biff& b) {
         b.formula(0, 0, 3).formula_special(0, 1, 1, 1).formula_special(0, 2, 2, 15);
     },
     "3,TRUE,#VALUE!\n"},
    {"FormulaString", [](Biff& b) { b.formula_special(0, 1, 0, 0).string8("xy"); }, ",xy\n"},
    {"FormulaString16", [](Biff& b) { b.formula_special(0, 0, 0, 0).string16(u"\u03c0"); }, "\xCF\x80\n"},
    {"SecondStringRewritesTheCell",
     [](Biff& b) { b.formula_special(0, 0, 0, 0).string8("one").string8("two"); }, "two\n"},
    {"ArrayAfterFormula",
     [](Biff& b) {
         b.formula(0, 0, 1).array(0, 1, 0, 1).formula(0, 1, 2).formula(1, 0, 3).formula(1, 1, 4);
     },
     "Array,2\n3,4\n"},
    // A merged range shows its text in its first cell; the cells it covers
    // stay as empty fields, so the cells after it keep their columns.
    {"MergedRangeThenCellsAfterIt",
     [](Biff& b) { b.number(0, 0, 1).number(0, 1, 2).blank(0, 2).number(0, 3, 4).merged({{0, 0, 1, 2}}); },
     "1,2,,4\n"},
    {"MergedCoveredTextsAreEmpty",
     [](Biff& b) {
         for (unsigned r = 0; r < 2; ++r)
             b.label(r, 0, "A").label(r, 1, "B").label(r, 2, "C").label(r, 3, "D");
         b.merged({{0, 0, 1, 2}});
     },
     "A,B,,D\nA,B,C,D\n"},
    {"MergedOverRows",
     [](Biff& b) {
         b.label(0, 0, "x").blank(1, 0).blank(0, 1).blank(1, 1).number(0, 2, 1).number(1, 2, 2);
         b.merged({{0, 1, 0, 1}});
     },
     "x,,1\n,,2\n"},
    {"MergedBeyondTheSheetIsClamped",
     [](Biff& b) { b.label(0, 0, "a").blank(0, 1).number(0, 2, 1).merged({{0, 60000, 0, 60000}}); }, "a,,\n"},
    // Ranges that lie wholly past the sheet's rows or columns are skipped;
    // the ranges after them in the same record still apply.
    {"MergedOffTheSheetThenARealOne",
     [](Biff& b) {
         b.label(0, 0, "a").label(0, 1, "b").label(0, 2, "c").label(1, 0, "d").label(1, 1, "e").label(1, 2, "f");
         b.merged({{5, 9, 0, 1}, {0, 1, 40, 41}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {1, 1, 1, 2}, {0, 0, 0, 1}});
     },
     "a,,c\nd,e,\n"},
    {"RowWithoutCellsChangesNothing", [](Biff& b) { b.number(0, 0, 1).row(0, 0, 0, 0x80, 0); }, "1\n"},
    {"RowExtendsTheSheet", [](Biff& b) { b.number(0, 0, 1).row(2, 0, 3); }, "1,,\n,,\n,,\n"},
    {"RowWithDefaultFormat", [](Biff& b) { b.row(0, 1, 3, 0x80, 0).label(1, 0, "z"); }, ",,\nz,,\n"},
    {"ColumnLimit", [](Biff& b) { b.number(0, 256, 1).number(0, 257, 2); },
     std::string(256, ',') + "1\n"},
};

INSTANTIATE_TEST_SUITE_P(Biff8, Records, ::testing::ValuesIn(record_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rows, EveryRowTheSheetHoldsIsConverted) {
    // A BIFF8 sheet has 65,536 rows; every row a record names is written,
    // in a BIFF5 workbook too, rather than cut off without a word.
    for (unsigned version : {0x0600u, 0x0500u}) {
        for (unsigned row : {16383u, 16384u, 32766u, 32767u, 40000u, 65535u}) {
            Biff b;
            b.globals({}, version).eof().bof(0x10, version);
            b.number(0, 0, 1).number(row, 0, 2).eof();
            const std::string out = csv(b);
            EXPECT_EQ(lines(out), row + 1) << std::hex << version << std::dec << " " << row;
            EXPECT_EQ(out.substr(out.size() - 3), "\n2\n") << std::hex << version << std::dec << " " << row;
        }
    }
}

TEST(Rows, RangesReachTheLastRow) {
    // ARRAY and ROW ranges up to the last row: the loops over 16-bit and
    // 8-bit bounds end.
    const std::string array = csv(workbook([](Biff& b) { b.number(65533, 0, 1).array(65534, 65535, 254, 255); }));
    EXPECT_EQ(lines(array), 65536u);
    EXPECT_EQ(array.substr(array.size() - 13), ",Array,Array\n");
    const std::string row = csv(workbook([](Biff& b) { b.row(65535, 0, 65535, 0x80, 0).row(3, 250, 65535, 0x80, 0); }));
    EXPECT_EQ(lines(row), 65536u);
    EXPECT_EQ(row.substr(0, row.find('\n')), std::string(256, ','));
    const std::string merged = csv(workbook([](Biff& b) {
        b.label(65534, 0, "a").label(65535, 0, "b").number(65535, 1, 2).merged({{65534, 65535, 0, 0}});
    }));
    EXPECT_EQ(merged.substr(merged.size() - 6), "a,\n,2\n");
}

TEST(Biff5, LabelsAndStringFormulas) {
    Biff b;
    b.globals({}, 0x0500).eof().bof(0x10, 0x0500);
    b.label5(0, 0, "old").formula_special(0, 1, 0, 0).string5("abc");
    b.eof();
    // The string formula keeps its last character.
    EXPECT_EQ(csv(b), "old,abc\n");
}

// Texts of LABEL and RSTRING (rich text) cells in both versions: BIFF8
// holds a flags byte and 8-bit or 16-bit characters, BIFF5 8-bit
// characters; either way the text is as long as its count says, NULs and
// all, and the formatting runs after it are not part of it.
struct VersionCase {
    const char* name;
    unsigned version;
    std::function<void(Biff&)> sheet;
    std::string expected;
};

class Texts : public ::testing::TestWithParam<VersionCase> {};

TEST_P(Texts, ReadWhole) {
    const VersionCase& c = GetParam();
    Biff b;
    b.globals({}, c.version).eof().bof(0x10, c.version);
    c.sheet(b);
    b.eof();
    EXPECT_EQ(csv(b), c.expected);
}

const VersionCase text_cases[] = {
    {"Biff8RichText", 0x0600, [](Biff& b) { b.rstring(0, 0, u"Total (kg)").number(0, 1, 1); }, "Total (kg),1\n"},
    {"Biff8RichText16Bit", 0x0600, [](Biff& b) { b.rstring(0, 0, u"Gr\u00f6\u00dfe \u03a9", true); },
     "Gr\xC3\xB6\xC3\x9F" "e \xCE\xA9\n"},
    {"Biff8RichTextLatin1", 0x0600, [](Biff& b) { b.rstring(0, 0, u"caf\u00e9", false, 0); }, "caf\xC3\xA9\n"},
    {"Biff8RichNumberAmongNumbers", 0x0600,
     [](Biff& b) { b.number(0, 0, 1.5).rstring(1, 0, u"25").number(2, 0, 3); }, "1.5\n25\n3\n"},
    {"Biff8RichTextWithNul", 0x0600, [](Biff& b) { b.rstring(0, 0, std::u16string(u"2\0" "3", 3)); },
     std::string("2\0" "3\n", 4)},
    {"Biff8LabelWithNul", 0x0600, [](Biff& b) { b.label(0, 0, std::string("2\0" "3", 3)); },
     std::string("2\0" "3\n", 4)},
    {"Biff5RichText", 0x0500, [](Biff& b) { b.rstring5(0, 0, "Total (kg)").number(0, 1, 1); }, "Total (kg),1\n"},
    {"Biff5RichTextWithNul", 0x0500, [](Biff& b) { b.number(0, 0, 1).rstring5(1, 0, std::string("2\0" "3", 3)); },
     std::string("1\n2\0" "3\n", 6)},
    {"Biff5LabelWithNul", 0x0500, [](Biff& b) { b.number(0, 0, 1).label5(1, 0, std::string("2\0" "3", 3)); },
     std::string("1\n2\0" "3\n", 6)},
    {"Biff5LabelOfNuls", 0x0500, [](Biff& b) { b.label5(0, 0, std::string(2, '\0')).number(0, 1, 1); },
     std::string("\0\0,1\n", 5)},
    // Bytes after the counted text are not the text's.
    {"Biff5LabelEndsAtItsCount", 0x0500,
     [](Biff& b) {
         Bytes d = Biff::cell(0, 0, 0);
         put16(d, 2);
         d.insert(d.end(), {'a', 'b', 0, 'c'});
         b.record(0x0204, d).number(0, 1, 1);
     },
     "ab,1\n"},
    {"Biff5LabelCountBeyondRecord", 0x0500,
     [](Biff& b) {
         Bytes d = Biff::cell(0, 0, 0);
         put16(d, 200);
         d.insert(d.end(), {'a', 'b'});
         b.record(0x0204, d).number(0, 1, 1);
     },
     "ab,1\n"},
};

INSTANTIATE_TEST_SUITE_P(LabelAndRichText, Texts, ::testing::ValuesIn(text_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// An Excel 95 workbook of code page 1200 holds UTF-16: Gnumeric writes each
// text beyond ASCII as UTF-16LE units counted in bytes, and an ASCII text
// one byte a character, in labels, rich texts and string results alike; a
// count of characters, which the record's bytes hold twice over, is read
// too. Nothing is read past the record.
struct Utf16PageCase {
    const char* name;
    std::function<void(Biff&)> sheet;
    std::string expected;
};

class Utf16Page : public ::testing::TestWithParam<Utf16PageCase> {};

TEST_P(Utf16Page, TextsAreUtf16) {
    Biff b;
    b.globals({}, 0x0500).codepage(1200).eof().bof(0x10, 0x0500);
    GetParam().sheet(b);
    b.eof();
    EXPECT_EQ(csv(b), GetParam().expected);
}

Bytes label5_of(unsigned count, const std::string& bytes) {
    Bytes d = Biff::cell(0, 0, 0);
    put16(d, count);
    d.insert(d.end(), bytes.begin(), bytes.end());
    return d;
}

const Utf16PageCase utf16_page_cases[] = {
    {"LatinGreekAndIdeographs",
     [](Biff& b) {
         b.label5(0, 0, Biff::utf16_page_text(u"Gr\u00f6\u00dfe")).number(0, 1, 1);
         b.label5(1, 0, Biff::utf16_page_text(u"\u03a9mega \u6f22\u5b57")).number(1, 1, 2.5);
     },
     "Gr\xC3\xB6\xC3\x9F" "e,1\n\xCE\xA9mega \xE6\xBC\xA2\xE5\xAD\x97,2.5\n"},
    // Units whose bytes are all below 0x80: a control byte, or a tab as
    // every high byte, tells them from ASCII.
    {"CyrillicAndDevanagari",
     [](Biff& b) {
         b.label5(0, 0, Biff::utf16_page_text(u"\u041f\u0440\u0438\u0432\u0435\u0442"));
         b.label5(0, 1, Biff::utf16_page_text(u"\u0928\u092e\u0938\u094d\u0924\u0947"));
     },
     "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82,"
     "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87\n"},
    // ASCII texts stay one byte a character, whatever their length.
    {"AsciiStaysAscii",
     [](Biff& b) {
         b.label5(0, 0, Biff::utf16_page_text(u"12")).label5(0, 1, Biff::utf16_page_text(u"abc"));
         b.label5(0, 2, Biff::utf16_page_text(u"a\tbc")).label5(0, 3, Biff::utf16_page_text(u"Name"));
     },
     "12,abc,a\tbc,Name\n"},
    {"RichTextAndStringResult",
     [](Biff& b) {
         b.rstring5(0, 0, Biff::utf16_page_text(u"\u00c5se"), 1);
         b.formula_special(0, 1, 0, 0).string5(Biff::utf16_page_text(u"Gr\u00f6\u00dfe"));
         b.formula_special(0, 2, 0, 0).string5(Biff::utf16_page_text(u"abcd"));
     },
     "\xC3\x85se,Gr\xC3\xB6\xC3\x9F" "e,abcd\n"},
    {"CountOfCharacters",
     [](Biff& b) {
         b.record(0x0204, label5_of(5, Biff::utf16_page_text(u"Gr\u00f6\u00dfe"))).number(0, 1, 1);
     },
     "Gr\xC3\xB6\xC3\x9F" "e,1\n"},
    {"CountBeyondTheRecord",
     [](Biff& b) { b.record(0x0204, label5_of(200, std::string("G\0r\0", 4))).number(0, 1, 1); }, "Gr,1\n"},
    {"OddCountOfUnits",
     [](Biff& b) { b.record(0x0204, label5_of(3, std::string("G\0r\0", 4))).number(0, 1, 1); },
     std::string("G\0r,1\n", 6)},
    // Units whose bytes are a tab, a line feed or a carriage return beside
    // printable ASCII: Devanagari, Gurmukhi and Malayalam vowels first, the
    // zero-width joiner, ideographs; and ASCII texts of those bytes.
    {"UnitsOfLineControlBytes",
     [](Biff& b) {
         const char16_t* const texts[] = {u"\u0909\u0924\u094d\u0924\u0930", u"\u090a\u092a\u0930",
                                          u"\u0a09\u0a2e\u0a30", u"\u0d09", u"\u200d", u"\u540d\u524d",
                                          u"\u0928\u092e\u0938\u094d\u0924\u0947"};
         for (unsigned column = 0; column < std::size(texts); ++column)
             b.label5(0, column, Biff::utf16_page_text(texts[column]));
     },
     "\u0909\u0924\u094d\u0924\u0930,\u090a\u092a\u0930,\u0a09\u0a2e\u0a30,\u0d09,\u200d,\u540d\u524d,"
     "\u0928\u092e\u0938\u094d\u0924\u0947\n"},
    {"AsciiOfLineControls",
     [](Biff& b) {
         b.label5(0, 0, "a\n").label5(0, 1, "5\n").label5(0, 2, "1\t2\t").label5(0, 3, "x\r\ny").label5(0, 4, "\r\n");
         b.label5(0, 5, "a\tbc\td").number(0, 6, 1);
     },
     "\"a\n\",\"5\n\",1\t2\t,\"x\r\ny\",\"\r\n\",a\tbc\td,1\n"},
    // ASCII texts that begin with a tab or a line feed, or hold a carriage
    // return without its line feed, whose bytes would also make UTF-16
    // units that are characters: ideographs, or an Indic vowel sign or
    // digit among them or first.
    {"AsciiLedByATabOrWithALoneCarriageReturn",
     [](Biff& b) {
         const char* const texts[] = {"\tTotal", "Mac\rline", "A\r",      "\t5.5",     "\nNotes",
                                      "\tA\tB",  "x\r",       "\n42 kg", "\t\tTotal:"};
         for (unsigned column = 0; column < std::size(texts); ++column)
             b.label5(0, column, texts[column]);
     },
     "\tTotal,\"Mac\rline\",\"A\r\",\t5.5,\"\nNotes\",\tA\tB,\"x\r\",\"\n42 kg\",\t\tTotal:\n"},
    // One Devanagari letter whose bytes read as a digit and a tab: the
    // letter, never the number the import would make of the digit.
    {"OneDevanagariLetterIsNoDigitAndTab",
     [](Biff& b) {
         for (char16_t letter = u'\u0930'; letter <= u'\u0939'; ++letter)
             b.label5(0, letter - u'\u0930', Biff::utf16_page_text(std::u16string(1, letter)));
     },
     "\u0930,\u0931,\u0932,\u0933,\u0934,\u0935,\u0936,\u0937,\u0938,\u0939\n"},
};

INSTANTIATE_TEST_SUITE_P(Biff5, Utf16Page, ::testing::ValuesIn(utf16_page_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A BIFF5 record holds 2,080 bytes: the rest of a longer text, as Gnumeric
// writes it, is in CONTINUE records of up to as many bytes each.
Biff& continued(Biff& b, unsigned id, Bytes head, const std::string& bytes, std::size_t count) {
    put16(head, unsigned(count));
    std::size_t at = std::min(bytes.size(), 2080 - head.size());
    head.insert(head.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(at));
    b.record(id, head);
    while (at < bytes.size()) {
        const std::size_t n = std::min<std::size_t>(2080, bytes.size() - at);
        b.record(0x003C, Bytes(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + n)));
        at += n;
    }
    return b;
}

TEST(Biff5, TextsGoOnInContinueRecords) {
    const std::string latin = std::string(2100, 'L') + "end";
    const std::string longest = std::string(5000, 'a') + "z";
    std::u16string greek(1040, u'\u03a9');
    greek += u'\u03c9';
    std::string greek_utf8;
    for (int i = 0; i < 1040; ++i)
        greek_utf8 += "\u03a9";
    greek_utf8 += "\u03c9";
    const std::string devanagari = Biff::utf16_page_text(std::u16string(1100, u'\u0932'));
    std::string devanagari_utf8;
    for (int i = 0; i < 1100; ++i)
        devanagari_utf8 += "\u0932";
    const struct {
        const char* name;
        int code_page;  // -1: none
        std::function<void(Biff&)> sheet;
        std::string expected;
    } cases[] = {
        {"one CONTINUE", -1,
         [&](Biff& b) { continued(b, 0x0204, Biff::cell(0, 0, 0), latin, latin.size()).number(0, 1, 1); },
         latin + ",1\n"},
        {"two CONTINUEs", -1, [&](Biff& b) { continued(b, 0x0204, Biff::cell(0, 0, 0), longest, longest.size()); },
         longest + "\n"},
        {"UTF-16", 1200,
         [&](Biff& b) {
             continued(b, 0x0204, Biff::cell(0, 0, 0), Biff::utf16_page_text(greek), 2 * greek.size());
             continued(b, 0x0204, Biff::cell(1, 0, 0), devanagari, devanagari.size());
         },
         greek_utf8 + "\n" + devanagari_utf8 + "\n"},
        {"string result", 1200,
         [&](Biff& b) {
             continued(b.formula_special(0, 0, 0, 0), 0x0207, Bytes(), latin, latin.size()).number(0, 1, 2);
         },
         latin + ",2\n"},
        // What the records hold of a text whose count is more.
        {"count past the CONTINUEs", -1,
         [&](Biff& b) { continued(b, 0x0204, Biff::cell(0, 0, 0), latin, latin.size() + 500).number(0, 1, 3); },
         latin + ",3\n"},
        {"count past the record", -1,
         [&](Biff& b) { continued(b, 0x0204, Biff::cell(0, 0, 0), "ab", 9).label5(1, 0, "c"); }, "ab\nc\n"},
        // CONTINUE records past the count add nothing.
        {"bytes past the count", -1,
         [&](Biff& b) { continued(b, 0x0204, Biff::cell(0, 0, 0), latin, 2080).number(0, 1, 4); },
         latin.substr(0, 2080) + ",4\n"},
    };
    for (const auto& c : cases) {
        Biff b;
        b.globals({}, 0x0500);
        if (c.code_page >= 0)
            b.codepage(unsigned(c.code_page));
        b.eof().bof(0x10, 0x0500);
        c.sheet(b);
        b.eof();
        EXPECT_EQ(csv(b), c.expected) << c.name;
    }
}

TEST(Dispatch, RecordsSharingALowByteAddNoCells) {
    // DV (0x01BE) and 0x08xx records share their low byte with cell
    // records; chart records (0x10xx) likewise.
    const std::string out = csv(workbook([](Biff& b) {
        b.number(0, 0, 1);
        b.record(0x01BE, Biff::cell(5, 5, 0));
        b.record(0x0803, Bytes(14, 0x40));
        b.record(0x087E, Bytes(10, 0x01));
        b.record(0x10FD, Bytes(10, 0x01));
    }));
    EXPECT_EQ(out, "1\n");
}

TEST(Dispatch, EveryBofIdStartsASubstream) {
    for (unsigned id : {0x0809u, 0x0409u, 0x0209u, 0x0009u}) {
        Biff b;
        b.globals().eof();
        b.bof(0x10, 0x0600, id).number(0, 0, 7).eof();
        EXPECT_EQ(csv(b), "7\n") << std::hex << id;
    }
}

struct PageCase {
    const char* name;
    std::function<void(Biff&)> stream;
    std::string expected;
};

TEST(Pages, OnlyTheFirstWorksheetIsWritten) {
    const PageCase cases[] = {
        {"chart sheet first",
         [](Biff& b) {
             b.bof(0x20).number(0, 0, 99).eof();
             b.bof(0x10).number(0, 0, 1).eof();
         },
         "1\n"},
        {"macro sheet first",
         [](Biff& b) {
             b.bof(0x40).number(0, 0, 99).eof();
             b.bof(0x10).number(0, 0, 1).eof();
         },
         "1\n"},
        {"second worksheet ignored",
         [](Biff& b) {
             b.bof(0x10).number(0, 0, 1).eof();
             b.bof(0x10).number(0, 0, 2).number(3, 3, 3).eof();
         },
         "1\n"},
        {"embedded chart inside the sheet",
         [](Biff& b) {
             b.bof(0x10).label(0, 0, "A").label(0, 1, "B").label(0, 2, "C");
             b.bof(0x20).number(5, 5, 99).eof();  // the chart's own cached data
             b.number(1, 0, 2);
             b.merged({{0, 0, 0, 1}});  // after the chart, still this sheet's
             b.eof();
         },
         "A,,C\n2,,\n"},
    };
    for (const PageCase& c : cases) {
        Biff b;
        b.globals().eof();
        c.stream(b);
        EXPECT_EQ(csv(b), c.expected) << c.name;
    }
}

TEST(Pages, NoWorksheetWritesNothingAndSaysSo) {
    Biff b;
    b.globals().number(0, 0, 1).eof();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(xls::convert_biff_stream(b.bytes.data(), b.bytes.size()), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error - Page not in range during extraction.");
}

std::string sheet_of_strings(const std::vector<SstString>& strings, std::size_t limit, int width) {
    Biff b;
    b.globals().sst(strings, limit, width).eof().bof();
    for (unsigned i = 0; i < strings.size(); ++i)
        b.labelsst(i, 0, i);
    b.eof();
    return csv(b);
}

std::string utf8_of(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TEST(SharedStrings, ContinuedStringsDecodeByCharacters) {
    std::u16string latin, greek;
    for (int i = 0; i < 300; ++i) {
        latin += char16_t('a' + i % 26);
        greek += char16_t(i % 3 ? 0x3B1 + i % 20 : 'x');
    }
    SstString rich = narrow("rich text");
    rich.runs = 40;
    SstString far_east = wide(u"\u6f22\u5b57 and more");
    far_east.extension = 150;
    SstString both = narrow(std::string(120, 'q'));
    both.runs = 10;
    both.extension = 30;
    const std::vector<SstString> strings = {narrow("first"), narrow(std::string(latin.begin(), latin.end())),
                                            wide(greek), rich, far_east, both, wide(latin), narrow("last")};
    std::string expected;
    for (const SstString& s : strings)
        expected += utf8_of(s.text) + "\n";
    // Limits that split headers away, characters in odd places and the run
    // and extension bytes; continuations of either width.
    for (std::size_t limit : {8224u, 100u, 37u, 64u}) {
        for (int width : {0, 1, 2})
            EXPECT_EQ(sheet_of_strings(strings, limit, width), expected) << limit << " " << width;
    }
}

TEST(SharedStrings, LongStringsAcrossManyContinuations) {
    const std::string text(30000, 'z');
    EXPECT_EQ(sheet_of_strings({narrow("a"), narrow(text), narrow("b")}, 8224, 0), "a\n" + text + "\nb\n");
    // A 16-bit string continued in 8-bit segments past the record buffer's
    // size: every character is kept, none is widened twice.
    std::u16string long_wide(9000, u'w');
    long_wide[0] = u'\u20ac';
    EXPECT_EQ(sheet_of_strings({wide(long_wide), narrow("b")}, 8224, 1), utf8_of(long_wide) + "\nb\n");
}

// The texts are kept in blocks of a mebibyte: a sheet whose texts fill
// several blocks, texts of every length up to the longest a shared string
// holds (65,535 two-byte characters), comes out whole, every text where it
// belongs.
TEST(SharedStrings, TextsThatFillManyBlocksComeOutWhole) {
    std::vector<SstString> strings;
    std::string expected;
    for (unsigned i = 0; i < 40; ++i) {
        std::u16string text(i == 0 ? 65535 : 1000 + i * 4093 % 60000, char16_t(i % 2 ? 0x3B1 + i : 'a' + i));
        text.back() = u'|';
        strings.push_back(i % 2 ? wide(text) : narrow(std::string(text.begin(), text.end())));
        expected += utf8_of(text) + "\n";
    }
    EXPECT_EQ(sheet_of_strings(strings, 8224, 0), expected);

    std::string labels;
    const std::string sheet = csv(workbook([&](Biff& b) {
        for (unsigned row = 0; row < 600; ++row) {
            const std::string text = std::to_string(row) + std::string(row * 37 % 8000, char('a' + row % 26));
            b.label(row, 0, text).number(row, 1, row + 0.5);
            labels += text + "," + std::to_string(row) + ".5\n";
        }
    }));
    EXPECT_EQ(sheet, labels);
}

TEST(SharedStrings, IndexesAndEmptyStrings) {
    const std::string out = csv(workbook(
        [](Biff& b) { b.labelsst(0, 0, 0).labelsst(0, 1, 1).labelsst(0, 2, 2).labelsst(0, 3, 3).labelsst(0, 4, 0xFFFFFFFFu); },
        {}, {narrow("a"), narrow(""), narrow("c")}));
    // An empty string leaves its slot empty; an index past the table adds no cell.
    EXPECT_EQ(out, "a,String Table Error,c\n");
}

TEST(NumberFormats, CustomFormatsKeepFullPrecisionWhateverTheXfCount) {
    for (unsigned count : {1u, 64u, 65u, 200u}) {
        std::vector<unsigned> formats(count, 0);
        formats[0] = 164;
        const std::string out = csv(workbook(
            [](Biff& b) { b.number(0, 0, 1234, 0).rk(0, 1, rk_integer(1234), 0).mulrk(0, 2, {{0, rk_integer(7)}}); },
            formats));
        EXPECT_EQ(out, "1234,1234,7\n") << count;
    }
}

// The CSV of a stream as the import takes it: number cells as the values
// they hold.
class ValuesSink : public xls::CsvSink {
public:
    bool row(int, const char* line, std::size_t size) override {
        text.append(line, size);
        return true;
    }
    bool number_values() const override { return true; }
    std::string text;
};

std::string values_csv(const Biff& b) {
    xls::BiffDecoder decoder;
    xls::RecordFramer framer(decoder);
    framer.feed(b.bytes.data(), b.bytes.size());
    ValuesSink sink;
    EXPECT_TRUE(xls::write_csv(decoder, sink));
    return sink.text;
}

// Each number cell of a column, its value and XF, shown by its format in the
// converter's CSV and as its value, in the General form, for the import.
struct ValueCase {
    const char* name;
    std::vector<std::pair<double, unsigned>> column;
    std::string shown;
    std::string value;
};

class NumberValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(NumberValues, ComeWhateverTheirFormat) {
    const ValueCase& c = GetParam();
    // XF 1 "0", 2 "#,##0.00", 3 "# ?/?", 4 "# ??/??", 5 "0%", 6 a custom
    // format, 7 "m-d-yy", 8 "h:mm:ss", 9 "0.00".
    const Biff b = workbook(
        [&c](Biff& s) {
            for (std::size_t row = 0; row < c.column.size(); ++row)
                s.number(unsigned(row), 0, c.column[row].first, c.column[row].second);
        },
        {0, 1, 4, 12, 13, 9, 164, 14, 21, 2});
    EXPECT_EQ(csv(b), c.shown);
    EXPECT_EQ(values_csv(b), c.value);
}

const double largest = std::numeric_limits<double>::max();

const ValueCase value_cases[] = {
    {"Whole", {{0.5, 1}, {1.25, 1}, {0.125, 1}, {3, 1}}, "0\n1\n0\n3\n", "0.5\n1.25\n0.125\n3\n"},
    {"Grouped", {{1234567.891, 2}, {0.001, 2}, {-1234.5, 2}}, "\"1,234,567.89\"\n0.00\n\"-1,234.50\"\n",
     "1234567.891\n0.001\n-1234.5\n"},
    {"Fractions", {{0.05, 3}, {0.004, 4}, {2.75, 3}, {-0.01, 4}}, "0\n0\n2 3/4\n-1/99\n",
     "0.05\n0.004\n2.75\n-0.01\n"},
    {"PercentAndCustom", {{0.123, 5}, {2.0 / 3, 6}, {2.0 / 3, 9}}, "12%\n0.666666666666667\n0.67\n",
     "0.123\n0.666666666666667\n0.666666666666667\n"},
    // 15 digits of the largest doubles round past the range: 16 or 17 are
    // written, as few as stay within it.
    {"LargestDoubles",
     {{largest, 0}, {-largest, 0}, {std::nextafter(std::nextafter(largest, 0.0), 0.0), 0}, {1e308, 0}},
     "inf\n-inf\ninf\n1e+308\n", "1.7976931348623157e+308\n-1.7976931348623157e+308\n1.797693134862315e+308\n1e+308\n"},
    {"WithoutXf", {{largest, 40}, {0.5, 40}}, "1.79769313486232e+308\n0.5\n", "1.7976931348623157e+308\n0.5\n"},
    // Dates and times come as they show.
    {"DatesAndTimes", {{39000, 7}, {0.5, 8}, {2.5, 1}}, "10-10-06\n12:00:00\n2\n", "10-10-06\n12:00:00\n2.5\n"},
};

INSTANTIATE_TEST_SUITE_P(Formats, NumberValues, ::testing::ValuesIn(value_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whole numbers of RK and MULRK records, and formula results.
TEST(NumberValues, RkMulrkAndFormulas) {
    const Biff b = workbook(
        [](Biff& s) {
            s.rk(0, 0, rk_integer(42) | 1, 1).mulrk(0, 1, {{2, rk_integer(-7)}, {1, rk_double(2.5)}});
            s.formula(0, 3, 1.0 / 3, 2).formula(0, 4, largest, 1);
        },
        {0, 1, 4});
    EXPECT_EQ(csv(b), "0,-7.00,2,0.33,inf\n");
    EXPECT_EQ(values_csv(b), "0.42,-7,2.5,0.333333333333333,1.7976931348623157e+308\n");
}

// A number format of the workbook's own (a FORMAT record) that shows a
// date or a time gives the import the date or time, never the day count,
// which the converter's CSV keeps; number formats, with literal text,
// colours, conditions or exponents, give the number.
TEST(NumberValues, DatesAndTimesOfCustomFormatsComeAsTheyShow) {
    const struct {
        const char* code;
        double value;
        const char* for_import;
        const char* in_file;
    } cases[] = {
        {"yyyy-mm-dd", 45306, "2024-01-15", "45306"},
        {"yyyy\\-mm\\-dd", 45310, "2024-01-19", "45310"},
        {"d\". \"mmmm yyyy", 36525, "1999-12-31", "36525"},
        {"[$-409]mmmm d, yyyy;@", 61, "1900-03-01", "61"},
        {"yyyy-mm-dd hh:mm", 45306.520833333336, "2024-01-15 12:30:00", "45306.5208333333"},
        {"hh:mm", 0.75, "18:00:00", "0.75"},
        {"h:mm AM/PM", 0.25, "06:00:00", "0.25"},
        {"mm:ss", 0.0006944444444444445, "00:01:00", "0.000694444444444444"},
        {"[h]:mm", 1.5, "36:00:00", "1.5"},
        {"[mm]:ss", 0.125, "03:00:00", "0.125"},
        {"yyyy-mm-dd", -1, "#####", "-1"},
        {"0.0\" days\"", 1.5, "1.5", "1.5"},
        {"0.00 \"h\";[Red]-0.00 \"h\"", -7.5, "-7.5", "-7.5"},
        {"[>1000]#,##0\" ms\";0.000", 2500, "2500", "2500"},
        {"0.000E+00", 12345.678, "12345.678", "12345.678"},
        {"#,##0\\ \\d\\a\\y\\s", 3, "3", "3"},
        {"General", 0.5, "0.5", "0.5"},
    };
    // Gnumeric's Excel 95 files of code page 1200 store an ASCII code one
    // byte a character, as other BIFF5 files do.
    const struct {
        const char* name;
        unsigned version;
        bool wide;
        unsigned code_page;
    } forms[] = {{"BIFF8", 0x0600, false, 0},
                 {"BIFF8 16-bit", 0x0600, true, 0},
                 {"BIFF5", 0x0500, false, 0},
                 {"BIFF5 of code page 1200", 0x0500, false, 1200}};
    for (const auto& form : forms) {
        Biff b;
        b.globals({0}, form.version);
        if (form.code_page != 0)
            b.codepage(form.code_page);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const std::string code = cases[i].code;
            if (form.version == 0x0500)
                b.format5(unsigned(170 + i), code);
            else
                b.format(unsigned(170 + i), std::u16string(code.begin(), code.end()), form.wide);
            b.xf(0, unsigned(170 + i));
        }
        b.eof().bof(0x10, form.version);
        std::string for_import, in_file;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            b.number(unsigned(i), 0, cases[i].value, unsigned(i + 1));
            for_import += std::string(cases[i].for_import) + "\n";
            in_file += std::string(cases[i].in_file) + "\n";
        }
        b.eof();
        EXPECT_EQ(values_csv(b), for_import) << form.name;
        EXPECT_EQ(csv(b), in_file) << form.name;
    }
}

// A FORMAT record's code says whether its cells are dates at any index:
// Gnumeric numbers its own formats from 50, others from 164, and the XF
// table's size (64 here) is no bound. The built-in dates stay dates, with
// a record or without (a code read otherwise must not bring day counts
// in); an index without a record is a number.
TEST(NumberValues, FormatRecordDecidesAtAnyIndex) {
    const struct {
        unsigned index;
        const char* code;  // nullptr: no FORMAT record
        const char* for_import;
    } cases[] = {
        {50, "yyyy-mm-dd", "2024-01-15"},  {63, "yyyy-mm-dd", "2024-01-15"}, {64, "yyyy-mm-dd", "2024-01-15"},
        {100, "yyyy-mm-dd", "2024-01-15"}, {163, "yyyy-mm-dd", "2024-01-15"}, {164, "yyyy-mm-dd", "2024-01-15"},
        {100, "dd/mm/yyyy hh:mm", "2024-01-15 12:00:00"}, {120, "[h]:mm", "1087356:00:00"},
        {100, "0.00 \"kg\"", "45306.5"},  {100, nullptr, "45306.5"},         {14, nullptr, "1-15-24"},
        {14, "0.00", "1-15-24"},
    };
    const struct {
        const char* name;
        unsigned version;
        bool wide;
    } forms[] = {{"BIFF8", 0x0600, false}, {"BIFF8 16-bit", 0x0600, true}, {"BIFF5", 0x0500, false}};
    for (const auto& form : forms) {
        for (const auto& c : cases) {
            Biff b;
            b.globals({0, c.index}, form.version);
            if (c.code && form.version == 0x0500)
                b.format5(c.index, c.code);
            else if (c.code)
                b.format(c.index, std::u16string(c.code, c.code + std::strlen(c.code)), form.wide);
            b.eof().bof(0x10, form.version).number(0, 0, 45306.5, 1).eof();
            EXPECT_EQ(values_csv(b), std::string(c.for_import) + "\n")
                << form.name << " " << c.index << " " << (c.code ? c.code : "(none)");
        }
    }
}

// General under the names that the Chinese, Japanese and Korean editions
// write, with or without literal text, shows numbers: in BIFF8's 16-bit
// characters, in BIFF5 through the edition's code page, and in Gnumeric's
// Excel 95 files of code page 1200 as UTF-16.
TEST(NumberValues, GeneralUnderItsEastAsianNamesIsANumber) {
    const struct {
        const char* name;
        std::u16string code;
        unsigned code_page;
        std::string bytes;  // the code in that page
    } cases[] = {
        {"Chinese", u"G/\u901a\u7528\u683c\u5f0f", 936, "G/\xcd\xa8\xd3\xc3\xb8\xf1\xca\xbd"},
        {"Chinese yuan", u"G/\u901a\u7528\u683c\u5f0f\"\u5143\"", 936,
         "G/\xcd\xa8\xd3\xc3\xb8\xf1\xca\xbd\"\xd4\xaa\""},
        {"Chinese red negatives", u"G/\u901a\u7528\u683c\u5f0f;[\u7ea2\u8272]-G/\u901a\u7528\u683c\u5f0f", 936,
         "G/\xcd\xa8\xd3\xc3\xb8\xf1\xca\xbd;[\xba\xec\xc9\xab]-G/\xcd\xa8\xd3\xc3\xb8\xf1\xca\xbd"},
        {"Japanese", u"G/\u6a19\u6e96", 932, "G/\x95\x57\x8f\x80"},
        {"Japanese yen", u"G/\u6a19\u6e96\"\u5186\"", 932, "G/\x95\x57\x8f\x80\"\x89\x7e\""},
        {"Korean", u"G/\ud45c\uc900", 949, "G/\xc7\xa5\xc1\xd8"},
        {"Korean won", u"G/\ud45c\uc900\"\uc6d0\"", 949, "G/\xc7\xa5\xc1\xd8\"\xbf\xf8\""},
        {"English with a literal", u"General\" kg\"", 1252, "General\" kg\""},
    };
    const struct {
        const char* name;
        unsigned version;
        bool gnumeric;
    } forms[] = {{"BIFF8 16-bit", 0x0600, false}, {"BIFF5", 0x0500, false}, {"BIFF5 of code page 1200", 0x0500, true}};
    for (const auto& form : forms) {
        for (const auto& c : cases) {
            Biff b;
            b.globals({0}, form.version);
            if (form.version == 0x0600) {
                b.format(170, c.code, true);
            } else {
                b.codepage(form.gnumeric ? 1200 : c.code_page);
                b.format5(170, form.gnumeric ? Biff::utf16_page_text(c.code) : c.bytes);
            }
            b.xf(0, 170).eof().bof(0x10, form.version);
            b.number(0, 0, 12.5, 1).number(1, 0, 3, 1).number(2, 0, 7.25, 1).eof();
            EXPECT_EQ(values_csv(b), "12.5\n3\n7.25\n") << form.name << " " << c.name;
        }
    }
}

// RK, MULRK and formula results are number cells like NUMBER; the 1904
// date system moves the dates; a custom index without a FORMAT record, and
// a FORMAT record past the XF table's indexes, change nothing.
TEST(NumberValues, EveryNumberCellOfADateFormatAndTheDateSystem) {
    Biff b;
    b.globals({0}).format(200, u"yyyy-mm-dd").format(201, u"0.00").xf(0, 200).xf(0, 201).xf(0, 202);
    b.format(60000, u"hh:mm").datemode(1).eof().bof();
    b.rk(0, 0, rk_integer(43844), 1).mulrk(0, 1, {{1, rk_integer(0)}, {2, rk_integer(5)}, {3, rk_integer(7)}});
    b.formula(0, 4, 43845.25, 1).number(0, 5, 0.5, 3);
    b.eof();
    EXPECT_EQ(values_csv(b), "2024-01-15,1904-01-01,5,7,2024-01-16,0.5\n");
}

// Built-in format 22, "m/d/yy h:mm", is a date like 14 to 21.
TEST(NumberValues, BuiltInDateAndTimeFormat) {
    const Biff b = workbook([](Biff& s) { s.number(0, 0, 45306.5, 1).number(0, 1, 45306.99999, 1); }, {0, 22});
    EXPECT_EQ(csv(b), "1-15-24 12:00,1-16-24 0:00\n");
    EXPECT_EQ(values_csv(b), "1-15-24 12:00,1-16-24 0:00\n");
}

TEST(NumberFormats, BuiltInFormatsAndDateSystem) {
    Biff b;
    b.globals({0, 14, 3, 10, 18});
    b.datemode(1).eof().bof();
    b.number(0, 0, 39000, 1).number(0, 1, 1234567, 2).number(0, 2, 0.5, 3).number(0, 3, 0.75, 4);
    b.number(0, 4, 5, 9);  // XF index past the table: plain text
    b.eof();
    // The grouped number's separators stay inside its quoted field.
    EXPECT_EQ(csv(b), "10-10-10,\"1,234,567\",50.00%,6:00 PM,5\n");
}

// Hostile records: each must leave the decoder standing and what can be
// read must still be read.
struct HostileCase {
    const char* name;
    std::function<void(Biff&)> sheet;
    std::string expected;
};

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, StaysInsideTheRecord) {
    EXPECT_EQ(csv(workbook(GetParam().sheet, {}, {narrow("s0")})), GetParam().expected);
}

Bytes header(unsigned row, unsigned column) {
    return Biff::cell(row, column, 0);
}

const HostileCase hostile_cases[] = {
    {"TruncatedNumber", [](Biff& b) { b.record(0x0203, header(0, 1)).number(0, 0, 1); }, "1,0\n"},
    {"EmptyRecords", [](Biff& b) { b.record(0x0203, {}).record(0x00FD, {}).record(0x00BD, {}).number(0, 0, 1); }, "1\n"},
    {"MulrkCountBeyondData",
     [](Biff& b) {
         Bytes d = header(0, 0);
         d.resize(4);
         put16(d, 0);
         put32(d, rk_integer(5));
         put16(d, 60000);  // last column far beyond the one entry present
         b.record(0x00BD, d);
     },
     " 5\n"},
    {"MulrkLastBeforeFirst",
     [](Biff& b) {
         Bytes d = header(0, 5);
         d.resize(4);
         put16(d, 0);
         put32(d, rk_integer(5));
         put16(d, 2);
         b.record(0x00BD, d).number(0, 0, 1);
     },
     "1\n"},
    {"MulblankCountBeyondData",
     [](Biff& b) {
         Bytes d = header(1, 0);
         d.resize(4);
         put16(d, 0);
         put16(d, 65535);
         b.record(0x00BE, d);
     },
     "\n\n"},
    {"LabelSstIndexHuge", [](Biff& b) { b.labelsst(0, 0, 0x7FFFFFFF).labelsst(0, 1, 0); }, ",s0\n"},
    {"LabelSstLongerThanBuffer",
     [](Biff& b) {
         Bytes d = header(0, 0);
         put32(d, 0);
         d.resize(9000, 0x41);
         b.record(0x00FD, d).number(0, 1, 1);
     },
     ",1\n"},
    {"StringLengthBeyondRecord",
     [](Biff& b) {
         Bytes d;
         put16(d, 3);  // three 16-bit characters announced, two present
         d.push_back(1);
         d.insert(d.end(), {'a', 0, 'b', 0});
         b.formula_special(0, 0, 0, 0).record(0x0207, d);
     },
     "ab\n"},
    {"StringShorterThanItsHeader",
     [](Biff& b) { b.formula_special(0, 0, 0, 0).record(0x0207, {5, 0}).number(0, 1, 1); }, ",1\n"},
    {"Label8CountBeyondRecord",
     [](Biff& b) {
         Bytes d = header(0, 0);
         put16(d, 200);
         d.push_back(0);
         d.insert(d.end(), {'a', 'b'});
         b.record(0x0204, d).number(0, 1, 1);
     },
     ",1\n"},
    {"OversizedRecordIsNotDecoded",
     [](Biff& b) {
         Bytes d = header(0, 0);
         put_double(d, 5);
         d.resize(9000, 0);
         b.record(0x0203, d).number(0, 1, 1);
     },
     ",1\n"},
    {"MergedCountBeyondData",
     [](Biff& b) {
         b.label(0, 0, "a").label(0, 1, "b").label(0, 2, "c");
         Bytes d;
         put16(d, 5000);
         for (unsigned v : {0u, 0u, 0u, 1u})
             put16(d, v);
         b.record(0x00E5, d);
     },
     "a,,c\n"},
    {"ContinueAfterCell",
     [](Biff& b) { b.number(0, 0, 1).record(0x003C, Bytes(30, 0)).number(0, 1, 2); }, "1,2\n"},
};

INSTANTIATE_TEST_SUITE_P(Records, Hostile, ::testing::ValuesIn(hostile_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileRanges, RepeatedSheetSizedArraysEndSoon) {
    const std::string out = csv(workbook([](Biff& b) {
        for (int i = 0; i < 40; ++i)
            b.array(0, 4095, 0, 255);
        b.merged({{0, 60000, 0, 255}});
        b.number(0, 0, 1);
    }));
    // The first array is stored; the work the others ask for is refused.
    EXPECT_EQ(lines(out), 4096u);
    EXPECT_EQ(out.substr(0, 8), "1,Array,");
}

TEST(HostileRanges, ANarrowArrayFarRightCountsTheSlotsBeforeIt) {
    // One column at the far right of 32,000 rows would store 8 million
    // empty slots: refused. The same column over 100 rows is stored.
    const std::string far = csv(workbook([](Biff& b) {
        b.number(0, 0, 1);
        b.array(5, 32766, 255, 255);
    }));
    EXPECT_EQ(far, "1\n");
    const std::string near = csv(workbook([](Biff& b) {
        b.number(0, 0, 1);
        b.array(5, 104, 255, 255);
    }));
    EXPECT_EQ(lines(near), 105u);
    EXPECT_EQ(near.substr(near.size() - 7), ",Array\n");
}

TEST(HostileRanges, ARangePastTheBudgetLeavesTheNextOneApplying) {
    // The array leaves room for 256 more cells: the sheet-sized merged range
    // is refused, the small one after it in the same record still applies.
    const std::string out = csv(workbook([](Biff& b) {
        b.array(0, 4094, 0, 255);
        b.merged({{0, 4094, 0, 255}, {0, 0, 0, 1}});
    }));
    EXPECT_EQ(lines(out), 4095u);
    EXPECT_EQ(out.substr(0, 14), "Array,,Array,A");
    EXPECT_EQ(out.substr(out.find('\n') + 1, 12), "Array,Array,");
}

TEST(HostileRanges, WholeRowMergesOfANarrowSheetCountItsColumns) {
    // Each merge of a whole row counts the sheet's three columns, not 256,
    // against the budget: after thousands of them, the merge that covers
    // a cell still applies.
    const std::string out = csv(workbook([](Biff& b) {
        b.label(0, 0, "a").label(0, 1, "b").label(0, 2, "c").label(1, 0, "x").label(1, 1, "hidden").label(1, 2, "y");
        const std::vector<Merge> whole_rows(1000, Merge{0, 0, 0, 255});
        for (int i = 0; i < 5; ++i)
            b.merged(whole_rows);
        b.merged({{1, 1, 0, 1}});
    }));
    EXPECT_EQ(out, "a,,\nx,,y\n");
}

TEST(SharedStrings, HeaderFlagsWithoutKnownExtrasStopTheTable) {
    // Flags 0x10 announce no header this decoder knows: the strings after
    // it are not stored, and the ones before it still are.
    Biff b;
    b.globals();
    Bytes d;
    put32(d, 3);
    put32(d, 3);
    put16(d, 1);
    d.push_back(0);
    d.push_back('a');
    put16(d, 1);
    d.push_back(0x10);
    d.push_back('b');
    put16(d, 1);
    d.push_back(0);
    d.push_back('c');
    b.record(0x00FC, d).eof().bof();
    b.labelsst(0, 0, 0).labelsst(0, 1, 1).labelsst(0, 2, 2).number(0, 3, 1).eof();
    EXPECT_EQ(csv(b), "a,,,1\n");
}

}  // namespace
