// The circular functions of large arguments: the exact reduction against
// MPFR, its table of 2/pi, and a guard that arguments up to 1000 keep the
// results of the quad-double 2pi reduction they always had. Then the same
// functions in degrees and grads, reduced in their own unit.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <random>

#include "engine/floating.h"
#include "engine/floating_functions.h"
#include "engine/floating_kernels.h"
#include "tests/engine/floating_reference.h"

using reference::errorLog2;
using reference::identical;
using reference::Mp;
using reference::show;

namespace {

// Rebuilds the table of 2/pi from MPFR and checks every 64-bit word of twoOverPiBits. x starts as
// 2/pi at 1600 bits and always holds only the fraction not yet taken. Each word is produced as two
// 32-bit halves: shift the fraction left 32 bits, take its floor as the next digits, subtract them
// and repeat. The word is then high << 32 | low, the most significant bits first.
TEST(LargeArguments, TableOfTwoOverPi)
{
    Mp x(1600);
    mpfr_const_pi(x.get(), MPFR_RNDN);
    mpfr_ui_div(x.get(), 2, x.get(), MPFR_RNDN);
    for (int i = 0; i < twoOverPiWords; ++i) {
        Mp word(1600);
        // Taking 32 bits per step keeps each floor within what mpfr_get_ui can return even where
        // unsigned long has only 32 bits.
        mpfr_mul_2ui(x.get(), x.get(), 32, MPFR_RNDN);
        mpfr_floor(word.get(), x.get());
        // Removing the integer part keeps x below 1, so the next shift yields the following 32
        // bits and no earlier ones.
        mpfr_sub(x.get(), x.get(), word.get(), MPFR_RNDN);
        const std::uint64_t high = mpfr_get_ui(word.get(), MPFR_RNDN);
        mpfr_mul_2ui(x.get(), x.get(), 32, MPFR_RNDN);
        mpfr_floor(word.get(), x.get());
        mpfr_sub(x.get(), x.get(), word.get(), MPFR_RNDN);
        const std::uint64_t low = mpfr_get_ui(word.get(), MPFR_RNDN);
        // The index in the message points at the first table word that differs from the computed
        // value.
        EXPECT_EQ(twoOverPiBits[i], high << 32 | low) << "word " << i;
    }
}

// Each named argument against MPFR: the sine and cosine to 2^-200
// absolute, the tangent to 2^-195 relative.
TEST(LargeArguments, NamedCasesAgainstMpfr)
{
    // The cases cover exact powers of ten, both signs at the extreme of the double range, and
    // multi-part quad-doubles whose lower parts must take part in the reduction.
    const floating cases[] = {
        floating(1e22),
        floating(8e29),  // the tangent was good to 2^-113 only
        floating(1e60),
        floating(1e300),
        floating(-1e300),
        floating(DBL_MAX),
        floating(-DBL_MAX),
        // The double nearest to a multiple of pi/2 (Kahan and McDonald):
        // its remainder is about 2^-61, so only an exact reduction gives
        // its sine any correct digit.
        floating(std::ldexp(6381956970095103.0, 797)),
        // A quad-double whose lower parts decide the remainder.
        floating(0x1p200, 0x1.8p140, -0x1.4p80, 0x1p20),
        floating(1000.0, 0x1p-50, 0, 0),
        floating(std::nextafter(1000.0, 2000.0)),
    };
    // MPFR computes each reference at 400 bits, far finer than the 2^-200 and 2^-195 bounds. The
    // sine and cosine are measured absolutely (the true argument of errorLog2) and the tangent
    // relatively.
    for (const floating& a : cases) {
        Mp arg(a), s(400), c(400), t(400);
        mpfr_sin_cos(s.get(), c.get(), arg.get(), MPFR_RNDN);
        mpfr_tan(t.get(), arg.get(), MPFR_RNDN);
        EXPECT_LE(errorLog2(sin_quad(a), s, true), -200) << "sin " << show(a);
        EXPECT_LE(errorLog2(cos_quad(a), c, true), -200) << "cos " << show(a);
        EXPECT_LE(errorLog2(tan_quad(a), t), -195) << "tan " << show(a);
        floating sn, cs;
        sincos_quad(a, sn, cs);
        // sincos_quad must return exactly the bits of the separate sin_quad and cos_quad calls,
        // not merely values within the bound.
        EXPECT_TRUE(identical(sn, sin_quad(a)) && identical(cs, cos_quad(a))) << show(a);
    }
    // There the cosine is about 2^-61, and right relative to itself too.
    const floating nearZero(std::ldexp(6381956970095103.0, 797));
    // An absolute error of 2^-200 on a cosine near 2^-61 would allow a relative error of about
    // 2^-139, so this repeats the check relatively without the absolute flag.
    Mp arg(nearZero), c(400);
    mpfr_cos(c.get(), arg.get(), MPFR_RNDN);
    EXPECT_LE(errorLog2(cos_quad(nearZero), c), -200);
}

// Negating the argument must negate the sine and leave the cosine unchanged, bit for bit, for 50
// arguments drawn between 1e3 and 1e300. That rules out reductions whose rounding depends on the
// sign.
TEST(LargeArguments, OddAndEvenAsTheFunctions)
{
    std::mt19937_64 rng(7);
    for (int i = 0; i < 50; ++i) {
        floating a = reference::randomIn(rng, 1e3, 1e300);
        EXPECT_TRUE(identical(sin_quad(negate_quad(a)), negate_quad(sin_quad(a)))) << show(a);
        EXPECT_TRUE(identical(cos_quad(negate_quad(a)), cos_quad(a))) << show(a);
    }
}

// Today's results of sin, cos and tan up to 1000, bit for bit: the argument
// and then the sine, cosine and tangent.
const floating unchanged[][4] = {
    {{0x1.f4p+9, 0x0p+0, 0x0p+0, 0x0p+0},
     {0x1.a75cc150a206bp-1, 0x1.64b8b22673741p-55, -0x1.53afd0a0438dap-109, -0x1.25f095fcec13ep-165},
     {0x1.1ff026793f1bbp-1, 0x1.dc0807412e446p-55, 0x1.5e61dd93614b4p-109, 0x1.9b22cb1dab8fp-166},
     {0x1.786729f34311ap+0, -0x1.0be773f42954p-56, 0x1.9ad9922445878p-112, 0x1.508c8191a5b55p-169}},
    {{-0x1.f4p+9, 0x0p+0, 0x0p+0, 0x0p+0},
     {-0x1.a75cc150a206bp-1, -0x1.64b8b22673741p-55, 0x1.53afd0a0438dap-109, 0x1.25f095fcec13ep-165},
     {0x1.1ff026793f1bbp-1, 0x1.dc0807412e446p-55, 0x1.5e61dd93614b4p-109, 0x1.9b22cb1dab8fp-166},
     {-0x1.786729f34311ap+0, 0x1.0be773f42954p-56, -0x1.9ad9922445878p-112, -0x1.508c8191a5b55p-169}},
    {{0x1.f3ffffff29407p+9, 0x0p+0, 0x0p+0, 0x0p+0},
     {0x1.a75cbf6d8d97cp-1, 0x1.dd3b54324b94bp-55, 0x1.c56cbeaa02329p-109, 0x1.9408ef07f7c25p-165},
     {0x1.1ff0293f87c6p-1, 0x1.748ff08b31ea6p-55, 0x1.53efeab3fa0bp-109, 0x1.d3a2069b1e5ffp-164},
     {0x1.786724a541cfep+0, -0x1.7d3d2cea76427p-58, -0x1.65bdbc91447e6p-112, 0x1.4d98c8e003ep-167}},
    {{0x1.0624dd2f1a9fcp-10, 0x0p+0, 0x0p+0, 0x0p+0},
     {0x1.0624da5218a62p-10, 0x1.ac761c3704423p-68, 0x1.9875d9642e6bap-122, -0x1.cef811dac678bp-177},
     {0x1.ffffef390876cp-1, -0x1.20ee49f228c2cp-57, -0x1.ac2fbe4f69b5cp-113, -0x1.ff39e03e2f7cfp-167},
     {0x1.0624e2e91ebe4p-10, -0x1.32550ec3a4a2cp-64, 0x1.2b58ad63ddd87p-119, -0x1.e57182efa3034p-173}},
    {{0x1.b7cdfd9d7bdbbp-34, 0x0p+0, 0x0p+0, 0x0p+0},
     {0x1.b7cdfd9d7bdbbp-34, -0x1.b0b0ffe8fae2bp-103, 0x1.15f8e4f42fc27p-158, 0x1.912afd1edfc47p-212},
     {0x1p+0, -0x1.79ca10c924224p-68, 0x1.35b296adc7985p-123, -0x1.65d2b6b6efe7ap-179},
     {0x1.b7cdfd9d7bdbbp-34, 0x1.b0b0ffe8fae2bp-102, -0x1.15e6ef779c76p-157, -0x1.f2b284dc54222p-211}},
    {{0x1p+0, 0x0p+0, 0x0p+0, 0x0p+0},
     {0x1.aed548f090ceep-1, 0x1.06374f484e288p-59, -0x1.879aec35ddd9ap-113, -0x1.5ce96420926b4p-169},
     {0x1.14a280fb5068cp-1, -0x1.b71edcc9344bcp-55, -0x1.c85acbb918aedp-109, -0x1.8349e2406e7ffp-163},
     {0x1.8eb245cbee3a6p+0, -0x1.1d4ce0afb373bp-54, 0x1.676aa44afd199p-113, -0x1.33566d422ca8ep-168}},
    {{0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1.f1976b7ed8fbcp-109, 0x1.4cf98e804177dp-163},
     {-0x0p+0, -0x0p+0, -0x0p+0, -0x0p+0},
     {-0x1p+0, -0x0p+0, -0x0p+0, -0x0p+0},
     {0x0p+0, -0x0p+0, 0x0p+0, 0x0p+0}},
    {{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54, -0x1.f1976b7ed8fbcp-110, 0x1.4cf98e804177dp-164},
     {0x1p+0, 0x0p+0, 0x0p+0, 0x0p+0},
     {-0x0p+0, -0x0p+0, -0x0p+0, -0x0p+0},
     floatingNaN},
    {{0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55, -0x1.f1976b7ed8fbcp-111, 0x1.4cf98e804177dp-165},
     {0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55, 0x1.57d3e3adec175p-109, 0x1.2775099da2f59p-165},
     {0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55, 0x1.57d3e3adec175p-109, 0x1.2775099da2f59p-165},
     {0x1p+0, 0x0p+0, 0x0p+0, 0x0p+0}},
    {{0x1.f383632acb004p+9, 0x1.3d8c6e6e694a1p-46, 0x1.6bcbd0f0dceeap-102, -0x1.04c401f95d5a6p-156},
     {-0x1p-208, 0x1.5555555555555p-627, 0x1.5555555555555p-681, 0x1.5555555555555p-735},
     {0x1p+0, -0x1p-417, 0x1.5555555555555p-837, 0x1.555555555555p-891},
     {-0x1p-208, -0x1.5555555555555p-626, -0x1.5555555555555p-680, -0x1.5555555555556p-734}},
    {{0x1.63p+9, 0x0p+0, 0x0p+0, 0x0p+0},
     {0x1.f9bd0303f6fafp-15, 0x1.203af947a249cp-70, -0x1.ef72ec9e54a8fp-125, 0x1.b8a4337042261p-186},
     {0x1.fffffff06393p-1, -0x1.8253939253a8ep-55, -0x1.98cc0d50df644p-109, -0x1.8c6bb01e601e8p-163},
     {0x1.f9bd03136287dp-15, 0x1.eaa18fe36916ap-72, -0x1.db824782a494dp-126, -0x1.82fc6b5131018p-180}},
    {{-0x1.63p+8, 0x0p+0, 0x0p+0, 0x0p+0},
     {0x1.f9bd0307d1de3p-16, -0x1.894874d2528d2p-70, 0x1.69573e2e9a1c6p-128, 0x1.6a33f545b910bp-182},
     {-0x1.fffffffc18e4cp-1, 0x1.862265016699cp-57, 0x1.a82bd35f12dfcp-111, -0x1.4f4567b785decp-165},
     {-0x1.f9bd030bacc16p-16, -0x1.7ccc31be7b4adp-72, -0x1.69dc280092c29p-127, 0x1.03755e41a6714p-181}},
    {{0x1.f48p+8, 0x1.203af9ee75616p-50, 0x0p+0, 0x0p+0},
     {-0x1.ab2297a08be0cp-1, 0x1.0deffb6c1f3abp-57, -0x1.2b3c8a904cedbp-112, 0x1.ce67fb11cae92p-167},
     {-0x1.1a4fa75d15dp-1, -0x1.92e837e8b51b6p-56, -0x1.c4e452526777cp-110, 0x1.baa6767f6c645p-164},
     {0x1.83539657dce3p+0, 0x1.c1671dad8029fp-55, 0x1.74d6a0957d0d9p-111, -0x1.2a322a9a31cp-165}},
    {{0x1.f3fffffffffffp+9, 0x0p+0, 0x0p+0, 0x0p+0},
     {0x1.a75cc150a1e2bp-1, 0x1.e384e82cc20a3p-55, -0x1.bdfe19692e37dp-109, 0x1.14090de3c2be4p-166},
     {0x1.1ff026793f50ap-1, 0x1.842518a1a7f1dp-56, 0x1.532cae0e5fc17p-111, -0x1.3f058a0a11d31p-167},
     {0x1.786729f342ac7p+0, 0x1.0d7ee069fd7a4p-56, -0x1.7d2ce46215dc4p-110, -0x1.fe27b572c2dbdp-167}},
    {{0x1.9p+6, 0x0p+0, 0x0p+0, 0x0p+0},
     {-0x1.03425b78c4db8p-1, -0x1.c23d8557420fbp-59, 0x1.bc72a1db6abccp-114, 0x1.5ea8bdfb261b9p-168},
     {0x1.b981dbf665fdfp-1, 0x1.8fd0cdcd985e8p-55, 0x1.057627d5fae8dp-111, -0x1.a08670f073312p-165},
     {-0x1.2ca74d62b5d38p-1, 0x1.41bccbb510deep-55, 0x1.5401dbc6b559fp-111, 0x1.4e284e6dc3764p-165}},
    {{-0x1.8p+1, 0x0p+0, 0x0p+0, 0x0p+0},
     {-0x1.210386db6d55bp-3, -0x1.3c7205d08d063p-57, 0x1.7cb4d28748215p-111, -0x1.678f73900049bp-166},
     {-0x1.fae04be85e5d2p-1, -0x1.83effc17efb54p-55, 0x1.f582942b6b8f2p-109, -0x1.03577e1b3231ep-163},
     {0x1.23ef71254b86fp-3, 0x1.996164fbff0a8p-60, 0x1.54a7853fda38p-114, -0x1.7854ff38b269ap-169}},
};

// An argument of magnitude 2^-20 to 1000 made from raw generator words
// (which, unlike the distributions, are the same on every library).
floating guardArgument(std::mt19937_64& g)
{
    // The top 53 bits of a word scaled by 2^-53 give a fraction in [0, 1). Each draw is its own
    // statement, so the order of the generator calls is fixed, and the digest below depends on
    // that order.
    const double unit = static_cast<double>(g() >> 11) * 0x1p-53;
    // Subtracting 20 from g() % 31 puts the exponent in -20 to 10. x0 then lies in [2^(e-1), 2^e).
    const int exponent = static_cast<int>(g() % 31) - 20;
    double x0 = std::ldexp(0.5 + 0.5 * unit, exponent);
    // Only e = 10 can pass 1000, since it gives [512, 1024). Halving brings such a value back into
    // [256, 512).
    if (x0 > 1000.0)
        x0 = std::ldexp(x0, -1);
    if (g() & 1)
        x0 = -x0;
    // The multiplier (g() >> 11) * 2^-52 - 1 lies in [-1, 1), so each lower part is below x0 *
    // 2^-53 (then x1 * 2^-53, and so on) with a random sign. normalize_terms then settles any
    // overlap between the parts.
    const double x1 = std::ldexp(x0, -53) * (static_cast<double>(g() >> 11) * 0x1p-52 - 1.0);
    const double x2 = std::ldexp(x1, -53) * (static_cast<double>(g() >> 11) * 0x1p-52 - 1.0);
    const double x3 = std::ldexp(x2, -53) * (static_cast<double>(g() >> 11) * 0x1p-52 - 1.0);
    return normalize_terms(x0, x1, x2, x3);
}

// Folds the bit patterns of the four parts into h in order, each followed by a multiply and an
// xor-shift. A change in any part of any result, or in the order of mixing, changes the digest.
void mix(std::uint64_t& h, const floating& f)
{
    for (double d : {f.x0, f.x1, f.x2, f.x3}) {
        h ^= reference::bitsOf(d);
        h *= 0x100000001b3u;
        h ^= h >> 29;
    }
}

// The table rows are checked bit for bit first. The digest then covers thousands of further
// arguments without listing them.
TEST(LargeArguments, UpToAThousandUnchanged)
{
    for (const auto& row : unchanged) {
        EXPECT_TRUE(identical(sin_quad(row[0]), row[1])) << "sin " << show(row[0]) << " = " << show(sin_quad(row[0]));
        EXPECT_TRUE(identical(cos_quad(row[0]), row[2])) << "cos " << show(row[0]) << " = " << show(cos_quad(row[0]));
        // tan(pi/2) is a quotient by an exact zero: NaN.
        const bool same = isnan(row[3]) ? isnan(tan_quad(row[0])) : identical(tan_quad(row[0]), row[3]);
        // The message prints the new result, so a differing row shows the bits to compare against
        // the table.
        EXPECT_TRUE(same) << "tan " << show(row[0]) << " = " << show(tan_quad(row[0]));
    }
    // And a digest of 4096 more arguments with all their results.
    std::mt19937_64 g(1000);
    std::uint64_t h = 0xcbf29ce484222325u;
    for (int i = 0; i < 4096; ++i) {
        const floating a = guardArgument(g);
        mix(h, sin_quad(a));
        mix(h, cos_quad(a));
        mix(h, tan_quad(a));
        floating s, c;
        // The sincos_quad results enter the digest too, so any change in them is caught even
        // though this loop does not compare them with sin_quad and cos_quad.
        sincos_quad(a, s, c);
        mix(h, s);
        mix(h, c);
    }
    EXPECT_EQ(h, 0x68e91d924668efd4u);
}

// Angles in degrees and grads. MPFR reduces modulo the turn exactly too
// (fmod), then converts at 400 bits.
floating mpfrInUnit(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), const floating& a, double halfTurn, Mp& exact)
{
    // Reduces a modulo the full turn (360 or 400, exact in a double) with mpfr_fmod, whose result
    // keeps the sign of a. It then multiplies by pi taken at 2400 bits, divides by halfTurn, and
    // applies f into exact.
    Mp arg(a), turn(400);
    mpfr_set_d(turn.get(), 2.0 * halfTurn, MPFR_RNDN);
    mpfr_fmod(arg.get(), arg.get(), turn.get(), MPFR_RNDN);
    // Pi is held at 2400 bits so that its rounding plays no part at the 2^-205 level checked
    // below.
    Mp pi(2400);
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    mpfr_mul(arg.get(), arg.get(), pi.get(), MPFR_RNDN);
    mpfr_div_d(arg.get(), arg.get(), halfTurn, MPFR_RNDN);
    f(exact.get(), arg.get(), MPFR_RNDN);
    // The return value is just a. Callers read only exact.
    return a;
}

