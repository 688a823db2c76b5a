/* Infix (algebraic) grammar of the expression language.
 *
 * Statements end with ";" or the end of the text; the parse stops at the
 * first token that cannot begin another statement. Implicit products
 * (juxtaposition, «2x», «3x^2y») are limited by the implicit_product flag:
 * after the first factor, a number, a bracket or an argument list is
 * refused.
 *
 * The two expected conflicts follow a degree-minute literal: after
 * «1°30'» a number is read as the seconds («1°30'36"»), never as the
 * start of an implicit product (which the flag would refuse anyway).
 */
%define api.prefix {infix_}
%define api.pure full
%define api.value.type {semantic_value}
%define api.location.type {source_span}
%locations
%parse-param {CalculatorParser &parser}
%expect 2

%code top {
#include "language/grammar_support.h"
}

%code requires {
#include "language/semantic_value.h"
class CalculatorParser;
}

%code {
#include "language/parser.h"

#define infix_lex(value, location) parser.parser_yylex(value, location)

static void infix_error(source_span *, CalculatorParser &parser, const char *message)
{
    parser.yyerror(message);
}

/* A rejected implicit product ends the whole parse. */
#define CHECK_IMPLICIT_PRODUCT()            \
    do {                                    \
        if (parser.implicit_product) {      \
            parser.yyerror("parse error");  \
            YYABORT;                        \
        }                                   \
    } while (0)

#define B parser.builder()
}

%token END 258 PI 259 ECONST 260 DEGREE 261 RESULT 262
%token IF 263 ELSE 264 FOR 265 WHILE 266 VOIDSTMT 267
%token LETTER 268 NAMEDINT 269 INTBASE 270 FLOAT 271 INTDEC 272
%token FN0 273 FN1 274 VFN1 275 NOT 276 FN2 277 DOT 278 VFN2 279 CROSS 280
%token SHIFT 281 CMP 282 INCDEC 283 AND 284 XOR 285 OR 286 MOD 287 TODEG 288
%token CROSSOP 289 DOTOP 290 ROOT 291

%precedence '='
%left OR
%left XOR
%left AND
%precedence NOT
%left CMP
%left SHIFT
%left '+' '-'
%left '*' '/' DOTOP CROSSOP MOD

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

argument
    : { CHECK_IMPLICIT_PRODUCT(); } expression  { $$ = $2; }
    ;

expression
    : additive
    | LETTER '=' expression     { $$.node = B.assignment($1.letter, $3.node, parser.source_text(@3)); }
    | NOT expression            { $$.node = B.call($1.callback.int_unary, $2.node); }
    | expression OR expression  { $$.node = B.call($2.callback.int_binary, $1.node, $3.node); }
    | expression XOR expression { $$.node = B.call($2.callback.int_binary, $1.node, $3.node); }
    | expression AND expression { $$.node = B.call($2.callback.int_binary, $1.node, $3.node); }
    | expression SHIFT expression { $$.node = B.call($2.callback.int_binary, $1.node, $3.node); }
    | expression CMP expression { $$.node = B.call($2.callback.binary, $1.node, $3.node); }
    ;

additive
    : multiplicative
    | additive '+' additive     { $$.node = B.add($1.node, $3.node); }
    | additive '-' additive     { $$.node = B.subtract($1.node, $3.node); }
    ;

multiplicative
    : power
    | power { parser.implicit_product = true; } implicit_factors
                                { parser.implicit_product = false;
                                  $$.node = B.multiply($1.node, $3.node); }
    | multiplicative '*' multiplicative     { $$.node = B.multiply($1.node, $3.node); }
    | multiplicative '/' multiplicative     { $$.node = B.divide($1.node, $3.node); }
    | multiplicative DOTOP multiplicative   { $$.node = B.dot($1.node, $3.node); }
    | multiplicative CROSSOP multiplicative { $$.node = B.cross($1.node, $3.node); }
    | multiplicative MOD multiplicative     { $$.node = B.call($2.callback.int_binary, $1.node, $3.node); }
    ;

implicit_factors
    : implicit_factors { parser.implicit_product = true; } implicit_factor
                                { $$.node = B.multiply($1.node, $3.node); }
    | implicit_factor
    ;

