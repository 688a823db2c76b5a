// Conversion of the first worksheet of an Excel workbook to CSV text in
// UTF-8: one line per row from row 0 to the last used row, one field per
// column from column 0 to the last used column (a merged range shows its
// text in its first cell and leaves the cells it covers empty), a field
// quoted when it holds a comma, a double quote or a line break (its quotes
// doubled), lines ended by "\n".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace xls {

class BiffDecoder;

// Splits a workbook stream into records (id, length, data) and hands each
// data byte to the decoder. The stream may arrive in pieces of any size.
class RecordFramer {
public:
    explicit RecordFramer(BiffDecoder& decoder) : decoder_(decoder) {}
    // Throws std::bad_alloc when the decoder runs out of memory.
    void feed(const std::uint8_t* data, std::size_t size);

private:
    BiffDecoder& decoder_;
    std::uint32_t position_ = 0;
    std::uint32_t length_ = 0;
    std::uint8_t id_low_ = 0;
    std::uint8_t id_high_ = 0;
    std::uint8_t length_low_ = 0;
};

// Where a conversion's CSV text goes, one row at a time, and who may end
// the conversion early. A sheet of a few megabytes can stand for gigabytes
// of text (every cell may show the same long shared string), so the taker
// of the text bounds it, and the conversion ends as soon as the taker
// refuses a row or asks it to stop.
class CsvSink {
public:
    virtual ~CsvSink() = default;
    // The line of sheet row `row` (0 for the first), its "\n" included.
    // Every row from 0 to the last comes, in order, each a whole record
    // (line breaks inside its fields are quoted). False ends the
    // conversion, as a failure.
    virtual bool row(int row, const char* line, std::size_t size) = 0;
    // Asked after each 64 KiB of the workbook file read into memory and
    // of its workbook stream decoded, and after each mebibyte of a long
    // row's line; true ends the conversion, as a failure.
    virtual bool stop() { return false; }
    // True: each number cell comes as the number it holds, as the General
    // format writes it (append_general_value), whatever format it is shown
    // in; a cell shown as a date or a time still comes as it shows. False:
    // every cell as it shows.
    virtual bool number_values() const { return false; }
};

// Hands the CSV text of the extraction page (the first worksheet) to the
// sink, row by row; false when the sink refused a row.
bool write_csv(const BiffDecoder& decoder, CsvSink& sink);

// Appends the CSV text of the extraction page to `out`. With a file, the
// text is written to it in pieces as it grows; returns false when that
// writing fails.
bool write_csv(const BiffDecoder& decoder, std::string& out, std::FILE* file);

// The CSV text of a bare workbook stream, without the compound document
// around it. Throws std::bad_alloc when the memory runs out.
std::string convert_biff_stream(const std::uint8_t* data, std::size_t size);

}  // namespace xls

// Converts the workbook at `input_path` to CSV at `output_path` (created or
// truncated). Returns 1 for success, 0 for failure; diagnostics go to the
// standard error stream. When any allocation fails, however far the
// conversion got, it closes both files and throws std::bad_alloc: a sheet
// converted in part is no result.
int convert_workbook_to_csv(const char* input_path, const char* output_path);

// Converts the workbook at `input_path`, handing its CSV text to `sink`;
// nothing is written to disk. Returns 1 for success, 0 for failure, which
// includes a conversion that the sink ended; the sink knows that case.
int convert_workbook(const char* input_path, xls::CsvSink& sink);
