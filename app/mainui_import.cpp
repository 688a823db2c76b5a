// MainUI: data import into V (values with frequencies) and W (pairs) from a
// text or CSV file or the first sheet of a workbook. The file's numbers
// become one vector-literal assignment that is evaluated like typed input,
// so V or W is either replaced whole or left as it was.
#include "app/mainui.h"

#include <QFile>
#include <QLineEdit>
#include <QTextCodec>
#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <stdexcept>


#include "app/import_literal.h"
#include "app/import_text.h"
#include "app/long_work.h"
#include "app/user_file.h"
#include "app/variable_snapshot.h"
#include "engine/evaluator.h"
#include "language/tree_builder.h"
#include "widgets/worksheetui.h"
#include "forms/dialogseams.h"
#include "import/workbook.h"

namespace {

const char *const importFilter =
    "Microsoft Excel Files (*.xls; *.xla; *.xlt; *.xlm; *.xlc; *.xlm);;Text Files (*.txt; *.csv)";

// The rows of a workbook's first sheet, read as the converter writes them,
// with no file between: each row goes into the assignment at once, so the
// first field the import refuses ends the conversion at its row. A workbook
// of a few megabytes can show one text of 32,767 characters in every cell,
// gigabytes of sheet, so its text is bounded as a data file is. The
// converter asks between its pieces of work whether to go on, and Cancel
// stops it there.
class SheetRows : public xls::CsvSink {
public:
    SheetRows(bool paired, std::size_t mostRepeated)
        : reader(paired, mostRepeated, ImportPlaces::sheetRows, mostImportedValues)
    {
    }

    bool row(int row, const char *line, std::size_t size) override
    {
        if (LongWork::poll())
            return false;
        bytes += size;
        if (bytes > quint64(dataSizeLimit)) {
            problem = QStringLiteral("Row %1: the sheet holds more than %2 MiB of text.")
                          .arg(QString::number(row + 1), QString::number(dataSizeLimit >> 20));
            return false;
        }
        try {
            // Whole, with any NUL a text cell holds, and a mebibyte at a
            // time: a row can be tens of megabytes.
            QString text;
            text.reserve(int(size));
            const std::unique_ptr<QTextDecoder> decoder(QTextCodec::codecForMib(106)->makeDecoder());
            const std::size_t part = std::size_t(1) << 20;
            for (std::size_t at = 0; at < size; at += part) {
                text += decoder->toUnicode(line + at, int(std::min(part, size - at)));
                if (LongWork::poll())
                    return false;
            }
            if (!reader.read(text, [] { return LongWork::poll(); })) {
                problem = reader.problem();
                return false;
            }
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
            return false;
        } catch (const std::length_error &) {
            outOfMemory = true;
            return false;
        }
        return true;
    }

    bool stop() override { return LongWork::poll(); }
    // A number comes in as the value its cell holds, not as its format
    // shows it (rounded, grouped, as a fraction); dates and times still
    // come as they show, and are refused.
    bool number_values() const override { return true; }

    ImportReader reader;
    quint64 bytes = 0;
    QString problem;
    bool outOfMemory = false;
};

}  // namespace

void MainUI::slotImportSingleVariables()
{
    importVariables(false);
}

void MainUI::slotImportPairedVariables()
{
    importVariables(true);
}

void MainUI::importVariables(bool paired)
{
    // Not a second one from inside the first's progress dialog.
    if (LongWork::running())
        return;
    if (!askSaveChanges())
        return;
    const QString path = dialogseams::openFile(this, QStringLiteral("open file dialog"), QStringLiteral("Open File"),
                                               QString(), QLatin1String(importFilter));
    if (path.isEmpty())
        return;
    const QString extension = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    const bool text = extension == QLatin1String("txt") || extension == QLatin1String("csv");
    const bool workbook = extension == QLatin1String("xls") || extension == QLatin1String("xla") ||
                          extension == QLatin1String("xlt") || extension == QLatin1String("xlm") ||
                          extension == QLatin1String("xlc");
    if (!text && !workbook) {
        // Nothing is read: the box says what is.
        showFileError(QStringLiteral("Error reading file.\n\nThe import reads Text Files (.txt, .csv) and "
                                     "Microsoft Excel Files (.xls, .xla, .xlt, .xlm, .xlc)."));
        return;
    }

    const VariableSnapshot before;
    const LineSnapshot shown(currentLine());
    // The worksheet shows the imported value as it is assigned; a Cancel
    // while it goes in takes it out again with the assignment.
    const int sheetEnd = worksheetUI2_1->historyEnd();
    // The last result is put aside, not copied, when the evaluation is
    // about to replace it: a V or W of millions of values would take
    // seconds to copy, and as much memory again.
    std::optional<zelk::normed> resultBefore;
    bool imported = false;
    bool cancelled = false;
    bool outOfMemory = false;
    QString problem;
    {
        // All of the work, from the file's first byte and the workbook's
        // conversion on, runs inside the progress dialog's reach.
        const LongWork work(this, QStringLiteral("Importing the file..."));
        try {
            imported = importFile(path, workbook, paired, &problem, &resultBefore);
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
        } catch (const std::length_error &) {
            outOfMemory = true;
        }
        cancelled = work.cancelled();
        // The last result the import replaced goes a block of elements at
        // a time, the window answering between: ten million of them take a
        // fifth of a second to free. The pages the freed elements leave go
        // back to the system as they are freed too, or unmapping their
        // hundreds of megabytes at the end would hold the window a tenth of
        // a second. The import is whole by now; a Cancel pressed meanwhile
        // changes nothing.
        if (imported && !cancelled && resultBefore && resultBefore->is_vector())
            zelk::release_in_pieces(resultBefore->elements(), [] { LongWork::poll(); });
    }
    if (cancelled || outOfMemory) {
        // Cancelled or out of memory, the import leaves everything as it
        // was, the graph too.
        before.restore();
        if (resultBefore)
            lastResult = std::move(*resultBefore);
        worksheetUI2_1->cutBackTo(sheetEnd);
        if (QLineEdit *line = currentLine())
            line->setText(shown.text);
        resetInput(shown.result, false);
        refreshGridTab();
        if (outOfMemory)
            showOutOfMemory();
        return;
    }
    if (!imported && !problem.isNull()) {
        resetInput(true, false);
        showFileError(problem);
    }
}

