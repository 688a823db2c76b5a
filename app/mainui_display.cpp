// MainUI: the road of one calculation, from the typed text to the shown
// result or error, and the text of values on each tab.
#include "app/mainui.h"

#include <QLineEdit>
#include <algorithm>
#include <QTabBar>
#include <cctype>
#include <functional>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/long_work.h"
#include "app/modal.h"
#include "app/plot_binding.h"
#include "app/process_state.h"
#include "app/result_text.h"
#include "engine/evaluator.h"
#include "language/calculation.h"
#include "widgets/buttongroupbox.h"
#include "widgets/matrixui.h"
#include "widgets/widgetstack.h"
#include "widgets/worksheetui.h"

namespace {

QString latin1(const std::string &text)
{
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

const QString errorPrefix = QStringLiteral("ERROR: ");

// The calculation in progress, so that the result hook can ask whether the
// statement it shows assigned a graph variable.
PlotAssignments *runningPlots = nullptr;
// Set while the result hook shows the value of such an assignment.
bool showingPlotAssignment = false;

bool isMatrix(const zelk::normed &value)
{
    if (!value.is_vector())
        return false;
    const auto &elements = value.elements();
    return !elements.empty() && elements.front().is_vector();
}

}  // namespace

int MainUI::currentTab() const
{
    return tabBar ? tabBar->currentIndex() : graphicTab;
}

QLineEdit *MainUI::currentLine() const
{
    const int tab = currentTab();
    if (tab < 0 || tab >= static_cast<int>(histories.size()))
        return nullptr;
    return histories[static_cast<std::size_t>(tab)].line;
}

int MainUI::selectedBase() const
{
    return buttonGroup2->selectedId();
}

int MainUI::selectedAngle() const
{
    return buttonGroup3->selectedId();
}

bool MainUI::evaluate(const QString &text)
{
    return runCalculation([&text](const CalculationModes &modes, const std::function<void(const std::string &)> &error) {
        return ::evaluate(text, modes, error);
    });
}

bool MainUI::evaluate(const zelk::type &tree)
{
    return runCalculation([&tree](const CalculationModes &modes, const std::function<void(const std::string &)> &error) {
        return evaluateTree(tree, modes, error);
    });
}

bool MainUI::runCalculation(const Calculation &calculation)
{
    CalculationModes modes;
    modes.notation = rpn ? Notation::reversePolish : Notation::infix;
    modes.base = selectedBase();
    modes.angle = selectedAngle();
    modes.percent = percent;
    PlotAssignments plots;
    PlotAssignments *const outer = std::exchange(runningPlots, &plots);
    // Work around this one (an Open, an import) has its own answer to a
    // cancel and to a lack of memory, and the error comes after the
    // progress dialog has gone.
    const bool nested = LongWork::running();
    std::string error;
    bool failed = false;
    bool shown = false;
    bool outOfMemory = false;
    try {
        const LongWork work(this, QStringLiteral("Calculating..."));
        shown = calculation(modes, [&](const std::string &message) {
            error = message;
            failed = true;
        });
        // An error shown in the line takes the last result's place: a
        // vector of millions of elements goes here, a block at a time with
        // the window answering between, not in one piece after the work.
        const int tab = currentTab();
        const bool errorInLine =
            tab != variablesTab && tab != vectorsTab && tab != matricesTab && tab != worksheetTab;
        if (failed && !(nested && evaluationStopped()) && errorInLine && lastResult.is_vector()) {
            zelk::normed replaced = std::move(lastResult);
            lastResult = zelk::normed(std::string());
            zelk::release_in_pieces(replaced.elements(), [] { LongWork::poll(); });
        }
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
    } catch (const std::length_error &) {
        outOfMemory = true;
    }
    runningPlots = outer;
    if (outOfMemory) {
        if (nested)
            throw std::bad_alloc();
        // The statement that ran out assigned nothing: the evaluator puts
        // its variable back.
        showOutOfMemory();
        return false;
    }
    if (failed && !(nested && evaluationStopped()))
        displayError(error);
    return shown;
}

void MainUI::printResult(zelk::normed &&value)
{
    MainUI *window = mainWindow;
    if (!window)
        return;
    const bool assigned = runningPlots && runningPlots->assignedByStatement();
    // Only the last statement's value can be kept for the chart.
    window->assignedPlot = AssignedPlot();
    QLineEdit *line = window->currentLine();
    if (value.is_text()) {
        if (!value.text().empty() && line) {
            line->setText(errorPrefix + latin1(value.text()));
            window->errorLine = line;
            window->errorText = line->text();
        }
        return;
    }
    const bool outer = std::exchange(showingPlotAssignment, assigned);
    window->displayValue(std::move(value), line, window->precision, QString());
    showingPlotAssignment = outer;
    if (assigned)
        window->keepAssignedPlot();
}

void MainUI::keepAssignedPlot()
{
    assignedPlot = AssignedPlot();
    if (!keepingAssignedPlot || !lastResult.is_vector())
        return;
    const auto *assignment = shownStatement ? zelk::holder_cast<zelk::assignment>(shownStatement) : nullptr;
    if (!assignment)
        return;
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(assignment->payload.first)));
    const zelk::node_ptr &node = variableNode(letter);
    if ((letter != 'v' && letter != 'w') || !node || node != assignment->payload.second || !numbersLiteral(*node))
        return;
    assignedPlot = {letter, node.get()};
}

