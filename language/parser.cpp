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
    const int code = yylex();
    *value = yylval;
    *location = yylloc;
    return code;
}

void ParserBase::accept(zelk::type *statements)
{
    parse_result.payload = TreeBuilder::handle(statements);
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