TEST(AngleUnits, WholeRightAnglesExact)
{
    struct Case {
        const char* name;
        floating got;
        double expected;
    };
    // 180 * 2^200 is 45 * 2^202, exact in a double. Adding 45 gives a two-part quad-double whose
    // value is exactly 45 + 180 * 2^200, so its tangent must be exactly 1.
    const floating big = add_quad_double(multiply_quad_double(floating(0x1p200), 180.0), 45.0);  // 45 + 180 k
    const Case cases[] = {
        {"sin 180", sin_in_unit_quad(floating(180.0), 180.0), 0.0},
        {"sin -180", sin_in_unit_quad(floating(-180.0), 180.0), 0.0},
        {"sin 360", sin_in_unit_quad(floating(360.0), 180.0), 0.0},
        {"sin 90", sin_in_unit_quad(floating(90.0), 180.0), 1.0},
        {"sin 270", sin_in_unit_quad(floating(270.0), 180.0), -1.0},
        {"sin -90", sin_in_unit_quad(floating(-90.0), 180.0), -1.0},
        {"cos 90", cos_in_unit_quad(floating(90.0), 180.0), 0.0},
        {"cos 270", cos_in_unit_quad(floating(270.0), 180.0), 0.0},
        {"cos -90", cos_in_unit_quad(floating(-90.0), 180.0), 0.0},
        {"cos 180", cos_in_unit_quad(floating(180.0), 180.0), -1.0},
        {"cos 0", cos_in_unit_quad(floating(0.0), 180.0), 1.0},
        {"tan 45", tan_in_unit_quad(floating(45.0), 180.0), 1.0},
        {"tan 225", tan_in_unit_quad(floating(225.0), 180.0), 1.0},
        {"tan -135", tan_in_unit_quad(floating(-135.0), 180.0), 1.0},
        {"tan 135", tan_in_unit_quad(floating(135.0), 180.0), -1.0},
        {"tan -45", tan_in_unit_quad(floating(-45.0), 180.0), -1.0},
        {"tan 180", tan_in_unit_quad(floating(180.0), 180.0), 0.0},
        {"tan 45 + 180 * 1e20", tan_in_unit_quad(add_quad_double(floating(180.0 * 1e20), 45.0), 180.0), 1.0},
        {"tan 45 + 180 * 2^200", tan_in_unit_quad(big, 180.0), 1.0},
        {"tan -(45 + 180 * 2^200)", tan_in_unit_quad(negate_quad(big), 180.0), -1.0},
        {"cos 90 + 180 * 2^200", cos_in_unit_quad(add_quad_double(big, 45.0), 180.0), 0.0},
        {"sin 1e300", sin_in_unit_quad(floating(std::ldexp(1.0, 997) * 180.0), 180.0), 0.0},
        {"sin 200 grads", sin_in_unit_quad(floating(200.0), 200.0), 0.0},
        {"cos 100 grads", cos_in_unit_quad(floating(100.0), 200.0), 0.0},
        {"cos 300 grads", cos_in_unit_quad(floating(300.0), 200.0), 0.0},
        {"sin 100 grads", sin_in_unit_quad(floating(100.0), 200.0), 1.0},
        {"tan 50 grads", tan_in_unit_quad(floating(50.0), 200.0), 1.0},
        {"tan 250 grads", tan_in_unit_quad(floating(250.0), 200.0), 1.0},
        {"tan 150 grads", tan_in_unit_quad(floating(150.0), 200.0), -1.0},
    };
    // Each result must equal the plain double exactly, with every lower part zero, not merely come
    // close to it.
    for (const Case& c : cases) {
        EXPECT_TRUE(identical(c.got, floating(c.expected))) << c.name << " = " << show(c.got);
    }
    // A pole: no value.
    EXPECT_TRUE(isnan(tan_in_unit_quad(floating(90.0), 180.0)));
    // With halfTurn 200, -300 grads plus the full turn of 400 is 100 grads, a right angle, so the
    // tangent has a pole.
    EXPECT_TRUE(isnan(tan_in_unit_quad(floating(-300.0), 200.0)));
    // An infinite or NaN argument has no remainder modulo the turn, so the functions give NaN.
    EXPECT_TRUE(isnan(sin_in_unit_quad(floatingInf, 180.0)));
    EXPECT_TRUE(isnan(cos_in_unit_quad(floatingNaN, 200.0)));
}

