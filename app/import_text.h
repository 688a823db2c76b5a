// The text of a data import: the records of a text or CSV file become one
// assignment of a vector literal to V (a value and its frequency per record)
// or W (one inner vector per record), which the window then evaluates.
//
// Records and fields follow RFC 4180 as the workbook converter writes it: a
// field that begins with a double quote runs to the closing quote, holds
// commas, doubled quotes and line breaks, and so one record may span several
// lines. Outside quotes a line ends at LF, CR or CR LF. Unquoted fields are
// taken as they stand: each is an expression of the calculator's language.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

struct CsvField {
    QString text;         // without the quotes, doubled quotes made single
    bool quoted = false;
};

using CsvRecord = QVector<CsvField>;

// The records of a whole text. A line end after the last record starts no
// further record; an empty text has none.
QVector<CsvRecord> csvRecords(const QString &text);

// The element text of one field: an unquoted field as it stands; a quoted
// one without its quotes, a grouped number ("1,234.5") without its group
// commas. False for a quoted field that would still split or break the
// literal (a comma, quote or line break that is no group separator).
bool elementText(const CsvField &field, QString *text);

// "V = [" ... "]" (paired false) or "W = [" ... "]" (paired true) from the
// records of text. V: the first field of each record, followed by " {" +
// second field + "}" when the second is not empty; W: "[" + the fields
// joined by "," + "]". Records are joined by ", ". False, with no
// assignment, when a field cannot be an element (elementText).
bool importAssignment(const QString &text, bool paired, QString *assignment);

// A user's text file: UTF-16 or UTF-32 when it begins with their byte-order
// mark, UTF-8 when it begins with UTF-8's, otherwise the local 8-bit
// encoding (UTF-8 on a usual Linux system).
QString decodeUserText(const QByteArray &bytes);
