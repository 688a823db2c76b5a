// MainUI: data import into V (values with frequencies) and W (pairs) from a
// text or CSV file or the first sheet of a workbook. The file's numbers
// become one vector-literal assignment that is evaluated like typed input,
// so V or W is either replaced whole or left as it was.
#include "app/mainui.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryFile>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

#include "app/import_literal.h"
#include "app/import_text.h"
#include "app/long_work.h"
#include "app/user_file.h"
#include "app/variable_snapshot.h"
#include "engine/evaluator.h"
#include "language/tree_builder.h"
#include "forms/dialogseams.h"
#include "import/workbook.h"

namespace {

const char *const importFilter =
    "Microsoft Excel Files (*.xls; *.xla; *.xlt; *.xlm; *.xlc; *.xlm);;Text Files (*.txt; *.csv)";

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
    if (!text && !workbook)
        return;

    const VariableSnapshot before;
    const LineSnapshot shown(currentLine());
    const zelk::normed resultBefore = lastResult;
    bool imported = false;
    bool cancelled = false;
    bool outOfMemory = false;
    QString problem;
    {
        // All of the work, from the file's first byte, runs inside the
        // progress dialog's reach.
        const LongWork work(this, QStringLiteral("Importing the file..."));
        try {
            imported = importFile(path, workbook, paired, &problem);
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
        } catch (const std::length_error &) {
            outOfMemory = true;
        }
        cancelled = work.cancelled();
    }
    if (cancelled || outOfMemory) {
        // Cancelled or out of memory, the import leaves everything as it
        // was, the graph too.
        before.restore();
        lastResult = resultBefore;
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

bool MainUI::importFile(const QString &path, bool workbook, bool paired, QString *problem)
{
    const auto stop = [] { return LongWork::poll(); };
    const QString readError = QStringLiteral("Error reading file.\n\n");
    QString content;
    ImportPlaces places = ImportPlaces::fileLines;
    if (!workbook) {
        FileCheck check;
        std::optional<QByteArray> bytes = readUserFile(path, dataSizeLimit, &check, stop);
        if (check == FileCheck::notOpened)
            return false;
        if (!bytes) {
            *problem = readError;
            return false;
        }
        content = decodeUserText(*bytes, stop);
    } else {
        // The converter writes the sheet as UTF-8 CSV to a file of its own;
        // the file goes when the import is done.
        QTemporaryFile cache(QDir::tempPath() + QStringLiteral("/tallyq-cache-XXXXXX.csv"));
        const bool converted = checkUserFile(path, dataSizeLimit) == FileCheck::regular && cache.open() &&
                               convert_workbook_to_csv(QFile::encodeName(path).constData(),
                                                       QFile::encodeName(cache.fileName()).constData()) == 1;
        std::optional<QByteArray> bytes;
        if (converted)
            bytes = readUserFile(cache.fileName(), std::numeric_limits<qint64>::max(), nullptr, stop);
        if (!bytes) {
            *problem = readError;
            return false;
        }
        // Whole, with any NUL a text cell holds: the QByteArray overload
        // would stop at the first one.
        content = QString::fromUtf8(bytes->constData(), bytes->size());
        // A problem is named by the sheet's row, the converted text being
        // one the user never sees.
        places = ImportPlaces::sheetRows;
    }
    if (LongWork::poll())
        return false;

    // Only numbers checked by the reader reach the evaluator, so the file
    // can change V or W and nothing else; what is wrong with it is named.
    QString assignment;
    QString why;
    const bool read = importAssignment(content, paired, &assignment, &why, TreeBuilder::limits().perLiteral, places,
                                       mostImportedValues, stop);
    content = QString();
    if (!read) {
        if (!why.isEmpty())
            *problem = QStringLiteral("Error processing file.\n\n") + why;
        return false;
    }
    // The assignment's tree is built from the checked numbers themselves:
    // a parse of millions of them would cost more than their value.
    const zelk::node_ptr statement = importedStatement(importedLiteral(assignment));
    assignment = QString();
    if (LongWork::poll())
        return false;

    const ChartAfterAssignment chart(*this);
    struct DecimalInfix {
        explicit DecimalInfix(MainUI &window) : window(window), modes(window.beginDecimalInfix()) {}
        ~DecimalInfix() { window.endDecimalInfix(modes); }
        MainUI &window;
        const ReadingModes modes;
    };
    bool assigned;
    {
        const DecimalInfix decimal(*this);
        assigned = evaluate(*statement);
    }
    if (!assigned) {
        *problem = QStringLiteral("Error processing file.\n\n");
        return false;
    }
    resetInput(false, true);
    refreshGridTab();
    if (plotVariable != 0)
        slotRefresh(true);
    return true;
}
