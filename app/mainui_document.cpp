// MainUI: the document file and its commands (New, Open, Save, Save As,
// Exit), the save-changes question they share with the imports and the
// close, and the window title that names the document.
#include "app/mainui.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSaveFile>
#include <array>
#include <cerrno>
#include <unistd.h>

#include "app/document_file.h"
#include "app/long_work.h"
#include "app/modal.h"
#include "app/user_file.h"
#include "app/variable_snapshot.h"
#include "engine/evaluator.h"
#include "forms/dialogseams.h"
#include "widgets/buttongroupbox.h"

namespace {

const char *const documentFilter = "Oblarn Calculator (*.wdq);;All files (*.*)";
const char *const programTitle = "Oblarn Tallyon 5.1";

// A file system that cannot sync (EINVAL, EROFS) still wrote the data; a
// failing sync (EIO, ENOSPC) means the data may not be there.
bool syncToDisk(int fd)
{
    int status;
    do
        status = ::fsync(fd);
    while (status != 0 && errno == EINTR);
    return status == 0 || errno == EINVAL || errno == EROFS;
}

}  // namespace

QString MainUI::documentFileName() const
{
    if (documentName.isEmpty())
        return QLatin1String(untitledDocument);
    const int cut = std::max(documentName.lastIndexOf(QLatin1Char('/')), documentName.lastIndexOf(QLatin1Char('\\')));
    return cut >= 0 ? documentName.mid(cut + 1) : documentName;
}

