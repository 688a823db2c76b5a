// MainUI: the Variables, Vectors and Matrices tabs. Every edit becomes an
// assignment statement that is evaluated like typed input, always in infix
// notation, since the statements are built in infix; only a number typed into
// one cell of a literal the grid wrote replaces that element in the variable
// directly, leaving what the assignment would have left.
#include "app/mainui.h"

#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>
#include <locale>
#include <new>
#include <optional>
#include <stdexcept>
#include <sstream>

#include "app/long_work.h"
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
    gridSelected(vectorGridLiteral, table5_1, table5_2, &MainUI::fillVectorRows, &MainUI::vectorLiteral);
}

void MainUI::slotMatrixSelected()
{
    gridSelected(matrixGridLiteral, table6_1, table6_2, &MainUI::fillMatrixRows, &MainUI::matrixLiteral);
}

void MainUI::gridSelected(GridLiteral &kept, MatrixUI *names, MatrixUI *grid, GridFiller fill, GridWriter write)
{
    // The rows become runs of equal values, no longer the literal's elements.
    kept = GridLiteral();
    const char letter = rowVariable(names, names->currentRow());
    GridLiteral literal;
    bool cancelled = false;
    bool outOfMemory = false;
    {
        // A selection made on its own can be cancelled: a million values
        // take seconds to evaluate, write and read back. Inside other work
        // (an import, an Open), that work answers for a cancel and fills
        // the grid again.
        std::optional<LongWork> work;
        if (!LongWork::running())
            work.emplace(this, QStringLiteral("Filling the grid..."));
        try {
            if ((this->*fill)(variableValue(letter, selectedAngle()), grid, work.has_value())) {
                literal.letter = letter;
                std::size_t elements = 0;
                bool paired = false;
                const QString definition = (this->*write)(literal, elements, paired);
                prepareGridLiteral(literal, paired, definition, elements);
            }
        } catch (const std::bad_alloc &) {
            if (!work)
                throw;
            outOfMemory = true;
        } catch (const std::length_error &) {
            if (!work)
                throw;
            outOfMemory = true;
        }
        cancelled = work && work->cancelled();
    }
    if (cancelled || outOfMemory) {
        // Cut short, the grid would be written back as the whole value at
        // the next edit: it is emptied and stands for nothing until the
        // next selection.
        grid->setNumRows(0);
        literal = GridLiteral();
        literal.cancelled = true;
    }
    kept = std::move(literal);
    if (outOfMemory)
        showOutOfMemory();
}

namespace {

// Text that could make a cell more or less than one element of the literal
// the grid writes, so that cells and elements would no longer pair.
bool oneElement(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '[' || u == ']' || u == ',' || u == ';' || u == '{' || u == '}' || u == '\n')
            return false;
    }
    return true;
}

}  // namespace

QString MainUI::vectorLiteral(GridLiteral &literal, std::size_t &elements, bool &paired) const
{
    elements = 0;
    paired = table5_2->numRows() > 0;
    if (!paired)
        return QStringLiteral("0");
    QString text = QStringLiteral("[");
    for (int r = 0; r < table5_2->numRows(); ++r) {
        if (r > 0)
            text += QStringLiteral(", ");
        const QString element = table5_2->text(r, 0);
        const QString count = table5_2->text(r, 1);
        literal.textBegins.push_back(text.size());
        literal.textLengths.push_back(element.size());
        literal.firstElements.push_back(elements);
        literal.single.push_back(count == QLatin1String("1"));
        text += element;
        if (count != QLatin1String("1"))
            text += QStringLiteral(" {") + count + QLatin1Char('}');
        bool number = false;
        const qulonglong copies = count.toULongLong(&number);
        paired = paired && number && oneElement(element);
        elements += copies;
    }
    return text + QLatin1Char(']');
}

QString MainUI::matrixLiteral(GridLiteral &literal, std::size_t &elements, bool &paired) const
{
    const int rows = table6_2->numRows();
    literal.columns = table6_2->numCols();
    elements = static_cast<std::size_t>(rows);
    paired = rows > 0 && literal.columns > 0;
    if (rows == 0)
        return QStringLiteral("0");
    QString text = QStringLiteral("[");
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            text += QStringLiteral(", ");
        if (literal.columns == 0) {
            text += QLatin1Char('0');
            continue;
        }
        text += QLatin1Char('[');
        for (int c = 0; c < literal.columns; ++c) {
            if (c > 0)
                text += QStringLiteral(", ");
            const QString cell = table6_2->text(r, c);
            literal.textBegins.push_back(text.size());
            literal.textLengths.push_back(cell.size());
            text += cell;
            paired = paired && oneElement(cell);
        }
        text += QLatin1Char(']');
    }
    return text + QLatin1Char(']');
}

