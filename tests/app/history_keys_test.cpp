// The history of each tab as the window uses it: recording on Enter, the
// history keys and Up and Down, the modes an entry brings back, and the Edit
// actions on the current line.
#include "tests/app/window_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QTextDocument>
#include <QTextCursor>
#include <QTextBlock>
#include <QPushButton>
#include <QRadioButton>

#include "widgets/buttongroupbox.h"
#include "widgets/worksheetui.h"

namespace {

QStringList historyTexts(const TabHistory &history)
{
    QStringList texts;
    for (const HistoryEntry &entry : history.entries)
        texts << entry.text;
    return texts;
}

TEST_F(WindowTest, RecordsEachLineOncePerBaseAndAngle)
{
    MainUI &w = open();
    enter(MainUI::graphicTab, "1+1");
    enter(MainUI::graphicTab, "1+1");
    EXPECT_EQ(historyTexts(w.histories[0]), QStringList({"1+1", ""}));
    w.radioButton6->click();  // Rad
    enter(MainUI::graphicTab, "1+1");
    EXPECT_EQ(historyTexts(w.histories[0]), QStringList({"1+1", "1+1", ""}));
    // Each tab has its own.
    enter(MainUI::spreadsheetTab, "1+1");
    EXPECT_EQ(historyTexts(w.histories[5]), QStringList({"1+1", ""}));
    EXPECT_EQ(w.histories[2].entries.size(), 1u);
}

TEST_F(WindowTest, UpAndDownStepThroughTheHistory)
{
    MainUI &w = open();
    for (const char *line : {"1", "2", "3"})
        enter(MainUI::graphicTab, line);
    QLineEdit *line = w.histories[0].line;
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(line, Qt::Key_Up);
        shown << line->text();
    }
    EXPECT_EQ(shown, QStringList({"3", "2", "1", "1"}));
    EXPECT_FALSE(w.viewFirst_ExpressionAction->isEnabled());
    EXPECT_TRUE(w.viewLast_ExpressionAction->isEnabled());
    shown.clear();
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(line, Qt::Key_Down);
        shown << line->text();
    }
    EXPECT_EQ(shown, QStringList({"2", "3", "", ""}));
    EXPECT_TRUE(w.viewFirst_ExpressionAction->isEnabled());
    EXPECT_FALSE(w.viewLast_ExpressionAction->isEnabled());

    w.viewFirst_ExpressionAction->trigger();
    EXPECT_EQ(line->text(), "1");
    w.viewLast_ExpressionAction->trigger();
    EXPECT_EQ(line->text(), "");
}

// The first Previous on a shown result only clears it; at the oldest entry
// Previous clears and stays.
TEST_F(WindowTest, PreviousClearsAShownResultFirst)
{
    MainUI &w = open();
    QLineEdit *line = enter(MainUI::graphicTab, "6*7");
    w.slotPreviousExpression();
    EXPECT_EQ(line->text(), "6*7");
    EXPECT_FALSE(line->isReadOnly());
    w.slotEnter();
    EXPECT_EQ(line->text(), "42.");
    w.slotFirstExpression();
    w.resetInput(true, false);
    w.slotPreviousExpression();
    EXPECT_EQ(line->text(), "");
}

// A fresh tab has nothing to recall: a typed line keeps its text.
TEST_F(WindowTest, PreviousOnAFreshTabKeepsTheTypedText)
{
    MainUI &w = open();
    QLineEdit *line = lineOf(MainUI::spreadsheetTab);
    QTest::keyClicks(line, "12");
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_EQ(line->text(), "12");
    EXPECT_EQ(w.histories[5].entries.size(), 1u);
}

TEST_F(WindowTest, RecalledEntryBringsBackItsBaseAndAngle)
{
    MainUI &w = open();
    w.radioButton1->click();  // Hex
    enter(MainUI::graphicTab, "FF");
    w.radioButton2->click();  // Dec
    w.radioButton7->click();  // Grad
    enter(MainUI::graphicTab, "1");
    w.radioButton6->click();  // Rad
    QLineEdit *line = w.histories[0].line;
    QTest::keyClick(line, Qt::Key_Up);  // clears the result and recalls
    EXPECT_EQ(line->text(), "1");
    EXPECT_EQ(w.buttonGroup3->selectedId(), 2);
    EXPECT_TRUE(w.radioButton7->isChecked());
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_EQ(line->text(), "FF");
    EXPECT_TRUE(w.radioButton1->isChecked());
    EXPECT_EQ(w.buttonGroup2->selectedId(), 0);
    EXPECT_EQ(w.basen, 0);
    EXPECT_TRUE(w.viewHexadecimalAction->isChecked());
    EXPECT_EQ(w.buttonGroup3->selectedId(), 0);
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(line->text(), "FF");
}

