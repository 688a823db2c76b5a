// The calculator's options and modes as the main window keeps them, and their
// "/startup/" and "/option/" keys in the settings store.
//
// The store is the user's to edit: a precision, number base or angle unit out
// of range is brought into range on reading, since every later use (display
// precision, start condition, angle conversion) relies on it.
#pragma once

#include <QSize>
#include <QString>

#include "language/value_format.h"

class QSettings;

struct CalculatorOptions {
    QString utilityProgram;  // picture program of Send To
    int precision = 30;      // display precision in digits, 1 to 60
    int basen = 1;           // 0 hexadecimal, 1 decimal, 2 octal, 3 binary
    int trigo = 0;           // 0 degrees, 1 radians, 2 grads
    int fullWidth = 0;       // window size of the full keypad layout
    int fullHeight = 0;
    bool trim = true;
    bool magnitude = true;
    bool exponent = false;
    bool imperial = true;
    bool mixed = true;
    bool sexagesimal = false;
    bool restore = false;    // read and write the option and graph groups
    bool reload = false;     // reopen the last document at start-up
    bool status = true;
    bool scientific = true;
    bool brackets = true;
    bool rpn = false;

    // The options that decide how a value is written.
    DisplayOptions displayOptions() const;
};

constexpr int minimumPrecision = 1;
constexpr int maximumPrecision = 60;

int clampPrecision(int digits);
int clampBase(int base);
int clampAngle(int angle);

// The document name a reload starts with when none was ever written.
extern const char *const untitledDocument;  // "default.wdq"

// Reads "/startup/restore", "/startup/reload" and "/startup/utility"; with
// restore on, the "/option/" keys (missing width and height read as
// minimumSize); with reload on, "/startup/filename" into documentName.
void readOptions(const QSettings &store, CalculatorOptions &options, QString &documentName,
                 QSize minimumSize);
// The same; without a store (null) every key reads as missing.
void readOptions(const QSettings *store, CalculatorOptions &options, QString &documentName,
                 QSize minimumSize);

// Writes what readOptions reads; the option group only with restore on (the
// width and height from windowSize), the document name only with reload on
// (an empty name becomes "default.wdq" first).
void writeOptions(QSettings &store, const CalculatorOptions &options, QString &documentName,
                  QSize windowSize);