const zelk::normed *MainUI::assignedPlotValue(char letter) const
{
    // A last result that is no longer a vector was replaced since.
    if (!keepingAssignedPlot || assignedPlot.letter != letter || variableNode(letter).get() != assignedPlot.node ||
        !lastResult.is_vector())
        return nullptr;
    return &lastResult;
}

void MainUI::displayError(const std::string &text)
{
    const QString shown = errorPrefix + latin1(text);
    switch (currentTab()) {
    case variablesTab:
    case vectorsTab:
    case matricesTab: {
        BoxRequest box;
        box.icon = QMessageBox::Critical;
        box.title = QStringLiteral("Console");
        box.text = shown;
        box.buttons = QMessageBox::Ok;
        showBox(this, box);
        break;
    }
    case worksheetTab:
        worksheetUI2_1->setColor(Qt::red);
        worksheetUI2_1->setText(shown);
        break;
    default:
        displayValue(zelk::normed(shown.toLatin1().toStdString()), currentLine(), precision, QString());
        break;
    }
}

void MainUI::displayValue(const zelk::normed &value, QLineEdit *line, int digits, const QString &prefix)
{
    showValue(value, line, digits, prefix);
    lastResult = value;
    assignedPlot = AssignedPlot();
}

void MainUI::displayValue(zelk::normed &&value, QLineEdit *line, int digits, const QString &prefix)
{
    showValue(value, line, digits, prefix);
    lastResult = std::move(value);
    assignedPlot = AssignedPlot();
}

void MainUI::showValue(const zelk::normed &value, QLineEdit *line, int digits, const QString &prefix)
{
    DisplayOptions options = displayOptions();
    options.precision = digits;
    const int base = selectedBase();
    // The text is written only where it shows, and for a line only as far as
    // the line keeps it: the text of a long vector costs more than working
    // the vector out.
    const auto showInLine = [&] {
        if (line)
            line->setText(prefix + resultTextStart(value, base, options, line->maxLength() - prefix.size()));
    };

    switch (currentTab()) {
    case graphicTab:
        // The value of an assignment to a graph variable gives way to the
        // graph that is about to be drawn.
        if (showingPlotAssignment) {
            if (line)
                line->setText(QStringLiteral("0."));
        } else {
            showInLine();
        }
        break;
    case worksheetTab:
        worksheetUI2_1->setColor(Qt::black);
        worksheetUI2_1->setText(prefix + resultText(value, base, options));
        break;
    case spreadsheetTab:
        if (value.is_vector()) {
            if (isMatrix(value)) {
                widgetStack7_1->raiseWidget(1);
                fillMatrixRows(value, table7_2, true);
            } else {
                widgetStack7_1->raiseWidget(0);
                fillVectorRows(value, table7_1, true);
            }
            if (line)
                line->setText(QStringLiteral("0."));
        } else {
            showInLine();
        }
        break;
    default:
        showInLine();
        break;
    }
}

void MainUI::insertValueText(const zelk::normed &value, QLineEdit *line)
{
    if (line)
        line->insert(insertionText(value, selectedBase(), displayOptions()));
}

