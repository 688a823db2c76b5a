// The option members and their keys in the settings store.
#include "app/options.h"

#include <QSettings>
#include <algorithm>

// The name a reload falls back to when "/startup/filename" is missing, and the name written in
// place of an empty one.
const char *const untitledDocument = "default.wdq";

// Copies only the seven fields that shape a written value; basen, trigo and the layout flags stay
// out, and result_text takes the base as a separate argument.
DisplayOptions CalculatorOptions::displayOptions() const
{
    DisplayOptions display;
    display.precision = precision;
    display.trim = trim;
    display.exponent = exponent;
    display.magnitude = magnitude;
    display.imperial = imperial;
    display.mixed = mixed;
    display.sexagesimal = sexagesimal;
    return display;
}

int clampPrecision(int digits)
{
    // A stored 0 reads as 1 and a stored 99 as 60.
    return std::clamp(digits, minimumPrecision, maximumPrecision);
}

int clampBase(int base)
{
    // Four bases, 0 to 3, so a stored 7 becomes 3 and a stored -1 becomes 0.
    return std::clamp(base, 0, 3);
}

int clampAngle(int angle)
{
    return std::clamp(angle, 0, 2);
}

namespace {

// Without a store every key is missing.
QVariant readValue(const QSettings *store, const char *key, const QVariant &missing)
{
    // With a null store every key falls back to missing, which is what lets the pointer overload
    // run without a settings file.
    return store ? store->value(QLatin1String(key), missing) : missing;
}

bool readBool(const QSettings *store, const char *key, bool missing)
{
    return readValue(store, key, missing).toBool();
}

// A value that is no number reads as the missing one.
int readInt(const QSettings *store, const char *key, int missing)
{
    bool ok = false;
    // A stored "abc" fails toInt, which would give 0; checking ok makes it read as the default
    // instead.
    const int value = readValue(store, key, missing).toInt(&ok);
    return ok ? value : missing;
}

QString readText(const QSettings *store, const char *key, const QString &missing)
{
    return readValue(store, key, missing).toString();
}

}  // namespace

void readOptions(const QSettings *store, CalculatorOptions &o, QString &documentName,
                 QSize minimumSize)
{
    // The three startup keys are read whatever restore says; a missing utility reads as
    // "xdg-open".
    o.restore = readBool(store, "/startup/restore", false);
    o.reload = readBool(store, "/startup/reload", false);
    o.utilityProgram = readText(store, "/startup/utility", QStringLiteral("xdg-open"));
    // With restore off, the option members keep the values o held on entry.
    if (o.restore) {
        o.precision = clampPrecision(readInt(store, "/option/precision", 30));
        o.trim = readBool(store, "/option/trim", true);
        o.exponent = readBool(store, "/option/exponent", false);
        o.magnitude = readBool(store, "/option/magnitude", true);
        o.imperial = readBool(store, "/option/imperial", true);
        o.basen = clampBase(readInt(store, "/option/basen", 1));
        o.trigo = clampAngle(readInt(store, "/option/trigo", 0));
        // Width and height are not clamped; missing ones take minimumSize.
        o.fullWidth = readInt(store, "/option/width", minimumSize.width());
        o.fullHeight = readInt(store, "/option/height", minimumSize.height());
        o.mixed = readBool(store, "/option/mixed", false);
        o.sexagesimal = readBool(store, "/option/sexagesimal", false);
        o.rpn = readBool(store, "/option/rpn", false);
        o.status = readBool(store, "/option/status", true);
        o.scientific = readBool(store, "/option/scientific", true);
        o.brackets = readBool(store, "/option/brackets", true);
    }
    // With reload off, documentName is left as the caller passed it.
    if (o.reload)
        documentName = readText(store, "/startup/filename", QLatin1String(untitledDocument));
}

void readOptions(const QSettings &store, CalculatorOptions &options, QString &documentName,
                 QSize minimumSize)
{
    // The reference overload forwards the address, so this path never sees a null store.
    readOptions(&store, options, documentName, minimumSize);
}

void writeOptions(QSettings &store, const CalculatorOptions &o, QString &documentName,
                  QSize windowSize)
{
    // The two switches and the utility are always written, so the next read knows whether to look
    // for the rest.
    store.setValue(QStringLiteral("/startup/restore"), o.restore);
    store.setValue(QStringLiteral("/startup/reload"), o.reload);
    store.setValue(QStringLiteral("/startup/utility"), o.utilityProgram);
    if (o.restore) {
        store.setValue(QStringLiteral("/option/precision"), o.precision);
        store.setValue(QStringLiteral("/option/trim"), o.trim);
        store.setValue(QStringLiteral("/option/exponent"), o.exponent);
        store.setValue(QStringLiteral("/option/magnitude"), o.magnitude);
        store.setValue(QStringLiteral("/option/imperial"), o.imperial);
        store.setValue(QStringLiteral("/option/basen"), o.basen);
        store.setValue(QStringLiteral("/option/trigo"), o.trigo);
        // Stored from windowSize, not from fullWidth and fullHeight, though reading puts them back
        // into those members.
        store.setValue(QStringLiteral("/option/width"), windowSize.width());
        store.setValue(QStringLiteral("/option/height"), windowSize.height());
        store.setValue(QStringLiteral("/option/mixed"), o.mixed);
        store.setValue(QStringLiteral("/option/sexagesimal"), o.sexagesimal);
        store.setValue(QStringLiteral("/option/rpn"), o.rpn);
        store.setValue(QStringLiteral("/option/status"), o.status);
        store.setValue(QStringLiteral("/option/scientific"), o.scientific);
        store.setValue(QStringLiteral("/option/brackets"), o.brackets);
    }
    if (o.reload) {
        // documentName is a reference, so the caller's own string becomes "default.wdq" too.
        if (documentName.isEmpty())
            documentName = QLatin1String(untitledDocument);
        store.setValue(QStringLiteral("/startup/filename"), documentName);
    }
}
