// Work that runs out of memory: each command runs in a child process whose
// address space is held to what it uses plus a little, so that the
// allocation fails as it does on a machine without the memory. The program
// goes on, shows "Not enough memory." and leaves everything as it was.
#include "tests/app/window_fixture.h"

#include <QAction>
#include <QFile>
#include <QPixmap>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

#include "app/long_work.h"
#include "tests/app/file_dialogs.h"
#include "tests/app/wide_fraction_matrix.h"
#include "tests/capped_child.h"
#include "tests/import/ole2_builder.h"
#include "tests/sanitizers.h"
#include "widgets/matrixui.h"

namespace {

const long long mebibyte = 1 << 20;

class MemoryTest : public WindowTest {
protected:
    // Runs prepare and then, with the address space held to its size then
    // plus headroom bytes, command, in a child process; then check, whose
    // text (empty when all is well) comes back. Failing to come back (the
    // program ended by the allocation) is a failure too.
    std::string inChild(const std::function<void()> &prepare, long long headroom,
                        const std::function<void()> &command, const std::function<std::string()> &check)
    {
        return inCappedChild(prepare, headroom, [&] {
            command();
            return check();
        });
    }

    // What must hold after the command: the one box, and the variables,
    // the document's state and the line as before.
    std::string unchanged(const std::u16string &a, const std::u16string &v, const QString &line) const
    {
        std::string report;
        const auto expect = [&report](bool holds, const std::string &what) {
            if (!holds)
                report += what + "; ";
        };
        expect(boxes.size() == 1, "boxes: " + std::to_string(boxes.size()));
        for (const BoxRequest &box : boxes)
            expect(box.title == "Error" && box.text == "Not enough memory.\n\n" && box.icon == QMessageBox::Critical,
                   "box " + box.title.toStdString() + ": " + box.text.toStdString());
        expect(valueTexts['a'] == a, "A changed");
        expect(valueTexts['v'] == v, "V changed");
        expect(documentSaved, "the document counts as changed");
        expect(window->documentName == QLatin1String("default.wdq"), "document " + window->documentName.toStdString());
        expect(window->lineEdit1_1->text() == line, "line " + window->lineEdit1_1->text().toStdString());
        return report;
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir files;
    FileDialogAnswers dialogs;
};

TEST_F(MemoryTest, CommandsThatRunOutChangeNothing)
{
    if (addressSanitizer)
        GTEST_SKIP() << "the address space cannot be held under AddressSanitizer";
    ASSERT_TRUE(files.isValid());
    struct Case {
        const char *name;
        std::function<void()> prepare;
        long long headroom;
        std::function<void()> command;
    };
    const Case cases[] = {
        // A million values take some 90 MB as V's value alone.
        {"import",
         [this] { FileDialogAnswers::path() = writeFile("values.txt", QByteArray("1.5\n").repeated(1000000)); },
         48 * mebibyte, [this] { window->fileImportSingle_VariablesAction->trigger(); }},
        // A document of zeros whose bytes fit, but not its text beside them
        // (as a document near the size limit on a machine of 4 GB).
        // A sheet whose cells fit the file but not the memory: the converter
        // runs out, and the import is out of memory like any other.
        {"workbook import",
         [this] {
             xls_test::Biff book;
             book.globals().eof().bof();
             for (unsigned row = 0; row < 65536; ++row)
                 book.number(row, 256, 1);  // 257 cells a row: some 270 MB of grid
             book.eof();
             const xls_test::Bytes document = xls_test::workbook_document(book.bytes);
             FileDialogAnswers::path() = writeFile(
                 "sheet.xls", QByteArray(reinterpret_cast<const char *>(document.data()), int(document.size())));
         },
         96 * mebibyte, [this] { window->fileImportSingle_VariablesAction->trigger(); }},
        {"Open",
         [this] {
             QFile file(files.filePath("zeros.wdq"));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(64 * mebibyte));
             FileDialogAnswers::path() = file.fileName();
         },
         96 * mebibyte, [this] { window->fileOpenAction->trigger(); }},
        // A document of one long line (V of a million numbers, 18 MB)
        // that fits, but not its parse.
        {"Open of a long line",
         [this] {
             QString line = QStringLiteral("V = [");
             for (int i = 0; i < 1000000; ++i)
                 line += QString::number(100 + i * 0.001, 'f', 3) + QStringLiteral(", ");
             line.chop(2);
             line += QStringLiteral("]\n");
             QByteArray bytes("\xFF\xFE");
             bytes.append(reinterpret_cast<const char *>(line.utf16()), line.size() * 2);
             FileDialogAnswers::path() = writeFile("long.wdq", bytes);
         },
         64 * mebibyte, [this] { window->fileOpenAction->trigger(); }},
        {"calculation", nullptr, 48 * mebibyte,
         [this] {
             window->lineEdit1_1->setText(QStringLiteral("A = [1 {1000000}]"));
             QTest::keyClick(window->lineEdit1_1, Qt::Key_Return);
         }},
        {"grid fill", [this] { window->evaluate(QStringLiteral("V = [1 {300000}]")); }, 16 * mebibyte,
         [this] {
             clickTab(MainUI::vectorsTab);
             clickCell(window->table5_1, 'V' - 'A', 0);
             clickTab(MainUI::graphicTab);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string report = inChild(
            [&] {
                open();
                window->evaluate(QStringLiteral("A = 7"));
                if (c.prepare)
                    c.prepare();
                window->lineEdit1_1->setText(QStringLiteral("2+2"));
                documentSaved = true;
                boxes.clear();
            },
            c.headroom, c.command,
            [&] {
                const std::string name = c.name;
                const std::string v = name == "grid fill" ? "[1 {300000}]" : "0";
                // A calculation keeps its text in the line.
                const QString line = name == "calculation" ? QStringLiteral("A = [1 {1000000}]") : QStringLiteral("2+2");
                std::string report = unchanged(u"7", std::u16string(v.begin(), v.end()), line);
                if (name == "grid fill" && window->table5_2->numRows() != 0)
                    report += "the grid was filled; ";
                return report;
            });
        EXPECT_EQ(report, "");
    }
}

// An import takes its value and a little more: a million values of
// seventeen digits each (every one distinct, as measured data is), alone or
// in pairs, and as many numbers of forty characters, or pairs of numbers of
// twenty-two, come in where the memory holds 128 bytes a value beyond the
// window, text, value, chart and all. Their definition used to be held three
// times over, twice at two bytes a character, and the chart kept each bar:
// some 240 bytes a value, which ran out. A pair's value alone took 280 bytes
// (every number held in room for a fraction), and the scatter plot kept its
// points three times while it built them. Long numbers ran out while the
// file's whole text was held, two bytes a character, beside the literal
// built from it, two bytes a character again.
TEST_F(MemoryTest, AnImportFitsInLittleMoreThanItsValue)
{
    if (addressSanitizer)
        GTEST_SKIP() << "the address space cannot be held under AddressSanitizer";
    ASSERT_TRUE(files.isValid());
    const int values = 1000000;
    const auto seventeen = [](int i) {
        return QByteArray::number(1.0 + std::fmod(i * 0.6180339887498949, 999.0), 'g', 17);
    };
    // "0." and count digits, each i its own.
    const auto fraction = [](int i, int count) {
        QByteArray digits = QByteArray::number(static_cast<qulonglong>(i) * 2654435761ULL % 10000000000000000000ULL);
        digits += QByteArray::number(i);
        while (digits.size() < count)
            digits += digits;
        return "0." + digits.left(count);
    };
    const struct {
        const char *name;
        bool paired;
        std::function<QByteArray(int)> number;
    } cases[] = {
        {"17 digits", false, seventeen},
        {"W pairs of 17 digits", true, seventeen},
        {"40 characters", false, [&](int i) { return fraction(i, 38); }},
        {"W pairs of 22 characters", true, [&](int i) { return fraction(i, 20); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text;
        const int lines = c.paired ? values / 2 : values;
        for (int i = 0; i < lines; ++i)
            text += (c.paired ? c.number(2 * i) + ',' + c.number(2 * i + 1) : c.number(i)) + "\r\n";
        FileDialogAnswers::path() = writeFile("digits.csv", text);
        text = QByteArray();
        const bool paired = c.paired;
        const std::string report = inChild(
            [this] {
                open();
                boxes.clear();
            },
            128LL * values + 32 * mebibyte,
            [this, paired] {
                (paired ? window->fileImportPaired_VariablesAction : window->fileImportSingle_VariablesAction)->trigger();
            },
            [&] {
                std::string report;
                for (const BoxRequest &box : boxes)
                    report += "box " + box.text.toStdString() + "; ";
                if (!window->lastResult.is_vector() || window->lastResult.elements().size() != std::size_t(lines))
                    report += "the data was not imported; ";
                return report;
            });
        EXPECT_EQ(report, "");
    }
}

// The process's peak address space in bytes.
long long peakAddressSpace()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 7, "VmPeak:") == 0)
            return std::stoll(line.substr(7)) * 1024;
    return -1;
}

// Exact work that fills the address space lets the window's events through
// while it runs (its dialog, its painting): where they found no room, the
// window hung with "Calculating..." or lost its display. Under caps across
// the band where the inverse runs out, found from what it takes here, every
// run ends with the result or the one box, and the window then paints and
// answers the next calculation. Events go through at every turn of the
// work, as often as they can.
TEST_F(MemoryTest, ExactWorkThatFillsTheMemoryLeavesTheWindowAnswering)
{
    if (addressSanitizer)
        GTEST_SKIP() << "the address space cannot be held under AddressSanitizer";
    const QString matrix = wideFractionMatrix();
    const auto prepare = [&] {
        open();
        LongWork::showDelay = 0;
        LongWork::eventsInterval = 0;
        ASSERT_TRUE(window->evaluate(matrix));
        window->lineEdit1_1->clear();
        boxes.clear();
        ::malloc_trim(0);
    };
    const auto command = [this] {
        QLineEdit *line = window->lineEdit1_1;
        line->setText(QStringLiteral("M^-1"));
        QTest::keyClick(line, Qt::Key_Return);
    };
    const auto inverted = [this] {
        return boxes.empty() && window->lastResult.is_vector() && window->lastResult.elements().size() == 40;
    };
    // What the inverse takes beyond the window, events and all.
    const std::string whole = ::inChild([&] {
        prepare();
        const long long before = addressSpace();
        command();
        return (inverted() ? "" : "no inverse ") + std::to_string(peakAddressSpace() - before);
    });
    ASSERT_FALSE(whole.empty());
    ASSERT_TRUE(whole[0] >= '0' && whole[0] <= '9') << whole;
    const long long needed = std::stoll(whole);
    std::vector<long long> headrooms = {needed / 4, needed / 2, 3 * needed / 4};
    for (const long long step : {-4, -2, -1, 0, 1, 2, 4, 8, 16})
        headrooms.push_back(needed + step * mebibyte / 4);
    headrooms.push_back(needed + 64 * mebibyte);
    int outOfMemory = 0;
    for (const long long headroom : headrooms) {
        SCOPED_TRACE("headroom " + std::to_string(headroom) + " of " + std::to_string(needed));
        const std::string report = inChild(prepare, headroom, command, [&] {
            std::string report;
            if (inverted()) {
                report = "inverse";
            } else if (boxes.size() == 1 && boxes[0].text == "Not enough memory.\n\n") {
                report = "out of memory";
            } else {
                report = "boxes: " + std::to_string(boxes.size());
                for (const BoxRequest &box : boxes)
                    report += " " + box.text.toStdString();
            }
            boxes.clear();
            if (window->grab().isNull())
                report += ", no picture";
            QLineEdit *line = window->lineEdit1_1;
            type(line, QStringLiteral("2+3"));
            QTest::keyClick(line, Qt::Key_Return);
            const zelk::normed &five = window->lastResult;
            if (!boxes.empty() || !five.is_number() || !(zelk::to_floating(five) == floating(5.0)))
                report += ", 2+3 did not give 5 (" + line->text().toStdString() + ")";
            return report;
        });
        EXPECT_TRUE(report == "inverse" || report == "out of memory") << report;
        outOfMemory += report == "out of memory";
        if (headroom == headrooms.back()) {
            EXPECT_EQ(report, "inverse");
        }
    }
    EXPECT_GT(outOfMemory, 0) << "the sweep never reached the band where the work runs out";
}

}  // namespace
