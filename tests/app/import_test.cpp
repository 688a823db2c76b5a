// Data import into V and W through the window: text and CSV files, workbooks
// through the converter, the boxes of files that do not import, and the modes
// and the graph afterwards.
#include "tests/app/window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>
#include <csignal>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/long_work.h"
#include "app/user_file.h"
#include "tests/app/fifo_writer.h"
#include "tests/app/file_dialogs.h"
#include "tests/app/long_text_workbook.h"
#include "tests/import/biff_builder.h"
#include "tests/import/ole2_builder.h"
#include "widgets/buttongroupbox.h"

namespace {

const char *const importFilter =
    "Microsoft Excel Files (*.xls; *.xla; *.xlt; *.xlm; *.xlc; *.xlm);;Text Files (*.txt; *.csv)";

class ImportTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(files.isValid());
    }

    static QString definition(char letter)
    {
        return QString::fromStdU16String(valueTexts[static_cast<unsigned char>(letter)]);
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Imports the file through File > Import > Vector... or Matrix...
    void import(MainUI &w, bool paired, const QString &path)
    {
        FileDialogAnswers::path() = path;
        (paired ? w.fileImportPaired_VariablesAction : w.fileImportSingle_VariablesAction)->trigger();
    }

    static QByteArray workbook(const xls_test::Biff &book)
    {
        const xls_test::Bytes document = xls_test::workbook_document(book.bytes);
        return QByteArray(reinterpret_cast<const char *>(document.data()), static_cast<int>(document.size()));
    }

    static QStringList cacheFiles()
    {
        return QDir(QDir::tempPath()).entryList({QStringLiteral("tallyq-cache*")}, QDir::Files);
    }

    QTemporaryDir files;
    FileDialogAnswers dialogs;
};

