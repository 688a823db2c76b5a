// MainUI: data import into V (values with frequencies) and W (pairs) from a
// text or CSV file or the first sheet of a workbook. The file's numbers
// become one vector-literal assignment that is evaluated like typed input,
// so V or W is either replaced whole or left as it was.
#include "app/mainui.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryFile>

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

    QString content;
    // A problem is named by the file's line, or by the sheet's row for a
    // workbook, whose converted text the user never sees.
    ImportPlaces places = ImportPlaces::fileLines;
    if (extension == QLatin1String("txt") || extension == QLatin1String("csv")) {
        FileCheck check;
        const std::optional<QByteArray> bytes = readUserFile(path, dataSizeLimit, &check);
        if (check == FileCheck::notOpened)
            return;
        if (!bytes) {
            resetInput(true, false);
            showFileError(QStringLiteral("Error reading file.\n\n"));
            return;
        }
        content = decodeUserText(*bytes);
    } else if (extension == QLatin1String("xls") || extension == QLatin1String("xla") ||
               extension == QLatin1String("xlt") || extension == QLatin1String("xlm") ||
               extension == QLatin1String("xlc")) {
        // The converter writes the sheet as UTF-8 CSV to a file of its own;
        // the file goes when the import is done.
        QTemporaryFile cache(QDir::tempPath() + QStringLiteral("/tallyq-cache-XXXXXX.csv"));
        const bool converted = checkUserFile(path, dataSizeLimit) == FileCheck::regular && cache.open() &&
                               convert_workbook_to_csv(QFile::encodeName(path).constData(),
                                                       QFile::encodeName(cache.fileName()).constData()) == 1;
        QFile csv(cache.fileName());
        if (!converted || !csv.open(QIODevice::ReadOnly)) {
            resetInput(true, false);
            showFileError(QStringLiteral("Error reading file.\n\n"));
            return;
        }
        // Whole, with any NUL a text cell holds: the QByteArray overload
        // would stop at the first one.
        const QByteArray bytes = csv.readAll();
        content = QString::fromUtf8(bytes.constData(), bytes.size());
        places = ImportPlaces::sheetRows;
    } else {
        return;
    }

    // Only numbers checked by the reader reach the evaluator, so the file
    // can change V or W and nothing else; what is wrong with it is named.
    QString assignment;
    QString problem;
    if (!importAssignment(content, paired, &assignment, &problem, TreeBuilder::limits().perLiteral, places)) {
        resetInput(true, false);
        showFileError(QStringLiteral("Error processing file.\n\n") + problem);
        return;
    }
    const VariableSnapshot before;
    const LineSnapshot shown(currentLine());
    const zelk::normed resultBefore = lastResult;
    bool assigned = false;
    bool cancelled = false;
    {
        const LongWork work(this, QStringLiteral("Importing the file..."));
        const ChartAfterAssignment chart(*this);
        const ReadingModes modes = beginDecimalInfix();
        assigned = evaluate(assignment);
        endDecimalInfix(modes);
        if (assigned) {
            resetInput(false, true);
            refreshGridTab();
            if (plotVariable != 0)
                slotRefresh(true);
        }
        cancelled = work.cancelled();
    }
    if (cancelled) {
        // Cancelled, the import leaves everything as it was, the graph too.
        before.restore();
        lastResult = resultBefore;
        if (QLineEdit *line = currentLine())
            line->setText(shown.text);
        resetInput(shown.result, false);
        refreshGridTab();
        return;
    }
    if (!assigned) {
        resetInput(true, false);
        showFileError(QStringLiteral("Error processing file.\n\n"));
    }
}
