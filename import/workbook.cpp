// The workbook converter: mounts the compound document, finds the workbook
// stream, feeds its records to the decoder and writes the first worksheet
// as CSV. Each call owns all its state, so conversions are independent.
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

void write_cell(const BiffDecoder& decoder, const Cell& cell, std::string& out) {
    const TextView text = decoder.text_of(cell);
    if (is_numeric(cell.kind) && cell.xf < decoder.xf_table().size()) {
        const unsigned format = decoder.xf_table()[cell.xf].format;
        // Custom formats are written in full precision whatever the size of
        // the XF table.
        if (format >= first_custom_format || format < decoder.xf_capacity()) {
            format_number_cell(out, text, format, decoder.date1904(), decoder.currency());
            return;
        }
    }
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

bool flush(std::string& out, std::FILE* file) {
    if (!file || out.empty())
        return true;
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    out.clear();
    return ok;
}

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

bool write_csv(const BiffDecoder& decoder, std::string& out, std::FILE* file) {
    // Only the first worksheet is written, and it has a page only once it
    // began.
    if (decoder.current_page_index() < 0) {
        std::fputs("Error - Page not in range during extraction.", stderr);
        return flush(out, file);
    }
    const Page* page = decoder.page();
    if (!page || page->last_row < 0 || page->last_column < 0)
        return flush(out, file);

    bool ok = true;
    std::string field;
    for (int row = page->first_row; row <= page->last_row; ++row) {
        const std::vector<Cell>* cells = std::size_t(row) < page->rows.size() ? &page->rows[std::size_t(row)] : nullptr;
        const int stored = cells ? int(cells->size()) : 0;
        int column = page->first_column;
        for (; column <= page->last_column && column < stored; ++column) {
            const Cell& cell = (*cells)[std::size_t(column)];
            if ((cell.flags & Cell::exists) && (cell.flags & Cell::has_text) && !(cell.flags & Cell::covered)) {
                field.clear();
                write_cell(decoder, cell, field);
                append_field(out, field);
            }
            if (column < page->last_column)
                out += ',';
        }
        // Past the row's stored cells every field is empty.
        if (column < page->last_column)
            out.append(std::size_t(page->last_column - column), ',');
        out += '\n';
        if (out.size() >= flush_size)
            ok = flush(out, file) && ok;
    }
    return flush(out, file) && ok;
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
    std::FILE* output = nullptr;
    bool write_ok = true;
    bool out_of_memory = false;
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
        while ((got = ole2_read(stream, chunk, sizeof chunk)) > 0)
            framer.feed(chunk, got);
    } catch (const std::bad_alloc&) {
        say_out_of_memory(conversion);
    }
    ole2_close_stream(stream);
    if (conversion.out_of_memory)
        return;
    try {
        std::string out;
        conversion.write_ok = xls::write_csv(*decoder, out, conversion.output) && conversion.write_ok;
    } catch (const std::bad_alloc&) {
        say_out_of_memory(conversion);
    }
}

}  // namespace

int convert_workbook_to_csv(const char* input_path, const char* output_path) {
    if (!input_path || !output_path)
        return 0;
    std::FILE* input = std::fopen(input_path, "rb");
    if (!input)
        return 0;
    Conversion conversion;
    conversion.output = std::fopen(output_path, "wb");
    if (!conversion.output) {
        std::fclose(input);
        return 0;
    }

    int result = 1;
    int code = 0;
    errno = 0;
    ole2::File* document = ole2_mount(input_path, &code);
    if (!document) {
        // The memory code also stands for a document too large to be read
        // (EFBIG), which is refused like any other that cannot be read.
        if (code == ole2::error_memory && errno != EFBIG)
            conversion.out_of_memory = true;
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

    std::fclose(input);
    const bool written = conversion.write_ok && std::fflush(conversion.output) == 0;
    const bool closed = std::fclose(conversion.output) == 0;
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
