/*
 * Turns engine values into display text and input-line text, and tracks which statement assigned
 * the pending plot letter. resultText and resultTextStart format through the engine's formatter
 * and read the bytes as Latin-1. insertionText turns grouping off, ungroupedText strips grouping
 * from text already shown, and insertionTexts spreads insertionText over threads in blocks.
 * PlotAssignments clears plotVariable on construction, collects it in assignedByStatement after
 * each statement, and sets it again on destruction.
 */
#include "app/result_text.h"

#include <algorithm>
#include <string>
#include <thread>
#include <utility>

#include "engine/evaluator.h"
#include "engine/split_work.h"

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
    // A negative length is treated as 0.
    return latin1(formatValueStart(value.get(), displayFormat(base, options), static_cast<std::size_t>(std::max(length, 0))));
}

QString insertionText(const zelk::normed &value, int base, const DisplayOptions &options)
{
    DisplayOptions plain = options;
    plain.magnitude = false;
    plain.imperial = false;
    return resultText(value, base, plain);
}

QString ungroupedText(const QString &shown, int from, int length, bool imperial)
{
    // Clamping keeps the range inside shown: from 8 with length 10 on a 12-character text keeps 4
    // characters.
    from = std::clamp(from, 0, int(shown.size()));
    length = std::clamp(length, 0, int(shown.size()) - from);
    const auto digit = [&shown](int i) { return i >= 0 && i < shown.size() && shown[i].isDigit(); };
    QString text;
    text.reserve(length);
    for (int i = from; i < from + length; ++i) {
        const QChar c = shown[i];
        // Only separators with a digit on both sides are changed; metric "1 234,5" becomes
        // "1234.5", and imperial "1,234.5" becomes "1234.5".
        const bool betweenDigits = digit(i - 1) && digit(i + 1);
        if (betweenDigits && c == QLatin1Char(imperial ? ',' : ' '))
            continue;
        if (betweenDigits && !imperial && c == QLatin1Char(','))
            text += QLatin1Char('.');
        else if (c == QLatin1Char(';'))
            text += QLatin1Char(',');
        else
            text += c;
    }
    return text;
}

std::vector<QString> insertionTexts(const std::vector<const zelk::normed *> &values, int base,
                                    const DisplayOptions &options, unsigned threads)
{
    std::vector<QString> texts(values.size());
    // Values a thread takes at a time: a millisecond or so of writing.
    constexpr std::size_t share = 256;
    if (threads == 0)
        threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
    // The block count rounds up, so 1000 values give 4 blocks, the last covering 768 to 999; each
    // index is written by one block only.
    zelk::split_work((values.size() + share - 1) / share, threads, [&](std::size_t block) {
        const std::size_t last = std::min((block + 1) * share, values.size());
        for (std::size_t i = block * share; i < last; ++i)
            texts[i] = insertionText(*values[i], base, options);
    });
    return texts;
}

PlotAssignments::PlotAssignments() : before_(std::exchange(plotVariable, 0)) {}

PlotAssignments::~PlotAssignments()
{
    // A letter collected from a statement wins; otherwise the letter pending before the
    // calculation comes back.
    plotVariable = assigned_ != 0 ? assigned_ : before_;
}

bool PlotAssignments::assignedByStatement()
{
    // Taking the letter also clears it, so the next call sees only its own statement's assignment;
    // a later letter replaces an earlier one in assigned_.
    const char letter = std::exchange(plotVariable, 0);
    if (letter == 0)
        return false;
    assigned_ = letter;
    return true;
}
