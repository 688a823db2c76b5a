// What the two parsers share: the token hook, the message and the hand-over
// of the result. The drivers themselves are generated from infix.y and rpn.y.
#include "language/parser.h"

#include <cstring>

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
    // A tree that grew too deep, or a stopped parse, ends the parse: no rule
    // takes this code.
    if (builder_.too_deep() || stopped_)
        return tooDeep;
    const int code = yylex();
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
    if (builder_.too_deep() || stopped_)
        return false;
    parse_result.payload = TreeBuilder::handle(statements);
    return true;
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
