// The texts that files become: records and fields of CSV and text files, the
// assignment an import evaluates, and the bytes and lines of a document.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTextCodec>

#include "app/document_file.h"
#include "app/import_text.h"

namespace {

QStringList fieldsOf(const CsvRecord &record)
{
    QStringList fields;
    for (const CsvField &field : record)
        fields.append(field.quoted ? QLatin1Char('<') + field.text + QLatin1Char('>') : field.text);
    return fields;
}

struct RecordCase {
    const char *name;
    const char *text;
    std::vector<const char *> records;  // fields joined by "|", quoted ones in <>
};

class Records : public ::testing::TestWithParam<RecordCase> {};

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

INSTANTIATE_TEST_SUITE_P(Table, Records, ::testing::ValuesIn(recordCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct AssignmentCase {
    const char *name;
    const char *text;
    const char *single;  // nullptr: refused
    const char *paired;
};

class Assignments : public ::testing::TestWithParam<AssignmentCase> {};

TEST_P(Assignments, BuildTheVectorLiteral)
{
    const AssignmentCase &c = GetParam();
    const struct {
        bool paired;
        const char *expected;
    } targets[] = {{false, c.single}, {true, c.paired}};
    for (const auto &target : targets) {
        QString assignment = QStringLiteral("untouched");
        const bool built = importAssignment(QString::fromUtf8(c.text), target.paired, &assignment);
        if (target.expected) {
            EXPECT_TRUE(built) << target.paired;
            EXPECT_EQ(assignment, QString::fromUtf8(target.expected)) << target.paired;
        } else {
            EXPECT_FALSE(built) << target.paired;
            EXPECT_EQ(assignment, "untouched") << target.paired;
        }
    }
}

const AssignmentCase assignmentCases[] = {
    {"values_and_frequencies", "1\n2,3\n4\n", "V = [1, 2 {3}, 4]", "W = [[1], [2,3], [4]]"},
    {"empty_file", "", "V = []", "W = []"},
    {"blank_line_is_an_empty_element", "1\n\n2", "V = [1, , 2]", "W = [[1], [], [2]]"},
    {"third_field_ignored_in_v", "1,2,3", "V = [1 {2}]", "W = [[1,2,3]]"},
    {"empty_second_field", "7,\n", "V = [7]", "W = [[7,]]"},
    {"fields_as_they_stand", " 1 , x ", "V = [ 1  { x }]", "W = [[ 1 , x ]]"},
    {"grouped_numbers", "\"1,234.50\",\"1,000\"\n\"-12,345\",2",
     "V = [1234.50 {1000}, -12345 {2}]", "W = [[1234.50,1000], [-12345,2]]"},
    {"quoted_plain_number", "\"2.5\",\"3\"", "V = [2.5 {3}]", "W = [[2.5,3]]"},
    // Inserted as it stands, such a field would split into elements.
    {"quoted_text_with_comma", "\"a, b\",1", nullptr, nullptr},
    {"quoted_line_break", "\"1\n2\",1", nullptr, nullptr},
    {"quoted_quote", "\"1\"\"\",1", nullptr, nullptr},
    {"not_a_grouped_number", "\"12,34\",1", nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, Assignments, ::testing::ValuesIn(assignmentCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A quoted field that V's third column holds is ignored with the column.
TEST(Assignment, IgnoredFieldIsNotChecked)
{
    QString assignment;
    EXPECT_TRUE(importAssignment(QStringLiteral("1,2,\"a, b\""), false, &assignment));
    EXPECT_EQ(assignment, "V = [1 {2}]");
}

TEST(UserText, DecodedByItsMarkOrAsTheLocalEncoding)
{
    const QString expected = QString::fromUtf8("café,2\n");
    QTextCodec *const local = QTextCodec::codecForLocale();
    EXPECT_EQ(decodeUserText(local->fromUnicode(expected)), expected) << local->name().constData();
    EXPECT_EQ(decodeUserText(QByteArray("\xEF\xBB\xBF") + expected.toUtf8()), expected);
    QByteArray utf16le("\xFF\xFE", 2);
    QByteArray utf16be("\xFE\xFF", 2);
    for (const QChar c : expected) {
        utf16le.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
        utf16be.append(static_cast<char>(c.unicode() >> 8)).append(static_cast<char>(c.unicode() & 0xFF));
    }
    EXPECT_EQ(decodeUserText(utf16le), expected);
    EXPECT_EQ(decodeUserText(utf16be), expected);
}

TEST(Document, BytesAreUtf16LittleEndianWithMarkAndLineFeeds)
{
    std::u16string definitions[128];
    for (std::u16string &text : definitions)
        text = u"0";
    definitions['b'] = u"2*π";
    const QByteArray bytes = documentBytes(definitions);
    ASSERT_EQ(bytes.size(), 2 + 26 * 6 * 2 + 2 * 2);
    EXPECT_EQ(bytes.left(14), QByteArray("\xFF\xFE" "A\0 \0=\0 \0" "0\0\n\0", 14));
    EXPECT_EQ(bytes.mid(14, 14), QByteArray("B\0 \0=\0 \0" "2\0*\0\xC0\x03", 14));
    EXPECT_EQ(bytes.right(12), QByteArray("Z\0 \0=\0 \0" "0\0\n\0", 12));
    EXPECT_EQ(bytes.right(2), QByteArray("\n\0", 2));
    EXPECT_EQ(bytes.count('\r'), 0);

    const QStringList lines = documentLines(bytes);
    ASSERT_EQ(lines.size(), 26);
    EXPECT_EQ(lines[0], "A = 0");
    EXPECT_EQ(lines[1], QString::fromUtf8("B = 2*π"));
    EXPECT_EQ(lines[25], "Z = 0");
}

TEST(Document, LinesInEitherByteOrderAndAnyLineEnd)
{
    const QString text = QStringLiteral("A = 1\r\nB = 2\rC = 3\n\nD = 4");
    const QStringList expected = {"A = 1", "B = 2", "C = 3", "", "D = 4"};
    QByteArray little("\xFF\xFE", 2);
    QByteArray big("\xFE\xFF", 2);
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
    EXPECT_TRUE(documentLines(QByteArray()).isEmpty());
    // An odd last byte is no character.
    EXPECT_EQ(documentLines(little + 'X'), expected);
}

}  // namespace