bool MainUI::askSaveChanges()
{
    if (documentSaved)
        return true;
    BoxRequest question;
    question.icon = QMessageBox::Warning;
    question.title = QStringLiteral("Warning");
    question.text = QStringLiteral("Save changes to ") + documentFileName() + QLatin1Char('?');
    question.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Yes;
    question.escapeButton = QMessageBox::Cancel;
    switch (showBox(this, question)) {
    case QMessageBox::Yes:
        slotSave();
        return documentSaved;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void MainUI::showFileError(const QString &text)
{
    BoxRequest box;
    box.icon = QMessageBox::Critical;
    box.title = QStringLiteral("Error");
    box.text = text;
    box.buttons = QMessageBox::Ok;
    box.okText = QStringLiteral("Ok");
    showBox(this, box);
}

void MainUI::showOutOfMemory()
{
    showFileError(QStringLiteral("Not enough memory.\n\n"));
}

MainUI::ReadingModes MainUI::beginDecimalInfix()
{
    ReadingModes modes;
    modes.base = selectedBase();
    modes.rpn = rpn;
    rpn = false;
    updateModeControls();
    slotBaseNClicked(1);
    buttonGroup2->setButton(1);
    return modes;
}

void MainUI::endDecimalInfix(const ReadingModes &modes)
{
    rpn = modes.rpn && toolsReverse_Polish_NotationAction->isChecked();
    updateModeControls();
    slotBaseNClicked(modes.base);
    buttonGroup2->setButton(modes.base);
}

void MainUI::slotNew()
{
    if (!askSaveChanges())
        return;
    resetVariables();
    documentSaved = true;
    documentName = QLatin1String(untitledDocument);
    setWindowTitle(QLatin1String(programTitle));
    refreshGridTab();
}

void MainUI::slotOpen()
{
    slotOpen(true);
}

void MainUI::slotOpen(bool ask)
{
    if (LongWork::running())
        return;
    QString name = documentName;
    if (ask) {
        if (!askSaveChanges())
            return;
        name = dialogseams::openFile(this, QStringLiteral("open file dialog"), QStringLiteral("Open File"),
                                     QString(), QLatin1String(documentFilter));
    }
    if (name.isEmpty())
        return;

    const VariableSnapshot before;
    const LineSnapshot shown(currentLine());
    const zelk::normed resultBefore = lastResult;
    const QString nameBefore = documentName;
    const QString titleBefore = windowTitle();
    bool unread = false;
    bool failed = false;
    bool cancelled = false;
    bool outOfMemory = false;
    {
        // All of the work, from the file's first byte, runs inside the
        // progress dialog's reach.
        const LongWork work(this, QStringLiteral("Opening the document..."));
        try {
            const auto stop = [] { return LongWork::poll(); };
            QStringList lines;
            {
                const std::optional<QByteArray> bytes = readUserFile(name, documentSizeLimit, nullptr, stop);
                unread = !bytes && !work.cancelled();
                if (bytes)
                    lines = documentLines(*bytes, stop);
            }
            if (!unread && !work.cancelled()) {
                const ReadingModes modes = beginDecimalInfix();
                try {
                    failed = !readDocument(lines, [&](const QString &line) { return !work.cancelled() && evaluate(line); });
                } catch (...) {
                    endDecimalInfix(modes);
                    throw;
                }
                lines = QStringList();
                if (!failed)
                    resetInput(false, true);
                else if (!work.cancelled())
                    resetInput(true, false);
                endDecimalInfix(modes);
                if (!failed) {
                    plotVariable = 0;
                    documentSaved = true;
                    documentName = name;
                    setWindowTitle(QLatin1String(programTitle) + QStringLiteral(" - [") + documentFileName() +
                                   QLatin1Char(']'));
                    refreshGridTab();
                    slotRefresh(true);
                }
            }
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
        } catch (const std::length_error &) {
            outOfMemory = true;
        }
        cancelled = work.cancelled();
    }
    if (unread && !outOfMemory) {
        showFileError(QStringLiteral("Unexpected error opening file.\n\n"));
    } else if (cancelled || outOfMemory) {
        // Cancelled or out of memory, the Open leaves everything as it was,
        // the graph too.
        before.restore();
        documentName = nameBefore;
        setWindowTitle(titleBefore);
        lastResult = resultBefore;
        if (QLineEdit *line = currentLine())
            line->setText(shown.text);
        resetInput(shown.result, false);
        refreshGridTab();
        if (outOfMemory)
            showOutOfMemory();
    } else if (failed) {
        // A half-read document must not pass for the one still named: a
        // later Save would write it over that document's file.
        before.restore();
        showFileError(QStringLiteral("Error reading file.\n\n"));
    }
}

bool MainUI::writeDocument()
{
    // The old file gives way only to a complete new one: every write, the
    // flush and the sync to the disk are checked before the new file takes
    // its place. A folder where no new file can be made is a failure like
    // any other: writing the old file in place would leave a fragment of it
    // when the disk is full or the program is killed. A device or a FIFO
    // under the name is refused, since the new file would take its place.
    if (!isRegularOrAbsent(documentName)) {
        showFileError(QStringLiteral("Unexpected error saving file.\n\n"));
        return false;
    }
    QSaveFile file(documentName);
    const QByteArray bytes = documentBytes(valueTexts);
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const bool written = opened && file.write(bytes) == bytes.size() && file.flush() && syncToDisk(file.handle()) &&
                         file.commit();
    if (!written) {
        if (opened)
            file.cancelWriting();
        showFileError(QStringLiteral("Unexpected error saving file.\n\n"));
        return false;
    }
    documentSaved = true;
    return true;
}

void MainUI::slotSave()
{
    if (documentName == QLatin1String(untitledDocument)) {
        slotSaveAs(true);
        return;
    }
    writeDocument();
}

void MainUI::slotSaveAs()
{
    slotSaveAs(true);
}

void MainUI::slotSaveAs(bool ask)
{
    QString name = documentName;
    if (ask) {
        name = dialogseams::saveFile(this, QStringLiteral("save file dialog"), QStringLiteral("Save File As"),
                                     QString(), QLatin1String(documentFilter));
        if (name.isEmpty())
            return;
    }
    if (!name.endsWith(QLatin1String(".wdq")))
        name += QLatin1String(".wdq");
    // The window names the file its document is in: a save that wrote
    // nothing leaves the name it had, so a later Save does not take the
    // failed name for the document's own.
    const QString nameBefore = documentName;
    documentName = name;
    if (!writeDocument()) {
        documentName = nameBefore;
        return;
    }
    setWindowTitle(QLatin1String(programTitle) + QStringLiteral(" - [") + documentFileName() + QLatin1Char(']'));
}

void MainUI::slotExit()
{
    if (!askSaveChanges())
        return;
    QCoreApplication::quit();
}
