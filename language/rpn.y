/* Reverse Polish grammar of the expression language.
 *
 * Operands come first and every operator or function name follows them
 * («3 4 +», «x sin», «a b atan2»); "~" changes the sign. There is no
 * assignment but the increment and decrement of a letter, no brackets,
 * no vector literals and no implicit product. A statement must leave
 * exactly one operand.
 *
 * The two expected conflicts are those of the infix grammar: after a
 * degree-minute literal a number is read as its seconds.
 */
%define api.prefix {rpn_}
%define api.pure full
%define api.value.type {semantic_value}
%define api.location.type {source_span}
%locations
%parse-param {CalculatorParserRPN &parser}
%expect 2

%code top {
#include "language/grammar_support.h"
}

%code requires {
#include "language/semantic_value.h"
class CalculatorParserRPN;
}

%code {
#include "language/parser.h"

#define rpn_lex(value, location) parser.parser_yylex(value, location)

static void rpn_error(source_span *, CalculatorParserRPN &parser, const char *message)
{
    parser.yyerror(message);
}

#define B parser.builder()
}

%token END 258 PI 259 ECONST 260 DEGREE 261 RESULT 262
%token IF 263 ELSE 264 FOR 265 WHILE 266 VOIDSTMT 267
%token LETTER 268 NAMEDINT 269 INTBASE 270 FLOAT 271 INTDEC 272
%token FN0 273 FN1 274 VFN1 275 NOT 276 FN2 277 DOT 278 VFN2 279 CROSS 280
%token SHIFT 281 CMP 282 INCDEC 283 AND 284 XOR 285 OR 286 MOD 287 TODEG 288
%token CROSSOP 289 DOTOP 290 ROOT 291

%%

input
    : statement_list            { if (!parser.accept($1.node)) {
                                      parser.yyerror("parse error");
                                      YYABORT;
                                  }
                                  YYACCEPT; }
    ;

statement_list
    : statement_list statement  { B.append_statement($1.node, $2.node, parser.line()); $$ = $1; }
    | statement                 { $$.node = B.statement_list($1.node, parser.line()); }
    ;

statement
    : expression END            { $$ = $1; }
    | '{' statement_list '}'    { $$ = $2; }
    ;

expression
    : literal
    | expression NOT            { $$.node = B.call($2.callback.int_unary, $1.node); }
    | expression expression OR  { $$.node = B.call($3.callback.int_binary, $1.node, $2.node); }
    | expression expression XOR { $$.node = B.call($3.callback.int_binary, $1.node, $2.node); }
    | expression expression AND { $$.node = B.call($3.callback.int_binary, $1.node, $2.node); }
    | expression expression SHIFT { $$.node = B.call($3.callback.int_binary, $1.node, $2.node); }
    | expression expression MOD { $$.node = B.call($3.callback.int_binary, $1.node, $2.node); }
    | expression expression CMP { $$.node = B.call($3.callback.binary, $1.node, $2.node); }
    | expression expression '+' { $$.node = B.add($1.node, $2.node); }
    | expression expression '-' { $$.node = B.subtract($1.node, $2.node); }
    | expression expression '*' { $$.node = B.multiply($1.node, $2.node); }
    | expression expression '/' { $$.node = B.divide($1.node, $2.node); }
    | expression expression '^' { $$.node = B.power($1.node, $2.node); }
    | expression ROOT           { $$.node = B.root($1.node); }
    | expression '~'            { $$.node = B.negate($1.node); }
    | expression '!'            { $$.node = B.factorial($1.node); }
    | LETTER INCDEC             { $$.node = B.increment($1.letter, $2.callback.binary); }
    | FN0                       { $$.node = B.call($1.callback.nullary); }
    | expression FN1            { $$.node = B.call($2.callback.unary, $1.node); }
    | expression expression FN2 { $$.node = B.call($3.callback.binary, $1.node, $2.node); }
    | expression expression expression TODEG
                                { $$.node = B.call($4.callback.ternary, $1.node, $2.node, $3.node); }
    | expression RESULT         { $$.node = B.cached($1.node); }
    | expression VFN1           { $$.node = B.call($2.callback.vec_unary, $1.node); }
    | expression expression VFN2 { $$.node = B.call($3.callback.vec_binary, $1.node, $2.node); }
    | expression expression DOT { $$.node = B.dot($1.node, $2.node); }
    | expression expression CROSS { $$.node = B.cross($1.node, $2.node); }
    ;

literal
    : number
    | name
    | INTDEC ':' INTDEC ':' INTDEC  { $$.node = B.mixed_fraction($1.real, $3.real, $5.real); }
    | INTDEC ':' INTDEC             { $$.node = B.fraction($1.real, $3.real); }
    | INTDEC DEGREE INTDEC '\'' INTDEC '"'  { $$.node = B.degrees($1.real, $3.real, $5.real); }
    | INTDEC DEGREE INTDEC '\'' FLOAT '"'   { $$.node = B.degrees($1.real, $3.real, $5.real); }
    | INTDEC DEGREE INTDEC '\''     { $$.node = B.degrees($1.real, $3.real); }
    ;

number
    : INTDEC                    { $$.node = B.real($1.real); }
    | FLOAT                     { $$.node = B.real($1.real); }
    | INTBASE                   { $$.node = B.integer($1.integer); }
    ;

name
    : LETTER                    { $$.node = B.variable($1.letter); }
    | PI                        { $$.node = B.real(floatingPi); }
    | ECONST                    { $$.node = B.real(floatingE); }
    ;

%%
