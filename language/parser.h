// The two parsers of the expression language: CalculatorParser reads infix
// notation, CalculatorParserRPN reverse Polish notation. Each object is
// scanner and parser at once and serves one calculation:
//
//     CalculatorParser parser;
//     parser.switch_streams(&text, &messages);
//     parser.yy_start = start_condition_for_base(base);
//     if (parser.yyparse() == 0) ... evaluate parser.parse_result.payload ...
//
// yyparse answers 0 when the statements are in parse_result, 1 for a syntax
// error and 2 when the calculation is nested too deeply; in both failures
// "Invalid Statement" is in the message stream, after a copy of every line
// feed the text held before that point. A huge text takes long to read, so
// the parse asks the evaluation watch (engine/evaluator.h) every
// watchInterval tokens, and the scanner between the parts of a huge text
// (one long token among them); when the watch stops the work, yyparse answers
// stoppedStatus and writes no message. Memory that cannot be had, in the
// scanner or for the driver's stacks, makes yyparse throw std::bad_alloc,
// as switch_streams does for the scanner's buffer.
#pragma once

#include <cstddef>

#include "engine/nodes.h"
#include "language/scanner.h"
#include "language/semantic_value.h"
#include "language/tree_builder.h"

class ParserBase : public ExpressionScanner {
public:
    static constexpr int stoppedStatus = 3;

    ParserBase();
    ~ParserBase() override;

    // Writes "Invalid Statement"; the driver's own message is not shown.
    virtual void yyerror(const char *message);
    // The driver's token hook.
    virtual int parser_yylex(semantic_value *value, source_span *location);

    // Room for the driver's grown stacks; when it cannot be had, the
    // driver gives up and yyparse throws std::bad_alloc once it has
    // released what it held.
    void *stack_memory(std::size_t size);

    TreeBuilder &builder() { return builder_; }
    // The rule for the whole input hands over the statement list; false
    // when the tree is too deep to keep or the parse was stopped.
    bool accept(zelk::type *statements);
    int line() const { return yylineno; }

protected:
    // The driver's answer, or stoppedStatus; throws std::bad_alloc when
    // memory ran out in the scanner or for the driver's stacks.
    int outcome(int status) const;

private:
    // A token code beyond every grammar's tokens.
    static constexpr int tooDeep = 1000;

    // Declared before parse_result, so it outlives it: the builder's handles
    // are released after the result's.
    TreeBuilder builder_;
    long tokensUntilWatch_;
    bool stopped_ = false;
    bool outOfMemory_ = false;  // in the scanner or for the driver's stacks
    bool faulted_ = false;      // the scanner's automaton failed otherwise

public:
    // Set while the second and later factors of an implicit product are
    // read; numbers, brackets and argument lists are refused then.
    bool implicit_product = false;
    // Null until a parse is accepted; then the statement list.
    zelk::type_t<zelk::parse_result> parse_result{zelk::node_ptr(nullptr)};
};

class CalculatorParser : public ParserBase {
public:
    CalculatorParser() = default;
    int yyparse();
};

class CalculatorParserRPN : public ParserBase {
public:
    CalculatorParserRPN() = default;
    int yyparse();
};
