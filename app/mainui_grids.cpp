// MainUI: the Variables, Vectors and Matrices tabs. The grids never write the
// variables themselves: every edit becomes an assignment statement that is
// evaluated like typed input, always in infix notation, since the statements
// are built in infix.
#include "app/mainui.h"

#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>

#include "engine/evaluator.h"
#include "widgets/matrixui.h"
#include "widgets/widgetstack.h"

namespace {

// The variable letter of a name grid's row: the first character of its
// column-0 text, lower-cased; 0 when there is none or it is no letter.
char rowVariable(const MatrixUI *grid, int row)
{
    const QString text = grid->text(row, 0);
    if (text.isEmpty())
        return 0;
    const QChar c = text[0].toLower();
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? static_cast<char>(c.unicode()) : 0;
}

QString letterOf(const MatrixUI *grid)
{
    return grid->text(grid->currentRow(), 0);
}

// The value of a variable, evaluated anew as every use of it is.
zelk::normed variableValue(char letter, int angle)
{
    if (letter == 0)
        return zelk::normed(std::string());
    zelk::normed value;
    eval_node(value, *variableNode(letter), angle, false, 0);
    return value;
}

}  // namespace

void MainUI::slotWidgetStack(int tab)
{
    // A cell still being edited on the tab being left is committed first, as
    // taking the focus from its editor does: committed only when its page
    // hides, it would reach the variables after this tab's grids are filled.
    for (MatrixUI *grid : {table4_1, table5_2, table6_2}) {
        if (!grid->isEditing())
            continue;
        if (QWidget *editor = grid->cellWidget(grid->currEditRow(), grid->currEditCol()))
            editor->clearFocus();
    }
    switch (tab) {
    case variablesTab: {
        showDefinitions();
        const int width = widgetStack10->width() - table4_1->verticalScrollBar()->width() -
                          table4_1->columnWidth(0) - 2;
        table4_1->setColumnWidth(1, std::max(width, 0));
        break;
    }
    case vectorsTab:
        raiseLaidOut(tab);
        table5_1->ensureCellVisible(table5_1->currentRow(), 0);
        slotVectorSelected();
        break;
    case matricesTab:
        raiseLaidOut(tab);
        table6_1->ensureCellVisible(table6_1->currentRow(), 0);
        slotMatrixSelected();
        break;
    default:
        break;
    }
    if (tab >= 0 && tab < static_cast<int>(histories.size()) && histories[static_cast<std::size_t>(tab)].line)
        histories[static_cast<std::size_t>(tab)].line->setFocus(Qt::OtherFocusReason);
}

void MainUI::showDefinitions()
{
    for (int i = 0; i < table4_1->numRows(); ++i) {
        const char letter = rowVariable(table4_1, i);
        table4_1->setText(i, 1, letter ? QString::fromStdU16String(valueTexts[static_cast<unsigned char>(letter)])
                                 : QString());
    }
}

// The grids are filled when their tab is entered; a change of the variables
// made while the tab shows (its own input line, a new or opened document, an
// import) fills them again, or they would go on showing the old values.
void MainUI::refreshGridTab()
{
    switch (currentTab()) {
    case variablesTab:
        showDefinitions();
        break;
    case vectorsTab:
        slotVectorSelected();
        break;
    case matricesTab:
        slotMatrixSelected();
        break;
    default:
        break;
    }
}

// The tab's page is raised only after slotWidgetStack, and a hidden page keeps
// the size it had when it last showed (none at first), so a grid on it would
// be scrolled by a height it does not have: the page is raised and laid out
// at once, the later raise then finds it current.
void MainUI::raiseLaidOut(int tab)
{
    widgetStack10->raiseWidget(tab);
    if (QWidget *page = widgetStack10->widget(tab)) {
        page->setGeometry(widgetStack10->contentsRect());
        if (page->layout())
            page->layout()->activate();
    }
}

bool MainUI::evaluateInfix(const QString &text)
{
    const bool reversePolish = rpn;
    rpn = false;
    const bool shown = evaluate(text);
    rpn = reversePolish;
    return shown;
}

void MainUI::slotVariableChanged()
{
    const int row = table4_1->currentRow();
    evaluateInfix(table4_1->text(row, 0) + QStringLiteral(" = ") + table4_1->text(row, 1));
}

void MainUI::slotVectorSelected()
{
    fillVectorTable(variableValue(rowVariable(table5_1, table5_1->currentRow()), selectedAngle()), table5_2);
}

void MainUI::slotMatrixSelected()
{
    fillMatrixTable(variableValue(rowVariable(table6_1, table6_1->currentRow()), selectedAngle()), table6_2);
}

void MainUI::slotVectorChanged()
{
    QString statement = letterOf(table5_1) + QStringLiteral(" = ");
    if (table5_2->numRows() == 0) {
        statement += QLatin1Char('0');
    } else {
        QStringList rows;
        for (int r = 0; r < table5_2->numRows(); ++r) {
            QString element = table5_2->text(r, 0);
            const QString count = table5_2->text(r, 1);
            if (count != QLatin1String("1"))
                element += QStringLiteral(" {") + count + QLatin1Char('}');
            rows.append(element);
        }
        statement += QLatin1Char('[') + rows.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    evaluateInfix(statement);
}

void MainUI::slotMatrixChanged()
{
    QString statement = letterOf(table6_1) + QStringLiteral(" = ");
    if (table6_2->numRows() == 0) {
        statement += QLatin1Char('0');
    } else {
        QStringList rows;
        for (int r = 0; r < table6_2->numRows(); ++r) {
            if (table6_2->numCols() == 0) {
                rows.append(QStringLiteral("0"));
                continue;
            }
            QStringList cells;
            for (int c = 0; c < table6_2->numCols(); ++c)
                cells.append(table6_2->text(r, c));
            rows.append(QLatin1Char('[') + cells.join(QStringLiteral(", ")) + QLatin1Char(']'));
        }
        statement += QLatin1Char('[') + rows.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    evaluateInfix(statement);
}
