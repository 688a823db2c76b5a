// MainUI: the input line of each tab, its history and the Edit menu.
//
// A line is in edit state (editable, left-aligned) or in result state
// (read-only, right-aligned, showing a result); the alignment is the record
// of which.
#include "app/mainui.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

#include "app/modal.h"
#include "app/result_text.h"
#include "engine/evaluator.h"
#include "widgets/buttongroupbox.h"

bool MainUI::inResultState(const QLineEdit *line)
{
    return line && (line->alignment() & Qt::AlignRight);
}

void MainUI::slotEnter()
{
    const int tab = currentTab();
    if (tab < 0 || tab >= static_cast<int>(histories.size()))
        return;
    TabHistory &history = histories[static_cast<std::size_t>(tab)];
    QLineEdit *line = history.line;
    if (!line)
        return;
    const QString text = line->text();
    history.record(text, selectedBase(), selectedAngle());

    const ChartAfterAssignment chart(*this);
    evaluate(text);
    refreshGridTab();

    if (tab == graphicTab || tab == spreadsheetTab) {
        line->setReadOnly(true);
        line->setAlignment(Qt::AlignRight);
        for (QPushButton *key : {pushButton1_3, pushButton1_4, pushButton4_3, pushButton4_4})
            key->setEnabled(true);
        slotSelectionChanged();
    }
    viewFirst_ExpressionAction->setEnabled(!history.atFirst());
    viewLast_ExpressionAction->setEnabled(false);
    if (plotVariable != 0)
        slotRefresh(true);
}

void MainUI::typedOnResult(QObject *watched, QEvent *e)
{
    // A plain character typed on a result reaches the window's shortcut
    // override, which clears the line for it. One typed with Shift is kept
    // from that clearing so that a key's shortcut ("*", "+", "!") can
    // continue from the result; when no key took it (a capital letter), it
    // arrives here, at the read-only line, and would be lost.
    if (e->type() != QEvent::KeyPress)
        return;
    QLineEdit *line = currentLine();
    if (!line || watched != line)
        return;
    const auto *key = static_cast<QKeyEvent *>(e);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return;
    clearShownError(line);
    const int tab = currentTab();
    if ((tab == graphicTab || tab == spreadsheetTab) && inResultState(line))
        resetInput(false, true);
}

void MainUI::clearShownError(QLineEdit *line)
{
    if (!line || line != errorLine)
        return;
    errorLine = nullptr;
    if (!line->isReadOnly() && line->text() == errorText)
        line->clear();
}

void MainUI::resetInput(bool result, bool clear)
{
    QLineEdit *line = currentLine();
    if (!line)
        return;
    if (clear)
        line->clear();
    line->setReadOnly(result);
    line->setAlignment(result ? Qt::AlignRight : Qt::AlignLeft);
    for (QPushButton *key : {pushButton1_3, pushButton1_4, pushButton4_3, pushButton4_4})
        key->setEnabled(result);
    slotSelectionChanged();
}

void MainUI::showHistoryEntry()
{
    TabHistory &history = histories[static_cast<std::size_t>(currentTab())];
    const HistoryEntry &entry = *history.current;
    if (history.line)
        history.line->setText(entry.text);
    const int base = entry.basen;
    const int angle = entry.trigo;
    slotBaseNClicked(base);
    buttonGroup2->setButton(base);
    buttonGroup3->setButton(angle);
    // The View menu and the unit kept for the next start follow the button,
    // or they would name another unit than the one the line is worked out in.
    slotTrigoClicked(angle);
    viewFirst_ExpressionAction->setEnabled(!history.atFirst());
    viewLast_ExpressionAction->setEnabled(!history.atLast());
}

void MainUI::slotPreviousExpression()
{
    const int tab = currentTab();
    if (tab < 0 || tab >= static_cast<int>(histories.size()))
        return;
    if (inResultState(currentLine()))
        resetInput(false, true);
    if (histories[static_cast<std::size_t>(tab)].previous())
        showHistoryEntry();
}

void MainUI::slotNextExpression()
{
    const int tab = currentTab();
    if (tab < 0 || tab >= static_cast<int>(histories.size()))
        return;
    if (inResultState(currentLine()))
        resetInput(false, true);
    if (histories[static_cast<std::size_t>(tab)].next())
        showHistoryEntry();
}

