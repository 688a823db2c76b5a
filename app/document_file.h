// The document file: the 26 variable definitions A to Z, one line each
// ("A = " and the definition), in UTF-16 little-endian with a byte-order
// mark, every line ended by a single line feed.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <string>

#include "engine/definition_text.h"

// The file's bytes for the given definitions of 'a' to 'z' (index by the
// letter's code, as the engine's tables are).
QByteArray documentBytes(const zelk::definition_text *definitions);
QByteArray documentBytes(const std::u16string *definitions);

// The lines of a document: UTF-16 in the byte order of its mark (the
// machine's order without one), split at LF, CR or CR LF; a line end after
// the last line starts no further line. stop, when given, is asked between
// the parts decoded (a mebibyte each); true ends the reading with no lines.
QStringList documentLines(const QByteArray &bytes, const std::function<bool()> &stop = nullptr);

// Reads a document into the variable tables: all 26 variables are reset, and
// each line is one calculation handed in turn to evaluateLine (which runs it
// in decimal infix and says whether it parsed). An assignment keeps its
// definition whatever evaluating it gives, since it was taken when it was
// typed. False at the first line that does not parse; the variables then
// hold a partly read document, which the caller puts back.
bool readDocument(const QByteArray &bytes, const std::function<bool(const QString &)> &evaluateLine);
// The same for the lines of a document (documentLines).
bool readDocument(const QStringList &lines, const std::function<bool(const QString &)> &evaluateLine);
