// The texts that files become: records and fields of CSV and text files, the
// assignment an import evaluates, and the bytes and lines of a document.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTextCodec>

#include "app/document_file.h"
#include "app/import_text.h"

namespace {

// Renders each field as its text, wrapping a quoted field in angle brackets so the table can tell
// quoted fields from unquoted ones; the record from "\"1,234\",5" comes out as "<1,234>" and "5".
QStringList fieldsOf(const CsvRecord &record)
{
    QStringList fields;
    for (const CsvField &field : record)
        fields.append(field.quoted ? QLatin1Char('<') + field.text + QLatin1Char('>') : field.text);
    return fields;
}

// One row of the record table: the input text and the records csvRecords must split it into.
struct RecordCase {
    const char *name;
    const char *text;
    std::vector<const char *> records;  // fields joined by "|", quoted ones in <>
};

class Records : public ::testing::TestWithParam<RecordCase> {};

// Splits the whole text with csvRecords and joins each record's fields with "|". The join cannot
// tell a record with no fields from one holding a single empty field, since both give "", but it
// does tell no records from one empty record.
TEST_P(Records, SplitAsRfc4180)
{
    const RecordCase &c = GetParam();
    const QVector<CsvRecord> records = csvRecords(QString::fromUtf8(c.text));
    QStringList got;
    for (const CsvRecord &record : records)
        got.append(fieldsOf(record).join(QLatin1Char('|')));
    QStringList expected;
    for (const char *record : c.records)
        expected.append(QString::fromUtf8(record));
    EXPECT_EQ(got, expected);
}

// The rows pin down these rules. A final line end starts no record, yet a text that is only "\n"
// is one empty record. CR, LF and CR LF each end one record. A doubled quote inside quotes is one
// quote. A quote inside an unquoted field is kept as text. An unterminated quote runs to the end
// of the text, keeping its line ends in the field.
const RecordCase recordCases[] = {
    {"empty", "", {}},
    {"one_line_end", "\n", {""}},
    {"lf", "1\n2,3\n4", {"1", "2|3", "4"}},
    {"final_lf_starts_nothing", "1\n2\n", {"1", "2"}},
    {"crlf_and_cr", "1\r\n2,3\r4\r\n", {"1", "2|3", "4"}},
    {"blank_line", "1\n\n2\n", {"1", "", "2"}},
    {"empty_fields", ",\n,,5\n", {"|", "||5"}},
    {"quoted_comma", "\"1,234\",5\n", {"<1,234>|5"}},
    {"doubled_quote", "\"say \"\"hi\"\"\",x\n", {"<say \"hi\">|x"}},
    {"record_spans_lines", "\"a\r\nb\nc\",2\n3\n", {"<a\r\nb\nc>|2", "3"}},
    {"quote_inside_unquoted", "5\",6\n", {"5\"|6"}},
    {"unterminated_quote", "\"1,2\n3", {"<1,2\n3>"}},
    {"utf8_text", "café,π\n", {"café|π"}},
};

// Each instance is named after its case's name, so the names must stay unique and usable as test
// names.
INSTANTIATE_TEST_SUITE_P(Table, Records, ::testing::ValuesIn(recordCases),
                         [](const auto &info) { return std::string(info.param.name); });

// One field and the strings fieldNumber and fieldCount must give for it; an empty string means the
// function rejects the field.
struct FieldCase {
    const char *name;
    const char *text;
    bool quoted;
    const char *number;  // "" when the field is no number
    const char *count;   // "" when it is no count
};

class Fields : public ::testing::TestWithParam<FieldCase> {};

// Builds the field by hand, so the quoted flag is tested apart from any CSV splitting.
TEST_P(Fields, ReadAsPlainDecimalNumbers)
{
    const FieldCase &c = GetParam();
    CsvField field;
    field.text = QString::fromUtf8(c.text);
    field.quoted = c.quoted;
    EXPECT_EQ(fieldNumber(field).toStdString(), c.number);
    EXPECT_EQ(fieldCount(field).toStdString(), c.count);
}

// The number keeps the field's digits as written, dropping only surrounding blanks, a leading plus
// and group commas. Grouping is accepted only in quoted fields, with a first group of at most
// three digits and then groups of exactly three. A count is a plain whole number that is not
// negative. It is written without leading zeros or zero decimals ("0012" gives "12", "3.000" gives
// "3") and never in exponent form. Values beyond the double range are rejected, but underflow
// ("1e-400") is accepted.
const FieldCase fieldCases[] = {
    {"whole", "42", false, "42", "42"},
    {"blanks_around", " \t-0.5 ", false, "-0.5", ""},
    {"plus_sign_dropped", "+7", false, "7", "7"},
    {"exponent", "1.5E-3", false, "1.5E-3", ""},
    {"point_first", ".25", false, ".25", ""},
    {"point_last", "3.", false, "3.", "3"},
    {"every_digit_kept", "3.14159265358979323846264338327950288", false,
     "3.14159265358979323846264338327950288", ""},
    {"leading_zeros", "0012", false, "0012", "12"},
    {"zero_count", "000", false, "000", "0"},
    {"whole_with_zero_decimals", "3.000", false, "3.000", "3"},
    {"negative", "-2", false, "-2", ""},
    {"grouped", "1,234.50", true, "1234.50", ""},
    {"grouped_whole", "-12,345,678", true, "-12345678", ""},
    {"grouped_count", "1,000", true, "1000", "1000"},
    {"grouped_unquoted", "1,000", false, "", ""},
    {"grouped_badly", "12,34", true, "", ""},
    {"grouped_too_long_first", "1234,567", true, "", ""},
    {"largest", "-1.79769313486231499999e308", false, "-1.79769313486231499999e308", ""},
    {"largest_double", "1.7976931348623157e+308", false, "1.7976931348623157e+308", ""},
    {"just_below_the_bound", "-1.79769313486231579999e308", false, "-1.79769313486231579999e308", ""},
    {"beyond_largest", "1.7976931348623158e308", false, "", ""},
    {"beyond_largest_grouped", "179,769,313,486,231,580,000,000e285", true, "", ""},
    {"far_beyond", "1e400", false, "", ""},
    {"huge_exponent", "1e99999999999999999999", false, "", ""},
    {"tiny", "1e-400", false, "1e-400", ""},
    {"zero_with_huge_exponent", "0.000e999", false, "0.000e999", ""},
    {"empty", "", false, "", ""},
    {"blank", "  ", true, "", ""},
    {"point_alone", ".", false, "", ""},
    {"sign_alone", "-", false, "", ""},
    {"exponent_without_digits", "1e", false, "", ""},
    {"exponent_sign_only", "1.5e+", false, "", ""},
    {"exponent_alone", "e5", false, "", ""},
    {"count_with_exponent", "1e3", false, "1e3", ""},
    {"two_signs", "--1", false, "", ""},
    {"inner_blank", "1 2", false, "", ""},
    {"date", "10-10-06", false, "", ""},
    {"time", "12:30", false, "", ""},
    {"word", "abc", false, "", ""},
    {"letter_e", "e", false, "", ""},
    {"not_a_number", "nan", false, "", ""},
    {"infinity", "inf", false, "", ""},
    {"hexadecimal", "0x1F", false, "", ""},
    {"expression", "2*3", false, "", ""},
    {"assignment", "A=5", false, "", ""},
    {"fullwidth_digit", "１", false, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, Fields, ::testing::ValuesIn(fieldCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A text cut into one piece a record, after each line end outside quotes,
// as the rows of a sheet come from the converter.
QStringList recordPieces(const QString &text)
{
    // Toggling the flag on every quote also handles a doubled quote inside quotes: it toggles
    // twice and leaves the state as it was.
    QStringList pieces;
    bool quoted = false;
    int begin = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('"'))
            quoted = !quoted;
        // A CR counts as a line end only when no LF follows, so a CR LF pair is cut after its LF
        // and stays in one piece.
        const bool lineEnd = text[i] == QLatin1Char('\n') ||
                             (text[i] == QLatin1Char('\r') && (i + 1 == text.size() || text[i + 1] != QLatin1Char('\n')));
        if (lineEnd && !quoted) {
            // Each piece keeps its own line end, so joining the pieces gives back the text
            // exactly.
            pieces.append(text.mid(begin, i + 1 - begin));
            begin = i + 1;
        }
    }
    // A last record without a line end becomes the final piece; an empty text gives no pieces.
    if (begin < text.size())
        pieces.append(text.mid(begin));
    return pieces;
}

// The same reading with the text handed over a record at a time: the
// outcome, the assignment or the problem with its place, must be the one
// of the whole text.
void expectSameInPieces(const QString &text, bool paired, ImportPlaces places, bool built,
                        const QString &assignment, const QString &problem)
{
    // The reader gets the same 1000000-value limit that the table's messages name, so the
    // piecewise and whole readings apply the same count bound.
    ImportReader reader(paired, 1000000, places);
    QString piecewise;
    QString why;
    bool read = true;
    // The first read that fails ends the loop, and its problem is taken from the reader. Later
    // pieces are not fed to it.
    for (const QString &piece : recordPieces(text)) {
        read = reader.read(piece);
        if (!read) {
            why = reader.problem();
            break;
        }
    }
    // Short-circuiting means finish runs only when every piece was read; otherwise why keeps the
    // problem the failing read reported.
    read = read && reader.finish(&piecewise, &why);
    // The paired flag is streamed into each failure message so a failure shows whether V or W was
    // being built.
    EXPECT_EQ(read, built) << paired;
    if (built)
        EXPECT_EQ(piecewise.toStdString(), assignment.toStdString()) << paired;
    else
        EXPECT_EQ(why.toStdString(), problem.toStdString()) << paired;
}

// What a file becomes in V and in W: the assignment, or the problem that
// names the line when the import fails.
struct AssignmentCase {
    // The case name, the file text, and the expected outcome for V (not paired) and for W
    // (paired). Each expected outcome is either the assignment or the problem message.
    const char *name;
    const char *text;
    const char *single;
    const char *paired;
};

class Assignments : public ::testing::TestWithParam<AssignmentCase> {};

TEST_P(Assignments, BuildTheVectorLiteralOrNameTheProblem)
{
    const AssignmentCase &c = GetParam();
    // Both targets run on the same text, so every row checks V and W together.
    const struct {
        bool paired;
        QString expected;
    } targets[] = {{false, QString::fromUtf8(c.single)}, {true, QString::fromUtf8(c.paired)}};
    for (const auto &target : targets) {
        // A sentinel value, so the failure branch can check that a failed import leaves the
        // assignment as it was.
        QString assignment = QStringLiteral("untouched");
        QString problem;
        const bool built = importAssignment(QString::fromUtf8(c.text), target.paired, &assignment, &problem);
        // Each case is also read a record at a time, with places named as a text file's lines.
        expectSameInPieces(QString::fromUtf8(c.text), target.paired, ImportPlaces::fileLines, built, assignment,
                           problem);
        // Success is told apart from failure by the expected text's prefix: an assignment begins
        // "V = [" or "W = [", and no problem message does.
        if (target.expected.startsWith(QLatin1String(target.paired ? "W = [" : "V = ["))) {
            EXPECT_TRUE(built) << target.paired;
            EXPECT_EQ(assignment.toStdString(), target.expected.toStdString()) << target.paired;
        } else {
            EXPECT_FALSE(built) << target.paired;
            EXPECT_EQ(problem.toStdString(), target.expected.toStdString()) << target.paired;
            EXPECT_EQ(assignment, "untouched") << target.paired;
        }
    }
}

// In V the first field is the value and a second field, if present, is its count, shown as "{n}".
// Fields after the second are ignored. In W each non-blank record needs exactly two non-empty
// fields, both kept as written. Trailing empty fields are dropped and blank records are skipped,
// though both still count as lines. A count of 0 adds nothing to the million-value total, and text
// cut in a message ends with an ellipsis after 40 characters.
const AssignmentCase assignmentCases[] = {
    {"values_and_frequencies", "1\n2,3\n4\n", "V = [1, 2 {3}, 4]", "Line 1: a pair needs two numbers, not 1."},
    {"pairs", "1,2\r\n3,4\r\n", "V = [1 {2}, 3 {4}]", "W = [[1,2], [3,4]]"},
    {"empty_file", "", "The file holds no numbers.", "The file holds no numbers."},
    {"only_blank_lines", "\n \r\n,,\n\t,\n", "The file holds no numbers.", "The file holds no numbers."},
    {"blank_lines_skipped", "\n1,2\n\n3,4\n\n", "V = [1 {2}, 3 {4}]", "W = [[1,2], [3,4]]"},
    {"blank_line_repeats_nothing", "1\n\n2", "V = [1, 2]", "Line 1: a pair needs two numbers, not 1."},
    {"trailing_empty_fields", "1,2,\n3,4,, \n", "V = [1 {2}, 3 {4}]", "W = [[1,2], [3,4]]"},
    {"third_field", "1,2,3", "V = [1 {2}]", "Line 1: a pair needs two numbers, not 3."},
    {"empty_second_field", "7,\n", "V = [7]", "Line 1: a pair needs two numbers, not 1."},
    {"empty_middle_field", "1,,2", "V = [1]", "Line 1: a pair needs two numbers, not 3."},
    {"empty_first_field", "1,2\n,3", "Line 2: field 1 is empty.", "Line 2: field 1 is empty."},
    {"blanks_around", " 1 ,\t2 ", "V = [1 {2}]", "W = [[1,2]]"},
    {"signs_points_exponents", "-1.5e3,+2\n.5,3.\n", "V = [-1.5e3 {2}, .5 {3}]", "W = [[-1.5e3,2], [.5,3.]]"},
    {"counts_as_digits", "1,007\n2,3.00\n3,0", "V = [1 {7}, 2 {3}, 3 {0}]", "W = [[1,007], [2,3.00], [3,0]]"},
    {"count_not_whole", "1,2\n1,2.5", "Line 2: the count '2.5' is not a whole number.", "W = [[1,2], [1,2.5]]"},
    {"count_negative", "1,-2", "Line 1: the count '-2' is not a whole number.", "W = [[1,-2]]"},
    {"grouped_numbers", "\"1,234.50\",\"1,000\"\n\"-12,345\",2", "V = [1234.50 {1000}, -12345 {2}]",
     "W = [[1234.50,1000], [-12345,2]]"},
    {"quoted_plain_number", "\"2.5\",\"3\"", "V = [2.5 {3}]", "W = [[2.5,3]]"},
    {"injection", "1\n1]; A = 5; [2\n", "Line 2: '1]; A = 5; [2' is not a number.",
     "Line 1: a pair needs two numbers, not 1."},
    {"assignment", "A=5,1", "Line 1: 'A=5' is not a number.", "Line 1: 'A=5' is not a number."},
    {"date", "10-10-06,4", "Line 1: '10-10-06' is not a number.", "Line 1: '10-10-06' is not a number."},
    {"time", "1,2\n12:30,4", "Line 2: '12:30' is not a number.", "Line 2: '12:30' is not a number."},
    {"too_large", "1,2\n1e400,3", "Line 2: '1e400' is too large.", "Line 2: '1e400' is too large."},
    {"header_line", "x,y\n1,2\n", "Line 1: 'x' is not a number.", "Line 1: 'x' is not a number."},
    // V's counts make at most the million elements one literal may repeat.
    {"counts_up_to_the_repetition_limit", "1,600000\n2,400000\n3,0\n4", "V = [1 {600000}, 2 {400000}, 3 {0}, 4]",
     "Line 4: a pair needs two numbers, not 1."},
    {"counts_beyond_the_repetition_limit", "1,600000\n2,400000\n3,1", "Line 3: the counts add up to more than 1000000 values.",
     "W = [[1,600000], [2,400000], [3,1]]"},
    {"count_beyond_any_integer", "1,123456789012345678901234567890", "Line 1: the counts add up to more than 1000000 values.",
     "W = [[1,123456789012345678901234567890]]"},
    {"word_in_second_place", "1,2\n3,y\n", "Line 2: the count 'y' is not a whole number.",
     "Line 2: 'y' is not a number."},
    // Lines are counted as the file has them: blank ones and those inside
    // quotes as well.
    {"line_of_the_field", "1,2,\"note\r\non two lines\"\n\n\n x ,1", "Line 5: 'x' is not a number.",
     "Line 1: a pair needs two numbers, not 3."},
    {"quoted_text_with_comma", "\"a, b\",1", "Line 1: 'a, b' is not a number.", "Line 1: 'a, b' is not a number."},
    {"quoted_line_break", "\"1\n2\",1", "Line 1: '1\\n2' is not a number.", "Line 1: '1\\n2' is not a number."},
    {"quoted_quote", "\"1\"\"\",1", "Line 1: '1\"' is not a number.", "Line 1: '1\"' is not a number."},
    {"long_field_cut", "1,2\n1234567890123456789012345678901234567890x,1",
     "Line 2: '1234567890123456789012345678901234567890…' is not a number.",
     "Line 2: '1234567890123456789012345678901234567890…' is not a number."},
};

// Names each instance after its row, as the other tables do.
INSTANTIATE_TEST_SUITE_P(Table, Assignments, ::testing::ValuesIn(assignmentCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A problem names the place the user sees: a text file's line on which the
// record begins, however many lines its quoted fields span, or the row of
// the sheet that a workbook's converted text holds one record for.
struct PlaceCase {
    const char *name;
    const char *text;
    // Whether W (true) or V (false) is built.
    bool paired;
    const char *lines;  // named as a text file's
    const char *rows;   // named as a sheet's
};

class Places : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Places, NameTheRecordWhereTheUserSeesIt)
{
    const PlaceCase &c = GetParam();
    for (const ImportPlaces places : {ImportPlaces::fileLines, ImportPlaces::sheetRows}) {
        QString assignment;
        QString problem;
        EXPECT_FALSE(importAssignment(QString::fromUtf8(c.text), c.paired, &assignment, &problem, 1000000, places));
        EXPECT_EQ(problem.toStdString(), places == ImportPlaces::sheetRows ? c.rows : c.lines);
        // The same failure must come out when the text is handed over a record at a time.
        expectSameInPieces(QString::fromUtf8(c.text), c.paired, places, false, assignment, problem);
    }
}

const PlaceCase placeCases[] = {
    // Rows 1 and 3 of the sheet hold a text with line breaks in a column
    // that is not read.
    {"after_texts_with_line_breaks", "1,2,\"note\non two lines\"\n3\n4,1,\"a\r\nb\r\nc\"\n5\nx\n", false,
     "Line 8: 'x' is not a number.", "Row 5: 'x' is not a number."},
    {"pair_after_a_text_with_a_line_break", "1,2,\"a\nb\"\n3,4\n", true,
     "Line 1: a pair needs two numbers, not 3.", "Row 1: a pair needs two numbers, not 3."},
    {"field_with_a_line_break", "1,2\n\"x\ny\",3\n", true, "Line 2: 'x\\ny' is not a number.",
     "Row 2: 'x\\ny' is not a number."},
    {"blank_rows_count", "\n\n1,2\n,\n\n3,\"x\n\"\n4\n", false, "Line 6: the count 'x\\n' is not a whole number.",
     "Row 6: the count 'x\\n' is not a whole number."},
    {"counts_beyond_the_limit", "1,2,\"a\nb\"\n1,999999\n", false,
     "Line 3: the counts add up to more than 1000000 values.", "Row 2: the counts add up to more than 1000000 values."},
    // A line ends at CR, LF or CR LF alike; CR LF is one line end, not two.
    {"carriage_returns", "1,2\r3,4\r\rx,1\r", false, "Line 4: 'x' is not a number.", "Row 4: 'x' is not a number."},
    {"carriage_returns_and_line_feeds", "1,2\r\n3,4\r\n\r\nx,1\r\n", true, "Line 4: 'x' is not a number.",
     "Row 4: 'x' is not a number."},
};

INSTANTIATE_TEST_SUITE_P(Table, Places, ::testing::ValuesIn(placeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A field's control characters show in the message as escapes, never as
// boxes or as the blank that they would look like.
TEST(Problem, ShowsTheFieldsControlCharacters)
{
    const struct {
        const char *name;
        QString field;
        const char *shown;
    } cases[] = {
        {"nuls", QString(3, QChar(0)), "\\0\\0\\0"},
        {"line_breaks", QStringLiteral("1\r\n2\n3\r4"), "1\\r\\n2\\n3\\r4"},
        {"tab_inside", QStringLiteral("1\t2"), "1\\t2"},
        {"backslash", QStringLiteral("C:\\n"), "C:\\\\n"},
        {"escape_and_delete", QStringLiteral("\x1B[2J\x7F"), "\\u001b[2J\\u007f"},
        {"next_line_and_separators", QString::fromUtf8("1\xC2\x85" "2\xE2\x80\xA8" "3\xE2\x80\xA9"),
         "1\\u00852\\u20283\\u2029"},
        {"spaces_kept", QStringLiteral("1  2"), "1  2"},
        {"letters_kept", QString::fromUtf8("café π"), "café π"},
        // At most 40 characters of the shown form, never half an escape.
        {"cut_after_escaping", QString(38, QLatin1Char('7')) + QStringLiteral("\n\n"),
         "77777777777777777777777777777777777777\\n…"},
        {"cut_before_an_escape", QString(39, QLatin1Char('7')) + QStringLiteral("\n"),
         "777777777777777777777777777777777777777…"},
        {"forty_shown_characters_are_not_cut", QString(20, QChar(0)), "\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0"},
        {"many_nuls_cut", QString(200, QChar(0)), "\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0…"},
    };
    // Wraps the field in quotes, doubling any quote inside, and adds ",1\n". The field then
    // reaches the reader unchanged as the first field of one V record, and fails as a number.
    for (const auto &c : cases) {
        QString text = c.field;
        text.replace(QLatin1Char('"'), QLatin1String("\"\""));
        text = QLatin1Char('"') + text + QStringLiteral("\",1\n");
        QString assignment;
        QString problem;
        EXPECT_FALSE(importAssignment(text, false, &assignment, &problem)) << c.name;
        EXPECT_EQ(problem.toStdString(), "Line 1: '" + std::string(c.shown) + "' is not a number.") << c.name;
    }
}

// A field of V's third column is not read, so it needs no number.
TEST(Assignment, IgnoredFieldIsNotChecked)
{
    // The third field holds a comma and a space and is no number, yet the import succeeds because
    // V never looks past the second field.
    QString assignment;
    QString problem;
    EXPECT_TRUE(importAssignment(QStringLiteral("1,2,\"a, b\""), false, &assignment, &problem));
    EXPECT_EQ(assignment, "V = [1 {2}]");
}

TEST(UserText, DecodedByItsMarkOrAsTheLocalEncoding)
{
    // The first check feeds text encoded in the local codec, without a mark. The next ones feed
    // UTF-8 after its byte order mark, then UTF-16 in both byte orders after theirs.
    const QString expected = QString::fromUtf8("café,2\n");
    QTextCodec *const local = QTextCodec::codecForLocale();
    // The local codec's name is added to a failure message, since the expected bytes depend on the
    // machine's locale.
    EXPECT_EQ(decodeUserText(local->fromUnicode(expected)), expected) << local->name().constData();
    EXPECT_EQ(decodeUserText(QByteArray("\xEF\xBB\xBF") + expected.toUtf8()), expected);
    QByteArray utf16le("\xFF\xFE", 2);
    QByteArray utf16be("\xFE\xFF", 2);
    for (const QChar c : expected) {
        // Each character is one UTF-16 code unit here, so splitting its value into low and high
        // bytes writes that unit directly in each byte order.
        utf16le.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
        utf16be.append(static_cast<char>(c.unicode() >> 8)).append(static_cast<char>(c.unicode() & 0xFF));
    }
    EXPECT_EQ(decodeUserText(utf16le), expected);
    EXPECT_EQ(decodeUserText(utf16be), expected);
}

// A data file read as it is decoded, a mebibyte at a time, comes to what
// the reading of its whole text gives: records, line ends and quoted
// fields cut by a part's end, places named after the cut, and one record of
// several parts.
TEST(UserText, ReadAsDecodedAsTheWholeText)
{
    // The part size the existing comment names, used to place each case's cut just around a part's
    // end.
    const int part = 1 << 20;
    // Lines of "12.5,3" up to the given number of bytes.
    const auto filler = [](int bytes) {
        QByteArray text;
        // Adds whole 7-byte lines while they fit, then pads with spaces to exactly the asked size.
        // For example, filler(20) holds two lines (14 bytes) and six spaces, since a third line
        // would need 21. The spaces lead the next line's first field, and the reader trims them.
        while (text.size() + 7 <= bytes)
            text += "12.5,3\n";
        text += QByteArray(bytes - text.size(), ' ');
        return text;
    };
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"CR LF cut", filler(part - 5) + "7,1\r\n8,2\r\n9\n"},
        {"quoted field cut", filler(part - 4) + "\"1,234\",2\n\"5\n\"\n6\n"},
        {"doubled quote cut", filler(part - 3) + "\"\"\"\"\n"},
        {"problem after the cut", filler(part + 30) + "\n\n\"x\ny\",1\n" + filler(100)},
        {"CR alone at the cut", filler(part - 2) + "4\r5\r"},
        {"a record of several parts", "1\n\"" + QByteArray(3 * part, '\n') + "\",2\n3\n"},
        {"one record, no line end", QByteArray(part + 10, '7')},
        {"UTF-8 character cut", filler(part - 1) + "\xC3\xA9\n"},
        {"file end inside a character", "1\n\xE2\x82"},
        {"nothing", ""},
    };
    // Each case is read both as V and as W.
    for (const auto &c : cases) {
        for (const bool paired : {false, true}) {
            QString whole;
            QString wholeProblem;
            // The reference outcome comes from decoding all the bytes at once and importing the
            // whole text.
            const bool wholeRead = importAssignment(decodeUserText(c.bytes), paired, &whole, &wholeProblem);
            ImportReader reader(paired);
            QString parts;
            QString partsProblem;
            int stops = 0;
            // The stop callback never asks to stop; it only counts how often the reading asks.
            bool read = importUserText(c.bytes, &reader, [&] {
                ++stops;
                return false;
            });
            // As in expectSameInPieces, finish runs only after a successful read, and a failed
            // read's problem comes from the reader.
            if (read)
                read = reader.finish(&parts, &partsProblem);
            else
                partsProblem = reader.problem();
            EXPECT_EQ(read, wholeRead) << c.name << paired;
            EXPECT_EQ(parts.toStdString(), whole.toStdString()) << c.name << paired;
            EXPECT_EQ(partsProblem.toStdString(), wholeProblem.toStdString()) << c.name << paired;
            // A successful reading must ask at least once per full part; the integer division
            // counts only complete parts, so a file smaller than a part needs no asks.
            if (wholeRead)
                EXPECT_GE(stops, c.bytes.size() / part) << c.name;
        }
    }
}

// The reading asks whether to stop every 64 Ki characters of long records
// too, not only every 4096 records, and stops when told.
TEST(UserText, LongRecordsStillAskWhetherToStop)
{
    // Each row is 32768 characters: "0.", 32765 ones and a comma. A line holds the number, the
    // count "1", 254 more rows in ignored columns, and "x", also ignored in V. That makes 255 ×
    // 32768 + 4 characters in just one record. Two such records are far fewer than 4096, so any
    // ask must come from the character rule.
    const QString row = QStringLiteral("0.") + QString(QLatin1Char('1')).repeated(32765) + QLatin1Char(',');
    const QString line = row + QStringLiteral("1,") + row.repeated(254) + QStringLiteral("x\n");
    ImportReader reader(false);
    int asked = 0;
    EXPECT_TRUE(reader.read(line.repeated(2), [&] {
        ++asked;
        return false;
    }));
    // Two long records total more than 16 million characters, well past two 64 Ki steps.
    EXPECT_GE(asked, 2);
    ImportReader stopped(false);
    // A callback that asks to stop makes the read fail, yet leaves the problem empty: stopping is
    // not reported as a problem in the data.
    EXPECT_FALSE(stopped.read(line.repeated(2), [] { return true; }));
    EXPECT_TRUE(stopped.problem().isEmpty());
}

TEST(Document, BytesAreUtf16LittleEndianWithMarkAndLineFeeds)
{
    // Definitions are indexed by character code, and the lowercase letters 'a' to 'z' give the
    // lines for A to Z. Here each one is "0" except B's, which is "2*π".
    std::u16string definitions[128];
    for (std::u16string &text : definitions)
        text = u"0";
    definitions['b'] = u"2*π";
    const QByteArray bytes = documentBytes(definitions);
    // The size is the mark, 26 lines of six UTF-16 units ("A = 0" and LF) at two bytes each, and
    // two more units because "2*π" is two units longer than "0".
    ASSERT_EQ(bytes.size(), 2 + 26 * 6 * 2 + 2 * 2);
    EXPECT_EQ(bytes.left(14), QByteArray("\xFF\xFE" "A\0 \0=\0 \0" "0\0\n\0", 14));
    // π is U+03C0, stored low byte first as C0 03.
    EXPECT_EQ(bytes.mid(14, 14), QByteArray("B\0 \0=\0 \0" "2\0*\0\xC0\x03", 14));
    EXPECT_EQ(bytes.right(12), QByteArray("Z\0 \0=\0 \0" "0\0\n\0", 12));
    EXPECT_EQ(bytes.right(2), QByteArray("\n\0", 2));
    EXPECT_EQ(bytes.count('\r'), 0);

    // Reading the bytes back gives 26 lines: the final LF ends the last line and starts no empty
    // one.
    const QStringList lines = documentLines(bytes);
    ASSERT_EQ(lines.size(), 26);
    EXPECT_EQ(lines[0], "A = 0");
    EXPECT_EQ(lines[1], QString::fromUtf8("B = 2*π"));
    EXPECT_EQ(lines[25], "Z = 0");
}

TEST(Document, LinesInEitherByteOrderAndAnyLineEnd)
{
    // Mixes CR LF, CR and LF, and holds one empty line, which must come back as an empty string.
    const QString text = QStringLiteral("A = 1\r\nB = 2\rC = 3\n\nD = 4");
    const QStringList expected = {"A = 1", "B = 2", "C = 3", "", "D = 4"};
    QByteArray little("\xFF\xFE", 2);
    QByteArray big("\xFE\xFF", 2);
    // The unmarked copy is written low byte first, so the existing comment's expectation holds on
    // a little-endian machine.
    QByteArray unmarked;
    for (const QChar c : text) {
        const char low = static_cast<char>(c.unicode() & 0xFF);
        const char high = static_cast<char>(c.unicode() >> 8);
        little.append(low).append(high);
        unmarked.append(low).append(high);
        big.append(high).append(low);
    }
    EXPECT_EQ(documentLines(little), expected);
    EXPECT_EQ(documentLines(big), expected);
    EXPECT_EQ(documentLines(unmarked), expected);  // this machine's order
    // No bytes give no lines, not one empty line.
    EXPECT_TRUE(documentLines(QByteArray()).isEmpty());
    // An odd last byte is no character.
    EXPECT_EQ(documentLines(little + 'X'), expected);
}

}  // namespace
