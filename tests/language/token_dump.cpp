// Describes tokens by name, so that token tables read like the input.
#include "tests/language/token_dump.h"

#include <sstream>
#include <utility>
#include <vector>

#include "engine/callbacks.h"
#include "language/scanner.h"
#include "language/tokens.h"

namespace {

// Named pairs a display name with a callback pointer of type F, so that a token's callback can be
// written by name rather than by address.
template <class F>
struct Named {
    const char *name;
    F function;
};

template <class F>
std::string nameOf(F f, std::initializer_list<Named<F>> known)
{
    // This is a linear search that compares pointers, and the first entry that matches wins. A
    // pointer missing from the list, null included, reads "?", so an unlisted built-in shows up in
    // a table as "FN1:?" rather than failing.
    for (const auto &entry : known)
        if (entry.function == f)
            return entry.name;
    return "?";
}

// describe turns a token code and its semantic value into one word. A code that carries a value is
// written as "KIND:payload", and a bare code is written as its name. Any code not listed falls
// through to the character-or-number form below.
std::string describe(int code, const semantic_value &v)
{
    using namespace token;
    switch (code) {
    case END: return "END";
    case PI: return "PI";
    case ECONST: return "ECONST";
    case DEGREE: return "DEGREE";
    case RESULT: return "RESULT";
    case CROSSOP: return "CROSSOP";
    case DOTOP: return "DOTOP";
    case ROOT: return "ROOT";
    case LETTER: return std::string("LETTER:") + v.letter;
    case INTBASE: return "INTBASE:" + std::to_string(v.integer);
    // INTDEC and FLOAT are printed with 30 digits and showpoint, so an integral value keeps its
    // trailing point, as in "INTDEC:2.".
    case INTDEC: return "INTDEC:" + v.real.write(30, displayFlags(displayFlags::showpoint));
    case FLOAT: return "FLOAT:" + v.real.write(30, displayFlags(displayFlags::showpoint));
    // Each kind with a single known callback compares against that one address instead of using a
    // table.
    case FN0: return std::string("FN0:") + (v.callback.nullary == &builtin_ran ? "ran" : "?");
    case FN1:
        return "FN1:" + nameOf<unary_real>(v.callback.unary,
            {{"sqrt", builtin_sqrt}, {"sin", builtin_sin}, {"cos", builtin_cos}, {"tan", builtin_tan},
             {"asin", builtin_asin}, {"acos", builtin_acos}, {"atan", builtin_atan},
             {"sinh", builtin_sinh}, {"cosh", builtin_cosh}, {"tanh", builtin_tanh},
             {"asinh", builtin_asinh}, {"acosh", builtin_acosh}, {"atanh", builtin_atanh},
             {"ln", builtin_ln}, {"log", builtin_log}, {"exp", builtin_exp}, {"floor", builtin_floor}});
    case FN2:
        return "FN2:" + nameOf<binary_real>(v.callback.binary,
            {{"atan2", builtin_atan2}, {"permutation", builtin_permutation},
             {"combination", builtin_combination}});
    // CMP and INCDEC share one table that is read through the binary member. An INCDEC token
    // holding builtin_add therefore reads "INCDEC:add", and any pairing the scanner produces is
    // shown as it is.
    case CMP:
    case INCDEC:
        return std::string(code == CMP ? "CMP:" : "INCDEC:") + nameOf<binary_real>(v.callback.binary,
            {{"==", builtin_equal}, {"!=", builtin_not_equal}, {"<", builtin_less},
             {">", builtin_greater}, {"<=", builtin_less_equal}, {">=", builtin_greater_equal},
             {"add", builtin_add}, {"subtract", builtin_subtract}});
    case TODEG:
        return std::string("TODEG:") + (v.callback.ternary == &builtin_todegrees ? "todegrees" : "?");
    case VFN1:
        return "VFN1:" + nameOf<unary_vector>(v.callback.vec_unary,
            {{"length", builtin_length}, {"sort", builtin_sort}, {"sum", builtin_sum},
             {"product", builtin_product}, {"mean", builtin_mean}, {"median", builtin_median},
             {"variance", builtin_variance}, {"variancemle", builtin_variancemle},
             {"covariance", builtin_covariance}, {"sumxy", builtin_sumxy}, {"colx", builtin_colx},
             {"coly", builtin_coly}, {"transpose", builtin_transpose}, {"alpha", builtin_alpha},
             {"beta", builtin_beta}, {"correlation", builtin_correlation}, {"polar", builtin_polar},
             {"rectangular", builtin_rectangular}});
    case VFN2:
        return "VFN2:" + nameOf<binary_vector>(v.callback.vec_binary,
            {{"part", builtin_part}, {"merge", builtin_merge}});
    case DOT: return std::string("DOT:") + (v.callback.dot == &builtin_dot ? "dot" : "?");
    case CROSS: return std::string("CROSS:") + (v.callback.cross == &builtin_cross ? "cross" : "?");
    case NOT: return std::string("NOT:") + (v.callback.int_unary == &builtin_not ? "not" : "?");
    // The five integer operator codes share one callback table, and only the prefix depends on the
    // code. The table does not tie an operator to a kind, so a mismatched pair such as "AND:xor"
    // would be shown rather than hidden.
    case SHIFT: case AND: case XOR: case OR: case MOD: {
        const char *kind = code == SHIFT ? "SHIFT:" : code == AND ? "AND:" : code == XOR ? "XOR:"
                         : code == OR ? "OR:" : "MOD:";
        return kind + nameOf<binary_integer>(v.callback.int_binary,
            {{"<<", builtin_shift_left}, {">>", builtin_shift_right}, {"and", builtin_and},
             {"or", builtin_or}, {"xor", builtin_xor}, {"xnor", builtin_xnor}, {"mod", builtin_mod}});
    }
    default:
        break;
    }
    // Codes 33 to 126 are printable ASCII and are shown quoted, so 40 becomes "'('". Space,
    // control codes and negative codes are shown as their number, so -126 becomes "-126".
    if (code > 32 && code < 127)
        return std::string("'") + static_cast<char>(code) + "'";
    return std::to_string(code);
}

}  // namespace

std::string scanTokens(const std::string &bytes, int base, int max_tokens)
{
    std::istringstream in(bytes);
    std::ostringstream out;
    ExpressionScanner scanner;
    // The output stream only catches whatever the scanner echoes, and it is dropped when the
    // function returns.
    scanner.switch_streams(&in, &out);
    // The start condition is set before the first yylex, so the base already decides how the very
    // first token is scanned.
    scanner.yy_start = start_condition_for_base(base);
    // The input is over when END comes twice in a row; the second is not
    // shown.
    std::string tokens;
    // previous starts at 0 rather than END, so the first END is always written. Codes END, END
    // give "END" and then stop. If max_tokens runs out first, the text simply ends there with no
    // mark.
    int previous = 0;
    for (int i = 0; i < max_tokens; ++i) {
        const int code = scanner.yylex();
        if (code == token::END && previous == token::END)
            break;
        // Tokens are joined by single spaces, with none at the start or end.
        if (!tokens.empty())
            tokens += ' ';
        tokens += describe(code, scanner.yylval);
        previous = code;
    }
    return tokens;
}
