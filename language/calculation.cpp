// The headless road of one calculation: text to scanner bytes, parse, evaluate,
// and the shown texts.
#include "language/calculation.h"

#include <sstream>
#include <utility>

#include "engine/evaluator.h"
#include "language/parser.h"

namespace {

// Installs the text and message streams, then sets a start condition only for bases 0 to 3; any
// other base leaves it at 0, which the first yylex turns into decimal. Answers yyparse's status
// (0, 1, 2 or stoppedStatus) and may throw std::bad_alloc.
template <class Parser>
int parse(Parser &parser, std::istream &in, std::ostream &messages, int base)
{
    parser.switch_streams(&in, &messages);
    const int start = start_condition_for_base(base);
    if (start != 0)
        parser.yy_start = start;
    return parser.yyparse();
}

// Installs a result hook for the duration of a calculation and puts the
// previous one back, whatever happens.
class ResultHook {
public:
    // std::exchange stores the engine's current printResult and installs the new hook in one step,
    // and the destructor puts it back, so the previous hook returns even when evaluate throws.
    // Copying is deleted so that the restore happens exactly once.
    explicit ResultHook(std::function<void(zelk::normed &&)> hook)
        : saved_(std::exchange(printResult, std::move(hook)))
    {
    }
    ~ResultHook() { printResult = std::move(saved_); }
    ResultHook(const ResultHook &) = delete;
    ResultHook &operator=(const ResultHook &) = delete;

private:
    std::function<void(zelk::normed &&)> saved_;
};

}  // namespace

// Each UTF-16 code unit becomes one byte; a unit without a byte, such as U+20AC, becomes 0, and
// the parsers see the end of the input there.
std::string toLexerText(const QString &text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text)
        bytes.push_back(toLexerByte(c.unicode()));
    return bytes;
}

// Stops at the first 0 byte, the point where the scanner's text ended for the parser.
QString fromLexerText(const std::string &bytes)
{
    QString text;
    text.reserve(static_cast<int>(bytes.size()));
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value == 0)
            break;
        text.append(QChar(fromLexerByte(value)));
    }
    return text;
}

bool evaluate(const QString &text, const CalculationModes &modes,
              const std::function<void(const std::string &)> &displayError)
{
    // Both parsers are built for every calculation, and both are gone before
    // this returns; a statement tree that an assignment stored lives on in the
    // variable table.
    CalculatorParser infix;
    CalculatorParserRPN reversePolish;
    std::istringstream in(toLexerText(text));
    std::ostringstream messages;

    // Kept so that parse_result can be read below through the base class, whichever notation
    // parsed.
    ParserBase *parser;
    int status;
    if (modes.notation == Notation::reversePolish) {
        parser = &reversePolish;
        status = parse(reversePolish, in, messages, modes.base);
    } else {
        parser = &infix;
        status = parse(infix, in, messages, modes.base);
    }

    // A stopped parse is checked first and reported as the cancel text, whatever message the parse
    // wrote.
    if (status == ParserBase::stoppedStatus) {
        displayError(zelk::cancelled);
        return false;
    }
    // Status 0 with a null tree falls through to the messages, and an empty message then counts as
    // success.
    if (status == 0) {
        const zelk::node_ptr &tree = parser->parse_result.payload;
        if (tree)
            return evaluateTree(*tree, modes, displayError);
    }
    // The messages count only when the parse did not yield a tree.
    const std::string message = messages.str();
    if (message.empty())
        return true;
    displayError(message);
    return false;
}

bool evaluateTree(const zelk::type &tree, const CalculationModes &modes,
                  const std::function<void(const std::string &)> &displayError)
{
    zelk::normed result;
    eval_node(result, tree, modes.angle, modes.percent, 0);
    // An error value from the evaluator goes to displayError and fails the calculation; any other
    // value has already gone to the result hook.
    if (result.is_error()) {
        displayError(result.text());
        return false;
    }
    return true;
}

zelk::node_ptr parseExpression(const QString &text, int base, bool repetitions)
{
    CalculatorParser parser;
    std::istringstream in(toLexerText(text));
    std::ostringstream messages;
    // A parse that fails, or that made elements by repetition when repetitions are not taken,
    // yields null.
    if (parse(parser, in, messages, base) != 0 || (!repetitions && parser.builder().repeated() != 0))
        return zelk::node_ptr(nullptr);
    // holder_cast gives null unless the payload is a statement list; only a list of exactly one
    // statement answers, with the first member of that entry.
    const auto *statements = zelk::holder_cast<zelk::statement_list>(parser.parse_result.payload.get());
    if (!statements || statements->payload.size() != 1)
        return zelk::node_ptr(nullptr);
    return statements->payload.front().first;
}

QString shownText(const zelk::normed &value, int base, const DisplayOptions &options)
{
    if (value.is_text()) {
        const std::string &text = value.text();
        // The empty text gives a null QString; any other text is an error, shown with the prefix
        // and read as Latin-1.
        return text.empty() ? QString() : QStringLiteral("ERROR: ") + QString::fromLatin1(text.data(), static_cast<int>(text.size()));
    }
    const std::string text = formatValue(value.get(), displayFormat(base, options));
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

Shown calculate(const QString &text, const CalculationModes &modes, const DisplayOptions &options)
{
    Shown shown;
    // Empty text values are skipped, so lines gets the statement values and the error texts in the
    // order they arrive.
    ResultHook hook([&](const zelk::normed &value) {
        if (value.is_text() && value.text().empty())
            return;
        shown.lines.append(shownText(value, modes.base, options));
    });
    shown.succeeded = evaluate(text, modes, [&](const std::string &error) {
        shown.lines.append(QStringLiteral("ERROR: ") +
                           QString::fromLatin1(error.data(), static_cast<int>(error.size())));
    });
    return shown;
}