namespace {

// The grids are filled a block of cells at a time: the block's texts are
// written on all cores, then set in the grid here.
constexpr std::size_t fillBlock = 8192;

// Fills rows [0, rows) of grid a block of rowsPerBlock at a time, with
// fillRows(begin, end) for each. A stoppable fill asks for Cancel between
// blocks; cancelled, it ends the grid with a row whose first cell says that
// more would have followed, and gives false.
bool fillInBlocks(MatrixUI *grid, std::size_t rows, std::size_t rowsPerBlock, bool stoppable,
                  const std::function<void(std::size_t, std::size_t)> &fillRows)
{
    for (std::size_t begin = 0; begin < rows; begin += rowsPerBlock) {
        if (stoppable && begin > 0 && LongWork::poll()) {
            grid->setNumRows(static_cast<int>(begin) + 1);
            grid->setText(static_cast<int>(begin), 0, QStringLiteral("..."));
            return false;
        }
        fillRows(begin, std::min(begin + rowsPerBlock, rows));
    }
    return true;
}

}  // namespace

bool MainUI::fillVectorRows(const zelk::normed &value, MatrixUI *grid, bool stoppable)
{
    grid->setNumRows(0);
    if (!value.is_vector() || isMatrix(value))
        return true;
    const auto &elements = value.elements();
    const DisplayOptions options = displayOptions();
    const int base = selectedBase();
    // A run of equal neighbours is one row with its length; values that are
    // no numbers (texts, vectors, NaN) equal nothing. The rows are inserted
    // together: one at a time, each would lay out the grid again.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < elements.size();) {
        const floating first = zelk::to_floating(elements[i]);
        std::size_t end = i + 1;
        while (end < elements.size() && zelk::to_floating(elements[end]) == first)
            ++end;
        runs.emplace_back(i, end - i);
        i = end;
    }
    if (runs.empty())
        return true;
    grid->insertRows(0, static_cast<int>(runs.size()));
    std::vector<const zelk::normed *> shown;
    return fillInBlocks(grid, runs.size(), fillBlock, stoppable, [&](std::size_t begin, std::size_t end) {
        shown.clear();
        for (std::size_t row = begin; row < end; ++row)
            shown.push_back(&elements[runs[row].first]);
        const std::vector<QString> texts = insertionTexts(shown, base, options);
        for (std::size_t row = begin; row < end; ++row) {
            grid->setText(static_cast<int>(row), 0, texts[row - begin]);
            grid->setText(static_cast<int>(row), 1, QString::number(runs[row].second));
        }
    });
}

bool MainUI::fillMatrixRows(const zelk::normed &value, MatrixUI *grid, bool stoppable)
{
    grid->setNumRows(0);
    grid->setNumCols(0);
    if (!value.is_vector() || value.elements().empty())
        return true;
    const auto &rows = value.elements();
    if (rows.front().is_vector())
        grid->setNumCols(static_cast<int>(std::min<std::size_t>(rows.front().elements().size(), 100000)));
    const DisplayOptions options = displayOptions();
    const int base = selectedBase();
    std::vector<const zelk::normed *> shown;
    for (const zelk::normed &element : rows) {
        if (element.is_vector())
            shown.push_back(&element);
    }
    if (shown.empty())
        return true;
    grid->insertRows(0, static_cast<int>(shown.size()));
    const std::size_t columns = static_cast<std::size_t>(grid->numCols());
    const std::size_t rowsPerBlock = std::max<std::size_t>(1, fillBlock / std::max<std::size_t>(columns, 1));
    std::vector<const zelk::normed *> cells;
    return fillInBlocks(grid, shown.size(), rowsPerBlock, stoppable, [&](std::size_t begin, std::size_t end) {
        cells.clear();
        for (std::size_t row = begin; row < end; ++row) {
            const auto &elements = shown[row]->elements();
            for (std::size_t c = 0; c < elements.size() && c < columns; ++c)
                cells.push_back(&elements[c]);
        }
        const std::vector<QString> texts = insertionTexts(cells, base, options);
        std::size_t next = 0;
        for (std::size_t row = begin; row < end; ++row) {
            const auto &elements = shown[row]->elements();
            for (std::size_t c = 0; c < elements.size() && c < columns; ++c)
                grid->setText(static_cast<int>(row), static_cast<int>(c), texts[next++]);
        }
    });
}