TEST_F(ImportTest, TextFileIntoVAndW)
{
    MainUI &w = open();
    const QString data = write("data.txt", "1\n2,3\n4\n");
    import(w, false, data);
    ASSERT_EQ(FileDialogAnswers::calls().size(), 1u);
    EXPECT_EQ(FileDialogAnswers::calls()[0].objectName, "open file dialog");
    EXPECT_EQ(FileDialogAnswers::calls()[0].caption, "Open File");
    EXPECT_EQ(FileDialogAnswers::calls()[0].filter, importFilter);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(definition('v'), "[1, 2 {3}, 4]");
    EXPECT_FALSE(documentSaved);
    EXPECT_TRUE(w.lineEdit1_1->text().isEmpty());
    EXPECT_FALSE(w.lineEdit1_1->isReadOnly());
    EXPECT_EQ(enter(MainUI::graphicTab, "sum(V)")->text(), "11.");

    answer = QMessageBox::No;  // the question about the change V made
    import(w, true, write("pairs.txt", "1,2\n3,4\n"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_EQ(definition('w'), "[[1,2], [3,4]]");
}

// Only numbers come in: blank lines and empty fields at the end of a line
// add nothing, and every digit written is kept.
TEST_F(ImportTest, NumbersAsWritten)
{
    MainUI &w = open();
    const struct {
        bool paired;
        const char *content;
        const char *definition;
    } cases[] = {
        {false, "1\n\n2\n", "[1, 2]"},
        {false, "\n1,2,\r\n\r\n-3.5e-2,0\r\n,,\r\n", "[1 {2}, -3.5e-2 {0}]"},
        {false, "3.14159265358979323846264338327950288\n", "[3.14159265358979323846264338327950288]"},
        {true, "1,2,\n3,4\n", "[[1,2], [3,4]]"},
        {true, "1,2,,\n\n3,4,\n", "[[1,2], [3,4]]"},
    };
    for (const auto &c : cases) {
        documentSaved = true;
        boxes.clear();
        import(w, c.paired, write("data.csv", c.content));
        EXPECT_TRUE(boxes.empty()) << c.content;
        EXPECT_EQ(definition(c.paired ? 'w' : 'v'), c.definition) << c.content;
    }
    // More digits than a double holds.
    EXPECT_EQ(enter(MainUI::graphicTab, "V")->text(), "[3.14159265358979323846264338328]");
}

// A file whose fields are not plain numbers changes nothing: the box names
// the line and the field, and neither V nor W nor any other variable is
// set by what the file holds.
TEST_F(ImportTest, FieldThatIsNoNumberChangesNothing)
{
    MainUI &w = open();
    enter(MainUI::graphicTab, "A = 1");
    enter(MainUI::graphicTab, "V = [7]");
    enter(MainUI::graphicTab, "W = [[7,8]]");
    const struct {
        bool paired;
        const char *content;
        const char *problem;
    } cases[] = {
        {false, "1]; A = 5; [2\n", "Line 1: '1]; A = 5; [2' is not a number."},
        {false, "1\nA=5\n", "Line 2: 'A=5' is not a number."},
        {false, "10-10-06\n", "Line 1: '10-10-06' is not a number."},
        {false, "1\n\n12:30\n", "Line 3: '12:30' is not a number."},
        {false, "1,x\n", "Line 1: the count 'x' is not a whole number."},
        {false, "1\n-1e400\n", "Line 2: '-1e400' is too large."},
        {false, "1,999999\n2,1\n3,1\n", "Line 3: the counts add up to more than 1000000 values."},
        {false, "", "The file holds no numbers."},
        {true, "x,y\n1,2\n", "Line 1: 'x' is not a number."},
        {true, "1,2\n3\n", "Line 2: a pair needs two numbers, not 1."},
        {true, "1,2,3\n", "Line 1: a pair needs two numbers, not 3."},
        {true, "1],[2\n", "Line 1: '1]' is not a number."},
    };
    for (const auto &c : cases) {
        documentSaved = true;
        boxes.clear();
        import(w, c.paired, write("bad.csv", c.content));
        ASSERT_EQ(boxes.size(), 1u) << c.content;
        EXPECT_EQ(boxes[0].title, "Error");
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Error processing file.\n\n") + QString::fromUtf8(c.problem));
        EXPECT_EQ(definition('a'), "1") << c.content;
        EXPECT_EQ(definition('v'), "[7]") << c.content;
        EXPECT_EQ(definition('w'), "[[7,8]]") << c.content;
        EXPECT_TRUE(documentSaved) << c.content;
    }
    EXPECT_EQ(enter(MainUI::graphicTab, "A")->text(), "1.");
}

// CSV as spreadsheet programs write it: a UTF-8 mark, CR LF line ends, and
// grouped numbers in quotes, which are read without their group commas.
TEST_F(ImportTest, QuotedGroupedNumbersAndCrLf)
{
    MainUI &w = open();
    import(w, false, write("sales.CSV", "\xEF\xBB\xBF\"1,234.5\",2\r\n5,\"1,000\"\r\n"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(definition('v'), "[1234.5 {2}, 5 {1000}]");
}

// A file that is no data, or a quoted text among the numbers, fails the
// import, which says so and leaves V as it was.
TEST_F(ImportTest, FileThatIsNoDataSaysSo)
{
    MainUI &w = open();
    enter(MainUI::graphicTab, "V = [7]");
    documentSaved = true;
    const struct {
        QByteArray content;
        const char *problem;
    } bad[] = {
        {"1\n2,x\n", "Line 2: the count 'x' is not a whole number."},
        {"1\n\"a, b\"\n", "Line 2: 'a, b' is not a number."},
        {"price,count\n1,2\n", "Line 1: 'price' is not a number."},
        {"", "The file holds no numbers."},
        {"1,2\n(,3\n", "Line 2: '(' is not a number."},
    };
    for (const auto &c : bad) {
        boxes.clear();
        import(w, false, write("bad.csv", c.content));
        ASSERT_FALSE(boxes.empty()) << c.content.constData();
        EXPECT_EQ(boxes.back().title, "Error");
        EXPECT_EQ(boxes.back().text, QStringLiteral("Error processing file.\n\n") + c.problem);
        EXPECT_EQ(boxes.back().icon, QMessageBox::Critical);
        EXPECT_EQ(definition('v'), "[7]");
        EXPECT_TRUE(documentSaved);
        EXPECT_TRUE(w.lineEdit1_1->isReadOnly());
    }
    // A record of no numbers and an empty one.
    boxes.clear();
    import(w, true, write("pairs.txt", "1,2\n,\n(\n"));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Error processing file.\n\nLine 3: a pair needs two numbers, not 1.");
}

// A file the import does not read gets a box that says which files it
// reads; a file that is not there (or not readable) the box of a file that
// cannot be read. A cancelled dialog is no failure: nothing is shown.
TEST_F(ImportTest, BoxForAFileItDoesNotReadNothingForACancelledDialog)
{
    const QString kinds = "Error reading file.\n\nThe import reads Text Files (.txt, .csv) and Microsoft Excel Files "
                          "(.xls, .xla, .xlt, .xlm, .xlc).";
    const struct {
        const char *name;
        bool create;
        QString box;
    } cases[] = {
        {"data.xlsx", true, kinds},     {"col.tsv", true, kinds},   {"data.dat", true, kinds},
        {"noextension", true, kinds},   {"data.", true, kinds},     {".csv.gz", true, kinds},
        {"absent.txt", false, "Error reading file.\n\n"},          {"absent.xls", false, "Error reading file.\n\n"},
    };
    MainUI &w = open();
    enter(MainUI::graphicTab, "V = [7]");
    documentSaved = true;
    for (const bool paired : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (paired ? " into W" : " into V"));
            boxes.clear();
            import(w, paired, c.create ? write(c.name, "1,2\n3,4\n") : files.filePath(c.name));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "Error");
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
            EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
            EXPECT_EQ(definition('v'), "[7]");
            EXPECT_EQ(definition('w'), "0");
            EXPECT_TRUE(documentSaved);
        }
    }
    boxes.clear();
    FileDialogAnswers::calls().clear();
    import(w, false, QString());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(FileDialogAnswers::calls().size(), 1u);
    EXPECT_EQ(definition('v'), "[7]");
}

TEST_F(ImportTest, QuestionComesFirst)
{
    MainUI &w = open();
    enter(MainUI::graphicTab, "A = 1");
    answer = QMessageBox::Cancel;
    import(w, false, write("data.txt", "1\n"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Save changes to default.wdq?");
    EXPECT_TRUE(FileDialogAnswers::calls().empty());
    EXPECT_EQ(definition('v'), "0");
}

// The first sheet of a workbook, numbers formatted with group separators
// among them, which come in as their values; the extension is recognised in
// capitals, and the converter's file is gone afterwards.
TEST_F(ImportTest, WorkbookThroughTheConverter)
{
    MainUI &w = open();
    xls_test::Biff book;
    book.globals({0, 4}).eof().bof();  // XF 1: "#,##0.00"
    book.number(0, 0, 1.5).number(0, 1, 2);
    book.number(1, 0, 1234.5, 1).number(1, 1, 3);
    book.number(2, 0, 4).number(2, 1, 5).eof();
    const QStringList cachesBefore = cacheFiles();
    import(w, true, write("book.XLS", workbook(book)));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(definition('w'), "[[1.5,2], [1234.5,3], [4,5]]");
    EXPECT_EQ(cacheFiles(), cachesBefore);

    documentSaved = true;
    for (const char *extension : {"xla", "xlt", "xlm", "xlc"}) {
        import(w, false, write(QStringLiteral("book.") + extension, workbook(book)));
        EXPECT_EQ(definition('v'), "[1.5 {2}, 1234.5 {3}, 4 {5}]") << extension;
    }
}

// A workbook from an office suite: a header row of words is no data, and
// the import says so.
TEST_F(ImportTest, OfficeWorkbookWithHeaderAndBlankRow)
{
    MainUI &w = open();
    import(w, true, QStringLiteral(IMPORT_FIXTURES "/plain.xls"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error processing file.\n\nRow 1: 'x' is not a number.");
    EXPECT_EQ(definition('w'), "0");
}

// Dates in a format of the workbook's own, as LibreOffice and Gnumeric write
// every date, are refused at their row like the built-in date formats.
TEST_F(ImportTest, OfficeWorkbookOfDatesIsRefused)
{
    MainUI &w = open();
    for (const char *name : {"dates", "dates_gnumeric", "dates_gnumeric95", "units_gnumeric"}) {
        boxes.clear();
        documentSaved = true;
        import(w, false, QStringLiteral(IMPORT_FIXTURES "/%1.xls").arg(QLatin1String(name)));
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_EQ(boxes[0].text.toStdString(), "Error processing file.\n\nRow 1: '2024-01-15' is not a number.")
            << name;
        EXPECT_EQ(definition('v'), "0") << name;
    }
    // Gnumeric's dates at its format 64 came into W as day counts beside
    // their readings, without a word.
    boxes.clear();
    documentSaved = true;
    import(w, true, QStringLiteral(IMPORT_FIXTURES "/units_gnumeric.xls"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(), "Error processing file.\n\nRow 1: '2024-01-15' is not a number.");
    EXPECT_EQ(definition('w'), "0");
    // A column of dates alone came in as its day counts, without a word,
    // and so did a date format numbered from 64 to 163 (Gnumeric numbers
    // its own formats from 50), in Excel 97 and Excel 95 workbooks alike.
    for (const unsigned version : {0x0600u, 0x0500u}) {
        for (const unsigned index : {164u, 64u, 100u, 163u}) {
            boxes.clear();
            documentSaved = true;
            xls_test::Biff book;
            book.globals({0}, version);
            if (version == 0x0500)
                book.format5(index, "YYYY-MM-DD");
            else
                book.format(index, u"YYYY-MM-DD");
            book.xf(0, index).eof().bof(0x10, version);
            for (unsigned row = 0; row < 5; ++row)
                book.number(row, 0, 45306 + row, 1);
            book.eof();
            import(w, false, write("column.xls", workbook(book)));
            ASSERT_EQ(boxes.size(), 1u) << version << " " << index;
            EXPECT_EQ(boxes[0].text.toStdString(), "Error processing file.\n\nRow 1: '2024-01-15' is not a number.")
                << version << " " << index;
            EXPECT_EQ(definition('v'), "0") << version << " " << index;
        }
    }
}

// General under the names the Chinese, Japanese and Korean editions write,
// with or without literal text, shows numbers, which come in.
TEST_F(ImportTest, GeneralUnderAnyNameIsANumber)
{
    MainUI &w = open();
    for (const char16_t *code : {u"G/\u901a\u7528\u683c\u5f0f\"\u5143\"", u"G/\u6a19\u6e96", u"G/\ud45c\uc900\"\uc6d0\""}) {
        boxes.clear();
        enter(MainUI::graphicTab, "V = [9]");
        documentSaved = true;
        xls_test::Biff book;
        book.globals({0}).format(164, code, true).xf(0, 164).eof().bof();
        book.number(0, 0, 12.5, 1).number(1, 0, 3, 1).number(2, 0, 7.25, 1).eof();
        import(w, false, write("general.xls", workbook(book)));
        EXPECT_TRUE(boxes.empty()) << QString::fromUtf16(code).toStdString();
        EXPECT_EQ(definition('v'), "[12.5, 3, 7.25]") << QString::fromUtf16(code).toStdString();
    }
}

// A number is never an empty field on its way from a sheet: a 0 formatted
// as a fraction comes in as 0, a value near it as itself, and a whole number
// of days formatted as a time is a time, which the import names instead of
// skipping it.
TEST_F(ImportTest, WorkbookNumbersNeverVanish)
{
    MainUI &w = open();
    const struct {
        const char *name;
        std::vector<std::pair<double, unsigned>> column;  // value, XF
        const char *definition;
        const char *problem;
    } cases[] = {
        {"fractions", {{3, 0}, {0, 1}, {1, 0}, {0, 2}}, "[3, 0, 1, 0]", nullptr},
        {"fraction near 0", {{5, 1}, {-0.01, 1}, {7, 0}}, "[5, -0.01, 7]", nullptr},
        {"whole days as a time", {{5, 0}, {0, 3}, {7, 0}}, nullptr, "Row 2: '0:00:00' is not a number."},
        {"two days as a time", {{5, 0}, {2, 3}}, nullptr, "Row 2: '0:00:00' is not a number."},
    };
    for (const auto &c : cases) {
        boxes.clear();
        documentSaved = true;
        xls_test::Biff book;
        book.globals({0, 12, 13, 21}).eof().bof();  // XF 1: "# ?/?", 2: "# ??/??", 3: "h:mm:ss"
        for (std::size_t row = 0; row < c.column.size(); ++row)
            book.number(unsigned(row), 0, c.column[row].first, c.column[row].second);
        book.eof();
        enter(MainUI::graphicTab, "V = [9]");
        documentSaved = true;
        import(w, false, write("zeros.xls", workbook(book)));
        if (c.definition) {
            EXPECT_TRUE(boxes.empty()) << c.name;
            EXPECT_EQ(definition('v'), c.definition) << c.name;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.name;
            EXPECT_EQ(boxes[0].text.toStdString(), std::string("Error processing file.\n\n") + c.problem) << c.name;
            EXPECT_EQ(definition('v'), "[9]") << c.name;
        }
    }
}

// A workbook's numbers come in as the values their cells hold, 15
// significant digits or as many more as keep the largest doubles finite,
// whatever format shows them: rounded, grouped, as fractions, as
// percentages. A cell shown as a date or a time is still refused.
TEST_F(ImportTest, WorkbookNumbersComeInAsTheirValues)
{
    MainUI &w = open();
    const double largest = std::numeric_limits<double>::max();
    const struct {
        const char *name;
        bool paired;
        std::vector<std::pair<double, unsigned>> cells;  // value, XF; two a row for W
        const char *definition;
        const char *problem;
    } cases[] = {
        {"whole", false, {{0.5, 1}, {1.25, 1}, {0.125, 1}, {3, 1}}, "[0.5, 1.25, 0.125, 3]", nullptr},
        {"grouped", false, {{1234567.891, 2}, {0.001, 2}}, "[1234567.891, 0.001]", nullptr},
        {"fractions", false, {{0.05, 3}, {0.004, 4}, {2.75, 3}}, "[0.05, 0.004, 2.75]", nullptr},
        {"percent", false, {{0.123, 5}, {2.0 / 3, 1}}, "[0.123, 0.666666666666667]", nullptr},
        {"pairs", true, {{0.5, 1}, {1234567.891, 2}, {0.05, 3}, {largest, 0}},
         "[[0.5,1234567.891], [0.05,1.7976931348623157e+308]]", nullptr},
        {"date", false, {{1.5, 1}, {39000, 6}}, nullptr, "Row 2: '10-10-06' is not a number."},
        {"time", false, {{1.5, 1}, {0.75, 7}}, nullptr, "Row 2: '6:00 PM' is not a number."},
        // Imported whole; the bar chart cannot hold values 2 x 1.8e308
        // apart and says so.
        {"largest", false, {{largest, 0}, {-largest, 0}},
         "[1.7976931348623157e+308, -1.7976931348623157e+308]", nullptr},
    };
    const QString tooFarApart = QStringLiteral("The values of V lie too far apart to be drawn.\n\n");
    for (const auto &c : cases) {
        boxes.clear();
        enter(MainUI::graphicTab, c.paired ? "W = [[9,9]]" : "V = [9]");
        documentSaved = true;
        // XF 1 "0", 2 "#,##0.00", 3 "# ?/?", 4 "# ??/??", 5 "0%", 6
        // "m-d-yy", 7 "h:mm AM/PM".
        xls_test::Biff book;
        book.globals({0, 1, 4, 12, 13, 9, 14, 18}).eof().bof();
        const std::size_t columns = c.paired ? 2 : 1;
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            book.number(unsigned(i / columns), unsigned(i % columns), c.cells[i].first, c.cells[i].second);
        book.eof();
        import(w, c.paired, write("formats.xls", workbook(book)));
        const char letter = c.paired ? 'w' : 'v';
        if (c.definition) {
            if (std::string(c.name) == "largest") {
                ASSERT_EQ(boxes.size(), 1u) << c.name;
                EXPECT_EQ(boxes[0].text, tooFarApart);
            } else {
                EXPECT_TRUE(boxes.empty()) << c.name;
            }
            EXPECT_EQ(definition(letter), c.definition) << c.name;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.name;
            EXPECT_EQ(boxes[0].text.toStdString(), std::string("Error processing file.\n\n") + c.problem) << c.name;
            EXPECT_EQ(definition(letter), "[9]") << c.name;
        }
    }
    // The largest doubles, imported last, are numbers the calculator holds
    // (shown to the display's 15 digits; an infinity would show NAN).
    EXPECT_EQ(enter(MainUI::graphicTab, "sort(V)")->text(), "[-1.79769313486232e308; 1.79769313486232e308]");
}

// An Excel 95 workbook in a double-byte code page: its texts read as they
// were written, in the box that names a header too.
TEST_F(ImportTest, Excel95WorkbookInAJapaneseCodePage)
{
    MainUI &w = open();
    xls_test::Biff book;
    book.bof(0x0005, 0x0500).record(0x0042, {0xA4, 0x03}).eof();  // code page 932
    book.bof(0x10, 0x0500);
    book.label5(0, 0, "\x8A\xBF\x8E\x9A\x96\xBC\x82\xCC\x83\x65\x83\x58\x83\x67").number(1, 0, 1).eof();
    import(w, false, write("japanese.xls", workbook(book)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(), "Error processing file.\n\nRow 1: '漢字名のテスト' is not a number.");
}

// An Excel 95 workbook of code page 1200, as Gnumeric writes it: a text
// beyond ASCII is UTF-16 and reads as it was written, in the box that names
// a header; an ASCII text, a number among them, comes in as before.
TEST_F(ImportTest, Excel95WorkbookOfCodePage1200)
{
    MainUI &w = open();
    const auto book = [](const std::u16string &second) {
        xls_test::Biff b;
        b.globals({}, 0x0500).codepage(1200).eof().bof(0x10, 0x0500);
        b.number(0, 0, 1.5).label5(1, 0, xls_test::Biff::utf16_page_text(second)).number(2, 0, 3).eof();
        return workbook(b);
    };
    // A number written after a tab is that number; a Devanagari letter
    // whose bytes are a digit and a tab is the letter, never the digit.
    const struct {
        const char16_t *second;
        const char *definition;
        const char *problem;
    } cases[] = {
        {u"25", "[1.5, 25, 3]", nullptr},
        {u"\t5.5", "[1.5, 5.5, 3]", nullptr},
        {u"Gr\u00f6\u00dfe \u03a9 \u6f22\u5b57", nullptr, "Row 2: 'Größe Ω 漢字' is not a number."},
        {u"\u0938", nullptr, "Row 2: 'स' is not a number."},
        {u"\u0930", nullptr, "Row 2: 'र' is not a number."},
    };
    for (const auto &c : cases) {
        boxes.clear();
        enter(MainUI::graphicTab, "V = [9]");
        documentSaved = true;
        import(w, false, write("column.xls", book(c.second)));
        const std::string name = QString::fromUtf16(c.second).toStdString();
        if (c.definition) {
            EXPECT_TRUE(boxes.empty()) << name;
            EXPECT_EQ(definition('v'), c.definition) << name;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << name;
            EXPECT_EQ(boxes[0].text.toStdString(), std::string("Error processing file.\n\n") + c.problem) << name;
            EXPECT_EQ(definition('v'), "[9]") << name;
        }
    }
}

// Every row of a sheet comes in, up to the 65,536 a sheet holds.
TEST_F(ImportTest, WorkbookOfManyRowsComesInWhole)
{
    MainUI &w = open();
    xls_test::Biff book;
    book.globals().eof().bof();
    for (unsigned row = 0; row < 40000; ++row)
        book.rk(row, 0, xls_test::rk_integer(int(row) + 1));
    book.number(65535, 0, 7);
    book.eof();
    import(w, false, write("rows.xls", workbook(book)));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(enter(MainUI::graphicTab, "length(V)")->text(), "40,001.");
    EXPECT_EQ(enter(MainUI::graphicTab, "sum(V)")->text(), "800,020,007.");
}

// A workbook's problem names the sheet's row, whatever line breaks its
// texts hold, and shows the control characters of the field at fault.
TEST_F(ImportTest, WorkbookProblemNamesTheSheetsRow)
{
    MainUI &w = open();
    const struct {
        const char *name;
        std::function<void(xls_test::Biff &)> cells;
        const char *problem;
    } cases[] = {
        {"after a text with line breaks",
         [](xls_test::Biff &b) {
             b.number(0, 0, 1).number(0, 1, 2).label(0, 2, "note\non\r\nthree lines");
             b.number(1, 0, 3).label16(2, 0, u"4").number(3, 0, 5).label(4, 0, "x");
         },
         "Row 5: 'x' is not a number."},
        {"a text of NULs", [](xls_test::Biff &b) { b.number(0, 0, 1).label16(1, 0, std::u16string(3, u'\0')); },
         "Row 2: '\\0\\0\\0' is not a number."},
        {"a text with a line break", [](xls_test::Biff &b) { b.number(0, 0, 1).blank(1, 0).label(2, 0, "1\n2"); },
         "Row 3: '1\\n2' is not a number."},
    };
    for (const auto &c : cases) {
        boxes.clear();
        xls_test::Biff book;
        book.globals().eof().bof();
        c.cells(book);
        book.eof();
        import(w, false, write("rows.xls", workbook(book)));
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].text.toStdString(), std::string("Error processing file.\n\n") + c.problem) << c.name;
        EXPECT_EQ(definition('v'), "0") << c.name;
    }
    // A NUL in a text that is not read ends nothing: every row comes in.
    xls_test::Biff book;
    book.globals().eof().bof();
    book.number(0, 0, 1).label16(0, 2, std::u16string(2, u'\0')).number(1, 0, 2).number(2, 0, 3).eof();
    boxes.clear();
    import(w, false, write("nul.xls", workbook(book)));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(definition('v'), "[1, 2, 3]");
}

// A text cell comes in whole whatever record holds it: rich text in an
// Excel 97 workbook is a string of 8-bit or 16-bit characters, and a NUL in
// an Excel 95 text is a character, so that the same column imports, or is
// refused at the same row, in either version.
TEST_F(ImportTest, WorkbookTextsComeInWhole)
{
    MainUI &w = open();
    const std::string nul("2\0" "3", 3);
    const struct {
        const char *name;
        unsigned version;
        std::function<void(xls_test::Biff &)> second;  // the cell of row 2, between 1.5 and 3
        const char *definition;
        const char *problem;
    } cases[] = {
        {"rich number", 0x0600, [](xls_test::Biff &b) { b.rstring(1, 0, u"25"); }, "[1.5, 25, 3]", nullptr},
        {"Excel 95 rich number", 0x0500, [](xls_test::Biff &b) { b.rstring5(1, 0, "25"); }, "[1.5, 25, 3]", nullptr},
        {"rich header of 16-bit characters", 0x0600,
         [](xls_test::Biff &b) { b.rstring(1, 0, u"Gr\u00f6\u00dfe \u03a9", true); }, nullptr,
         "Row 2: 'Größe Ω' is not a number."},
        {"rich text with a NUL", 0x0600,
         [&nul](xls_test::Biff &b) { b.rstring(1, 0, std::u16string(nul.begin(), nul.end())); }, nullptr,
         "Row 2: '2\\03' is not a number."},
        {"label with a NUL", 0x0600, [&nul](xls_test::Biff &b) { b.label(1, 0, nul); }, nullptr,
         "Row 2: '2\\03' is not a number."},
        {"Excel 95 label with a NUL", 0x0500, [&nul](xls_test::Biff &b) { b.label5(1, 0, nul); }, nullptr,
         "Row 2: '2\\03' is not a number."},
        {"Excel 95 rich text with a NUL", 0x0500, [&nul](xls_test::Biff &b) { b.rstring5(1, 0, nul); }, nullptr,
         "Row 2: '2\\03' is not a number."},
    };
    for (const auto &c : cases) {
        boxes.clear();
        enter(MainUI::graphicTab, "V = [9]");
        documentSaved = true;
        xls_test::Biff book;
        book.globals({}, c.version).eof().bof(0x10, c.version);
        book.number(0, 0, 1.5);
        c.second(book);
        book.number(2, 0, 3).eof();
        import(w, false, write("texts.xls", workbook(book)));
        if (c.definition) {
            EXPECT_TRUE(boxes.empty()) << c.name;
            EXPECT_EQ(definition('v'), c.definition) << c.name;
        } else {
            EXPECT_EQ(boxes.size(), 1u) << c.name;
            EXPECT_EQ(boxes.empty() ? std::string() : boxes[0].text.toStdString(),
                      std::string("Error processing file.\n\n") + c.problem)
                << c.name;
            EXPECT_EQ(definition('v'), "[9]") << c.name;
        }
    }
}

// Every cell of a sheet shows a text of 32,767 characters: the import ends
// at the first row it refuses, or at the row whose text takes the sheet
// past 256 MiB, as a data file of that size is refused, within seconds
// and with a box that names the row. No file of the sheet's text comes to
// the temporary folder (one of 6.4 GB filled it before).
TEST_F(ImportTest, SheetOfLongTextsEndsAtItsRow)
{
    MainUI &w = open();
    enter(MainUI::graphicTab, "V = [7]");
    enter(MainUI::graphicTab, "W = [[7,8]]");
    const std::string letters(32767, 'x');
    const std::string digits = std::string(32766, '0') + "1";
    const struct {
        const char *name;
        bool paired;
        const std::string &text;
        unsigned rows, columns;
        const char *problem;
    } cases[] = {
        {"a word in the number column", false, letters, 65536, 3,
         "Row 1: 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…' is not a number."},
        {"three words for a pair", true, letters, 65536, 3, "Row 1: a pair needs two numbers, not 3."},
        // 256 fields of 32,768 bytes a line: 32 lines make 256 MiB.
        {"numbers past 256 MiB", false, digits, 40, 256, "Row 33: the sheet holds more than 256 MiB of text."},
    };
    for (const auto &c : cases) {
        boxes.clear();
        documentSaved = true;
        const QString book = write("long.xls", sameTextEverywhere(c.rows, c.columns, c.text));
        LargestFile temporary(QDir::tempPath());
        import(w, c.paired, book);
        EXPECT_LT(temporary.stop(), 1 << 20) << c.name;
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].title, "Error");
        EXPECT_EQ(boxes[0].text.toStdString(), std::string("Error processing file.\n\n") + c.problem) << c.name;
        EXPECT_EQ(definition('v'), "[7]") << c.name;
        EXPECT_EQ(definition('w'), "[[7,8]]") << c.name;
        EXPECT_TRUE(documentSaved) << c.name;
    }
}

// A workbook import killed in the middle leaves nothing behind: the sheet's
// text never goes to a file (a killed import used to leave its cache file
// in the temporary folder for good).
TEST_F(ImportTest, KilledImportLeavesNoFile)
{
    MainUI &w = open();
    xls_test::Biff book;
    book.globals().eof().bof();
    for (unsigned row = 0; row < 2000; ++row)
        book.number(row, 0, row).number(row, 1, 1);
    book.eof();
    FileDialogAnswers::path() = write("book.xls", workbook(book));
    const QStringList before = QDir(QDir::tempPath()).entryList(QDir::Files | QDir::Hidden);

    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // Killed as soon as the progress dialog shows, at the work's first
        // look at the clock.
        LongWork::showDelay = 0;
        QTimer killer;
        killer.setInterval(0);
        QObject::connect(&killer, &QTimer::timeout, [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog *>(top) && top->isVisible())
                    ::raise(SIGKILL);
        });
        killer.start();
        w.fileImportSingle_VariablesAction->trigger();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the import ran to its end: " << status;
    EXPECT_EQ(QDir(QDir::tempPath()).entryList(QDir::Files | QDir::Hidden), before);
}

TEST_F(ImportTest, FileThatIsNoWorkbookSaysSo)
{
    MainUI &w = open();
    const QStringList cachesBefore = cacheFiles();
    import(w, false, write("fake.xls", "1,2\n3,4\n"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, "Error reading file.\n\n");
    EXPECT_EQ(definition('v'), "0");
    EXPECT_TRUE(w.lineEdit1_1->isReadOnly());
    EXPECT_EQ(cacheFiles(), cachesBefore);
}

// Only a regular file of a sane size is read or handed to the converter: a
// device never ends, a FIFO may never answer, and a file far beyond any data
// set is none. Each gives the box of a file that does not read, and V stays.
TEST_F(ImportTest, ReadsOnlyARegularFileOfASaneSize)
{
    MainUI &w = open();
    enter(MainUI::graphicTab, "V = [7]");
    const auto name = [this](const char *file) { return files.filePath(QLatin1String(file)); };
    for (const char *zero : {"zero.txt", "zero.xls"})
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), name(zero)));
    for (const char *fifo : {"pipe.csv", "pipe.xls"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(name(fifo)).constData(), 0600), 0);
    for (const char *huge : {"huge.csv", "huge.xls"}) {
        QFile file(name(huge));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(dataSizeLimit + 1));  // sparse
    }
    ASSERT_TRUE(QDir(files.path()).mkdir("folder.txt"));

    for (const char *file : {"zero.txt", "pipe.csv", "huge.csv", "folder.txt", "zero.xls", "pipe.xls", "huge.xls"}) {
        std::optional<FifoWriter> writer;
        if (QByteArray(file).startsWith("pipe"))
            writer.emplace(name(file), "1\n2\n");
        documentSaved = true;
        boxes.clear();
        import(w, false, name(file));
        ASSERT_EQ(boxes.size(), 1u) << file;
        EXPECT_EQ(boxes[0].title, "Error");
        EXPECT_EQ(boxes[0].text, "Error reading file.\n\n");
        EXPECT_EQ(definition('v'), "[7]") << file;
        EXPECT_TRUE(documentSaved);
        EXPECT_TRUE(w.lineEdit1_1->isReadOnly());
    }
}