// For each unit and range, 100 random arguments (every other one negated) are compared with
// mpfrInUnit, and only the worst error of the batch is checked. rng is shared across units and
// ranges, so the arguments of each batch depend on the order of the loops.
TEST(AngleUnits, AgainstMpfr)
{
    struct Range {
        double lo, hi;
    };
    const Range ranges[] = {{1e-3, 360.0}, {360.0, 1e6}, {1e6, 1e300}};
    std::mt19937_64 rng(90);
    for (double halfTurn : {180.0, 200.0}) {
        for (const Range& range : ranges) {
            // Starting at minus infinity lets the first error, even an exact result's, become the
            // worst.
            double worstSin = -INFINITY, worstCos = -INFINITY, worstTan = -INFINITY;
            for (int i = 0; i < 100; ++i) {
                floating a = reference::randomIn(rng, range.lo, range.hi);
                if (i & 1)
                    a = negate_quad(a);
                Mp s(400), c(400), t(400);
                mpfrInUnit(mpfr_sin, a, halfTurn, s);
                mpfrInUnit(mpfr_cos, a, halfTurn, c);
                mpfrInUnit(mpfr_tan, a, halfTurn, t);
                worstSin = std::max(worstSin, errorLog2(sin_in_unit_quad(a, halfTurn), s, true));
                worstCos = std::max(worstCos, errorLog2(cos_in_unit_quad(a, halfTurn), c, true));
                worstTan = std::max(worstTan, errorLog2(tan_in_unit_quad(a, halfTurn), t));
            }
            EXPECT_LE(worstSin, -205) << halfTurn << " from " << range.lo;
            EXPECT_LE(worstCos, -205) << halfTurn << " from " << range.lo;
            EXPECT_LE(worstTan, -200) << halfTurn << " from " << range.lo;
        }
    }
    // sin(1e22 degrees) no longer depends on the rounding of pi/180.
    Mp s(400);
    mpfrInUnit(mpfr_sin, floating(1e22), 180.0, s);
    // 1e22 is exact in a double and far beyond 360, so any rounding of the conversion before
    // reduction would show up here.
    EXPECT_LE(errorLog2(sin_in_unit_quad(floating(1e22), 180.0), s), -205);
}

