// The workbook converter: mounts the compound document, finds the workbook
// stream, feeds its records to the decoder and hands the first worksheet's
// CSV text to a sink a row at a time (a file, a string, or the import that
// reads the rows as they come). Each call owns all its state, so
// conversions are independent.
#include "import/workbook.h"

#include "import/biff_decoder.h"
#include "import/cell_format.h"
#include "import/ole2.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace xls {

namespace {

constexpr std::size_t flush_size = 1 << 16;

bool is_numeric(std::uint16_t kind) {
    const std::uint8_t low = kind & 0xFF;
    return low == 2 || low == 3 || low == 0x7E || low == 0xBD;
}

// A number cell's value in the General form. Its text is that form
// already ("%.15g", or the digits of a whole number, after MULRK's leading
// space), unless its 15 digits rounded past the largest double; the
// placeholders of the oldest versions stay as they are.
void write_number_value(const BiffDecoder& decoder, const Cell& cell, const TextView& text, std::string& out) {
    double value;
    if (decoder.number_beyond_text(cell, value)) {
        append_general_value(out, value);
        return;
    }
    std::size_t start = 0;
    while (start < text.length && text.bytes[start] == ' ')
        ++start;
    out.append(text.bytes + start, text.length - start);
}

// A number cell of XF format `format` for the import: a date or a time as
// it shows, any other number as its value. The built-in date and time
// formats are dates and times; any other number is one when the
// workbook's FORMAT record of it shows a date or a time, whatever the
// number (Gnumeric numbers its own formats from 50).
void write_import_number(const BiffDecoder& decoder, const Cell& cell, const TextView& text, unsigned format,
                         std::string& out) {
    const DateTimeShown shown = decoder.format_shows(format);
    if (is_date_or_time_format(format)) {
        format_number_cell(out, text, format, decoder.date1904(), decoder.currency());
    } else if (shown != DateTimeShown::none) {
        // One form for every date and time of the workbook's own formats,
        // never the day count (the CSV file keeps the count, as catdoc's
        // xls2csv does).
        double value;
        if (!decoder.number_beyond_text(cell, value))
            value = text_to_double(text);
        write_date_time(out, value, shown, decoder.date1904());
    } else {
        write_number_value(decoder, cell, text, out);
    }
}

void write_cell(const BiffDecoder& decoder, const Cell& cell, std::string& out, bool number_values) {
    const TextView text = decoder.text_of(cell);
    const bool numeric = is_numeric(cell.kind);
    if (numeric && cell.xf < decoder.xf_table().size()) {
        const unsigned format = decoder.xf_table()[cell.xf].format;
        if (number_values) {
            write_import_number(decoder, cell, text, format, out);
            return;
        }
        // Custom formats are written in full precision whatever the size of
        // the XF table.
        if (format >= first_custom_format || format < decoder.xf_capacity()) {
            format_number_cell(out, text, format, decoder.date1904(), decoder.currency());
            return;
        }
    }
    if (numeric && number_values)
        write_number_value(decoder, cell, text, out);
    else
        write_cell_text(out, text);
}

// A field that holds a comma, a double quote or a line break is quoted,
// its quotes doubled, so that it stays one field of its line.
void append_field(std::string& out, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// The whole text in one string; with a file, written to it in pieces of
// about flush_size as it grows.
class StringSink : public CsvSink {
public:
    StringSink(std::string& out, std::FILE* file) : out_(out), file_(file) {}

    bool row(int, const char* line, std::size_t size) override {
        out_.append(line, size);
        return out_.size() < flush_size || flush();
    }

    bool flush() {
        if (!file_ || out_.empty())
            return true;
        const bool ok = std::fwrite(out_.data(), 1, out_.size(), file_) == out_.size();
        out_.clear();
        return ok;
    }

private:
    std::string& out_;
    std::FILE* file_;
};

}  // namespace

void RecordFramer::feed(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        if (position_ >= 4) {
            // Data bytes: hand the rest of the record in this piece over at once.
            const std::size_t left = std::min<std::size_t>(length_ + 4 - position_, size - i);
            decoder_.decode_run(data + i, left, std::uint16_t(length_), id_low_, id_high_, position_ - 4);
            i += left;
            position_ += std::uint32_t(left);
            if (position_ == length_ + 4)
                position_ = 0;
            continue;
        }
        const std::uint8_t byte = data[i++];
        switch (position_++) {
        case 0: id_low_ = byte; break;
        case 1: id_high_ = byte; break;
        case 2: length_low_ = byte; break;
        default:
            length_ = std::uint32_t(length_low_ | (byte << 8));
            if (length_ == 0) {
                decoder_.empty_record(id_low_, id_high_);
                position_ = 0;
            }
            break;
        }
    }
}