// On the grid tabs Up and Down belong to the grids, on each of the three.
TEST_F(WindowTest, UpOnAGridTabLeavesTheHistoryAlone)
{
    MainUI &w = open();
    for (const int tab : {MainUI::variablesTab, MainUI::vectorsTab, MainUI::matricesTab}) {
        SCOPED_TRACE(tab);
        QLineEdit *line = enter(tab, "5");
        EXPECT_EQ(line->text(), "5.");
        const TabHistory &history = w.histories[static_cast<std::size_t>(tab)];
        EXPECT_EQ(history.entries.size(), 2u);
        QTest::keyClick(line, Qt::Key_Up);
        EXPECT_EQ(line->text(), "5.");
        EXPECT_TRUE(history.atLast());
    }
}

TEST_F(WindowTest, CursorKeysExtendASelection)
{
    MainUI &w = open();
    QLineEdit *line = lineOf(MainUI::graphicTab);
    QTest::keyClicks(line, "12345");
    line->setCursorPosition(3);
    w.group10clicked(0);
    EXPECT_EQ(line->cursorPosition(), 0);
    EXPECT_FALSE(line->hasSelectedText());
    w.group10clicked(2);
    w.group10clicked(2);
    EXPECT_EQ(line->cursorPosition(), 2);
    line->setSelection(2, 1);
    w.group10clicked(3);
    EXPECT_EQ(line->selectedText(), "345");
    w.group10clicked(1);
    EXPECT_EQ(line->selectedText(), "34");
    w.group10clicked(9);  // no such key
    EXPECT_EQ(line->selectedText(), "34");
}

// The Edit keys on a shown result: Ctrl+A and Ctrl+C select and copy it and
// leave it shown, Ctrl+X leaves it whole, and Ctrl+V starts a new line with
// the clipboard's text, which Return then calculates. The letters A, C and
// X typed alone start a new line as any letter does.
TEST_F(WindowTest, EditKeysOnAShownResult)
{
    const struct {
        const char *name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        const char *line;  // afterwards
        bool resultShown;
        const char *clipboard;
    } cases[] = {
        {"Ctrl+A, Ctrl+C", {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier}}, "42.", true, "42."},
        {"Ctrl+A, Ctrl+X", {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier}}, "42.", true, "7*6"},
        {"Ctrl+V", {{Qt::Key_V, Qt::ControlModifier}}, "7*6", false, "7*6"},
        {"Ctrl+A, Ctrl+V", {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier}}, "7*6", false, "7*6"},
        {"a", {{Qt::Key_A, Qt::NoModifier}}, "a", false, "7*6"},
        {"c", {{Qt::Key_C, Qt::NoModifier}}, "c", false, "7*6"},
        {"x", {{Qt::Key_X, Qt::NoModifier}}, "x", false, "7*6"},
    };
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::clipboard()->setText(QStringLiteral("7*6"));
        QLineEdit *line = enter(MainUI::graphicTab, "6*7");
        ASSERT_EQ(line->text(), "42.");
        for (const auto &key : c.keys)
            QTest::keyClick(line, key.first, key.second);
        EXPECT_EQ(line->text(), c.line);
        EXPECT_EQ(MainUI::inResultState(line), c.resultShown);
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
        if (!c.resultShown && QString::fromLatin1(c.line) == "7*6") {
            QTest::keyClick(line, Qt::Key_Return);
            EXPECT_EQ(line->text(), "42.");
        }
        window->resetInput(false, true);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, EditActionsFollowTheLine)
{
    MainUI &w = open();
    QApplication::clipboard()->clear();
    QLineEdit *line = lineOf(MainUI::graphicTab);
    w.slotSelectionChanged();
    EXPECT_FALSE(w.editPasteAction->isEnabled());
    EXPECT_FALSE(w.editSelect_AllAction->isEnabled());
    QTest::keyClicks(line, "1+2");
    line->selectAll();
    w.slotSelectionChanged();
    EXPECT_TRUE(w.editCutAction->isEnabled());
    EXPECT_TRUE(w.editCopyAction->isEnabled());
    EXPECT_TRUE(w.editClearAction->isEnabled());
    w.slotCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), "1+2");
    w.slotSelectionChanged();
    EXPECT_TRUE(w.editPasteAction->isEnabled());
    line->setSelection(1, 2);
    w.editCutAction->trigger();
    EXPECT_EQ(line->text(), "1");
    EXPECT_EQ(QApplication::clipboard()->text(), "+2");
    w.editPasteAction->trigger();
    EXPECT_EQ(line->text(), "1+2");

    // A shown result can be copied, not changed.
    QTest::keyClick(line, Qt::Key_Return);
    line->selectAll();
    w.slotSelectionChanged();
    EXPECT_FALSE(w.editCutAction->isEnabled());
    EXPECT_FALSE(w.editPasteAction->isEnabled());
    EXPECT_FALSE(w.editClearAction->isEnabled());
    EXPECT_TRUE(w.editCopyAction->isEnabled());
    EXPECT_TRUE(w.editSelect_AllAction->isEnabled());

    // In trace mode Copy takes the first coordinate with a selection.
    w.toolsTrace_ModeAction->setChecked(true);
    w.lineEdit1_3->setText("2.5");
    w.lineEdit1_3->selectAll();
    w.slotSelectionChanged();
    EXPECT_TRUE(w.editCopyAction->isEnabled());
    EXPECT_FALSE(w.editSelect_AllAction->isEnabled());
    w.slotCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), "2.5");
    w.slotCut();
    EXPECT_EQ(line->text(), "3.");
    w.toolsTrace_ModeAction->setChecked(false);
}