void MainUI::slotFirstExpression()
{
    const int tab = currentTab();
    if (tab < 0 || tab >= static_cast<int>(histories.size()))
        return;
    if (inResultState(currentLine()))
        resetInput(false, true);
    histories[static_cast<std::size_t>(tab)].first();
    showHistoryEntry();
}

void MainUI::slotLastExpression()
{
    const int tab = currentTab();
    if (tab < 0 || tab >= static_cast<int>(histories.size()))
        return;
    if (inResultState(currentLine()))
        resetInput(false, true);
    histories[static_cast<std::size_t>(tab)].last();
    showHistoryEntry();
}

void MainUI::group10clicked(int id)
{
    QLineEdit *line = currentLine();
    if (!line)
        return;
    const bool extend = line->hasSelectedText();
    switch (id) {
    case 0: line->home(extend); break;
    case 1: line->cursorBackward(extend); break;
    case 2: line->cursorForward(extend); break;
    case 3: line->end(extend); break;
    case 4: slotPreviousExpression(); break;
    case 5: slotNextExpression(); break;
    default: break;
    }
}

namespace {

// The trace coordinate line whose selection Copy takes in trace mode.
QLineEdit *firstSelected(std::initializer_list<QLineEdit *> lines)
{
    for (QLineEdit *line : lines)
        if (line->hasSelectedText())
            return line;
    return nullptr;
}

}  // namespace

void MainUI::slotCut()
{
    if (toolsTrace_ModeAction->isChecked())
        return;
    if (QLineEdit *line = currentLine())
        line->cut();
}

void MainUI::slotCopy()
{
    if (toolsTrace_ModeAction->isChecked()) {
        if (QLineEdit *line = firstSelected({lineEdit1_2, lineEdit1_3, lineEdit1_4}))
            copySelection(line);
        return;
    }
    if (QLineEdit *line = currentLine())
        copySelection(line);
}

void MainUI::copySelection(QLineEdit *line)
{
    // A value shown with digit grouping goes to the clipboard without it:
    // pasted into a line, "1,048,576." would read as three numbers, and
    // "[1.; 2.]" as two statements. What the user typed goes as typed.
    const bool coordinate = line == lineEdit1_2 || line == lineEdit1_3 || line == lineEdit1_4;
    const bool shownValue = coordinate || (inResultState(line) && !(line == errorLine && line->text() == errorText));
    if (!shownValue || !magnitude || selectedBase() != 1 || !line->hasSelectedText()) {
        line->copy();
        return;
    }
    const QString selected = line->selectedText();
    QApplication::clipboard()->setText(ungroupedText(line->text(), line->selectionStart(), selected.size(), imperial));
}

bool MainUI::pasteFits(QLineEdit *line)
{
    return insertionFits(QApplication::clipboard()->text(),
                         line->maxLength() - (line->text().size() - line->selectedText().size()),
                         QStringLiteral("The text on the clipboard"), QStringLiteral("Nothing was pasted."));
}

bool MainUI::insertionFits(const QString &text, int room, const QString &what, const QString &done, bool later)
{
    if (text.size() <= room)
        return true;
    // The line would keep the first characters only, and read them as
    // another number: 0.398...e5 without its exponent.
    BoxRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QStringLiteral("Paste");
    box.text = QStringLiteral("%1 is too long for the input line: %2 characters, where the line has room for %3. %4")
                   .arg(what, QLocale(QLocale::English).toString(text.size()),
                        QLocale(QLocale::English).toString(room), done);
    box.buttons = QMessageBox::Ok;
    if (later)
        QTimer::singleShot(0, this, [this, box] { showBox(this, box); });
    else
        showBox(this, box);
    return false;
}

