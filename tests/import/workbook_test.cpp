// The converter as the main window calls it: paths in, a CSV file and 1 or
// 0 out. Real workbooks written by an office suite are checked against
// their expected CSV and against catdoc's xls2csv; built documents cover
// the container-level outcomes and their messages.
#include "import/workbook.h"

#include "import/biff_decoder.h"
#include "tests/import/ole2_builder.h"
#include "tests/sanitizers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <locale>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace xls_test;

const std::string fixtures = IMPORT_FIXTURES;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

class Converter : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "import_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
    }
    void TearDown() override {
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = dir_ + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        return path;
    }

    // Converts `input`; returns the result, fills the CSV and what went to
    // the standard error stream.
    int convert(const std::string& input, std::string* csv = nullptr, std::string* messages = nullptr) {
        const std::string output = dir_ + "out.csv";
        ::testing::internal::CaptureStderr();
        const int result = convert_workbook_to_csv(input.c_str(), output.c_str());
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (messages)
            *messages = err;
        if (csv)
            *csv = read_file(output);
        return result;
    }

    std::string dir_;
};

Bytes simple_sheet() {
    Biff b;
    b.globals().eof().bof().number(0, 0, 1).label(0, 1, "a").number(1, 0, 2.5).eof();
    return b.bytes;
}

TEST_F(Converter, FixturesGiveTheirExpectedCsv) {
    for (const char* name : {"cells", "strings", "plain", "dates", "dates_gnumeric", "dates_gnumeric95",
                             "texts_gnumeric95", "units_gnumeric"}) {
        std::string csv, messages;
        EXPECT_EQ(convert(fixtures + "/" + name + ".xls", &csv, &messages), 1) << name;
        EXPECT_EQ(csv, read_file(fixtures + "/" + name + ".csv")) << name;
        EXPECT_EQ(messages, "") << name;
    }
}

// The CSV of a workbook as the import takes it: number cells as their
// values, dates and times as they show.
class ValuesSink : public xls::CsvSink {
public:
    bool row(int, const char* line, std::size_t size) override {
        text.append(line, size);
        return true;
    }
    bool number_values() const override { return true; }
    std::string text;
};

// Dates, times and numbers in formats of their own, as LibreOffice writes
// them (every date format a custom one, its literal characters escaped) and
// as Gnumeric does in Excel 97 and Excel 95 files (at indexes from 50, its
// literal text quoted; its "h:mm AM/PM" is built-in format 18): the import
// gets the dates and times as such, and refuses them, and the numbers as
// their values. Sources in fixture_sources/dates.fods.
TEST_F(Converter, DatesOfOfficeSuitesComeAsDatesForTheImport) {
    const std::string numbers[] = {
        "1.5,12345.678,2.25,0.5\n", "-3,0.000123,-7.5,2500\n", "10,-6.02e+23,0,1000.25\n",
        "0.25,1,1,1234567\n", ",,,\n"};
    const char* const libreoffice[5] = {
        "2024-01-15,2024-01-15 12:30:00,2024-01-15,08:05:00,18:00:00,36:00:00,",
        "2024-01-16,2024-02-29 23:59:00,1999-12-31,23:59:00,00:30:00,00:45:00,",
        "2024-01-17,1900-03-01 06:00:00,2000-02-29,00:00:00,12:00:00,100:30:00,", "2024-01-18,,,,,,",
        "2024-01-19,,,,,,"};
    const char* const gnumeric[5] = {
        "2024-01-15,2024-01-15 12:30:00,2024-01-15,08:05:00,6:00 PM,36:00:00,",
        "2024-01-16,2024-02-29 23:59:00,1999-12-31,23:59:00,12:30 AM,00:45:00,",
        "2024-01-17,1900-03-01 06:00:00,2000-02-29,00:00:00,12:00 PM,100:30:00,", "2024-01-18,,,,,,",
        "2024-01-19,,,,,,"};
    const struct {
        const char* name;
        const char* const* rows;
    } books[] = {{"dates", libreoffice}, {"dates_gnumeric", gnumeric}, {"dates_gnumeric95", gnumeric}};
    for (const auto& book : books) {
        std::string expected;
        for (std::size_t row = 0; row < 5; ++row)
            expected += book.rows[row] + numbers[row];
        ValuesSink sink;
        EXPECT_EQ(convert_workbook((fixtures + "/" + book.name + ".xls").c_str(), sink), 1) << book.name;
        EXPECT_EQ(sink.text, expected) << book.name;
    }
}

