#include "app/import_text.h"

#include <QStringView>
#include <QTextCodec>

#include <algorithm>
#include <deque>
#include <string>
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
        // A CR at the very end may be the first half of a CR LF that the
        // text's next part completes.
        ended_ = at_ < end_ && (*at_ == QLatin1Char('\n') || at_ + 1 < end_);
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

    // Whether the record last read ended with a line end of its own, rather
    // than with the end of the text, which may not be the end of the record.
    bool ended() const { return ended_; }
    // Where the reading has come to.
    const QChar *position() const { return at_; }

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
    bool ended_ = false;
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
// left out; they are checked ASCII, a byte each.
void appendWithoutCommas(QStringView text, int begin, int end, std::string *out)
{
    for (int i = begin; i < end; ++i)
        if (text[i] != QLatin1Char(','))
            out->push_back(static_cast<char>(text[i].unicode()));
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

Reading appendNumber(const FieldView &field, std::string *out)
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
        out->push_back('-');
    appendWithoutCommas(text, begin, at, out);
    return Reading::number;
}

bool appendCount(const FieldView &field, std::string *out)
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
    std::string number;
    if (appendNumber(viewOf(field), &number) != Reading::number)
        number.clear();
    return QString::fromLatin1(number.data(), int(number.size()));
}