// A value shown with digit grouping, copied from the line by the Copy key
// or the Edit menu, reads back as the same value when pasted into a
// calculation: the clipboard has it without the grouping, the display
// keeps it.
TEST_F(WindowTest, CopiedResultReadsBackAsTheSameValue)
{
    enum How { key, editMenu, contextMenu };
    const struct {
        const char *name;
        bool imperial;
        const char *calculation;
        const char *shown;
        const char *copied;
        How how;
    } cases[] = {
        {"a number, Ctrl+C", true, "2^20", "1,048,576.", "1048576.", key},
        {"a number, Edit menu", true, "2^20", "1,048,576.", "1048576.", editMenu},
        {"a number, the line's context menu", true, "2^20", "1,048,576.", "1048576.", contextMenu},
        {"a vector", true, "[1000.5,2]*1000", "[1,000,500.; 2,000.]", "[1000500., 2000.]", key},
        {"metric", false, "2^20+0.5", "1 048 576,5", "1048576.5", key},
        {"metric vector", false, "[1000.5,2]*1000", "[1 000 500; 2 000]", "[1000500, 2000]", editMenu},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MainUI &w = open();
        w.imperial = c.imperial;
        QLineEdit *line = enter(MainUI::graphicTab, c.calculation);
        ASSERT_EQ(line->text().toStdString(), c.shown);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(line->hasSelectedText());
        if (c.how == editMenu) {
            w.slotSelectionChanged();
            ASSERT_TRUE(w.editCopyAction->isEnabled());
            w.editCopyAction->trigger();
        } else if (c.how == contextMenu) {
            // A right click through the window system, which opens the
            // line's menu; its Copy is chosen.
            bool chosen = false;
            QTimer::singleShot(0, [&chosen] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                const QString copyKey = QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText);
                for (QAction *action : menu->actions())
                    if (action->text().endsWith(QLatin1Char('\t') + copyKey)) {
                        action->trigger();
                        chosen = true;
                    }
                menu->close();
            });
            QTest::mouseClick(w.windowHandle(), Qt::RightButton, Qt::NoModifier,
                              line->mapTo(&w, line->rect().center()));
            EXPECT_TRUE(chosen);
        } else {
            QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
        }
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.copied);
        EXPECT_EQ(line->text().toStdString(), c.shown);
        // Pasted into an assignment, it is the same value again.
        type(line, "A=");
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(line->text().toStdString(), c.shown);
        EXPECT_EQ(valueTexts['a'], QString(c.copied).toStdU16String());
    }

    // A piece of the shown text goes as the same piece without grouping.
    open();
    QLineEdit *line = enter(MainUI::graphicTab, "2^20");
    line->setSelection(2, 5);  // "048,5"
    QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "0485");
    // What the user typed goes as typed.
    line = enter(MainUI::graphicTab, "1");
    type(line, "[1,048,576]");
    line->selectAll();
    QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "[1,048,576]");
}