// turn_remainder_quad must give the remainder to the nearest whole turn exactly. An error of minus
// infinity from errorLog2 means r equals MPFR's remainder taken at 2200 bits.
TEST(AngleUnits, WholeTurnsOffExactly)
{
    std::mt19937_64 rng(360);
    for (double halfTurn : {180.0, 200.0}) {
        for (int i = 0; i < 200; ++i) {
            floating a = reference::randomIn(rng, 1e-3, 1e300);
            if (i & 1)
                a = negate_quad(a);
            const floating r = turn_remainder_quad(a, halfTurn);
            // MPFR's remainder to the nearest multiple, exact at 2200 bits.
            Mp exact(a), turn(2200);
            mpfr_set_d(turn.get(), 2.0 * halfTurn, MPFR_RNDN);
            mpfr_remainder(exact.get(), exact.get(), turn.get(), MPFR_RNDN);
            // The remainder to the nearest multiple never exceeds half a turn in size.
            EXPECT_TRUE(std::fabs(r.x0) <= halfTurn) << show(a);
            // At exactly plus or minus half a turn either sign is valid, so the exact comparison
            // is skipped there.
            if (std::fabs(r.x0) < halfTurn) {  // a half turn either way is the same angle
                EXPECT_EQ(errorLog2(r, exact), -INFINITY) << show(a) << " gives " << show(r);
            }
        }
    }
    // 1e22 is exact in a double and is divisible by 8 but leaves 1 modulo 9, and 280 is the
    // multiple of 40 that matches. So 1e22 leaves 280 modulo 360, and the nearest remainder is 280
    // - 360 = -80. Modulo 400 it is 2.5e19 whole turns, so the remainder is 0.
    EXPECT_TRUE(identical(turn_remainder_quad(floating(1e22), 180.0), floating(-80.0)));
    EXPECT_TRUE(identical(turn_remainder_quad(floating(1e22), 200.0), floating(0.0)));
    EXPECT_TRUE(isnan(turn_remainder_quad(floatingInf, 180.0)));
}

// With fastDouble set, the unit functions work in plain double. Their expected results use only x0
// times floatingPi.x0 divided by the half turn, rounding in that order, so the 1e-20 lower part of
// the 30-degree argument plays no part. turn_remainder returns its argument with all four parts
// unchanged. The flag is global, so it is cleared before the checks.
TEST(AngleUnits, FastPathConvertsAsBefore)
{
    fastDouble = true;
    const floating sn = sin_in_unit(floating(30.0, 1e-20, 0, 0), 180.0);
    const floating cs = cos_in_unit(floating(1e22), 200.0);
    const floating tn = tan_in_unit(floating(-60.0), 180.0);
    const floating whole = turn_remainder(floating(1e22, 1.0, 0, 0), 180.0);
    fastDouble = false;
    EXPECT_TRUE(identical(whole, floating(1e22, 1.0, 0, 0)));
    EXPECT_TRUE(identical(sn, floating(std::sin(30.0 * floatingPi.x0 / 180.0))));
    EXPECT_TRUE(identical(cs, floating(std::cos(1e22 * floatingPi.x0 / 200.0))));
    EXPECT_TRUE(identical(tn, floating(std::tan(-60.0 * floatingPi.x0 / 180.0))));
}

} // namespace
