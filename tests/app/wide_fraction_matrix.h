// The exact inverse that fills memory in the window's memory tests.
#pragma once

#include <QLatin1Char>
#include <QString>
#include <random>

// A 40 x 40 matrix of fractions whose parts have 20 digits, as typed.
inline QString wideFractionMatrix()
{
    std::mt19937_64 rng(40);
    std::uniform_int_distribution<int> digit(0, 9);
    const auto number = [&] {
        QString text = QString::number(1 + digit(rng) % 9);
        for (int k = 1; k < 20; ++k)
            text += QString::number(digit(rng));
        return text;
    };
    QString text = QStringLiteral("M = [");
    for (int i = 0; i < 40; ++i) {
        text += i == 0 ? QStringLiteral("[") : QStringLiteral(", [");
        for (int j = 0; j < 40; ++j) {
            if (j > 0)
                text += QStringLiteral(", ");
            if (digit(rng) < 5)
                text += QLatin1Char('-');
            text += number() + QLatin1Char(':') + number();
        }
        text += QLatin1Char(']');
    }
    return text + QLatin1Char(']');
}
