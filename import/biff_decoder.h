// Decoder of BIFF records, the content of an Excel workbook stream.
//
// The record framer hands it each record's data bytes, in runs that may be
// cut anywhere; it collects them and acts when the last byte a rule needs
// has arrived, whatever the cuts. From the cell records of the first
// worksheet it builds a page of cells; from the workbook's global records
// the shared-string and XF tables, the BIFF version and the date system.
// One decoder serves one conversion. When an allocation fails, decode_run
// throws std::bad_alloc and the decoder is of no further use: what it
// holds then is not the sheet.
#pragma once

#include "import/cell_format.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace xls {

// Every row a record can name (0 to 65535, the rows of a BIFF8 sheet) is
// stored; columns past this one are not.
constexpr std::uint16_t max_column = 256;
constexpr std::size_t record_buffer_size = 8240;

// Record ids.
enum : std::uint16_t {
    id_blank2 = 0x0001, id_integer2 = 0x0002, id_number2 = 0x0003, id_formula2 = 0x0006,
    id_eof = 0x000A, id_datemode = 0x0022, id_continue = 0x003C, id_codepage = 0x0042,
    id_mulrk = 0x00BD, id_mulblank = 0x00BE, id_rstring = 0x00D6, id_xf = 0x00E0,
    id_mergedcells = 0x00E5, id_sst = 0x00FC, id_labelsst = 0x00FD,
    id_blank = 0x0201, id_number = 0x0203, id_label = 0x0204, id_boolerr = 0x0205,
    id_formula3 = 0x0206, id_string = 0x0207, id_row = 0x0208, id_array = 0x0221,
    id_rk = 0x027E, id_formula = 0x0406, id_format = 0x041E,
    id_bof2 = 0x0009, id_bof3 = 0x0209, id_bof4 = 0x0409, id_bof = 0x0809,
};

// Substream types of a BOF record.
constexpr std::uint16_t substream_worksheet = 0x0010;

// Cell kinds that are not the id's low byte.
constexpr std::uint16_t kind_formula_number = 0x103;
constexpr std::uint16_t kind_formula_other = 0x105;

struct Cell {
    // `covered`: a merged range holds the cell and does not begin there; the
    // cell keeps its column as an empty field.
    enum : std::uint8_t { exists = 1, has_text = 2, shared = 4, covered = 8 };
    std::uint32_t text = 0;  // offset in the text pool, or shared-string index
    std::uint32_t length = 0;
    std::uint16_t xf = 0;
    std::uint16_t kind = 0;
    std::uint8_t width = 0;
    std::uint8_t flags = 0;
};

struct Page {
    int first_row = 0;
    int last_row = -1;
    std::uint32_t row_capacity = 128;
    int first_column = 0;
    int last_column = -1;
    std::uint32_t column_capacity = 24;
    // Rows are stored as far as their highest cell; a row or column past
    // the storage holds no cell.
    std::vector<std::vector<Cell>> rows;
};

struct XfRecord {
    std::uint16_t font = 0;
    std::uint16_t format = 0;
};

// The bytes of cell and shared-string texts, each followed by a NUL, in
// blocks of a mebibyte and found by a 32-bit offset. A text never spans two
// blocks, and a full block is never moved: the pool grows by a block at a
// time, never by copying all it holds (which, for the hundreds of megabytes
// a large sheet holds, kept the conversion from its stop checks for most of
// a second).
class TextPool {
public:
    static constexpr std::size_t block_size = std::size_t(1) << 20;
    // The longest text one add takes: every text of a record or a shared
    // string (65,535 two-byte characters) fits.
    static constexpr std::size_t longest = block_size / 2;

    // Copies [bytes, bytes + length) in; throws std::bad_alloc when the
    // memory, or the 4 GiB the offsets reach, runs out.
    std::uint32_t add(const char* bytes, std::size_t length);
    // Room for `length` bytes (and the NUL) that the caller fills.
    char* add(std::size_t length, std::uint32_t& offset);
    const char* at(std::uint32_t offset) const { return blocks_[offset / block_size].get() + offset % block_size; }

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = block_size;  // bytes taken in the last block
};

class BiffDecoder {
public:
    BiffDecoder();

    // The data bytes [first, first + count) of one record with data
    // `length` and id bytes `id_low` and `id_high`, in order.
    void decode_run(const std::uint8_t* bytes, std::size_t count, std::uint16_t length, std::uint8_t id_low,
                    std::uint8_t id_high, std::uint32_t first);
    // A record without data (EOF ends a substream).
    void empty_record(std::uint8_t id_low, std::uint8_t id_high);