bool MainUI::lineInsertion(QObject *watched, QEvent *e)
{
    auto *line = qobject_cast<QLineEdit *>(watched);
    if (!line || line->isReadOnly())
        return false;
    if (e->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(e);
        // A text moved within the line takes no more room than it had.
        if (drop->source() == line || !drop->mimeData()->hasText())
            return false;
        // The box comes after the drop, so that the program the text came
        // from hears at once that it was not taken.
        if (insertionFits(drop->mimeData()->text(), line->maxLength() - line->text().size(),
                          QStringLiteral("The dropped text"), QStringLiteral("Nothing was dropped."), true))
            return false;
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        line->update();
        return true;
    }
    // The middle button pastes the selection where the system has one,
    // after taking the line's own selection away.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::MiddleButton &&
        QApplication::clipboard()->supportsSelection() &&
        line->rect().contains(static_cast<QMouseEvent *>(e)->pos())) {
        if (insertionFits(QApplication::clipboard()->text(QClipboard::Selection),
                          line->maxLength() - line->text().size(), QStringLiteral("The selected text"),
                          QStringLiteral("Nothing was pasted.")))
            return false;
        return true;
    }
    return false;
}

bool MainUI::clipboardKey(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    auto *line = qobject_cast<QLineEdit *>(watched);
    const auto *key = static_cast<QKeyEvent *>(e);
    if (!line)
        return false;
    const bool coordinate = line == lineEdit1_2 || line == lineEdit1_3 || line == lineEdit1_4;
    if (key->matches(QKeySequence::Copy) && (line == currentLine() || coordinate)) {
        copySelection(line);
        return true;
    }
    if (key->matches(QKeySequence::Paste) && line == currentLine() && !line->isReadOnly()) {
        slotPaste();
        return true;
    }
    return false;
}

bool MainUI::lineContextMenu(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::ContextMenu)
        return false;
    auto *line = qobject_cast<QLineEdit *>(watched);
    const bool coordinate = line == lineEdit1_2 || line == lineEdit1_3 || line == lineEdit1_4;
    if (!line || (line != currentLine() && !coordinate))
        return false;
    // The line's own menu, whose Copy and Paste go the ways of the Edit
    // menu's. Qt names its entries in the user's language, each with its
    // key after a tab: the key tells them.
    const std::unique_ptr<QMenu> menu(line->createStandardContextMenu());
    const QPointer<QLineEdit> target(line);
    const auto keyOf = [](QAction *action) { return action->text().section(QLatin1Char('\t'), 1); };
    const QString copyKey = QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText);
    const QString pasteKey = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction *action : menu->actions()) {
        std::function<void()> instead;
        if (keyOf(action) == copyKey)
            instead = [this, target] { if (target) copySelection(target); };
        else if (keyOf(action) == pasteKey)
            instead = [this, target] { if (target && pasteFits(target)) target->paste(); };
        if (!instead)
            continue;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, instead);
    }
    menu->exec(static_cast<QContextMenuEvent *>(e)->globalPos());
    return true;
}

void MainUI::slotPaste()
{
    QLineEdit *line = currentLine();
    if (!line || !pasteFits(line))
        return;
    const QString before = line->text();
    try {
        line->paste();
    } catch (const std::bad_alloc &) {
        line->setText(before);
        showOutOfMemory();
    } catch (const std::length_error &) {
        line->setText(before);
        showOutOfMemory();
    }
}

void MainUI::slotClearText()
{
    if (QLineEdit *line = currentLine())
        line->clear();
}

void MainUI::slotSelectAll()
{
    if (QLineEdit *line = currentLine())
        line->selectAll();
}

void MainUI::slotSelectionChanged()
{
    if (toolsTrace_ModeAction->isChecked()) {
        editCutAction->setEnabled(false);
        editCopyAction->setEnabled(firstSelected({lineEdit1_2, lineEdit1_3, lineEdit1_4}) != nullptr);
        editPasteAction->setEnabled(false);
        editClearAction->setEnabled(false);
        editSelect_AllAction->setEnabled(false);
        return;
    }
    QLineEdit *line = currentLine();
    const bool editable = line && !line->isReadOnly();
    const bool selected = line && line->hasSelectedText();
    const bool hasText = line && !line->text().isEmpty();
    editCutAction->setEnabled(editable && selected);
    editCopyAction->setEnabled(selected);
    editPasteAction->setEnabled(editable && !QApplication::clipboard()->text().isEmpty());
    editClearAction->setEnabled(editable && hasText);
    editSelect_AllAction->setEnabled(hasText);
}