void MainUI::slotVectorChanged()
{
    gridChanged(vectorGridLiteral, table5_1, table5_2, &MainUI::vectorLiteral);
}

void MainUI::slotMatrixChanged()
{
    gridChanged(matrixGridLiteral, table6_1, table6_2, &MainUI::matrixLiteral);
}

void MainUI::gridChanged(GridLiteral &kept, MatrixUI *names, MatrixUI *grid, GridWriter write)
{
    if (kept.cancelled) {
        // A row added to the emptied grid of a cancelled fill: the variable
        // is not assigned from it.
        grid->setNumRows(0);
        return;
    }
    if (replaceGridElement(kept, names, grid))
        return;
    GridLiteral literal;
    literal.letter = rowVariable(names, names->currentRow());
    std::size_t elements = 0;
    bool paired = false;
    const QString definition = (this->*write)(literal, elements, paired);
    const bool assigned = evaluateInfix(letterOf(names) + QStringLiteral(" = ") + definition);
    keepGridLiteral(literal, assigned && paired, definition, elements);
    kept = std::move(literal);
}

// Kept only when the definition is the literal as the grid wrote it, with
// one element per copy the rows of a vector say, or one row of one element
// per cell of a matrix, so that each cell's place is known.
void MainUI::keepGridLiteral(GridLiteral &literal, bool assigned, const QString &definition, std::size_t elements)
{
    const auto *node = literal.letter ? zelk::holder_cast<zelk::vector_literal>(variableNode(literal.letter).get())
                                      : nullptr;
    QLineEdit *line = currentLine();
    bool kept = assigned && selectedBase() == 1 && node && node->payload.size() == elements && line &&
                lastResult.is_vector() && lastResult.elements().size() == elements &&
                valueTexts[static_cast<unsigned char>(literal.letter)] == definition.toStdU16String();
    const std::size_t columns = static_cast<std::size_t>(literal.columns);
    for (std::size_t r = 0; kept && columns > 0 && r < elements; ++r) {
        const auto *row = zelk::holder_cast<zelk::vector_literal>(node->payload[r].get());
        const zelk::normed &value = lastResult.elements()[r];
        kept = row && row->count == 1 && row->payload.size() == columns && value.is_vector() &&
               value.elements().size() == columns;
    }
    if (!kept) {
        literal = GridLiteral();
        return;
    }
    literal.node = node;
    literal.shown = line->text();
    literal.options = displayOptions();
    literal.options.precision = precision;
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

// The numbers of a vector's text stand inside one bracket, those of a
// matrix's inside two; a number element nests no further.
struct Leaves {
    QString separator;
    int depth;
};

// Calls found(index, position) with where each number in the text begins,
// in turn, until it returns false.
template <class Found>
void scanLeaves(const QString &text, const Leaves &leaves, Found found)
{
    int depth = 0;
    std::size_t next = 0;
    const int width = leaves.separator.size();
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('[')) {
            if (++depth == leaves.depth && !found(next++, i + 1))
                return;
        } else if (c == QLatin1Char(']')) {
            --depth;
        } else if (depth == leaves.depth && c == leaves.separator[0] && text.midRef(i, width) == leaves.separator) {
            i += width - 1;
            if (!found(next++, i + 1))
                return;
        }
    }
}

// Where the number at index begins in the text, or -1 when the text ends
// before it (the line keeps only so many characters).
int leafBegin(const QString &text, std::size_t index, const Leaves &leaves)
{
    int begin = -1;
    scanLeaves(text, leaves, [&](std::size_t k, int position) {
        if (k == index)
            begin = position;
        return k < index;
    });
    return begin;
}

// Where the number that begins at begin ends: at its separator or bracket,
// or at the end of a text cut short.
int leafEnd(const QString &text, int begin, const Leaves &leaves)
{
    int depth = leaves.depth;
    for (int i = begin; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(']')) {
            if (depth-- == leaves.depth)
                return i;
        } else if (depth == leaves.depth && c == leaves.separator[0] &&
                   text.midRef(i, leaves.separator.size()) == leaves.separator) {
            return i;
        }
    }
    return text.size();
}

// The text of numbers as a vector or matrix shows its elements, written
// through one stream: one alone, or a run of them with what stands between.
class ElementText {
public:
    ElementText(int base, const DisplayOptions &options)
    {
        const DisplayFormat format = displayFormat(base, options);
        out_.imbue(std::locale::classic());
        out_.precision(format.precision);
        setDisplayFlags(out_, format.flags);
    }
    QString operator()(const zelk::normed &value)
    {
        clear();
        write(value);
        return take();
    }
    void clear() { out_.str(std::string()); }
    void write(const zelk::normed &value) { writeValue(out_, value.get()); }
    void write(const char *text) { out_ << text; }
    std::size_t size() { return static_cast<std::size_t>(out_.tellp()); }
    QString take()
    {
        const std::string text = out_.str();
        return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
    }

private:
    std::ostringstream out_;
};

}  // namespace

