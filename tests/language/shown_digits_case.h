// A typed calculation and the text the calculator must show for it, at an
// angle mode and a number of digits: the case tables of the digit tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/evaluator.h"
#include "language/calculation.h"

struct DigitsCase {
    const char *name;
    const char *text;
    const char *shown;
    int angle;  // 0 degrees, 1 radians, 2 grads
    int precision;
};

// The lines shown for the case's calculation, joined by " | ".
inline std::string shownFor(const DigitsCase &c)
{
    DisplayOptions options;
    options.precision = c.precision;
    const Shown shown = calculate(QString::fromUtf8(c.text), {Notation::infix, 1, c.angle}, options);
    return shown.lines.join(" | ").toStdString();
}

// A test of a case table, with the variables fresh for each case.
class DigitsTest : public ::testing::TestWithParam<DigitsCase> {
protected:
    void SetUp() override { resetVariables(); }
    void TearDown() override { resetVariables(); }
};

inline std::string digitsCaseName(const ::testing::TestParamInfo<DigitsCase> &info)
{
    return info.param.name;
}