bool MainUI::importFile(const QString &path, bool workbook, bool paired, QString *problem,
                        std::optional<zelk::normed> *resultBefore)
{
    const auto stop = [] { return LongWork::poll(); };
    const QString readError = QStringLiteral("Error reading file.\n\n");
    const QString processError = QStringLiteral("Error processing file.\n\n");
    const std::size_t mostRepeated = TreeBuilder::limits().perLiteral;
    // Only numbers checked by the reader reach the evaluator, so the file
    // can change V or W and nothing else; what is wrong with it is named.
    std::string literalText;
    QString why;
    if (!workbook) {
        // The file's text is read as it is decoded, never held whole beside
        // the literal built from it.
        ImportReader reader(paired, mostRepeated, ImportPlaces::fileLines, mostImportedValues);
        bool read = false;
        {
            // Not there, not readable, no regular file or too large: read
            // it cannot be.
            std::optional<QByteArray> bytes = readUserFile(path, dataSizeLimit, nullptr, stop);
            if (!bytes) {
                *problem = readError;
                return false;
            }
            read = importUserText(*bytes, &reader, stop);
        }
        if (LongWork::poll())
            return false;
        if (!read) {
            if (!reader.problem().isEmpty())
                *problem = processError + reader.problem();
            return false;
        }
        if (!reader.finish(&literalText, &why, stop)) {
            if (!why.isEmpty())
                *problem = processError + why;
            return false;
        }
    } else {
        SheetRows rows(paired, mostRepeated);
        const bool converted = checkUserFile(path, dataSizeLimit) == FileCheck::regular &&
                               convert_workbook(QFile::encodeName(path).constData(), rows) == 1;
        if (rows.outOfMemory)
            throw std::bad_alloc();
        if (LongWork::poll())
            return false;
        if (!rows.problem.isEmpty()) {
            *problem = processError + rows.problem;
            return false;
        }
        if (!converted) {
            *problem = readError;
            return false;
        }
        if (!rows.reader.finish(&literalText, &why, stop)) {
            if (!why.isEmpty())
                *problem = processError + why;
            return false;
        }
    }

    // The assignment's tree is built from the checked numbers themselves:
    // a parse of millions of them would cost more than their value. The
    // literal's bytes become the definition's.
    ImportedLiteral literal = importedLiteral(paired ? 'W' : 'V', std::move(literalText), stop);
    if (LongWork::poll() || !literal.node)
        return false;
    const char letter = literal.letter;
    const zelk::type *const value = literal.node.get();
    const zelk::node_ptr statement = importedStatement(std::move(literal));

    const ChartAfterAssignment chart(*this);
    struct DecimalInfix {
        explicit DecimalInfix(MainUI &window) : window(window), modes(window.beginDecimalInfix()) {}
        ~DecimalInfix() { window.endDecimalInfix(modes); }
        MainUI &window;
        const ReadingModes modes;
    };
    // The statement's value is shown, not handed back: an assignment that
    // ends on a limit of the evaluator ("Too Many Steps") assigns nothing,
    // and the box names the error the line shows, as the import must not
    // end without a word.
    struct KeptFailure {
        KeptFailure() : shown(::printResult)
        {
            ::printResult = [this](zelk::normed &&result) {
                if (result.is_error())
                    text = result.text();
                if (shown)
                    shown(std::move(result));
            };
        }
        ~KeptFailure() { ::printResult = shown; }
        KeptFailure(const KeptFailure &) = delete;
        KeptFailure &operator=(const KeptFailure &) = delete;
        const std::function<void(zelk::normed &&)> shown;
        std::string text;
    };
    bool assigned;
    std::string failure;
    {
        KeptFailure kept;
        const DecimalInfix decimal(*this);
        // An empty text stands for the last result until the evaluation
        // shows one; none is shown as an empty text.
        resultBefore->emplace(std::move(lastResult));
        lastResult = zelk::normed(std::string());
        assigned = evaluate(*statement) && variableNode(letter).get() == value;
        failure = kept.text;
        if (lastResult.is_text() && lastResult.text().empty()) {
            lastResult = std::move(**resultBefore);
            resultBefore->reset();
        }
    }
    if (!assigned) {
        *problem = processError + QString::fromLatin1(failure.data(), int(failure.size()));
        return false;
    }
    resetInput(false, true);
    refreshGridTab();
    if (plotVariable != 0)
        slotRefresh(true);
    return true;
}