// The pairing of cells and elements that keepGridLiteral asks of an assigned
// literal, asked of one just parsed, whose elements must all be numbers as
// written: evaluating it then has no effects, and gives what assigning it
// would.
void MainUI::prepareGridLiteral(GridLiteral &literal, bool paired, const QString &definition,
                                std::size_t elements)
{
    const int base = selectedBase();
    zelk::node_ptr parsed =
        paired && literal.letter && base == 1 ? parseExpression(definition, base, true) : zelk::node_ptr(nullptr);
    const auto *node = zelk::holder_cast<zelk::vector_literal>(parsed.get());
    bool numbers = node && node->payload.size() == elements;
    const std::size_t columns = static_cast<std::size_t>(literal.columns);
    for (std::size_t i = 0; numbers && i < elements; ++i) {
        if (columns == 0) {
            numbers = plainNumber(*node->payload[i]);
            continue;
        }
        const auto *row = zelk::holder_cast<zelk::vector_literal>(node->payload[i].get());
        numbers = row && row->count == 1 && row->payload.size() == columns;
        for (std::size_t c = 0; numbers && c < columns; ++c)
            numbers = plainNumber(*row->payload[c]);
    }
    zelk::normed value;
    if (numbers)
        eval_node(value, *node, selectedAngle(), percent, 0);
    if (!numbers || !value.is_vector() || value.elements().size() != elements) {
        literal = GridLiteral();
        return;
    }
    literal.pending = std::move(parsed);
    literal.pendingValue = std::move(value);
    literal.pendingText = definition.toStdU16String();
    literal.filledFrom = variableNode(literal.letter);
}