bool write_csv(const BiffDecoder& decoder, CsvSink& sink) {
    // Only the first worksheet is written, and it has a page only once it
    // began.
    if (decoder.current_page_index() < 0) {
        std::fputs("Error - Page not in range during extraction.", stderr);
        return true;
    }
    const Page* page = decoder.page();
    if (!page || page->last_row < 0 || page->last_column < 0)
        return true;

    const bool number_values = sink.number_values();
    std::string line;
    std::string field;
    // A row may show one long text in every cell: its line is asked about
    // every mebibyte as it grows, tens of megabytes before the sink sees it.
    const std::size_t ask_every = std::size_t(1) << 20;
    for (int row = page->first_row; row <= page->last_row; ++row) {
        line.clear();
        std::size_t asked = 0;
        const std::vector<Cell>* cells = std::size_t(row) < page->rows.size() ? &page->rows[std::size_t(row)] : nullptr;
        const int stored = cells ? int(cells->size()) : 0;
        int column = page->first_column;
        for (; column <= page->last_column && column < stored; ++column) {
            const Cell& cell = (*cells)[std::size_t(column)];
            if ((cell.flags & Cell::exists) && (cell.flags & Cell::has_text) && !(cell.flags & Cell::covered)) {
                field.clear();
                write_cell(decoder, cell, field, number_values);
                // Room for the quoted field, grown as appending grows it
                // but copied a mebibyte at a time with a question between.
                const std::size_t needed = line.size() + 2 * field.size() + 3;
                if (needed > line.capacity()) {
                    std::string grown;
                    grown.reserve(std::max(needed, 2 * line.capacity()));
                    for (std::size_t at = 0; at < line.size(); at += ask_every) {
                        grown.append(line, at, ask_every);
                        if (line.size() > ask_every && sink.stop())
                            return false;
                    }
                    line.swap(grown);
                }
                append_field(line, field);
                if (line.size() - asked >= ask_every) {
                    asked = line.size();
                    if (sink.stop())
                        return false;
                }
            }
            if (column < page->last_column)
                line += ',';
        }
        // Past the row's stored cells every field is empty.
        if (column < page->last_column)
            line.append(std::size_t(page->last_column - column), ',');
        line += '\n';
        if (!sink.row(row, line.data(), line.size()))
            return false;
    }
    return true;
}

bool write_csv(const BiffDecoder& decoder, std::string& out, std::FILE* file) {
    StringSink sink(out, file);
    const bool written = write_csv(decoder, sink);
    return sink.flush() && written;
}

std::string convert_biff_stream(const std::uint8_t* data, std::size_t size) {
    auto decoder = std::make_unique<BiffDecoder>();
    RecordFramer framer(*decoder);
    framer.feed(data, size);
    std::string out;
    write_csv(*decoder, out, nullptr);
    return out;
}

}  // namespace xls

