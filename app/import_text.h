// The text of a data import: the records of a text or CSV file become one
// assignment of a vector literal to V (a value and its frequency per record)
// or W (one pair per record), which the window then evaluates.
//
// Records and fields follow RFC 4180 as the workbook converter writes it: a
// field that begins with a double quote runs to the closing quote, holds
// commas, doubled quotes and line breaks, and so one record may span several
// lines. Outside quotes a line ends at LF, CR or CR LF.
//
// Every field that is used must be a plain decimal number, so that a data
// file can set V or W and nothing else: the assignment is built only from
// numbers checked here, never from the file's text as it stands.
//
// Needs Qt Core only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <QByteArray>
#include <QString>
#include <QVector>

class QTextCodec;
class QTextDecoder;

// The most numbers a data file may hold: ten million, V's values or W's
// pairs counted two each.
constexpr std::size_t mostImportedValues = 10000000;

struct CsvField {
    QString text;         // without the quotes, doubled quotes made single
    bool quoted = false;
    int line = 1;         // the file's line where the field begins
};

using CsvRecord = QVector<CsvField>;

// The records of a whole text. A line end after the last record starts no
// further record; an empty text has none.
QVector<CsvRecord> csvRecords(const QString &text);

// The number a field holds, as the calculator's language reads it with
// every digit the file gives: an optional sign, digits with an optional
// decimal point, and an optional exponent ("-1.5e3", ".5", "2."); blanks
// around it are allowed, a "+" sign is dropped. A quoted field may also
// group its whole digits by threes with commas ("1,234.50"), which are
// dropped. An empty text when the field is anything else, or a number
// beyond the largest the calculator holds (about 1.8e308).
QString fieldNumber(const CsvField &field);

// The frequency a field holds: a whole number of at least 0, digits with an
// optional "+" sign and an optional point followed only by zeros, grouped
// by commas when quoted; written as its digits without leading zeros. An
// empty text when the field is anything else.
QString fieldCount(const CsvField &field);

// Where a problem lies: the file's line on which its record begins ("Line
// 3: ..."), or, for the text a workbook's sheet became, the sheet's row,
// one record each ("Row 3: ...").
enum class ImportPlaces { fileLines, sheetRows };

// "V = [" ... "]" (paired false) or "W = [" ... "]" (paired true) from the
// records of text. V: the number of each record's first field, followed by
// " {" + count + "}" when a second field is given (further fields are not
// read); W: "[" + the two numbers joined by "," + "]". Records are joined by
// ", ". Blank lines, lines of empty fields and empty fields at the end of a
// record are skipped. False, with no assignment and a one-line *problem that
// names its place ("Line 3: 'abc' is not a number.", the field's control
// characters written as \n, \0 and the like), when a field read is
// empty, no number or too large, a W record holds other than two numbers,
// or the text holds no record at all, or V's counts add up to more than
// mostRepeated (the most elements one literal may make by repetition).
//
// Nor may the file hold more than mostValues numbers, as many as one
// calculation may hold: the reading stops at the first beyond them and names
// the limit. stop, when given, is asked every few thousand records; true
// ends the reading with false and no problem.
bool importAssignment(const QString &text, bool paired, QString *assignment, QString *problem,
                      std::size_t mostRepeated = 1000000, ImportPlaces places = ImportPlaces::fileLines,
                      std::size_t mostValues = mostImportedValues, const std::function<bool()> &stop = nullptr);

// The same reading for a text that comes in pieces, each of whole records,
// as the rows of a workbook's sheet come from the converter: every record
// is checked as its piece comes, so that the first one the import refuses
// ends the work there, and the places named count on across the pieces.
class ImportReader {
public:
    ImportReader(bool paired, std::size_t mostRepeated = 1000000, ImportPlaces places = ImportPlaces::fileLines,
                 std::size_t mostValues = mostImportedValues);

    // Reads the records of the next piece. False at the first record that
    // cannot be imported, with its problem, or when stop ended the reading
    // (no problem); the reader takes no more pieces then. Stop is asked
    // every 4096 records, and every 64 Ki characters of longer ones.
    bool read(const QString &piece, const std::function<bool()> &stop = nullptr);
    // The same for a part of a text that may end inside a record: only
    // the records ended by a line end of their own are read (a CR at the
    // very end waits for what follows it), and *used is the count of their
    // characters, from which the text's next part is to go on.
    bool readWhole(const QString &text, int *used, const std::function<bool()> &stop = nullptr);
    // Room for the literal of records of this many characters, made before
    // the reading when their size is known.
    void reserve(std::size_t characters);
    // The assignment of all the records read; false when they hold no
    // number, with that problem.
    bool finish(QString *assignment, QString *problem);
    // The same assignment's literal alone, "[" to "]", a byte a character,
    // with no room beyond it. stop, when given, is asked while it is
    // copied into that room; when it answers true, false with no problem.
    bool finish(std::string *literal, QString *problem, const std::function<bool()> &stop = nullptr);

    // The problem that ended the reading; empty while there is none.
    const QString &problem() const { return problem_; }

private:
    bool paired_;
    std::size_t mostRepeated_;
    ImportPlaces places_;
    std::size_t mostValues_;
    std::size_t values_ = 0;
    // The elements the counts make so far, checked here so that a file
    // whose counts go beyond what the language repeats is named by its line
    // rather than refused as a whole by the evaluator.
    std::size_t repeated_ = 0;
    int lines_ = 0;    // lines of the pieces read before
    int records_ = 0;  // records of the pieces read before
    bool first_ = true;
    bool ended_ = false;
    std::string built_;  // the literal so far: checked numbers, ASCII
    QString problem_;

    bool readRecords(const QString &piece, const std::function<bool()> &stop, int *consumed);
    // Ends the literal with its "]"; false, with the problem, when the
    // reading failed or found no number.
    bool close(QString *problem);
    // Room for more characters of the literal; false when stop ended the
    // copy that makes it.
    bool makeRoom(std::size_t more, const std::function<bool()> &stop);
};

// The records of a user's data file, given as its bytes, read into reader
// as they are decoded, a mebibyte at a time (as decodeUserText decodes):
// the file's whole text is never held beside the numbers built from it.
// False when the reading ended at a problem (the reader's) or at stop,
// which is asked between the parts and as read() asks it.
bool importUserText(const QByteArray &bytes, ImportReader *reader, const std::function<bool()> &stop = nullptr);

// The decoding of a user's text file (see decodeUserText) a part at a time.
class UserTextDecoder {
public:
    explicit UserTextDecoder(const QByteArray &bytes);
    ~UserTextDecoder();
    UserTextDecoder(const UserTextDecoder &) = delete;
    UserTextDecoder &operator=(const UserTextDecoder &) = delete;

    bool atEnd() const { return at_ == bytes_.size(); }
    // The text of the next mebibyte of bytes; characters cut by its end
    // come with the next part, and one cut by the end of the file as one
    // replacement character for each of its bytes.
    QString next();
    // The bytes a character takes at least: 1, 2 for UTF-16, 4 for UTF-32.
    int unit() const;

private:
    const QByteArray &bytes_;
    QTextCodec *codec_;
    std::unique_ptr<QTextDecoder> decoder_;
    int at_ = 0;
};

// A user's text file: UTF-16 or UTF-32 when it begins with their byte-order
// mark, UTF-8 when it begins with UTF-8's, otherwise the local 8-bit
// encoding (UTF-8 on a usual Linux system). stop, when given, is asked
// between the parts decoded (a mebibyte each); true ends the decoding with
// an empty text.
QString decodeUserText(const QByteArray &bytes, const std::function<bool()> &stop = nullptr);
