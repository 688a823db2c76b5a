// MainUI: the Variables, Vectors and Matrices tabs. The grids never write the
// variables themselves: every edit becomes an assignment statement that is
// evaluated like typed input, always in infix notation, since the statements
// are built in infix.
#include "app/mainui.h"

#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>

#include "app/result_text.h"
#include "engine/callbacks.h"
#include "engine/evaluator.h"
#include "language/calculation.h"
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
    // The rows become runs of equal values, no longer the literal's elements.
    vectorGridLiteral = VectorGridLiteral();
    fillVectorTable(variableValue(rowVariable(table5_1, table5_1->currentRow()), selectedAngle()), table5_2);
}

void MainUI::slotMatrixSelected()
{
    fillMatrixTable(variableValue(rowVariable(table6_1, table6_1->currentRow()), selectedAngle()), table6_2);
}

void MainUI::slotVectorChanged()
{
    if (replaceVectorElement())
        return;
    VectorGridLiteral literal;
    literal.letter = rowVariable(table5_1, table5_1->currentRow());
    QString statement = letterOf(table5_1) + QStringLiteral(" = ");
    const int definitionBegin = statement.size();
    std::size_t elements = 0;
    bool counted = true;
    if (table5_2->numRows() == 0) {
        statement += QLatin1Char('0');
        counted = false;
    } else {
        statement += QLatin1Char('[');
        for (int r = 0; r < table5_2->numRows(); ++r) {
            if (r > 0)
                statement += QStringLiteral(", ");
            const QString element = table5_2->text(r, 0);
            const QString count = table5_2->text(r, 1);
            literal.textBegins.push_back(statement.size() - definitionBegin);
            literal.textLengths.push_back(element.size());
            literal.firstElements.push_back(elements);
            literal.single.push_back(count == QLatin1String("1"));
            statement += element;
            if (count != QLatin1String("1"))
                statement += QStringLiteral(" {") + count + QLatin1Char('}');
            bool number = false;
            const qulonglong copies = count.toULongLong(&number);
            counted = counted && number;
            elements += copies;
        }
        statement += QLatin1Char(']');
    }
    const bool assigned = evaluateInfix(statement);
    // Kept only when the definition is this literal with one element per
    // copy the rows say, so that each row's place is known.
    const auto *node = literal.letter ? zelk::holder_cast<zelk::vector_literal>(variableNode(literal.letter).get())
                                      : nullptr;
    QLineEdit *line = currentLine();
    if (assigned && counted && selectedBase() == 1 && node && node->payload.size() == elements && line &&
        valueTexts[static_cast<unsigned char>(literal.letter)] ==
            statement.mid(definitionBegin).toStdU16String() &&
        lastResult.is_vector() && lastResult.elements().size() == elements) {
        literal.node = node;
        literal.shown = line->text();
        literal.options = displayOptions();
        literal.options.precision = precision;
        vectorGridLiteral = std::move(literal);
    } else {
        vectorGridLiteral = VectorGridLiteral();
    }
}

namespace {

bool sameOptions(const DisplayOptions &a, const DisplayOptions &b)
{
    return a.precision == b.precision && a.trim == b.trim && a.exponent == b.exponent &&
           a.magnitude == b.magnitude && a.imperial == b.imperial && a.mixed == b.mixed &&
           a.sexagesimal == b.sexagesimal;
}

// A number as written: a literal, or a negated one.
bool plainNumber(const zelk::type &node)
{
    if (zelk::is<floating>(node) || zelk::is<long long>(node) || zelk::is<zelk::fraction>(node))
        return true;
    const auto *negated = zelk::holder_cast<zelk::unary_real_node>(&node);
    return negated && negated->payload.first == builtin_negate && negated->payload.second &&
           plainNumber(*negated->payload.second);
}

// Where the element at index begins in the text of a vector, or -1 when the
// text ends before it (the line keeps only so many characters).
int elementBegin(const QString &text, std::size_t index, const QString &separator)
{
    if (!text.startsWith(QLatin1Char('[')))
        return -1;
    int depth = 0;
    std::size_t element = 0;
    for (int i = 1; i < text.size(); ++i) {
        if (element == index)
            return i;
        const QChar c = text[i];
        if (c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(']')) {
            --depth;
        } else if (depth == 0 && text.midRef(i, separator.size()) == separator) {
            ++element;
            i += separator.size() - 1;
        }
    }
    return -1;
}

}  // namespace

