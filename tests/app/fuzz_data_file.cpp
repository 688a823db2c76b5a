// libFuzzer target over the data file reader of the import: each input is
// decoded as a user's text file and as the converter's UTF-8, and read for
// V and for W, its problems placed by lines and by rows. It must become an assignment made of checked numbers and the
// literal's own brackets, braces and separators, or be refused with a
// one-line problem and no assignment. Seeded with real and hostile data
// files.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "app/import_text.h"

namespace {

// What may follow "V = [" or "W = [" in a built assignment: no letter but
// an exponent's, no operator but the sign of a number or its exponent,
// nothing that ends a statement, and brackets that close the literal.
bool builtOfNumbers(const QString &assignment)
{
    static const QString allowed = QStringLiteral("0123456789.eE+- ,{}[]");
    int depth = 0;
    for (int i = 5; i < assignment.size(); ++i) {
        const QChar c = assignment[i];
        if (!allowed.contains(c))
            return false;
        depth += c == QLatin1Char('[') ? 1 : c == QLatin1Char(']') ? -1 : 0;
        if (depth < 0)
            return i == assignment.size() - 1;
    }
    return false;
}

void read(const QString &text, bool paired, ImportPlaces places)
{
    QString assignment;
    QString problem;
    if (importAssignment(text, paired, &assignment, &problem, 1000000, places)) {
        if (!assignment.startsWith(QLatin1String(paired ? "W = [" : "V = [")) || !builtOfNumbers(assignment) ||
            !problem.isEmpty())
            std::abort();
    } else if (problem.isEmpty() || problem.contains(QLatin1Char('\n')) || problem.size() > 200 ||
               !assignment.isEmpty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const QString decoded = decodeUserText(bytes);
    const QString utf8 = QString::fromUtf8(bytes.constData(), bytes.size());
    for (const bool paired : {false, true}) {
        read(decoded, paired, ImportPlaces::fileLines);
        read(utf8, paired, ImportPlaces::sheetRows);
    }
    return 0;
}