// An edit of one element of the literal that the grid wrote last, or of the
// pending one, where the cell stands for one element and stays so, and the
// new text is a number: that element's node, its text in the definition, its
// value in the last result and its text in the line are replaced, and
// nothing else is parsed or evaluated; a pending literal is then assigned
// with its value shown. The assignment would do no more than that; anything
// else goes the whole way.
bool MainUI::replaceGridElement(GridLiteral &literal, MatrixUI *names, MatrixUI *grid)
{
    const bool matrix = literal.columns > 0;
    const bool pending = literal.pending.get() != nullptr;
    const char letter = rowVariable(names, names->currentRow());
    const int row = grid->currentRow();
    const int column = matrix ? grid->currentColumn() : 0;
    if (literal.letter == 0 || letter != literal.letter || row < 0 || column < 0)
        return false;
    const std::size_t r = static_cast<std::size_t>(row);
    const std::size_t columns = static_cast<std::size_t>(literal.columns);
    std::size_t cell;
    if (matrix) {
        if (grid->numCols() != literal.columns || column >= literal.columns ||
            static_cast<std::size_t>(grid->numRows()) * columns != literal.textBegins.size())
            return false;
        cell = r * columns + static_cast<std::size_t>(column);
    } else {
        if (static_cast<std::size_t>(grid->numRows()) != literal.single.size() || !literal.single[r] ||
            grid->text(row, 1) != QLatin1String("1"))
            return false;
        cell = r;
    }
    QLineEdit *line = currentLine();
    if (!line)
        return false;
    DisplayOptions options = displayOptions();
    options.precision = precision;
    zelk::type_t<zelk::vector_literal> *node;
    if (pending) {
        // The variable must still be what the grid was filled from.
        node = zelk::holder_cast<zelk::vector_literal>(literal.pending.get());
        if (!node || variableNode(letter).get() != literal.filledFrom.get())
            return false;
    } else {
        node = zelk::holder_cast<zelk::vector_literal>(variableNode(letter).get());
        if (!node || node != literal.node || node->count != 1 || line->text() != literal.shown ||
            !sameOptions(options, literal.options))
            return false;
    }
    zelk::normed &result = pending ? literal.pendingValue : lastResult;
    if (!result.is_vector() || result.elements().size() != node->payload.size())
        return false;
    auto &values = result.elements();
    zelk::node_ptr *elementNode;
    zelk::normed *elementValue;
    std::size_t leaf;
    std::size_t leaves;
    if (matrix) {
        auto *rowNode = r < node->payload.size() ? zelk::holder_cast<zelk::vector_literal>(node->payload[r].get())
                                                 : nullptr;
        if (!rowNode || rowNode->count != 1 || rowNode->payload.size() != columns || !values[r].is_vector() ||
            values[r].elements().size() != columns)
            return false;
        elementNode = &rowNode->payload[static_cast<std::size_t>(column)];
        elementValue = &values[r].elements()[static_cast<std::size_t>(column)];
        leaf = cell;
        leaves = values.size() * columns;
    } else {
        leaf = literal.firstElements[r];
        if (leaf >= node->payload.size())
            return false;
        elementNode = &node->payload[leaf];
        elementValue = &values[leaf];
        leaves = values.size();
    }
    const int base = selectedBase();
    if (base != 1)
        return false;
    const QString written = grid->text(row, column);
    zelk::node_ptr element = parseExpression(written, base);
    if (!element || !plainNumber(*element))
        return false;
    zelk::normed value;
    eval_node(value, *element, selectedAngle(), percent, 0);

    // Each element is shown as it would be alone, with the digits that the
    // trimmed display gives each element of a vector or matrix this large; a
    // value in another base shows no elements.
    DisplayOptions each = options;
    if (each.trim) {
        auto share = [](int digits, std::size_t among) {
            return std::max(digits / static_cast<int>(std::min<std::size_t>(among, 1000000)), 1);
        };
        const int digits = std::clamp(each.precision, 1, 60);
        each.precision = matrix ? share(share(digits, values.size()), columns) : share(digits, values.size());
    }
    ElementText shown(base, each);
    const Leaves layout{options.magnitude ? QStringLiteral("; ") : QStringLiteral(", "), matrix ? 2 : 1};
    const int room = line->maxLength();
    // Appends the numbers from first on, as far as the line keeps them.
    auto writeFrom = [&](QString &text, std::size_t first) {
        const QByteArray separator = layout.separator.toLatin1();
        const QByteArray nextRow = ']' + separator + '[';
        const std::size_t left = static_cast<std::size_t>(std::max(room - text.size(), 0));
        shown.clear();
        std::size_t k = first;
        for (; k < leaves && shown.size() < left; ++k) {
            if (k > first)
                shown.write(matrix && k % columns == 0 ? nextRow.constData() : separator.constData());
            shown.write(k == leaf ? value : matrix ? values[k / columns].elements()[k % columns] : values[k]);
        }
        if (k == leaves)
            shown.write(matrix ? "]]" : "]");
        text += shown.take();
    };

    // The line holds the start of the value's text. The edited number's text
    // takes the place of the old; when the line was full and now has room,
    // what follows is written as far as the line keeps it.
    QString text;
    if (pending) {
        text = matrix ? QStringLiteral("[[") : QStringLiteral("[");
        writeFrom(text, 0);
    } else {
        text = literal.shown;
        const int begin = leafBegin(literal.shown, leaf, layout);
        if (begin >= 0) {
            text = literal.shown.left(begin) + shown(value) +
                   literal.shown.mid(leafEnd(literal.shown, begin, layout));
            if (literal.shown.size() >= room && text.size() < room) {
                std::size_t last = leaf;
                int lastBegin = begin;
                scanLeaves(text, layout, [&](std::size_t k, int position) {
                    last = k;
                    lastBegin = position;
                    return true;
                });
                text.truncate(lastBegin);
                writeFrom(text, last);
            }
        }
    }

    *elementNode = element;
    *elementValue = value;
    const std::u16string definition = written.toStdU16String();
    std::u16string &definitionText =
        pending ? literal.pendingText : valueTexts[static_cast<unsigned char>(letter)].edit();
    definitionText.replace(static_cast<std::size_t>(literal.textBegins[cell]),
                           static_cast<std::size_t>(literal.textLengths[cell]), definition);
    const int shift = static_cast<int>(definition.size()) - literal.textLengths[cell];
    literal.textLengths[cell] = static_cast<int>(definition.size());
    if (shift != 0) {
        for (std::size_t later = cell + 1; later < literal.textBegins.size(); ++later)
            literal.textBegins[later] += shift;
    }
    if (pending) {
        valueTexts[static_cast<unsigned char>(letter)] = std::move(literal.pendingText);
        literal.pendingText = std::u16string();
        variableNode(letter) = std::move(literal.pending);
        literal.pending = zelk::node_ptr(nullptr);
        literal.node = variableNode(letter).get();
        lastResult = std::move(literal.pendingValue);
        literal.pendingValue = zelk::normed();
        literal.options = options;
        literal.shown = QString();
    }
    documentSaved = false;
    if (letter == 'v' || letter == 'w' || letter == 'y' || letter == 'z')
        plotVariable = letter;
    if (text != literal.shown) {
        line->setText(text);
        literal.shown = line->text();
    }
    return true;
}
