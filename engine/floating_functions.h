// The quad-double elementary functions of `floating`. They always compute in
// quad-double; the public operations of engine/floating.h choose between
// them and the double library according to the fast-path switch.
//
// Undefined results are NaN (floatingNaN), never an exception or a message.
#pragma once

#include <cstdint>

#include "engine/floating.h"

// sin and cos of (i + 1) * pi/1024 for i = 0..255, i.e. pi/1024 to pi/4.
extern const floating sinTable[256];
extern const floating cosTable[256];

// The bits of 2/pi after the point, most significant first, for the exact
// reduction of large arguments.
constexpr int twoOverPiWords = 21;
extern const std::uint64_t twoOverPiBits[twoOverPiWords];

// For finite a: a = (4n + quadrant) * pi/2 + t exactly up to the rounding of
// t, with quadrant in 0..3 and |t| <= pi/4. Exact for every finite argument,
// however large (engine/floating_reduction.cpp).
void reduce_quarter_turns(const floating& a, int& quadrant, floating& t);

floating sqrt_quad(const floating& a);
// a to the power n; npwr(a, 0) is 1 for every a.
floating npwr(const floating& a, int n);
floating exp_quad(const floating& a);
floating log_quad(const floating& a);
floating log10_quad(const floating& a);
// sin t and cos t for |t| <= pi/2048.
void sin_cos_series(const floating& t, floating& sn, floating& cs);
floating sin_quad(const floating& a);
floating cos_quad(const floating& a);
void sincos_quad(const floating& a, floating& sn, floating& cs);
floating tan_quad(const floating& a);
// a modulo a whole turn of 2 halfTurn (360 degrees, 400 grads), exactly, in
// [-halfTurn, halfTurn]: each part of a modulo the turn is exact (fmod is),
// and so is their sum, which has no more bits than the parts.
floating turn_remainder_quad(const floating& a, double halfTurn);
// The same of an angle in degrees (halfTurn 180) or grads (halfTurn 200),
// reduced exactly by quarter turns in its own unit before the rest goes to
// radians: whole multiples of a right angle give exact results.
floating sin_in_unit_quad(const floating& a, double halfTurn);
floating cos_in_unit_quad(const floating& a, double halfTurn);
floating tan_in_unit_quad(const floating& a, double halfTurn);
// The inverse functions with the angle in degrees or grads: where the angle
// is k·15 degrees (the argument is a sine or tangent of closed form such as
// 1/2, √2/2 or √3 to within its last bits) that angle exactly, else the
// angle in radians times the half turn, divided by pi.
floating asin_in_unit_quad(const floating& a, double halfTurn);
floating acos_in_unit_quad(const floating& a, double halfTurn);
floating atan_in_unit_quad(const floating& a, double halfTurn);
floating atan2_in_unit_quad(const floating& y, const floating& x, double halfTurn);
// The angle of the point (x, y), in (-pi, pi].
floating atan2_quad(const floating& y, const floating& x);
floating atan_quad(const floating& a);
floating asin_quad(const floating& a);
floating acos_quad(const floating& a);
floating sinh_quad(const floating& a);
floating cosh_quad(const floating& a);
floating tanh_quad(const floating& a);
floating asinh_quad(const floating& a);
floating acosh_quad(const floating& a);
floating atanh_quad(const floating& a);
floating pow_quad(const floating& a, const floating& b);