// A result copied from the worksheet's history by the view's own menu goes
// without its grouping as one copied from a line does, and reads back as
// the same value; the typed calculation above it goes as typed, the
// display keeps the grouping.
TEST_F(WindowTest, ResultCopiedFromTheWorksheetReadsBackAsTheSameValue)
{
    MainUI &w = open();
    WorksheetUI *sheet = w.worksheetUI2_1;
    QLineEdit *line = enter(MainUI::worksheetTab, "[1000.5,2]*1000");
    QTextDocument *document = sheet->document();
    const QTextBlock result = document->findBlockByNumber(1);
    ASSERT_EQ(result.text().toStdString(), "\t[1,000,500.; 2,000.]");
    // The calculation and its result selected, as a drag over both would.
    QTextCursor selection(document);
    selection.setPosition(0);
    selection.setPosition(result.position() + result.length() - 1, QTextCursor::KeepAnchor);
    sheet->setTextCursor(selection);
    // A right click on the selection through the window system opens the
    // view's menu; its Copy is chosen.
    bool chosen = false;
    QTimer::singleShot(0, [&chosen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const QString copyKey = QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText);
        for (QAction *action : menu->actions())
            if (action->text().endsWith(QLatin1Char('\t') + copyKey) && action->isEnabled()) {
                action->trigger();
                chosen = true;
            }
        menu->close();
    });
    const QRect rect = sheet->cursorRect(QTextCursor(result));
    QTest::mouseClick(w.windowHandle(), Qt::RightButton, Qt::NoModifier,
                      sheet->viewport()->mapTo(&w, rect.center() + QPoint(4, 0)));
    EXPECT_TRUE(chosen);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "[1000.5,2]*1000\n\t[1000500., 2000.]");
    EXPECT_EQ(result.text().toStdString(), "\t[1,000,500.; 2,000.]");

    // The result alone, pasted into a calculation: the same value again.
    selection.setPosition(result.position() + 1);
    selection.setPosition(result.position() + result.length() - 1, QTextCursor::KeepAnchor);
    sheet->setTextCursor(selection);
    sheet->copy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "[1000500., 2000.]");
    line->setFocus();
    type(line, "V=");
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(QString::fromStdU16String(valueTexts['v']).toStdString(), "[1000500., 2000.]");
}

// A paste longer than the room the line has left is refused with a word,
// by Ctrl+V as by the Edit menu; cut to the room, the digits of 0.398...e5
// would read as 0.398... A paste that fits goes in whole.
TEST_F(WindowTest, PasteThatDoesNotFitIsRefusedWithAWord)
{
    MainUI &w = open();
    QLineEdit *line = lineOf(MainUI::graphicTab);
    const int room = line->maxLength();
    const QString longNumber = QStringLiteral("0.") + QString(40000, QLatin1Char('3')) + QStringLiteral("e5");
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "Edit menu" : "Ctrl+V");
        line->clear();
        type(line, "1+");
        QApplication::clipboard()->setText(longNumber);
        boxes.clear();
        if (menu)
            w.editPasteAction->trigger();
        else
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(line->text().toStdString(), "1+");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.toStdString(),
                  "The text on the clipboard is too long for the input line: 40,004 characters, where the line "
                  "has room for 32,765. Nothing was pasted.");

        // Just room enough.
        boxes.clear();
        QApplication::clipboard()->setText(QString(room - 2, QLatin1Char('3')));
        if (menu)
            w.editPasteAction->trigger();
        else
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(line->text().size(), room);
    }
}

// A text dropped onto the line from elsewhere is held to the room the line
// has left as a paste is: refused with a word where it does not fit (the
// line kept its first 32,765 characters and read 0.398... for 0.398...e5),
// put in whole where it does.
TEST_F(WindowTest, DropThatDoesNotFitIsRefusedWithAWord)
{
    open();
    QLineEdit *line = lineOf(MainUI::graphicTab);
    const int room = line->maxLength();
    const auto drop = [line](const QString &text) {
        QMimeData data;
        data.setText(text);
        // The drag enters the line first, which makes it the drop's target.
        const QPoint at(line->width() - 2, line->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &enter);
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &event);
        QApplication::processEvents();
    };
    line->clear();
    type(line, "1+");
    boxes.clear();
    drop(QStringLiteral("0.") + QString(40000, QLatin1Char('3')) + QStringLiteral("e5"));
    EXPECT_TRUE(line->text() == QLatin1String("1+")) << "the line holds " << line->text().size() << " characters";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "The dropped text is too long for the input line: 40,004 characters, where the line has room for "
              "32,765. Nothing was dropped.");

    boxes.clear();
    drop(QString(room - 2, QLatin1Char('3')));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(line->text().size(), room);
}

}  // namespace