// Gnumeric numbers the formats of the workbooks it writes from 50, in an
// order that changes from run to run: in this one (sources in
// fixture_sources/units.gnumeric) the dates' "dd/mm/yyyy" is format 64 and
// the XF table has 43 records, the unit formats ("0.00 \"kg\"") come before
// and after it. The dates still come as dates, the readings as numbers.
TEST_F(Converter, GnumericDatesAtAFormatNumberPastTheXfTable) {
    ValuesSink sink;
    EXPECT_EQ(convert_workbook((fixtures + "/units_gnumeric.xls").c_str(), sink), 1);
    EXPECT_EQ(sink.text, "2024-01-15,0.5\n2024-01-16,0.75\n2024-01-17,1.25\n2024-01-18,2\n");
}

// A CSV reader for xls2csv's output and ours: fields quoted or not, quotes
// doubled inside quoted fields, which may hold commas and line breaks.
std::vector<std::vector<std::string>> parse_quoted_csv(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == '\n') {
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else {
            field += c;
            any = true;
        }
    }
    if (!field.empty())
        rows.back().push_back(field);
    if (rows.back().empty())
        rows.pop_back();
    return rows;
}

bool is_utf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

bool as_number(const std::string& s, double& v) {
    if (s.empty())
        return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return *end == 0;
}

