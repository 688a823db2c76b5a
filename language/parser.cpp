// What the two parsers share: the token hook, the message and the hand-over
// of the result. The drivers themselves are generated from infix.y and rpn.y.
#include "language/parser.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/evaluator.h"

ParserBase::ParserBase() : tokensUntilWatch_(watchInterval) {}

ParserBase::~ParserBase() = default;

void ParserBase::yyerror(const char *)
{
    // A stopped parse is the user's choice, not a fault of the text.
    if (stopped_)
        return;
    static const char message[] = "Invalid Statement";
    LexerOutput(message, static_cast<int>(std::strlen(message)));
}

int ParserBase::parser_yylex(semantic_value *value, source_span *location)
{
    if (--tokensUntilWatch_ < 0) {
        tokensUntilWatch_ = watchInterval;
        stopped_ = checkEvaluationWatch();
    }
    // A tree that grew too deep, a stopped parse or a failed scan ends the
    // parse: no rule takes this code.
    if (builder_.too_deep() || stopped_ || outOfMemory_ || faulted_)
        return tooDeep;
    // A failure of the scanner ends the parse here, so that the driver
    // releases its stacks before yyparse answers: a failed allocation with
    // std::bad_alloc, any other fault as a text that does not parse.
    int code;
    try {
        code = yylex();
    } catch (const std::bad_alloc &) {
        outOfMemory_ = true;
        return tooDeep;
    } catch (const scanner_failure &) {
        faulted_ = true;
        return tooDeep;
    }
    if (input_stopped()) {
        stopped_ = true;
        return tooDeep;
    }
    *value = yylval;
    *location = yylloc;
    return code;
}

bool ParserBase::accept(zelk::type *statements)
{
    if (builder_.too_deep() || stopped_ || outOfMemory_ || faulted_)
        return false;
    parse_result.payload = TreeBuilder::handle(statements);
    return true;
}

void *ParserBase::stack_memory(std::size_t size)
{
    void *const memory = std::malloc(size);
    if (!memory)
        outOfMemory_ = true;
    return memory;
}

int ParserBase::outcome(int status) const
{
    if (outOfMemory_)
        throw std::bad_alloc();
    return stopped_ ? stoppedStatus : status;
}

int infix_parse(CalculatorParser &parser);
int rpn_parse(CalculatorParserRPN &parser);

int CalculatorParser::yyparse()
{
    return outcome(infix_parse(*this));
}

int CalculatorParserRPN::yyparse()
{
    return outcome(rpn_parse(*this));
}
