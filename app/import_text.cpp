#include "app/import_text.h"

#include <QStringView>
#include <QTextCodec>

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>

namespace {

// A field while its record is read: unquoted text is a view of the file's
// text, so that a file of a million values is not copied field by field.
struct FieldView {
    QStringView text;
    bool quoted = false;
    int line = 1;
};

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QStringView trimmed(QStringView text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Reads the records of a text one after the other.
class RecordReader {
public:
    explicit RecordReader(const QString &text) : at_(text.constData()), end_(at_ + text.size()) {}

    // The fields of the next record, valid until the next call; false after
    // the last record.
    bool next(QVector<FieldView> *fields)
    {
        fields->clear();
        copies_.clear();
        if (at_ == end_)
            return false;
        recordLine_ = line_;
        ++recordNumber_;
        for (;;) {
            fields->append(field());
            if (at_ < end_ && *at_ == QLatin1Char(',')) {
                ++at_;
                continue;
            }
            break;
        }
        if (at_ < end_ && *at_ == QLatin1Char('\r')) {
            ++at_;
            if (at_ < end_ && *at_ == QLatin1Char('\n'))
                ++at_;
            ++line_;
        } else if (at_ < end_ && *at_ == QLatin1Char('\n')) {
            ++at_;
            ++line_;
        }
        return true;
    }

    // The file's line on which the record last read begins, and its place
    // among the records (1 for the first).
    int recordLine() const { return recordLine_; }
    int recordNumber() const { return recordNumber_; }
    // The line the reading has come to.
    int line() const { return line_; }

private:
    FieldView field()
    {
        FieldView field;
        field.line = line_;
        const QChar *start = at_;
        if (at_ < end_ && *at_ == QLatin1Char('"')) {
            field.quoted = true;
            QString copy;
            const QChar *run = ++at_;
            while (at_ < end_) {
                if (*at_ == QLatin1Char('"')) {
                    copy.append(run, int(at_ - run));
                    const bool doubled = at_ + 1 < end_ && at_[1] == QLatin1Char('"');
                    at_ += doubled ? 2 : 1;
                    run = at_;
                    if (!doubled)
                        break;
                    copy += QLatin1Char('"');
                    continue;
                }
                // A line break inside quotes still counts as a line of the file.
                if (*at_ == QLatin1Char('\n') ||
                    (*at_ == QLatin1Char('\r') && !(at_ + 1 < end_ && at_[1] == QLatin1Char('\n'))))
                    ++line_;
                ++at_;
            }
            copy.append(run, int(at_ - run));
            // What follows the closing quote belongs to the field as well.
            start = at_;
            while (at_ < end_ && *at_ != QLatin1Char(',') && !isLineEnd(*at_))
                ++at_;
            copy.append(start, int(at_ - start));
            copies_.push_back(copy);
            field.text = copies_.back();
            return field;
        }
        while (at_ < end_ && *at_ != QLatin1Char(',') && !isLineEnd(*at_))
            ++at_;
        field.text = QStringView(start, at_ - start);
        return field;
    }

    const QChar *at_;
    const QChar *end_;
    int line_ = 1;
    int recordLine_ = 1;
    int recordNumber_ = 0;
    std::deque<QString> copies_;  // a deque keeps the views of earlier copies valid
};

// Reads the whole digits of a number from text[*at]: a run of digits or,
// when grouped, one to three digits followed by groups of three, each after
// a comma. Returns the count of digits, or -1 for a broken grouping.
int wholeDigits(QStringView text, int *at, bool grouped)
{
    const int begin = *at;
    while (*at < text.size() && isDigit(text[*at]))
        ++*at;
    const int first = *at - begin;
    if (!grouped || *at == text.size() || text[*at] != QLatin1Char(','))
        return first;
    if (first < 1 || first > 3)
        return -1;
    int count = first;
    while (*at < text.size() && text[*at] == QLatin1Char(',')) {
        for (int k = 1; k <= 3; ++k)
            if (*at + k >= text.size() || !isDigit(text[*at + k]))
                return -1;
        *at += 4;
        count += 3;
    }
    if (*at < text.size() && isDigit(text[*at]))
        return -1;
    return count;
}

// Appends the characters of text from begin to end to *out, group commas
// left out.
void appendWithoutCommas(QStringView text, int begin, int end, QString *out)
{
    int run = begin;
    for (int i = begin; i < end; ++i) {
        if (text[i] == QLatin1Char(',')) {
            out->append(text.data() + run, i - run);
            run = i + 1;
        }
    }
    out->append(text.data() + run, end - run);
}

// The bound of the magnitudes the calculator reads as numbers: its leading
// significant digits and the decimal exponent of the first of them (0.1797…
// times ten to this power). The largest double, 1.7976931348623157e308,
// lies below it, and so does every text the reading holds as a finite
// number; from a little above the bound on, it reads "not a number".
const char boundDigits[] = "17976931348623158";
const long long boundExponent = 309;

// Whether the number whose mantissa is text[begin, end) (digits, group
// commas and a point) and whose exponent is exponent reaches the bound.
bool beyondRange(QStringView text, int begin, int end, long long exponent)
{
    long long whole = 0;
    long long leadingZeros = 0;
    bool point = false;
    int first = -1;
    for (int i = begin; i < end && first < 0; ++i) {
        if (text[i] == QLatin1Char('.')) {
            point = true;
        } else if (isDigit(text[i])) {
            if (!point)
                ++whole;
            if (text[i] == QLatin1Char('0'))
                ++leadingZeros;
            else
                first = i;
        }
    }
    if (first < 0)
        return false;  // zero
    for (int i = first; i < end && !point; ++i) {
        if (text[i] == QLatin1Char('.'))
            point = true;
        else if (isDigit(text[i]) && i > first)
            ++whole;
    }
    const long long magnitude = whole - leadingZeros + exponent;
    if (magnitude != boundExponent)
        return magnitude > boundExponent;
    const char *bound = boundDigits;
    for (int i = first; i < end && *bound != '\0'; ++i) {
        if (!isDigit(text[i]))
            continue;
        const char digit = char(text[i].unicode());
        if (digit != *bound)
            return digit > *bound;
        ++bound;
    }
    return *bound == '\0';
}

enum class Reading { number, notANumber, tooLarge };

Reading appendNumber(const FieldView &field, QString *out)
{
    const QStringView text = trimmed(field.text);
    int at = 0;
    const bool negative = at < text.size() && text[at] == QLatin1Char('-');
    if (at < text.size() && (text[at] == QLatin1Char('-') || text[at] == QLatin1Char('+')))
        ++at;
    const int begin = at;
    const int whole = wholeDigits(text, &at, field.quoted);
    if (whole < 0)
        return Reading::notANumber;
    int fraction = 0;
    if (at < text.size() && text[at] == QLatin1Char('.')) {
        ++at;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
            ++fraction;
        }
    }
    if (whole + fraction == 0)
        return Reading::notANumber;
    const int mantissaEnd = at;
    long long exponent = 0;
    if (at < text.size() && (text[at] == QLatin1Char('e') || text[at] == QLatin1Char('E'))) {
        ++at;
        const bool negativeExponent = at < text.size() && text[at] == QLatin1Char('-');
        if (at < text.size() && (text[at] == QLatin1Char('-') || text[at] == QLatin1Char('+')))
            ++at;
        const int exponentBegin = at;
        while (at < text.size() && isDigit(text[at])) {
            // Held well beyond any magnitude that matters, never overflowing.
            exponent = std::min(exponent * 10 + (text[at].unicode() - '0'), 1000000000000LL);
            ++at;
        }
        if (at == exponentBegin)
            return Reading::notANumber;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (at != text.size())
        return Reading::notANumber;
    if (beyondRange(text, begin, mantissaEnd, exponent))
        return Reading::tooLarge;
    if (negative)
        *out += QLatin1Char('-');
    appendWithoutCommas(text, begin, at, out);
    return Reading::number;
}

bool appendCount(const FieldView &field, QString *out)
{
    const QStringView text = trimmed(field.text);
    int at = 0;
    if (at < text.size() && text[at] == QLatin1Char('+'))
        ++at;
    const int begin = at;
    const int whole = wholeDigits(text, &at, field.quoted);
    if (whole <= 0)
        return false;
    const int end = at;
    if (at < text.size() && text[at] == QLatin1Char('.')) {
        ++at;
        while (at < text.size() && text[at] == QLatin1Char('0'))
            ++at;
    }
    if (at != text.size())
        return false;
    // Leading zeros go, so that a count is the plain digit run of its value.
    int first = begin;
    while (first < end - 1 && (text[first] == QLatin1Char('0') || text[first] == QLatin1Char(',')))
        ++first;
    appendWithoutCommas(text, first, end, out);
    return true;
}

// The form of one character in a message: a line break, a tab or a NUL as
// \n, \r, \t or \0, any other control character and the Unicode line and
// paragraph separators as \u and four hexadecimal digits, and a backslash
// doubled so that these stay distinct from what the field holds; any other
// character as it is.
QString visible(QChar c)
{
    switch (c.unicode()) {
    case '\\': return QStringLiteral("\\\\");
    case '\n': return QStringLiteral("\\n");
    case '\r': return QStringLiteral("\\r");
    case '\t': return QStringLiteral("\\t");
    case 0: return QStringLiteral("\\0");
    default: break;
    }
    const QChar::Category category = c.category();
    if (category == QChar::Other_Control || category == QChar::Separator_Line ||
        category == QChar::Separator_Paragraph)
        return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return QString(c);
}

// A field's text in a message: on one line, with its control characters
// visible, and cut with "…" after at most 40 characters of that form so
// that it fits in a box.
QString shown(QStringView text)
{
    const int most = 40;
    const QStringView part = trimmed(text);
    QString result;
    for (int i = 0; i < part.size(); ++i) {
        QString next = visible(part[i]);
        if (part[i].isHighSurrogate() && i + 1 < part.size() && part[i + 1].isLowSurrogate())
            next += part[++i];
        if (result.size() + next.size() > most) {
            result += QChar(0x2026);
            break;
        }
        result += next;
    }
    return result;
}

// A problem with where it lies: the file's line on which the record begins,
// or the worksheet's row that the record is.
QString placedProblem(ImportPlaces places, int line, int record, const QString &what)
{
    if (places == ImportPlaces::sheetRows)
        return QStringLiteral("Row %1: %2").arg(QString::number(record), what);
    return QStringLiteral("Line %1: %2").arg(QString::number(line), what);
}

QString fieldProblem(const FieldView &field, int index, Reading reading)
{
    if (reading == Reading::tooLarge)
        return QStringLiteral("'%1' is too large.").arg(shown(field.text));
    if (trimmed(field.text).isEmpty())
        return QStringLiteral("field %1 is empty.").arg(index + 1);
    return QStringLiteral("'%1' is not a number.").arg(shown(field.text));
}

FieldView viewOf(const CsvField &field)
{
    FieldView view;
    view.text = field.text;
    view.quoted = field.quoted;
    view.line = field.line;
    return view;
}

}  // namespace

QVector<CsvRecord> csvRecords(const QString &text)
{
    QVector<CsvRecord> records;
    RecordReader reader(text);
    QVector<FieldView> fields;
    while (reader.next(&fields)) {
        CsvRecord record;
        for (const FieldView &view : fields)
            record.append({view.text.toString(), view.quoted, view.line});
        records.append(record);
    }
    return records;
}

QString fieldNumber(const CsvField &field)
{
    QString number;
    if (appendNumber(viewOf(field), &number) != Reading::number)
        number.clear();
    return number;
}

QString fieldCount(const CsvField &field)
{
    QString count;
    if (!appendCount(viewOf(field), &count))
        count.clear();
    return count;
}

bool importAssignment(const QString &text, bool paired, QString *assignment, QString *problem,
                      std::size_t mostRepeated, ImportPlaces places, std::size_t mostValues,
                      const std::function<bool()> &stop)
{
    problem->clear();
    ImportReader reader(paired, mostRepeated, places, mostValues);
    if (!reader.read(text, stop)) {
        *problem = reader.problem();
        return false;
    }
    return reader.finish(assignment, problem);
}

ImportReader::ImportReader(bool paired, std::size_t mostRepeated, ImportPlaces places, std::size_t mostValues)
    : paired_(paired), mostRepeated_(mostRepeated), places_(places), mostValues_(mostValues),
      built_(paired ? QStringLiteral("W = [") : QStringLiteral("V = ["))
{
}

bool ImportReader::read(const QString &piece, const std::function<bool()> &stop)
{
    if (ended_)
        return false;
    ended_ = true;
    // Room for the longest result, a short line such as "1,2" becoming
    // "1 {2}, ", so that a large file read at once is built without moving
    // it again; pieces after the first grow it as appending does.
    if (records_ == 0)
        built_.reserve(built_.size() + 2 * piece.size() + 8);
    RecordReader reader(piece);
    const auto place = [&](const QString &what) {
        return placedProblem(places_, lines_ + reader.recordLine(), records_ + reader.recordNumber(), what);
    };
    QVector<FieldView> fields;
    while (reader.next(&fields)) {
        int used = fields.size();
        while (used > 0 && trimmed(fields[used - 1].text).isEmpty())
            --used;
        if (stop && (records_ + reader.recordNumber()) % 4096 == 0 && stop())
            return false;
        if (used == 0)
            continue;
        values_ += paired_ ? 2 : 1;
        if (values_ > mostValues_) {
            problem_ = place(QStringLiteral("the file holds more than %1 values.").arg(QString::number(mostValues_)));
            return false;
        }
        if (!first_)
            built_ += QStringLiteral(", ");
        first_ = false;
        if (paired_) {
            if (used != 2) {
                problem_ = place(QStringLiteral("a pair needs two numbers, not %1.").arg(used));
                return false;
            }
            built_ += QLatin1Char('[');
            for (int f = 0; f < used; ++f) {
                if (f > 0)
                    built_ += QLatin1Char(',');
                const Reading reading = appendNumber(fields[f], &built_);
                if (reading != Reading::number) {
                    problem_ = place(fieldProblem(fields[f], f, reading));
                    return false;
                }
            }
            built_ += QLatin1Char(']');
            continue;
        }
        const Reading reading = appendNumber(fields[0], &built_);
        if (reading != Reading::number) {
            problem_ = place(fieldProblem(fields[0], 0, reading));
            return false;
        }
        if (used > 1 && !trimmed(fields[1].text).isEmpty()) {
            built_ += QStringLiteral(" {");
            const int digitsFrom = built_.size();
            if (!appendCount(fields[1], &built_)) {
                problem_ = place(QStringLiteral("the count '%1' is not a whole number.").arg(shown(fields[1].text)));
                return false;
            }
            const QStringView digits = QStringView(built_).mid(digitsFrom);
            std::size_t count = 0;
            bool over = digits.size() > 18;
            for (int i = 0; !over && i < digits.size(); ++i)
                count = count * 10 + static_cast<std::size_t>(digits[i].unicode() - '0');
            over = over || count > mostRepeated_ - repeated_;
            if (over) {
                problem_ = place(
                    QStringLiteral("the counts add up to more than %1 values.").arg(QString::number(mostRepeated_)));
                return false;
            }
            repeated_ += count;
            built_ += QLatin1Char('}');
        }
    }
    lines_ += reader.line() - 1;
    records_ += reader.recordNumber();
    ended_ = false;
    return true;
}

bool ImportReader::finish(QString *assignment, QString *problem)
{
    if (ended_ || first_) {
        *problem = ended_ ? problem_ : QStringLiteral("The file holds no numbers.");
        return false;
    }
    ended_ = true;
    built_ += QLatin1Char(']');
    *assignment = std::move(built_);
    built_ = QString();
    return true;
}

QString decodeUserText(const QByteArray &bytes, const std::function<bool()> &stop)
{
    QTextCodec *codec = QTextCodec::codecForUtfText(bytes, QTextCodec::codecForLocale());
    // Room for the whole text at once: UTF-16 and UTF-32 take two and four
    // bytes a character, others at least one.
    const int mib = codec->mibEnum();
    const int unit = mib >= 1013 && mib <= 1015 ? 2 : mib >= 1017 && mib <= 1019 ? 4 : 1;
    QString text;
    text.reserve(bytes.size() / unit + 1);
    const std::unique_ptr<QTextDecoder> decoder(codec->makeDecoder());
    const int part = 1 << 20;
    for (int at = 0; at < bytes.size(); at += part) {
        text += decoder->toUnicode(bytes.constData() + at, std::min(part, bytes.size() - at));
        if (stop && stop())
            return QString();
    }
    // A character cut short by the end of the file: one replacement
    // character for each of its bytes, as a decoding of the whole gives.
    if (decoder->needsMoreData() && mib == 106) {
        int at = bytes.size();
        while (at > 0 && (static_cast<unsigned char>(bytes[at - 1]) & 0xC0) == 0x80)
            --at;
        text += QString(bytes.size() - at + 1, QChar::ReplacementCharacter);
    }
    return text;
}
