// The converter as the main window calls it: paths in, a CSV file and 1 or
// 0 out. Real workbooks written by an office suite are checked against
// their expected CSV and against catdoc's xls2csv; built documents cover
// the container-level outcomes and their messages.
#include "import/workbook.h"

#include "tests/import/ole2_builder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <locale>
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
    for (const char* name : {"cells", "strings", "plain"}) {
        std::string csv, messages;
        EXPECT_EQ(convert(fixtures + "/" + name + ".xls", &csv, &messages), 1) << name;
        EXPECT_EQ(csv, read_file(fixtures + "/" + name + ".csv")) << name;
        EXPECT_EQ(messages, "") << name;
    }
}

// A CSV parser for xls2csv's output: quoted fields with doubled quotes.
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

std::string latin1_to_utf8(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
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
        std::istringstream lines(ours);
        for (std::string line; std::getline(lines, line);) {
            if (line.find_first_not_of(',') == std::string::npos)
                continue;
            mine.emplace_back();
            std::size_t start = 0, comma;
            while ((comma = line.find(',', start)) != std::string::npos) {
                mine.back().push_back(line.substr(start, comma - start));
                start = comma + 1;
            }
            mine.back().push_back(line.substr(start));
        }
        const auto theirs = parse_quoted_csv(reference);
        ASSERT_EQ(mine.size(), theirs.size()) << name;
        std::size_t compared = 0;
        for (std::size_t r = 0; r < mine.size(); ++r) {
            // Texts with commas split our fields, merged cells fold them:
            // compare rows whose fields line up.
            const bool aligned = mine[r].size() >= theirs[r].size();
            for (std::size_t c = 0; aligned && c < theirs[r].size(); ++c) {
                std::string a = mine[r][c];
                const std::string& b = theirs[r][c];
                if (b.find(',') != std::string::npos)
                    break;  // our fields split at that comma: the rest of the row shifts
                if (a.empty() || b.empty())
                    continue;
                // Booleans and errors: xls2csv shows no value or "ERROR".
                if (a == "TRUE" || a == "FALSE" || a[0] == '#')
                    continue;
                double x, y;
                if (as_number(a, x) && as_number(b, y)) {
                    EXPECT_NEAR(x, y, 1e-12 * std::max(1.0, std::fabs(y))) << name << " " << r << "," << c;
                } else {
                    if (!is_utf8(a))
                        a = latin1_to_utf8(a);  // 8-bit texts are written in the workbook's code page
                    if (a.find('&') != std::string::npos)
                        continue;  // 16-bit texts carry markup escapes
                    EXPECT_EQ(a, b) << name << " " << r << "," << c;
                }
                ++compared;
            }
        }
        EXPECT_GT(compared, 4u) << name;
    }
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
    EXPECT_EQ(csv, "2.5,2.50,1,234.50,1.23E+04\n");
}

}  // namespace