TEST_F(Converter, AgreesWithXls2csvOnCellValues) {
    if (std::system("command -v xls2csv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xls2csv (catdoc) is not installed";
    for (const char* name : {"cells", "strings", "plain"}) {
        const std::string path = fixtures + "/" + name + ".xls";
        std::string ours;
        ASSERT_EQ(convert(path, &ours), 1);
        std::string reference;
        if (FILE* p = ::popen(("xls2csv -d utf-8 '" + path + "' 2>/dev/null").c_str(), "r")) {
            char buffer[4096];
            std::size_t got;
            while ((got = std::fread(buffer, 1, sizeof buffer, p)) > 0)
                reference.append(buffer, got);
            ::pclose(p);
        }
        reference = reference.substr(0, reference.find('\f'));  // the first sheet

        // xls2csv leaves out the rows without cells; ours keeps them.
        std::vector<std::vector<std::string>> mine;
        for (auto& row : parse_quoted_csv(ours))
            if (std::any_of(row.begin(), row.end(), [](const std::string& f) { return !f.empty(); }))
                mine.push_back(std::move(row));
        const auto theirs = parse_quoted_csv(reference);
        ASSERT_EQ(mine.size(), theirs.size()) << name;
        std::size_t compared = 0;
        for (std::size_t r = 0; r < mine.size(); ++r) {
            // xls2csv leaves out the empty fields at the end of a row.
            ASSERT_GE(mine[r].size(), theirs[r].size()) << name << " " << r;
            for (std::size_t c = 0; c < theirs[r].size(); ++c) {
                const std::string& a = mine[r][c];
                const std::string& b = theirs[r][c];
                // Booleans and errors: xls2csv shows no value, "0" or "ERROR".
                if (a == "TRUE" || a == "FALSE" || (!a.empty() && a[0] == '#'))
                    continue;
                double x, y;
                if (as_number(a, x) && as_number(b, y))
                    EXPECT_NEAR(x, y, 1e-12 * std::max(1.0, std::fabs(y))) << name << " " << r << "," << c;
                else
                    EXPECT_EQ(a, b) << name << " " << r << "," << c;
                ++compared;
            }
            for (std::size_t c = theirs[r].size(); c < mine[r].size(); ++c)
                EXPECT_EQ(mine[r][c], "") << name << " " << r << "," << c;
        }
        EXPECT_GT(compared, 4u) << name;
        EXPECT_TRUE(is_utf8(ours)) << name;
    }
}

// Texts that a CSV reader must get back as one field each, in the CSV's
// one encoding (UTF-8), with the cells after them in their own columns.
struct TextCell {
    const char* name;
    std::u16string utf16;
    const char* utf8;
};

const TextCell text_cells[] = {
    {"comma", u"Smith, John", "Smith, John"},
    {"quote", u"say \"hi\"", "say \"hi\""},
    {"line break", u"two\nlines", "two\nlines"},
    {"carriage return", u"one\r\nrow", "one\r\nrow"},
    {"Latin-1", u"na\u00efve caf\u00e9 \u00bd", "na\u00efve caf\u00e9 \u00bd"},
    {"CJK", u"\u6771\u4eac", "\u6771\u4eac"},
    {"ampersand and markup", u"A&B <c> &amp;", "A&B <c> &amp;"},
    {"outside the BMP", u"\U0001D11E clef", "\U0001D11E clef"},
    {"all at once", u"\"\u6771\u4eac, \U0001D11E\"\n&", "\"\u6771\u4eac, \U0001D11E\"\n&"},
};

// The 8-bit form of a text, when all its characters fit one byte each.
bool to_8bit(const std::u16string& text, std::string& bytes) {
    bytes.clear();
    for (char16_t c : text) {
        if (c > 0xFF)
            return false;
        bytes += char(c);
    }
    return true;
}

struct TextForm {
    const char* name;
    bool wide;
    // Adds the text at (row, 1) of a sheet; the shared forms refer to string
    // `row` of the SST, which holds the sheet's texts in the form's width.
    void (*add)(Biff& b, unsigned row, const std::u16string& text, const std::string& bytes);
};

const TextForm text_forms[] = {
    {"LABEL 8-bit", false, [](Biff& b, unsigned row, const std::u16string&, const std::string& bytes) { b.label(row, 1, bytes); }},
    {"LABEL 16-bit", true, [](Biff& b, unsigned row, const std::u16string& text, const std::string&) { b.label16(row, 1, text); }},
    {"shared 8-bit", false, [](Biff& b, unsigned row, const std::u16string&, const std::string&) { b.labelsst(row, 1, row); }},
    {"shared 16-bit", true, [](Biff& b, unsigned row, const std::u16string&, const std::string&) { b.labelsst(row, 1, row); }},
    {"rich text 8-bit", false,
     [](Biff& b, unsigned row, const std::u16string& text, const std::string&) { b.rstring(row, 1, text, false); }},
    {"rich text 16-bit", true,
     [](Biff& b, unsigned row, const std::u16string& text, const std::string&) { b.rstring(row, 1, text, true); }},
    {"string formula 8-bit", false,
     [](Biff& b, unsigned row, const std::u16string&, const std::string& bytes) { b.formula_special(row, 1, 0, 0).string8(bytes); }},
    {"string formula 16-bit", true,
     [](Biff& b, unsigned row, const std::u16string& text, const std::string&) { b.formula_special(row, 1, 0, 0).string16(text); }},
};

TEST_F(Converter, TextCellsReadBackFieldForField) {
    for (const TextForm& form : text_forms) {
        std::vector<const TextCell*> cells;
        std::vector<SstString> strings;
        std::string bytes;
        for (const TextCell& cell : text_cells) {
            if (!form.wide && !to_8bit(cell.utf16, bytes))
                continue;  // only 16-bit characters can hold it
            cells.push_back(&cell);
            strings.push_back(form.wide ? wide(cell.utf16) : narrow(bytes));
        }
        Biff b;
        b.globals().sst(strings).eof().bof();
        for (unsigned row = 0; row < cells.size(); ++row) {
            to_8bit(cells[row]->utf16, bytes);
            b.number(row, 0, row);
            form.add(b, row, cells[row]->utf16, bytes);
            b.number(row, 2, row + 100);
        }
        b.eof();
        std::string csv;
        ASSERT_EQ(convert(write("book.xls", workbook_document(b.bytes)), &csv), 1) << form.name;
        EXPECT_TRUE(is_utf8(csv)) << form.name;
        const auto rows = parse_quoted_csv(csv);
        ASSERT_EQ(rows.size(), cells.size()) << form.name;
        for (unsigned row = 0; row < cells.size(); ++row) {
            const std::vector<std::string> expected = {std::to_string(row), cells[row]->utf8,
                                                       std::to_string(row + 100)};
            EXPECT_EQ(rows[row], expected) << form.name << ": " << cells[row]->name;
        }
    }
}

// BIFF5 texts (LABEL, STRING, RSTRING) are 8-bit in the workbook's code
// page (1252 when it names none), single-byte or double-byte; the CSV holds
// them in UTF-8 all the same.
TEST_F(Converter, Biff5TextsFollowTheCodePage) {
    const struct {
        const char* name;
        int code_page;  // -1: no CODEPAGE record
        std::string bytes;
        const char* utf8;
    } cases[] = {
        {"no CODEPAGE record", -1, "\x80 5, \x93quoted\x94", "\u20ac 5, \u201cquoted\u201d"},
        {"Western", 1252, "na\xEFve \"caf\xE9\"", "na\u00efve \"caf\u00e9\""},
        {"Cyrillic", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0", "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440"},
        {"Greek", 1253, "\xE1\xE2\xE3 & \xD9", "\u03b1\u03b2\u03b3 & \u03a9"},
        {"Central European", 1250, "\x8A\xE8\xF8", "\u0160\u010d\u0159"},
        {"Macintosh", 32768, "\x8E\xDB", "\u00e9\u20ac"},
        // Double-byte pages: a lead byte and the byte after it are one
        // character, and the texts' lengths count bytes.
        {"Japanese", 932, "\x8A\xBF\x8E\x9A\x96\xBC\x82\xCC\x83\x65\x83\x58\x83\x67, \x95\x5C",
         "\u6f22\u5b57\u540d\u306e\u30c6\u30b9\u30c8, \u8868"},
        {"Simplified Chinese", 936, "\xBA\xBA\xD7\xD6\xA3\xAC\"x\"", "\u6c49\u5b57\uff0c\"x\""},
        {"Korean", 949, "\xC7\xD1\xB1\xB9\xBE\xEE \x8C\x63", "\ud55c\uad6d\uc5b4 \ub620"},
        {"Traditional Chinese", 950, "\xB3\x5C\xA5\x5C, \xA4\xA4", "\u8a31\u529f, \u4e2d"},
        {"Johab", 1361, "\xD0\x65\x8B\x69 \xF7\xD3", "\ud55c\uae00 \u6f22"},
        {"unknown page", 1200, "\x93\x8C ok", "\ufffd\ufffd ok"},
    };
    for (const auto& c : cases) {
        Biff b;
        b.bof(0x0005, 0x0500);
        if (c.code_page >= 0)
            b.record(0x0042, {std::uint8_t(c.code_page), std::uint8_t(c.code_page >> 8)});
        b.eof().bof(0x10, 0x0500);
        b.label5(0, 0, c.bytes).number(0, 1, 7).formula_special(1, 0, 0, 0).string5(c.bytes);
        b.rstring5(2, 0, c.bytes).eof();
        std::string csv;
        ASSERT_EQ(convert(write("book.xls", workbook_document(b.bytes)), &csv), 1) << c.name;
        EXPECT_TRUE(is_utf8(csv)) << c.name;
        const std::vector<std::vector<std::string>> expected = {{c.utf8, "7"}, {c.utf8, ""}, {c.utf8, ""}};
        EXPECT_EQ(parse_quoted_csv(csv), expected) << c.name;
    }
}

// Gnumeric's Excel 95 file of code page 1200: texts whose UTF-16 units
// hold a tab, a line feed or a carriage return byte (Indic vowels, the
// zero-width joiner, ideographs), ASCII texts of those bytes, and texts
// longer than a record, whose rest is in CONTINUE records, read as the
// source (fixture_sources/texts.csv) has them; Gnumeric itself took the
// text "5\n" for the number 5.
TEST_F(Converter, Gnumeric95TextsOfCodePage1200ReadAsWritten) {
    std::vector<std::vector<std::string>> expected =
        parse_quoted_csv(read_file(fixtures + "/../fixture_sources/texts.csv"));
    ASSERT_EQ(expected.size(), 5u);
    ASSERT_EQ(expected[2][1], "5\n");
    expected[2][1] = "5";
    std::string csv;
    ASSERT_EQ(convert(fixtures + "/texts_gnumeric95.xls", &csv), 1);
    // Gnumeric's rows reach the last column, empty past the source's.
    std::vector<std::vector<std::string>> rows = parse_quoted_csv(csv);
    for (auto& row : rows)
        while (!row.empty() && row.back().empty())
            row.pop_back();
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(expected[0][0], "\u0909\u0924\u094d\u0924\u0930");
    EXPECT_EQ(expected[4][1].size(), 2103u);
}

TEST_F(Converter, FuzzFindingsEndQuickly) {
    // Inputs the fuzzer found to take too long: each is converted as a
    // workbook file and as a bare stream.
    for (const char* name : {"sheet_sized_array.bin"}) {
        const std::string path = fixtures + "/regressions/" + name;
        const std::string bytes = read_file(path);
        ASSERT_FALSE(bytes.empty()) << name;
        std::string messages;
        EXPECT_EQ(convert(path, nullptr, &messages), 0) << name;
        const std::string csv =
            xls::convert_biff_stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(csv.substr(0, 9), "1,5,,,,\n0") << name;
    }
}

// Takes the rows a conversion hands over; refuses one when told, and says
// stop at a given ask.
class RowTaker : public xls::CsvSink {
public:
    bool row(int row, const char* line, std::size_t size) override {
        rows.push_back(row);
        text.append(line, size);
        return row != refuse_at;
    }
    bool stop() override { return ++asked == stop_at; }

    int refuse_at = -1;
    int stop_at = 0;
    int asked = 0;
    std::vector<int> rows;
    std::string text;
};

// Every row comes to the sink in order, as the CSV file has it, and a sink
// that refuses a row or says stop ends the conversion there, as a failure
// and without a message: it knows why.
TEST_F(Converter, SinkTakesEveryRowOrEndsTheConversion) {
    Biff b;
    b.globals().eof().bof();
    for (unsigned row = 0; row < 6000; ++row)
        b.number(row, 0, row).label(row, 1, "a, \"b\"");
    b.eof();
    const Bytes document = workbook_document(b.bytes);
    const std::string input = write("book.xls", document);
    std::string whole;
    ASSERT_EQ(convert(input, &whole), 1);
    ASSERT_GT(b.bytes.size(), std::size_t(65536));  // the sheet is read in several pieces
    const int mount_asks = int((document.size() + 65535) / 65536);

    const struct {
        const char* name;
        int refuse_at;
        int stop_at;
        int result;
        int rows;
    } cases[] = {
        {"every row", -1, 0, 1, 6000},
        {"a row refused", 2, 0, 0, 3},
        {"the last row refused", 5999, 0, 0, 6000},
        {"stopped while the document is read", -1, 1, 0, 0},
        {"stopped while the sheet is read", -1, mount_asks + 1, 0, 0},
    };
    for (const auto& c : cases) {
        RowTaker sink;
        sink.refuse_at = c.refuse_at;
        sink.stop_at = c.stop_at;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(convert_workbook(input.c_str(), sink), c.result) << c.name;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.name;
        std::vector<int> expected(std::size_t(c.rows));
        for (int row = 0; row < c.rows; ++row)
            expected[std::size_t(row)] = row;
        EXPECT_EQ(sink.rows, expected) << c.name;
        std::size_t end = 0;
        for (int row = 0; row < c.rows; ++row)
            end = whole.find('\n', end) + 1;
        EXPECT_EQ(sink.text, whole.substr(0, end)) << c.name;
    }
}

// A stream of a few dozen bytes can ask for a whole sheet of empty fields,
// 65,536 lines of 257: its writing ends as soon as the sink stops taking
// rows.
TEST_F(Converter, FullSheetEndsWhereTheSinkStops) {
    Biff b;
    b.globals().eof().bof().row(65535, 0, 257);
    xls::BiffDecoder decoder;
    xls::RecordFramer framer(decoder);
    framer.feed(b.bytes.data(), b.bytes.size());
    RowTaker sink;
    sink.refuse_at = 9;
    EXPECT_FALSE(xls::write_csv(decoder, sink));
    EXPECT_EQ(sink.rows.size(), 10u);
    std::string ten;
    for (int row = 0; row < 10; ++row)
        ten += std::string(256, ',') + "\n";
    EXPECT_EQ(sink.text, ten);
}

// A row whose cells all show one long shared string is a line of
// megabytes: the sink is asked whether to stop while the line is built, and
// a stop there ends the conversion before the row is handed over.
TEST_F(Converter, LongRowAsksWhetherToStopWhileItIsBuilt) {
    Biff b;
    b.globals().sst({narrow(std::string(32767, '7'))}).eof().bof();
    for (unsigned column = 0; column < 256; ++column)
        b.labelsst(0, column, 0);
    b.eof();
    xls::BiffDecoder decoder;
    xls::RecordFramer framer(decoder);
    framer.feed(b.bytes.data(), b.bytes.size());

    RowTaker asked;
    EXPECT_TRUE(xls::write_csv(decoder, asked));
    EXPECT_EQ(asked.text.size(), 256u * 32768u);
    EXPECT_GE(asked.asked, 7);  // a line of 8 MiB

    RowTaker stopped;
    stopped.stop_at = 1;
    EXPECT_FALSE(xls::write_csv(decoder, stopped));
    EXPECT_TRUE(stopped.rows.empty());
}

TEST_F(Converter, SimpleSheetLinesEndWithLineFeed) {
    std::string csv;
    EXPECT_EQ(convert(write("book.xls", workbook_document(simple_sheet())), &csv), 1);
    EXPECT_EQ(csv, "1,a\n2.5,\n");
}

TEST_F(Converter, BookStreamIsUsedWithoutWorkbook) {
    std::string csv;
    EXPECT_EQ(convert(write("book.xls", workbook_document(simple_sheet(), "Book")), &csv), 1);
    EXPECT_EQ(csv, "1,a\n2.5,\n");
}

TEST_F(Converter, WorkbookIsPreferredToBookEvenWhenEmpty) {
    Ole2Builder b;
    Biff empty;
    empty.globals().eof().bof().eof();
    b.add_stream("Workbook", empty.bytes);
    b.add_stream("Book", simple_sheet());
    std::string csv;
    EXPECT_EQ(convert(write("book.xls", b.build()), &csv), 1);
    EXPECT_EQ(csv, "");
}

TEST_F(Converter, Outcomes) {
    const struct {
        const char* name;
        Bytes document;
        int result;
        const char* csv;
        const char* messages;
    } cases[] = {
        {"no workbook stream", [] {
             Ole2Builder b;
             b.add_stream("Other", Bytes(10, 1));
             return b.build();
         }(),
         1, "", "xlhtml: cole - OLE2 object not found\nSection: Workbook\n"},
        {"workbook is a storage", [] {
             Ole2Builder b;
             b.add_storage("Workbook");
             return b.build();
         }(),
         1, "", "xlhtml: cole - The substorage object is not valid\n"},
        {"no worksheet", workbook_document(Biff().globals().eof().bytes), 1, "",
         "Error - Page not in range during extraction."},
        {"not a compound document", Bytes(600, 'x'), 0, "", "cole - The file is not a OLE2 file\n"},
        {"empty file", Bytes(), 0, "",
         "cole - The file has a short OLE2 header or it is not really an OLE2 file.\n"},
    };
    for (const auto& c : cases) {
        std::string csv, messages;
        EXPECT_EQ(convert(write("case.xls", c.document), &csv, &messages), c.result) << c.name;
        EXPECT_EQ(csv, c.csv) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
    }
}

TEST_F(Converter, FilesThatCannotBeOpened) {
    const std::string output = dir_ + "out.csv";
    EXPECT_EQ(convert_workbook_to_csv((dir_ + "missing.xls").c_str(), output.c_str()), 0);
    EXPECT_FALSE(exists(output));
    const std::string input = write("book.xls", workbook_document(simple_sheet()));
    EXPECT_EQ(convert_workbook_to_csv(input.c_str(), (dir_ + "no/such/dir.csv").c_str()), 0);
}

TEST_F(Converter, WriteFailureIsNotSuccess) {
    if (!exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const std::string input = write("book.xls", workbook_document(simple_sheet()));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(convert_workbook_to_csv(input.c_str(), "/dev/full"), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
}

// A sheet that cannot be stored whole for lack of memory is no result: the
// conversion throws std::bad_alloc, whether the cell grid ran out or the
// texts of cells that were stored, rather than giving the CSV of the rows
// read before, or every row with the texts that no longer fitted left out.
//
// The room is counted from the process's address space, so the conversion
// runs in a process started afresh (the death test's "threadsafe" style
// executes the test program again for this test alone): a process that had
// run the other tests first kept freed heap inside its address space, where
// a line of 8 MiB had raised malloc's thresholds for giving memory back,
// and the texts fitted there beyond the headroom.
TEST_F(Converter, SheetThatDoesNotFitInMemoryIsOutOfMemory) {
    if (addressSanitizer)
        GTEST_SKIP() << "the address space cannot be held under AddressSanitizer";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        std::function<void(Biff&)> sheet;
        long long headroom;  // bytes of address space beyond the program's
    } cases[] = {
        // 257 cells a row: some 270 MB of grid.
        {"cell grid",
         [](Biff& b) {
             for (unsigned row = 0; row < 65536; ++row)
                 b.number(row, 256, 1);
         },
         96LL << 20},
        // 16 MB of texts, one a row, beside the 16 MB document held in
        // memory: the grid fits, and about half the texts.
        {"cell texts",
         [](Biff& b) {
             for (unsigned row = 0; row < 4000; ++row)
                 b.label5(row, 0, std::string(4000, char('a' + row % 26)));
         },
         24LL << 20},
    };
    for (const auto& c : cases) {
        // Made in a child process, so that the memory the making took is not
        // this process's to reuse under the limit.
        const std::string input = dir_ + "big.xls";
        std::fflush(nullptr);
        const pid_t maker = ::fork();
        if (maker == 0) {
            Biff b;
            b.globals({}, 0x0500).eof().bof(0x10, 0x0500);
            c.sheet(b);
            b.eof();
            write("big.xls", workbook_document(b.bytes));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(maker, &status, 0), maker);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
        const std::string output = dir_ + "out.csv";
        const auto convert_with_little_room = [&] {
            // Room for the program and the document, not for the sheet.
            long pages = 0;
            if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose(statm);
            }
            if (pages <= 0)
                std::exit(2);
            const rlim_t room = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + rlim_t(c.headroom);
            const rlimit limit = {room, room};
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                std::exit(3);
            int result;
            try {
                result = convert_workbook_to_csv(input.c_str(), output.c_str());
            } catch (const std::bad_alloc&) {
                std::exit(0);
            }
            std::fprintf(stderr, "result %d\n", result);
            std::exit(1);
        };
        EXPECT_EXIT(convert_with_little_room(), ::testing::ExitedWithCode(0), "not enough memory for the sheet")
            << c.name;
    }
}

TEST_F(Converter, LongPathsAreNotCut) {
    std::string sub = dir_;
    for (int i = 0; i < 4; ++i) {
        sub += std::string(60, 'd') + "/";
        ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    }
    const std::string input = write(sub.substr(dir_.size()) + "book.xls", workbook_document(simple_sheet()));
    ASSERT_GT(input.size(), 124u);
    std::string csv;
    EXPECT_EQ(convert(input, &csv), 1);
    EXPECT_EQ(csv, "1,a\n2.5,\n");
}

TEST_F(Converter, PathsWithColonsAreOrdinaryNames) {
    const std::string input = write("D:book.xls", workbook_document(simple_sheet()));
    std::string csv;
    EXPECT_EQ(convert(input, &csv), 1);
    EXPECT_EQ(csv, "1,a\n2.5,\n");
}

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(Converter, NumbersIgnoreTheUserLocale) {
    // A decimal-comma global C++ locale always, and a C library locale with
    // a decimal comma when one is installed.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const char* c_locale = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = c_locale ? c_locale : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name))
            break;
    std::string csv;
    Biff b;
    b.globals({0, 2, 4, 11}).eof().bof();
    b.number(0, 0, 2.5, 0).number(0, 1, 2.5, 1).number(0, 2, 1234.5, 2).number(0, 3, 12345, 3).eof();
    const int result = convert(write("book.xls", workbook_document(b.bytes)), &csv);
    std::setlocale(LC_NUMERIC, saved.c_str());
    std::locale::global(previous);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(csv, "2.5,2.50,\"1,234.50\",1.23E+04\n");
}

}  // namespace