    // Index of the worksheet that cells go to, -1 before the first; only
    // the first one (0) has a page.
    int current_page_index() const { return page_index_; }
    const Page* page() const { return page_.get(); }
    // The cell's text, with the characters its 8-bit bytes stand for: BIFF8
    // stores Latin-1, older versions the workbook's code page (1252 when
    // the workbook names none), whose double-byte characters are pairs of
    // bytes, all lengths counting bytes. Texts of 16-bit units are UTF-16:
    // BIFF8's own, and those of an older workbook of code page 1200.
    TextView text_of(const Cell& cell) const;
    // The number of a numeric cell whose text, its 15 significant digits,
    // rounds past the largest double; false for any other cell, whose text
    // holds its number.
    bool number_beyond_text(const Cell& cell, double& value) const;
    const std::vector<XfRecord>& xf_table() const { return xfs_; }
    // What the workbook's FORMAT record of a number-format index shows of
    // a day count; none without such a record.
    DateTimeShown format_shows(unsigned format_index) const {
        return format_index < format_shows_.size() ? format_shows_[format_index] : DateTimeShown::none;
    }
    std::size_t xf_capacity() const;
    bool date1904() const { return date1904_ != 0; }
    char currency() const { return '$'; }

private:
    struct CellText {
        enum Source : std::uint8_t { none, pooled, shared } source = none;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint8_t width = 0;
    };

    // One data byte; `index` is its place in the record's data.
    void decode_biff_record(std::uint8_t byte, std::uint16_t length, std::uint8_t id_low, std::uint8_t id_high,
                            std::uint32_t index);

    std::uint8_t u8(std::size_t offset) const;
    std::uint16_t u16(std::size_t offset) const;
    std::uint32_t u32(std::size_t offset) const;
    double f64(std::size_t offset) const;

    void act(std::uint16_t kind, std::uint16_t id, std::uint16_t length);
    void sst_byte(std::uint8_t byte, bool continuation_start, std::uint32_t index);
    void finish_string();
    void begin_substream(std::uint16_t id);
    void end_substream();

    CellText pool_text(const char* bytes, std::size_t length, std::uint8_t width);
    CellText pool_8bit(std::size_t offset, std::size_t length);
    CellText pool_8bit(const std::uint8_t* data, std::size_t length);
    CellText pool_old_text(std::size_t offset, std::size_t count, std::size_t available, bool may_count_characters);
    CellText pool_old_text(const std::uint8_t* data, std::size_t count, std::size_t available,
                           bool may_count_characters);
    void begin_continued_text(int row, int column, std::uint16_t xf, std::uint16_t kind, std::size_t offset,
                              std::size_t count, std::size_t available);
    void continued_text_byte(std::uint8_t byte);
    void finish_continued_text();
    CellText pool_biff8_string();
    CellText pool_number(double value);
    CellText pool_integer(long long value, bool leading_space);
    CellText rk_text(std::uint32_t rk, bool leading_space);

    Page* active_page();
    void reserve_cell(Page& page, int row, int column);
    Cell* cell_slot(int row, int column);
    void add_cell(int row, int column, std::uint16_t xf, std::uint16_t kind, const CellText& text);
    void add_blank_cell(int row, int column, std::uint16_t xf);
    void row_record();
    void array_record();
    void merged_cells_record(std::uint16_t length);
    void add_xf(std::uint16_t font, std::uint16_t format);
    void format_record(std::uint16_t length);

    // Record buffer.
    std::uint8_t buffer_[record_buffer_size];
    std::size_t dirty_ = 0;  // bytes of the buffer that may be non-zero
    std::uint32_t count_ = 0;
    std::uint32_t expected_ = 0;
    std::uint16_t saved_id_ = 0xFFFF;

    // Substreams: how many are open, and the type of the outermost one.
    // Cells are stored only while the first worksheet is open at top level,
    // not inside a chart embedded in it.
    std::size_t depth_ = 0;
    std::uint16_t top_type_ = 0;
    int page_index_ = -1;

    unsigned version_ = 0;
    unsigned code_page_ = 0;  // 0 until a CODEPAGE record names one
    unsigned date1904_ = 0;
    std::uint16_t pending_row_ = 0, pending_column_ = 0, pending_xf_ = 0;

    // Shared strings being read.
    struct {
        bool active = false;     // inside an SST record or its continuations
        std::uint8_t header[9] = {};
        std::uint32_t header_count = 0;
        bool in_body = false;
        std::uint32_t characters = 0;  // characters announced
        std::uint32_t read = 0;        // characters read
        std::uint8_t flags = 0;
        bool segment_wide = false;     // units of the current segment are 16-bit
        bool wide = false;             // some segment had 16-bit units
        bool half_unit = false;        // the low byte of a unit is in `low`
        std::uint8_t low = 0;
        std::uint64_t tail = 0;        // run and extension bytes still to skip
        std::vector<std::uint16_t> units;
    } sst_;

    // A shared string: its text in the pool, or none for an empty one.
    struct SharedString {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint8_t width = 0;
        bool present = false;
    };

    // A BIFF5 text that goes on in CONTINUE records, and its cell.
    struct {
        bool active = false;
        int row = 0, column = 0;
        std::uint16_t xf = 0, kind = 0;
        std::size_t count = 0;
        std::vector<std::uint8_t> bytes;
    } continued_;

    std::unique_ptr<Page> page_;
    // A deque, like the pool, so that millions of strings never move.
    std::deque<SharedString> strings_;
    std::vector<XfRecord> xfs_;
    // By number-format index, from the FORMAT records.
    std::vector<DateTimeShown> format_shows_;
    TextPool pool_;
    // Numbers whose text rounded past the largest double, by text offset.
    std::unordered_map<std::uint32_t, double> beyond_range_;
    std::uint32_t array_text_ = 0;
    bool array_text_pooled_ = false;
    std::uint64_t range_budget_;
};

}  // namespace xls