// The data is read in decimal infix; the user's base and notation return.
TEST_F(ImportTest, ReadsDecimalInfixAndRestoresTheModes)
{
    MainUI &w = open();
    w.toolsReverse_Polish_NotationAction->trigger();
    QTest::mouseClick(w.buttonGroup2->find(0), Qt::LeftButton);  // Hex
    import(w, false, write("data.txt", "10\n11,2\n"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(definition('v'), "[10, 11 {2}]");
    EXPECT_TRUE(w.rpn);
    EXPECT_EQ(w.selectedBase(), 0);
    EXPECT_TRUE(w.viewHexadecimalAction->isChecked());
    w.toolsReverse_Polish_NotationAction->trigger();
    QTest::mouseClick(w.buttonGroup2->find(1), Qt::LeftButton);
    EXPECT_EQ(enter(MainUI::graphicTab, "sum(V)")->text(), "32.");
}

// Records what the graph is asked to do.
class RefreshProbe : public MainUI {
public:
    using MainUI::MainUI;
    void slotRefresh(bool clear) override
    {
        refreshed.push_back({plotVariable, clear});
        plotVariable = 0;
    }
    std::vector<std::pair<char, bool>> refreshed;
};

// The largest files an import takes come in whole, however many of their
// numbers are negative, though each negative one costs the evaluation a
// step more: ten million values of which seven million are negative, and
// five million pairs a quarter of whose numbers are. Such a file used to
// end with nothing imported and nothing said.
TEST_F(ImportTest, LargestFilesComeInWhole)
{
    MainUI &w = open();
    const auto negatives = [&w](std::size_t size, bool paired) -> std::size_t {
        const zelk::normed &value = w.lastResult;
        if (!value.is_vector() || value.elements().size() != size)
            return 0;
        const auto negative = [](const zelk::normed &number) { return number.is_real() && number.real().x0 < 0; };
        std::size_t count = 0;
        for (const zelk::normed &element : value.elements()) {
            if (!paired)
                count += negative(element) ? 1 : 0;
            else if (element.is_vector() && element.elements().size() == 2)
                count += (negative(element.elements()[0]) ? 1 : 0) + (negative(element.elements()[1]) ? 1 : 0);
        }
        return count;
    };
    import(w, false, write("values.txt", QByteArray("-1\n").repeated(7000000) + QByteArray("1\n").repeated(3000000)));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(documentSaved);
    EXPECT_TRUE(definition('v').startsWith(QLatin1String("[-1, -1, ")));
    EXPECT_EQ(negatives(10000000, false), 7000000u);

    w.evaluate(QStringLiteral("V = 0"));  // the memory of its values free for W's
    documentSaved = true;
    import(w, true, write("pairs.txt", QByteArray("-1,2\n3,-4\n1,2\n3,4\n").repeated(1250000)));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(documentSaved);
    EXPECT_TRUE(definition('w').startsWith(QLatin1String("[[-1,2], [3,-4], ")));
    EXPECT_EQ(negatives(5000000, true), 2500000u);
}

// An import that ends on a limit of the evaluator says so: the box names
// the error, and V is as it was. It used to end without a word.
TEST_F(ImportTest, ImportOutOfStepsSaysSo)
{
    MainUI &w = open();
    enter(MainUI::graphicTab, "V = 5");
    documentSaved = true;
    const long budget = std::exchange(evaluationBudget, 6L);
    import(w, false, write("values.txt", "1\n-2\n3\n-4\n5\n"));
    evaluationBudget = budget;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, "Error processing file.\n\nToo Many Steps");
    EXPECT_EQ(definition('v'), "5");
    EXPECT_TRUE(documentSaved);
}

TEST_F(ImportTest, ImportedVariableIsDrawn)
{
    auto probe = std::make_unique<RefreshProbe>(nullptr, "Tallyon");
    QApplication::processEvents();
    probe->refreshed.clear();
    FileDialogAnswers::path() = write("data.txt", "1,2\n3,4\n");
    probe->fileImportSingle_VariablesAction->trigger();
    documentSaved = true;
    probe->fileImportPaired_VariablesAction->trigger();
    EXPECT_EQ(probe->refreshed, (std::vector<std::pair<char, bool>>{{'v', true}, {'w', true}}));

    // A failed import draws nothing.
    probe->refreshed.clear();
    documentSaved = true;
    FileDialogAnswers::path() = write("bad.txt", "1,x\n");
    probe->fileImportSingle_VariablesAction->trigger();
    EXPECT_TRUE(probe->refreshed.empty());
}

}  // namespace