// An edit of one element of the literal that the grid wrote last, where the
// row stands for one element and stays so, and the new text is a number:
// that element's node, its text in the definition, its value in the last
// result and its text in the line are replaced, and nothing else is parsed
// or evaluated. The assignment would do no more than that; anything else
// goes the whole way.
bool MainUI::replaceVectorElement()
{
    VectorGridLiteral &literal = vectorGridLiteral;
    const char letter = rowVariable(table5_1, table5_1->currentRow());
    const int row = table5_2->currentRow();
    if (literal.letter == 0 || letter != literal.letter || row < 0 ||
        static_cast<std::size_t>(table5_2->numRows()) != literal.single.size() ||
        !literal.single[static_cast<std::size_t>(row)] || table5_2->text(row, 1) != QLatin1String("1"))
        return false;
    auto *node = zelk::holder_cast<zelk::vector_literal>(variableNode(letter).get());
    QLineEdit *line = currentLine();
    if (!node || node != literal.node || node->count != 1 || !line || line->text() != literal.shown)
        return false;
    const std::size_t index = literal.firstElements[static_cast<std::size_t>(row)];
    if (!lastResult.is_vector() || lastResult.elements().size() != node->payload.size() ||
        index >= node->payload.size())
        return false;
    // Each element is shown as it would be alone, with the digits that the
    // trimmed display gives each element of a vector this long; a vector in
    // another base shows no elements.
    DisplayOptions options = displayOptions();
    options.precision = precision;
    if (!sameOptions(options, literal.options))
        return false;
    if (options.trim) {
        const int length = static_cast<int>(std::min<std::size_t>(node->payload.size(), 1000000));
        options.precision = std::max(std::clamp(options.precision, 1, 60) / length, 1);
    }
    const int base = selectedBase();
    if (base != 1)
        return false;
    const QString written = table5_2->text(row, 0);
    zelk::node_ptr element = parseExpression(written, base);
    if (!element || !plainNumber(*element))
        return false;
    zelk::normed value;
    eval_node(value, *element, selectedAngle(), percent, 0);
    auto shown = [&](const zelk::normed &e) {
        const QString alone = resultText(zelk::normed(zelk::vector<zelk::normed>{e}), base, options);
        return alone.mid(1, alone.size() - 2);
    };
    // The line holds the start of the vector's text: from the edited
    // element on, it is written again as far as the line keeps it.
    const QString separator = options.magnitude ? QStringLiteral("; ") : QStringLiteral(", ");
    const int begin = elementBegin(literal.shown, index, separator);
    QString text;
    if (begin >= 0) {
        text = literal.shown.left(begin);
        const std::size_t length = lastResult.elements().size();
        std::size_t k = index;
        for (; k < length && text.size() < line->maxLength(); ++k) {
            if (k > index)
                text += separator;
            text += shown(k == index ? value : lastResult.elements()[k]);
        }
        if (k == length)
            text += QLatin1Char(']');
    }

    node->payload[index] = element;
    const std::u16string definition = written.toStdU16String();
    const std::size_t r = static_cast<std::size_t>(row);
    valueTexts[static_cast<unsigned char>(letter)].replace(static_cast<std::size_t>(literal.textBegins[r]),
                                                           static_cast<std::size_t>(literal.textLengths[r]),
                                                           definition);
    const int shift = static_cast<int>(definition.size()) - literal.textLengths[r];
    literal.textLengths[r] = static_cast<int>(definition.size());
    for (std::size_t later = r + 1; later < literal.textBegins.size(); ++later)
        literal.textBegins[later] += shift;
    documentSaved = false;
    if (letter == 'v' || letter == 'w' || letter == 'y' || letter == 'z')
        plotVariable = letter;
    lastResult.elements()[index] = value;
    if (begin >= 0) {
        line->setText(text);
        literal.shown = line->text();
    }
    return true;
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