power
    : unary
    | unary '^' { parser.implicit_product = false; } power  { $$.node = B.power($1.node, $4.node); }
    | ROOT { parser.implicit_product = false; } power       { $$.node = B.root($3.node); }
    ;

implicit_factor
    : postfix
    | postfix '^' { parser.implicit_product = false; } power  { $$.node = B.power($1.node, $4.node); }
    | ROOT { parser.implicit_product = false; } power         { $$.node = B.root($3.node); }
    ;

unary
    : postfix
    | '|' argument '|'          { $$.node = B.absolute($2.node); }
    | '+' unary                 { $$ = $2; }
    | '-' unary                 { $$.node = B.negate($2.node); }
    ;

postfix
    : postfix '!'               { $$.node = B.factorial($1.node); }
    | LETTER INCDEC             { $$.node = B.increment($1.letter, $2.callback.binary); }
    | '(' argument ')'          { $$ = $2; }
    | '[' elements ']'          { $$ = $2; }
    | literal
    | FN0 '(' ')'               { CHECK_IMPLICIT_PRODUCT();
                                  $$.node = B.call($1.callback.nullary); }
    | FN1 '(' argument ')'      { $$.node = B.call($1.callback.unary, $3.node); }
    | FN2 '(' argument ',' argument ')'
                                { $$.node = B.call($1.callback.binary, $3.node, $5.node); }
    | TODEG '(' argument ',' argument ',' argument ')'
                                { $$.node = B.call($1.callback.ternary, $3.node, $5.node, $7.node); }
    | RESULT '(' argument ')'   { $$.node = B.cached($3.node); }
    | VFN1 '(' argument ')'     { $$.node = B.call($1.callback.vec_unary, $3.node); }
    | VFN2 '(' argument ',' argument ')'
                                { $$.node = B.call($1.callback.vec_binary, $3.node, $5.node); }
    | DOT '(' argument ',' argument ')'     { $$.node = B.dot($3.node, $5.node); }
    | CROSS '(' argument ',' argument ')'   { $$.node = B.cross($3.node, $5.node); }
    ;

literal
    : number                    { CHECK_IMPLICIT_PRODUCT(); $$ = $1; }
    | name
    | INTDEC ':' INTDEC ':' INTDEC
                                { CHECK_IMPLICIT_PRODUCT();
                                  $$.node = B.mixed_fraction($1.real, $3.real, $5.real); }
    | INTDEC ':' INTDEC         { CHECK_IMPLICIT_PRODUCT();
                                  $$.node = B.fraction($1.real, $3.real); }
    | INTDEC DEGREE INTDEC '\'' INTDEC '"'
                                { CHECK_IMPLICIT_PRODUCT();
                                  $$.node = B.degrees($1.real, $3.real, $5.real); }
    | INTDEC DEGREE INTDEC '\'' FLOAT '"'
                                { CHECK_IMPLICIT_PRODUCT();
                                  $$.node = B.degrees($1.real, $3.real, $5.real); }
    | INTDEC DEGREE INTDEC '\'' { CHECK_IMPLICIT_PRODUCT();
                                  $$.node = B.degrees($1.real, $3.real); }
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

elements
    : argument                  { $$.node = B.vector_literal();
                                  B.append_element($$.node, $1.node); }
    | argument '{' INTDEC '}'   { $$.node = B.vector_literal();
                                  if (!B.append_repeated($$.node, $1.node, $3.real)) {
                                      parser.yyerror("parse error");
                                      YYABORT;
                                  } }
    | elements ',' argument     { if (!B.append_element($1.node, $3.node)) {
                                      parser.yyerror("parse error");
                                      YYABORT;
                                  }
                                  $$ = $1; }
    | elements ',' argument '{' INTDEC '}'
                                { if (!B.append_repeated($1.node, $3.node, $5.real)) {
                                      parser.yyerror("parse error");
                                      YYABORT;
                                  }
                                  $$ = $1; }
    | elements ','              { if (!B.repeat_last($1.node)) {
                                      parser.yyerror("parse error");
                                      YYABORT;
                                  }
                                  $$ = $1; }
    ;

%%
