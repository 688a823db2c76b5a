// Settings of the generated parsers; included at the top of infix.y and
// rpn.y only.
#pragma once

// Let the generated parsers grow their stacks (bison allows it in C++ only for
// trivial types): from 200 entries up to 10000, beyond which a calculation is
// refused as too deeply nested.
#define INFIX_LTYPE_IS_TRIVIAL 1
#define RPN_LTYPE_IS_TRIVIAL 1
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
// Beyond 10000 entries, and when the memory for a larger stack cannot be
// had, the driver gives up with "memory exhausted"; the second is told apart
// here, so that the parse ends as any other failed allocation does
// (ParserBase::stack_memory). parser is the drivers' parse parameter.
#define YYMALLOC(size) (parser).stack_memory(size)

// A rule covers its symbols' text; an empty rule sits where the previous
// symbol ended.
#define YYLLOC_DEFAULT(Current, Rhs, N)                         \
    do {                                                        \
        if (N) {                                                \
            (Current).begin = YYRHSLOC(Rhs, 1).begin;           \
            (Current).end = YYRHSLOC(Rhs, N).end;               \
        } else {                                                \
            (Current).begin = (Current).end = YYRHSLOC(Rhs, 0).end; \
        }                                                       \
    } while (0)