QString fieldCount(const CsvField &field)
{
    std::string count;
    if (!appendCount(viewOf(field), &count))
        count.clear();
    return QString::fromLatin1(count.data(), int(count.size()));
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
    : paired_(paired), mostRepeated_(mostRepeated), places_(places), mostValues_(mostValues), built_("[")
{
}

void ImportReader::reserve(std::size_t characters)
{
    built_.reserve(built_.size() + characters + 8);
}

bool ImportReader::read(const QString &piece, const std::function<bool()> &stop)
{
    // Room for the longest result, a short line such as "1,2" becoming
    // "1 {2}, ", so that a large file read at once is built without moving
    // it again; pieces after the first grow it as appending does.
    if (records_ == 0 && !ended_)
        reserve(2 * static_cast<std::size_t>(piece.size()));
    return readRecords(piece, stop, nullptr);
}

bool ImportReader::readWhole(const QString &text, int *used, const std::function<bool()> &stop)
{
    return readRecords(text, stop, used);
}

bool ImportReader::readRecords(const QString &piece, const std::function<bool()> &stop, int *consumed)
{
    if (ended_)
        return false;
    ended_ = true;
    RecordReader reader(piece);
    const auto place = [&](const QString &what) {
        return placedProblem(places_, lines_ + reader.recordLine(), records_ + reader.recordNumber(), what);
    };
    // Stop is asked every 4096 records, and every 64 Ki characters of
    // fewer, longer ones.
    const QChar *asked = piece.constData();
    const auto stopped = [&] {
        if (!stop)
            return false;
        if ((records_ + reader.recordNumber()) % 4096 != 0 && reader.position() - asked < (1 << 16))
            return false;
        asked = reader.position();
        return stop();
    };
    QVector<FieldView> fields;
    for (;;) {
        const QChar *const recordBegin = reader.position();
        const int linesBefore = reader.line();
        const int recordsBefore = reader.recordNumber();
        if (!reader.next(&fields))
            break;
        if (consumed && !reader.ended()) {
            // The rest of the record comes with the text's next part.
            lines_ += linesBefore - 1;
            records_ += recordsBefore;
            *consumed = int(recordBegin - piece.constData());
            ended_ = false;
            return true;
        }
        int used = fields.size();
        while (used > 0 && trimmed(fields[used - 1].text).isEmpty())
            --used;
        if (stopped())
            return false;
        if (used == 0)
            continue;
        // What the record adds is at most twice its characters: "1,2"
        // becomes "1 {2}, ".
        if (!makeRoom(2 * static_cast<std::size_t>(reader.position() - recordBegin) + 8, stop))
            return false;
        values_ += paired_ ? 2 : 1;
        if (values_ > mostValues_) {
            problem_ = place(QStringLiteral("the file holds more than %1 values.").arg(QString::number(mostValues_)));
            return false;
        }
        if (!first_)
            built_ += ", ";
        first_ = false;
        if (paired_) {
            if (used != 2) {
                problem_ = place(QStringLiteral("a pair needs two numbers, not %1.").arg(used));
                return false;
            }
            built_ += '[';
            for (int f = 0; f < used; ++f) {
                if (f > 0)
                    built_ += ',';
                const Reading reading = appendNumber(fields[f], &built_);
                if (reading != Reading::number) {
                    problem_ = place(fieldProblem(fields[f], f, reading));
                    return false;
                }
            }
            built_ += ']';
            continue;
        }
        const Reading reading = appendNumber(fields[0], &built_);
        if (reading != Reading::number) {
            problem_ = place(fieldProblem(fields[0], 0, reading));
            return false;
        }
        if (used > 1 && !trimmed(fields[1].text).isEmpty()) {
            built_ += " {";
            const std::size_t digitsFrom = built_.size();
            if (!appendCount(fields[1], &built_)) {
                problem_ = place(QStringLiteral("the count '%1' is not a whole number.").arg(shown(fields[1].text)));
                return false;
            }
            const std::size_t digits = built_.size() - digitsFrom;
            std::size_t count = 0;
            bool over = digits > 18;
            for (std::size_t i = 0; !over && i < digits; ++i)
                count = count * 10 + static_cast<std::size_t>(built_[digitsFrom + i] - '0');
            over = over || count > mostRepeated_ - repeated_;
            if (over) {
                problem_ = place(
                    QStringLiteral("the counts add up to more than %1 values.").arg(QString::number(mostRepeated_)));
                return false;
            }
            repeated_ += count;
            built_ += '}';
        }
    }
    lines_ += reader.line() - 1;
    records_ += reader.recordNumber();
    if (consumed)
        *consumed = piece.size();
    ended_ = false;
    return true;
}

namespace {

// The text of from copied into *to, whose room is made first, a mebibyte
// at a time, asking stop between: the literal of a large file is a copy of
// a hundred megabytes and more. False when stop ended it.
bool copyInParts(const std::string &from, std::string *to, std::size_t room, const std::function<bool()> &stop)
{
    to->reserve(room);
    const std::size_t part = std::size_t(1) << 20;
    for (std::size_t at = 0; at < from.size(); at += part) {
        to->append(from, at, part);
        if (stop && from.size() > part && stop())
            return false;
    }
    return true;
}

}  // namespace

bool ImportReader::makeRoom(std::size_t more, const std::function<bool()> &stop)
{
    if (built_.capacity() - built_.size() >= more)
        return true;
    // Grown as appending grows it, but copied in parts.
    std::string grown;
    if (!copyInParts(built_, &grown, std::max(2 * built_.capacity(), built_.size() + more), stop))
        return false;
    built_.swap(grown);
    return true;
}

bool ImportReader::close(QString *problem)
{
    if (ended_ || first_) {
        *problem = ended_ ? problem_ : QStringLiteral("The file holds no numbers.");
        return false;
    }
    ended_ = true;
    built_ += ']';
    return true;
}

bool ImportReader::finish(std::string *literal, QString *problem, const std::function<bool()> &stop)
{
    if (!close(problem))
        return false;
    // The literal stays as the variable's definition: room made for more
    // than it holds is given back.
    if (built_.capacity() > built_.size() + built_.size() / 8 + 64) {
        std::string exact;
        if (!copyInParts(built_, &exact, built_.size(), stop))
            return false;
        built_.swap(exact);
    }
    *literal = std::move(built_);
    built_ = std::string();
    return true;
}

bool ImportReader::finish(QString *assignment, QString *problem)
{
    if (!close(problem))
        return false;
    // Made once, at its size: no copy of the whole beside it.
    QString whole;
    whole.reserve(4 + int(built_.size()));
    whole += paired_ ? QLatin1String("W = ") : QLatin1String("V = ");
    whole += QLatin1String(built_.data(), int(built_.size()));
    built_ = std::string();
    *assignment = std::move(whole);
    return true;
}

bool importUserText(const QByteArray &bytes, ImportReader *reader, const std::function<bool()> &stop)
{
    UserTextDecoder decoder(bytes);
    reader->reserve(2 * static_cast<std::size_t>(bytes.size()));
    QString pending;
    // The size of the unfinished record left over at the last reading: it
    // is read again only once the text after it has doubled, so that one
    // record of many parts is not read again from its start at each part.
    int leftOver = 0;
    while (!decoder.atEnd()) {
        pending += decoder.next();
        if (stop && stop())
            return false;
        if (decoder.atEnd())
            return reader->read(pending, stop);
        if (pending.size() < 2 * leftOver)
            continue;
        int used = 0;
        if (!reader->readWhole(pending, &used, stop))
            return false;
        pending.remove(0, used);
        leftOver = pending.size();
    }
    return reader->read(pending, stop);
}

UserTextDecoder::UserTextDecoder(const QByteArray &bytes)
    : bytes_(bytes), codec_(QTextCodec::codecForUtfText(bytes, QTextCodec::codecForLocale())),
      decoder_(codec_->makeDecoder())
{
}

UserTextDecoder::~UserTextDecoder() = default;

int UserTextDecoder::unit() const
{
    // UTF-16 and UTF-32 take two and four bytes a character, others at
    // least one.
    const int mib = codec_->mibEnum();
    return mib >= 1013 && mib <= 1015 ? 2 : mib >= 1017 && mib <= 1019 ? 4 : 1;
}

QString UserTextDecoder::next()
{
    const int part = 1 << 20;
    const int size = std::min(part, bytes_.size() - at_);
    QString text = decoder_->toUnicode(bytes_.constData() + at_, size);
    at_ += size;
    // A character cut short by the end of the file: one replacement
    // character for each of its bytes, as a decoding of the whole gives.
    if (at_ == bytes_.size() && decoder_->needsMoreData() && codec_->mibEnum() == 106) {
        int at = bytes_.size();
        while (at > 0 && (static_cast<unsigned char>(bytes_[at - 1]) & 0xC0) == 0x80)
            --at;
        text += QString(bytes_.size() - at + 1, QChar::ReplacementCharacter);
    }
    return text;
}

QString decodeUserText(const QByteArray &bytes, const std::function<bool()> &stop)
{
    UserTextDecoder decoder(bytes);
    // Room for the whole text at once.
    QString text;
    text.reserve(bytes.size() / decoder.unit() + 1);
    do {
        text += decoder.next();
        if (stop && stop())
            return QString();
    } while (!decoder.atEnd());
    return text;
}