namespace {

struct Conversion {
    xls::CsvSink* sink = nullptr;
    bool write_ok = true;
    bool out_of_memory = false;
    bool stopped = false;
};

// Writes each row to the file as it comes.
class FileSink : public xls::CsvSink {
public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    bool row(int, const char* line, std::size_t size) override {
        return std::fwrite(line, 1, size, file_) == size;
    }

private:
    std::FILE* file_;
};

void say_out_of_memory(Conversion& conversion) {
    std::fputs("xlhtml: not enough memory for the sheet\n", stderr);
    conversion.out_of_memory = true;
}

void read_workbook_stream(const ole2::EntryRef& entry, void* user) {
    Conversion& conversion = *static_cast<Conversion*>(user);
    int code = 0;
    ole2::Stream* stream = ole2_open_stream(entry, &code);
    if (!stream) {
        ole2_print_error("xlhtml", code);
        if (code == ole2::error_memory)
            conversion.out_of_memory = true;
        return;
    }
    // Any allocation that fails while the sheet is read ends the reading:
    // a part of the sheet is no result.
    std::unique_ptr<xls::BiffDecoder> decoder;
    try {
        decoder = std::make_unique<xls::BiffDecoder>();
        xls::RecordFramer framer(*decoder);
        std::uint8_t chunk[1 << 16];
        std::size_t got;
        while ((got = ole2_read(stream, chunk, sizeof chunk)) > 0) {
            framer.feed(chunk, got);
            if (conversion.sink->stop()) {
                conversion.stopped = true;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        say_out_of_memory(conversion);
    }
    ole2_close_stream(stream);
    if (conversion.out_of_memory || conversion.stopped)
        return;
    try {
        conversion.write_ok = xls::write_csv(*decoder, *conversion.sink) && conversion.write_ok;
    } catch (const std::bad_alloc&) {
        say_out_of_memory(conversion);
    }
}

// The conversion inside the compound document; 1 for success, 0 for
// failure. Running out of memory is neither: the caller throws once its
// files are closed.
int convert(const char* input_path, Conversion& conversion) {
    int result = 1;
    int code = 0;
    const auto stop = [](void* user) {
        Conversion& conversion = *static_cast<Conversion*>(user);
        conversion.stopped = conversion.sink->stop();
        return conversion.stopped;
    };
    errno = 0;
    ole2::File* document = ole2_mount(input_path, &code, stop, &conversion);
    if (!document) {
        // The memory code also stands for a document too large to be read
        // (EFBIG), which is refused like any other that cannot be read.
        if (code == ole2::error_memory && errno != EFBIG && !conversion.stopped)
            conversion.out_of_memory = true;
        if (!conversion.stopped)
            ole2_print_error(nullptr, code);
        result = 0;
    } else {
        if (ole2_locate(document, "/Workbook", &conversion, read_workbook_stream, &code) != 0 &&
            ole2_locate(document, "/Book", &conversion, read_workbook_stream, &code) != 0) {
            ole2_print_error("xlhtml", code);
            if (code == ole2::error_not_found)
                std::fputs("Section: Workbook\n", stderr);
        }
        if (ole2_unmount(document, &code) != 0) {
            ole2_print_error("xlhtml", code);
            result = 0;
        }
    }
    // A sheet whose text was not all taken is a failure, not a shorter
    // success.
    if (conversion.stopped || !conversion.write_ok)
        result = 0;
    return result;
}

}  // namespace

int convert_workbook_to_csv(const char* input_path, const char* output_path) {
    if (!input_path || !output_path)
        return 0;
    std::FILE* input = std::fopen(input_path, "rb");
    if (!input)
        return 0;
    std::FILE* output = std::fopen(output_path, "wb");
    if (!output) {
        std::fclose(input);
        return 0;
    }
    FileSink sink(output);
    Conversion conversion;
    conversion.sink = &sink;
    int result = convert(input_path, conversion);
    std::fclose(input);
    const bool written = conversion.write_ok && std::fflush(output) == 0;
    const bool closed = std::fclose(output) == 0;
    // Out of memory, the conversion has no result, not even a shorter one;
    // the caller hears of it as of any other allocation that failed.
    if (conversion.out_of_memory)
        throw std::bad_alloc();
    // A CSV that could not be written completely is a failure.
    if (!closed || !written) {
        std::fprintf(stderr, "xlhtml: cannot write %s: %s\n", output_path, std::strerror(errno));
        result = 0;
    }
    return result;
}

int convert_workbook(const char* input_path, xls::CsvSink& sink) {
    if (!input_path)
        return 0;
    std::FILE* input = std::fopen(input_path, "rb");
    if (!input)
        return 0;
    std::fclose(input);
    Conversion conversion;
    conversion.sink = &sink;
    const int result = convert(input_path, conversion);
    if (conversion.out_of_memory)
        throw std::bad_alloc();
    return result;
}
