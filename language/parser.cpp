// What the two parsers share: the token hook, the message and the hand-over
// of the result. The drivers themselves are generated from infix.y and rpn.y.
#include "language/parser.h"

#include <cstring>

ParserBase::ParserBase() = default;

ParserBase::~ParserBase() = default;

void ParserBase::yyerror(const char *)
{
    static const char message[] = "Invalid Statement";
    LexerOutput(message, static_cast<int>(std::strlen(message)));
}

int ParserBase::parser_yylex(semantic_value *value, source_span *location)
{
    // A tree that grew too deep ends the parse: no rule takes this code.
    if (builder_.too_deep())
        return tooDeep;
    const int code = yylex();
    *value = yylval;
    *location = yylloc;
    return code;
}

bool ParserBase::accept(zelk::type *statements)
{
    if (builder_.too_deep())
        return false;
    parse_result.payload = TreeBuilder::handle(statements);
    return true;
}

int infix_parse(CalculatorParser &parser);
int rpn_parse(CalculatorParserRPN &parser);

int CalculatorParser::yyparse()
{
    return infix_parse(*this);
}

int CalculatorParserRPN::yyparse()
{
    return rpn_parse(*this);
}
