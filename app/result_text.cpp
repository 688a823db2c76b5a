#include "app/result_text.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/evaluator.h"

namespace {

QString latin1(const std::string &text)
{
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

}  // namespace

QString resultText(const zelk::normed &value, int base, const DisplayOptions &options)
{
    return latin1(formatValue(value.get(), displayFormat(base, options)));
}

QString resultTextStart(const zelk::normed &value, int base, const DisplayOptions &options, int length)
{
    return latin1(formatValueStart(value.get(), displayFormat(base, options), static_cast<std::size_t>(std::max(length, 0))));
}

QString insertionText(const zelk::normed &value, int base, const DisplayOptions &options)
{
    DisplayOptions plain = options;
    plain.magnitude = false;
    plain.imperial = false;
    return resultText(value, base, plain);
}

PlotAssignments::PlotAssignments() : before_(std::exchange(plotVariable, 0)) {}

PlotAssignments::~PlotAssignments()
{
    plotVariable = assigned_ != 0 ? assigned_ : before_;
}

bool PlotAssignments::assignedByStatement()
{
    const char letter = std::exchange(plotVariable, 0);
    if (letter == 0)
        return false;
    assigned_ = letter;
    return true;
}
