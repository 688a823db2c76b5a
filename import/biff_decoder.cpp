// BIFF record decoding.
//
// Records arrive in runs of data bytes cut anywhere, and may be
// truncated, oversized or hostile:
// every field is read through the bounded accessors below (bytes past what
// the record supplied read as 0), every loop over a record's entries stops
// at the entries its data holds, and row and column ranges are clamped to
// the sheet before anything is stored.
//
// No allocation failure is caught here: a cell without its text, or a
// shared string or an XF record left out, would give a CSV that looks whole
// and is not, so std::bad_alloc ends the decoding and the conversion.
#include "import/biff_decoder.h"

#include <QChar>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace xls {

namespace {

// Range records (ARRAY, MERGEDCELLS) may each name the whole sheet; this
// bounds the cells that all of them together visit in one conversion, so a
// small hostile file cannot keep the converter busy for hours. A range of a
// million cells (16 columns of a whole sheet) fits; real workbooks use a
// tiny part of it.
constexpr std::uint64_t range_cell_budget = std::uint64_t(1) << 20;

// Records whose rule stores every byte and acts at the record's last one.
bool stores_whole_record(std::uint16_t id) {
    switch (id) {
    case id_blank2: case id_blank: case id_integer2: case id_number2: case id_number: case id_boolerr:
    case id_formula2: case id_formula3: case id_formula: case id_string: case id_row: case id_bof2:
    case id_bof3: case id_bof4: case id_bof: case id_array: case id_rk: case id_mulrk: case id_mulblank:
    case id_xf: case id_mergedcells: case id_codepage: case id_format:
        return true;
    default:
        return false;
    }
}

// Records whose rule looks at each byte on its own.
bool reads_bytewise(std::uint16_t id) {
    return id == id_continue || id == id_sst || id == id_labelsst || id == id_datemode || id == id_label ||
           id == id_rstring;
}

bool any_high_byte(const char* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(bytes[i]) > 0x7F)
            return true;
    return false;
}

// The CODEPAGE of UTF-16. Gnumeric declares it in the Excel 95 files it
// writes and then stores a text that is all ASCII as one byte a character,
// any other as UTF-16LE units; the count before the text counts its bytes
// either way.
constexpr unsigned utf16_code_page = 1200;

bool is_line_control(std::uint8_t byte) {
    return byte == '\t' || byte == '\n' || byte == '\r';
}

bool is_mark(QChar::Category category) {
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// Whether the UTF-16 reading of bytes that hold a tab or a line break byte
// (and no other control byte, and none of 0x80 or more) is a text anyone
// writes. Such a byte is the high byte of an Indic unit (U+0900 to U+09FF,
// U+0A00 to U+0AFF, U+0D00 to U+0DFF) or the low byte of a punctuation
// mark or an ideograph; every other byte is printable ASCII. A real text
// has a character in every unit, does not begin with a vowel sign or
// another combining mark, and keeps to one script: Indic units of one
// block, or the others, with the joiners and spaces of U+2000 to U+206F
// beside either.
bool plausible_utf16(const std::uint8_t* bytes, std::size_t length) {
    std::uint8_t indic_block = 0;
    bool other = false;
    for (std::size_t i = 0; i < length; i += 2) {
        const uint unit = uint(bytes[i] | (bytes[i + 1] << 8));
        const QChar::Category category = QChar::category(unit);
        if (category == QChar::Other_NotAssigned || (i == 0 && is_mark(category)))
            return false;
        const std::uint8_t high = bytes[i + 1];
        if (is_line_control(high)) {
            if (indic_block != 0 && indic_block != high)
                return false;
            indic_block = high;
        } else if (unit < 0x2000 || unit > 0x206F) {
            other = true;
        }
    }
    return !(indic_block != 0 && other);
}

// Whether the ASCII reading of such bytes is no text anyone writes: nothing
// visible besides its control characters, three and more of them making up
// at least half the text, or a carriage return without its line feed before
// everything else. A tab or a line feed first, or a carriage return further
// on, is plain text (a tab-led column, a Macintosh line break).
bool implausible_ascii(const std::uint8_t* bytes, std::size_t length, std::size_t controls) {
    if (bytes[0] == '\r' && (length == 1 || bytes[1] != '\n'))
        return true;
    bool visible = false;
    for (std::size_t i = 0; i < length && !visible; ++i)
        visible = bytes[i] > 0x20;
    return !visible || (controls >= 3 && 2 * controls >= length);
}

// Whether the ASCII reading is a number only once the import has trimmed
// the blanks around it (spaces and tabs), one of them a tab that the UTF-16
// reading explains as the high byte of its unit: "8\t" is the Devanagari
// letter U+0938, not the number 8. Digits with a sign, a point, an exponent
// or group commas count as a number.
bool number_by_trimming_high_tabs(const std::uint8_t* bytes, std::size_t length) {
    const auto blank = [](std::uint8_t byte) { return byte == ' ' || byte == '\t'; };
    bool explained = false;
    std::size_t begin = 0, end = length;
    for (; begin < end && blank(bytes[begin]); ++begin)
        explained = explained || (bytes[begin] == '\t' && begin % 2 == 1);
    for (; end > begin && blank(bytes[end - 1]); --end)
        explained = explained || (bytes[end - 1] == '\t' && (end - 1) % 2 == 1);
    if (!explained)
        return false;
    std::size_t i = begin;
    if (i < end && (bytes[i] == '+' || bytes[i] == '-'))
        ++i;
    bool digits = false;
    for (; i < end && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ',' || bytes[i] == '.'); ++i)
        digits = digits || (bytes[i] != ',' && bytes[i] != '.');
    if (digits && i < end && (bytes[i] == 'e' || bytes[i] == 'E')) {
        ++i;
        if (i < end && (bytes[i] == '+' || bytes[i] == '-'))
            ++i;
        while (i < end && bytes[i] >= '0' && bytes[i] <= '9')
            ++i;
    }
    return digits && i == end;
}

// Whether the bytes of a text in such a workbook are UTF-16 units rather
// than ASCII characters. A byte of 0x80 or more, or a NUL or another
// control byte but a tab or a line break, is no ASCII an office suite
// writes: such a text is UTF-16 (0x00 is the high byte of Latin-1, 0x04 of
// Cyrillic). Bytes of printable ASCII alone are ASCII (a few ideographs
// have units of two such bytes, and cannot be told from it). What is left,
// printable ASCII with tabs and line breaks, may be either, and both
// readings are weighed: ASCII, unless the UTF-16 reading is a real text
// and the ASCII one is not, or the ASCII one would become a number by the
// trimming of a tab that belongs to a UTF-16 unit (so the import refuses
// the letter rather than taking a number that nobody wrote).
bool reads_as_utf16(const std::uint8_t* bytes, std::size_t length) {
    if (length == 0 || length % 2 != 0)
        return false;
    std::size_t controls = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = bytes[i];
        if (byte >= 0x80 || (byte < 0x20 && !is_line_control(byte)))
            return true;
        controls += byte < 0x20;
    }
    if (controls == 0 || !plausible_utf16(bytes, length))
        return false;
    return implausible_ascii(bytes, length, controls) || number_by_trimming_high_tabs(bytes, length);
}

}  // namespace

BiffDecoder::BiffDecoder() : range_budget_(range_cell_budget) {
    std::memset(buffer_, 0, sizeof buffer_);
}

std::size_t BiffDecoder::xf_capacity() const {
    return std::max<std::size_t>(64, (xfs_.size() + 63) / 64 * 64);
}

TextView BiffDecoder::text_of(const Cell& cell) const {
    TextView view;
    if (!(cell.flags & Cell::has_text))
        return view;
    view.width = cell.width;
    view.length = cell.length;
    view.code_page = version_ == 0x0600 ? &latin1_code_page() : &code_page(code_page_ ? code_page_ : 1252);
    if (cell.flags & Cell::shared) {
        const SharedString* s = cell.text < strings_.size() ? &strings_[cell.text] : nullptr;
        view.bytes = s && s->present ? pool_.at(s->offset) : "";
        if (!s || !s->present)
            view.length = 0;
    } else {
        view.bytes = pool_.at(cell.text);
    }
    return view;
}

std::uint8_t BiffDecoder::u8(std::size_t offset) const {
    return offset < record_buffer_size ? buffer_[offset] : 0;
}

std::uint16_t BiffDecoder::u16(std::size_t offset) const {
    return std::uint16_t(u8(offset) | (u8(offset + 1) << 8));
}

std::uint32_t BiffDecoder::u32(std::size_t offset) const {
    return std::uint32_t(u16(offset)) | (std::uint32_t(u16(offset + 2)) << 16);
}

double BiffDecoder::f64(std::size_t offset) const {
    const std::uint64_t bits = std::uint64_t(u32(offset)) | (std::uint64_t(u32(offset + 4)) << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void BiffDecoder::decode_biff_record(std::uint8_t byte, std::uint16_t length, std::uint8_t id_low,
                                     std::uint8_t id_high, std::uint32_t index) {
    const std::uint16_t id = std::uint16_t(id_low | (id_high << 8));
    const bool continuation = id == id_continue;
    if (continued_.active) {
        if (continuation) {
            continued_text_byte(byte);
            return;
        }
        if (index == 0)
            finish_continued_text();
    }
    if (index == 0 && !continuation) {
        saved_id_ = id;
        count_ = 0;
        expected_ = 0;
        if (dirty_ > 0) {
            std::memset(buffer_, 0, dirty_);
            dirty_ = 0;
        }
        sst_.active = id == id_sst;
        if (sst_.active) {
            sst_.header_count = 0;
            sst_.in_body = false;
            sst_.units.clear();
        }
        if (id == id_eof)
            end_substream();
    }
    const std::uint16_t kind = continuation ? saved_id_ : id;

    if (kind == id_sst) {
        if (sst_.active)
            sst_byte(byte, continuation && index == 0, continuation ? record_buffer_size : index);
        return;
    }
    if (kind == id_labelsst) {
        if (index < record_buffer_size) {
            buffer_[index] = byte;
            dirty_ = std::max<std::size_t>(dirty_, index + 1);
        }
        if (index + 1 == length && length <= record_buffer_size)
            act(kind, id, length);
        return;
    }

    if (!stores_whole_record(kind) && !reads_bytewise(kind))
        return;  // records without a rule ignore their bytes
    if (count_ >= record_buffer_size)
        return;
    buffer_[count_++] = byte;
    dirty_ = std::max<std::size_t>(dirty_, count_);

    if (kind == id_datemode) {
        if (count_ == 2)
            act(kind, id, length);
    } else if ((kind == id_label || kind == id_rstring) && version_ == 0x0600) {
        // A BIFF8 string: its character count at 6, a flags byte at 8, and
        // 8-bit or 16-bit characters from 9; a rich text's runs follow it.
        if (count_ == 8)
            expected_ = u16(6) + 9u;
        if (count_ == 9 && u8(8) == 1)
            expected_ = 2u * u16(6) + 9u;
        if (expected_ != 0 && count_ == expected_)
            act(kind, id, length);
    } else if (kind == id_rstring) {
        if (count_ == 8)
            expected_ = u16(6) + 8u;
        if (expected_ != 0 && count_ == expected_)
            act(kind, id, length);
    } else if (count_ == length) {
        act(kind, id, length);
    }
}


void BiffDecoder::decode_run(const std::uint8_t* bytes, std::size_t count, std::uint16_t length,
                             std::uint8_t id_low, std::uint8_t id_high, std::uint32_t first) {
    const std::uint16_t id = std::uint16_t(id_low | (id_high << 8));
    std::size_t i = 0;
    if (!reads_bytewise(id) && count > 0) {
        // The first byte starts the record; the rest of the run is stored in
        // one step, which acts at the record's last byte exactly as storing
        // them one by one would.
        if (first == 0) {
            decode_biff_record(bytes[0], length, id_low, id_high, 0);
            i = 1;
        }
        if (stores_whole_record(id)) {
            const std::size_t room = count_ < record_buffer_size ? record_buffer_size - count_ : 0;
            const std::size_t n = std::min(count - i, room);
            if (n > 0) {
                std::memcpy(buffer_ + count_, bytes + i, n);
                count_ += std::uint32_t(n);
                dirty_ = std::max<std::size_t>(dirty_, count_);
                if (count_ == length)
                    act(id, id, length);
            }
        }
        return;  // records without a rule ignore their bytes
    }
    for (; i < count; ++i)
        decode_biff_record(bytes[i], length, id_low, id_high, first + std::uint32_t(i));
}

void BiffDecoder::empty_record(std::uint8_t id_low, std::uint8_t id_high) {
    if (continued_.active && std::uint16_t(id_low | (id_high << 8)) != id_continue)
        finish_continued_text();
    if (id_low == (id_eof & 0xFF) && id_high == (id_eof >> 8))
        end_substream();
}

void BiffDecoder::begin_substream(std::uint16_t type) {
    if (depth_ == 0) {
        top_type_ = type;
        if (type == substream_worksheet)
            ++page_index_;
    }
    ++depth_;
}

void BiffDecoder::end_substream() {
    if (depth_ > 0)
        --depth_;
}

// Shared strings. Each string is a header (characters, flags, then by the
// flags a run count and an extension size) followed by its characters and
// the run and extension bytes. A CONTINUE record that splits the characters
// starts with a flags byte of its own, which says whether the characters
// that follow are 8-bit or 16-bit; that is decided per segment, and the
// characters are collected as 16-bit units so that either mix is exact.
void BiffDecoder::sst_byte(std::uint8_t byte, bool continuation_start, std::uint32_t index) {
    if (index < 8)
        return;  // the two string counts of the SST record itself
    auto& s = sst_;
    if (continuation_start && s.in_body && s.read < s.characters) {
        s.segment_wide = byte & 1;
        s.wide = s.wide || s.segment_wide;
        s.half_unit = false;
        return;
    }
    if (!s.in_body) {
        if (s.header_count >= sizeof s.header)
            return;  // flags that announce no header this decoder knows
        s.header[s.header_count++] = byte;
        if (s.header_count < 3)
            return;
        const std::uint8_t flags = s.header[2];
        std::uint32_t needed = 3;
        std::uint64_t tail = 0;
        if (flags >= 4) {
            const std::uint8_t extras = flags & 0x0C;
            if (extras == 0)
                return;  // never completes: the rest of the SST is not read
            needed = extras == 0x08 ? 5 : extras == 0x04 ? 7 : 9;
            if (s.header_count < needed)
                return;
            if (extras & 0x08)
                tail += 4u * std::uint32_t(s.header[3] | (s.header[4] << 8));
            if (extras & 0x04) {
                const std::size_t at = extras == 0x0C ? 5 : 3;
                tail += std::uint32_t(s.header[at]) | (std::uint32_t(s.header[at + 1]) << 8) |
                        (std::uint32_t(s.header[at + 2]) << 16) | (std::uint32_t(s.header[at + 3]) << 24);
            }
        }
        if (s.header_count != needed)
            return;
        s.characters = std::uint32_t(s.header[0] | (s.header[1] << 8));
        s.flags = flags;
        s.read = 0;
        s.segment_wide = flags & 1;
        s.wide = s.segment_wide;
        s.half_unit = false;
        s.tail = tail;
        s.units.clear();
        s.in_body = true;
        if (s.characters == 0 && s.tail == 0)
            finish_string();
        return;
    }
    if (s.read < s.characters) {
        if (s.segment_wide) {
            if (!s.half_unit) {
                s.low = byte;
                s.half_unit = true;
                return;
            }
            s.units.push_back(std::uint16_t(s.low | (byte << 8)));
            s.half_unit = false;
        } else {
            s.units.push_back(byte);
        }
        ++s.read;
        if (s.read == s.characters && s.tail == 0)
            finish_string();
        return;
    }
    if (s.tail > 0 && --s.tail == 0)
        finish_string();
}

void BiffDecoder::finish_string() {
    auto& s = sst_;
    s.in_body = false;
    s.header_count = 0;
    SharedString string;
    if (s.characters == 0) {
        strings_.push_back(string);  // an empty string leaves its slot empty
        return;
    }
    string.present = true;
    if (s.wide) {
        string.width = 2;
        string.length = std::uint32_t(2 * s.units.size());
        char* bytes = pool_.add(string.length, string.offset);
        for (std::size_t i = 0; i < s.units.size(); ++i) {
            bytes[2 * i] = char(s.units[i] & 0xFF);
            bytes[2 * i + 1] = char(s.units[i] >> 8);
        }
    } else {
        string.length = std::uint32_t(s.units.size());
        char* bytes = pool_.add(string.length, string.offset);
        for (std::size_t i = 0; i < s.units.size(); ++i)
            bytes[i] = char(s.units[i]);
        string.width = any_high_byte(bytes, string.length) ? 1 : 0;
    }
    strings_.push_back(string);
}

char* TextPool::add(std::size_t length, std::uint32_t& offset) {
    if (length > longest)
        throw std::bad_alloc();
    if (block_size - used_ < length + 1) {
        // The offsets reach 4 GiB, 4096 blocks.
        if (blocks_.size() == (std::size_t(1) << 32) / block_size)
            throw std::bad_alloc();
        blocks_.push_back(std::unique_ptr<char[]>(new char[block_size]));
        used_ = 0;
    }
    offset = std::uint32_t((blocks_.size() - 1) * block_size + used_);
    char* bytes = blocks_.back().get() + used_;
    bytes[length] = '\0';
    used_ += length + 1;
    return bytes;
}

std::uint32_t TextPool::add(const char* bytes, std::size_t length) {
    std::uint32_t offset = 0;
    char* room = add(length, offset);
    if (length > 0)
        std::memcpy(room, bytes, length);
    return offset;
}

// Cell texts are kept in the pool and referred to by 32-bit offsets; a
// pool that would pass 4 GB is as far as the memory goes.
BiffDecoder::CellText BiffDecoder::pool_text(const char* bytes, std::size_t length, std::uint8_t width) {
    CellText text;
    text.offset = pool_.add(bytes, length);
    text.source = CellText::pooled;
    text.length = std::uint32_t(length);
    text.width = width;
    return text;
}

// A NUL is a character like any other: the text is as long as its count.
BiffDecoder::CellText BiffDecoder::pool_8bit(std::size_t offset, std::size_t length) {
    offset = std::min(offset, record_buffer_size);
    return pool_8bit(buffer_ + offset, std::min(length, record_buffer_size - offset));
}

BiffDecoder::CellText BiffDecoder::pool_8bit(const std::uint8_t* data, std::size_t length) {
    const char* bytes = reinterpret_cast<const char*>(data);
    return pool_text(bytes, length, any_high_byte(bytes, length) ? 1 : 0);
}

// A text of an older workbook: `count` at most `available` bytes from
// `offset`, 8-bit characters of the workbook's code page, or UTF-16 units
// in a workbook of code page 1200. A count that a record's `available`
// bytes hold twice over (`may_count_characters`) counts UTF-16 units.
BiffDecoder::CellText BiffDecoder::pool_old_text(std::size_t offset, std::size_t count, std::size_t available,
                                                 bool may_count_characters) {
    offset = std::min(offset, record_buffer_size);
    return pool_old_text(buffer_ + offset, count, std::min(available, record_buffer_size - offset),
                         may_count_characters);
}

BiffDecoder::CellText BiffDecoder::pool_old_text(const std::uint8_t* data, std::size_t count, std::size_t available,
                                                 bool may_count_characters) {
    std::size_t bytes = std::min(count, available);
    if (code_page_ != utf16_code_page)
        return pool_8bit(data, bytes);
    if (may_count_characters && count > 0 && available == 2 * count)
        bytes = available;
    if (!reads_as_utf16(data, bytes))
        return pool_8bit(data, bytes);
    return pool_text(reinterpret_cast<const char*>(data), bytes, 2);
}

// A BIFF5 text of LABEL or STRING, whose count is more than its record
// holds: the rest of it is in the CONTINUE records that follow (Gnumeric
// writes texts of up to 65,535 bytes so, where a record holds 2,080). The
// cell is added once the next record that is not a CONTINUE begins.
void BiffDecoder::begin_continued_text(int row, int column, std::uint16_t xf, std::uint16_t kind,
                                       std::size_t offset, std::size_t count, std::size_t available) {
    offset = std::min(offset, record_buffer_size);
    available = std::min(available, record_buffer_size - offset);
    auto& c = continued_;
    c.active = true;
    c.row = row;
    c.column = column;
    c.xf = xf;
    c.kind = kind;
    c.count = count;
    c.bytes.assign(buffer_ + offset, buffer_ + offset + available);
}

void BiffDecoder::continued_text_byte(std::uint8_t byte) {
    // A count of UTF-16 units takes twice its bytes.
    if (continued_.bytes.size() < 2 * continued_.count)
        continued_.bytes.push_back(byte);
}

void BiffDecoder::finish_continued_text() {
    auto& c = continued_;
    c.active = false;
    add_cell(c.row, c.column, c.xf, c.kind, pool_old_text(c.bytes.data(), c.count, c.bytes.size(), true));
    c.bytes.clear();
}

// A BIFF8 string as LABEL and RSTRING hold it: the character count at 6, a
// flags byte at 8 (1: 16-bit characters) and the characters from 9.
BiffDecoder::CellText BiffDecoder::pool_biff8_string() {
    const std::size_t n = u16(6);
    if (u8(8) == 1)
        return pool_text(reinterpret_cast<const char*>(buffer_ + 9), std::min(2 * n, record_buffer_size - 9), 2);
    return pool_8bit(9, n);
}

// A number's text is "%.15g" of it. The few values whose 15 digits round
// past the largest double, and so read as infinite, are kept whole beside
// their text.
BiffDecoder::CellText BiffDecoder::pool_number(double value) {
    char buffer[32];  // "%.15g" needs at most 23 characters
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    const std::size_t length = result.ec == std::errc() ? std::size_t(result.ptr - buffer) : 0;
    const CellText text = pool_text(buffer, length, 0);
    double read = 0;
    if (std::fabs(value) >= 1e308 && std::isfinite(value) &&
        std::from_chars(buffer, buffer + length, read).ec != std::errc())
        beyond_range_.emplace(text.offset, value);
    return text;
}

bool BiffDecoder::number_beyond_text(const Cell& cell, double& value) const {
    if (beyond_range_.empty() || !(cell.flags & Cell::has_text) || (cell.flags & Cell::shared))
        return false;
    const auto found = beyond_range_.find(cell.text);
    if (found == beyond_range_.end())
        return false;
    value = found->second;
    return true;
}

BiffDecoder::CellText BiffDecoder::pool_integer(long long value, bool leading_space) {
    char buffer[24] = {' '};
    const auto result = std::to_chars(buffer + 1, buffer + sizeof buffer, value);
    const char* start = leading_space ? buffer : buffer + 1;
    return pool_text(start, std::size_t(result.ptr - start), 0);
}

BiffDecoder::CellText BiffDecoder::rk_text(std::uint32_t rk, bool leading_space) {
    if (rk & 2) {
        const std::int32_t whole = std::int32_t(rk) >> 2;
        if (rk & 1)
            return pool_number(whole * 0.01);
        return pool_integer(whole, leading_space);
    }
    const std::uint64_t bits = std::uint64_t(rk & ~3u) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (rk & 1)
        value *= 0.01;
    return pool_number(value);
}

Page* BiffDecoder::active_page() {
    // Only the first worksheet is written; cells of later sheets, of chart
    // and macro sheets and of charts embedded in a sheet are not kept.
    if (page_index_ != 0 || depth_ != 1 || top_type_ != substream_worksheet)
        return nullptr;
    if (!page_)
        page_ = std::make_unique<Page>();
    return page_.get();
}

void BiffDecoder::reserve_cell(Page& page, int row, int column) {
    if (page.rows.size() <= std::size_t(row))
        page.rows.resize(std::size_t(row) + 1);
    std::vector<Cell>& cells = page.rows[std::size_t(row)];
    if (cells.size() <= std::size_t(column))
        cells.resize(std::size_t(column) + 1);
    if (std::uint32_t(row) >= page.row_capacity)
        page.row_capacity += ((std::uint32_t(row) - page.row_capacity) / 128 + 1) * 128;
    if (std::uint32_t(column) >= page.column_capacity)
        page.column_capacity += ((std::uint32_t(column) - page.column_capacity) / 24 + 1) * 24;
    page.last_row = std::max(page.last_row, row);
    page.last_column = std::max(page.last_column, column);
}

// The grid slot of a cell that the sheet can hold, grown to as needed;
// nullptr when the cell is dropped.
Cell* BiffDecoder::cell_slot(int row, int column) {
    if (column > max_column)
        return nullptr;
    Page* page = active_page();
    if (!page)
        return nullptr;
    reserve_cell(*page, row, column);
    return &page->rows[std::size_t(row)][std::size_t(column)];
}

void BiffDecoder::add_cell(int row, int column, std::uint16_t xf, std::uint16_t kind, const CellText& text) {
    Cell* slot = cell_slot(row, column);
    if (!slot)
        return;
    Cell& cell = *slot;
    if (!(cell.flags & Cell::exists))
        cell = Cell{};
    if (text.source != CellText::none) {
        cell.text = text.offset;
        cell.length = text.length;
        cell.width = text.width;
        cell.flags = std::uint8_t((cell.flags & ~Cell::shared) | Cell::has_text |
                                  (text.source == CellText::shared ? Cell::shared : 0));
    } else if (!(cell.flags & Cell::has_text)) {
        cell.length = 0;
        cell.width = 0;
    }
    cell.flags = std::uint8_t((cell.flags | Cell::exists) & ~Cell::covered);
    cell.xf = xf;
    cell.kind = kind;
}

void BiffDecoder::add_blank_cell(int row, int column, std::uint16_t xf) {
    Cell* cell = cell_slot(row, column);
    if (!cell || (cell->flags & Cell::exists))
        return;
    *cell = Cell{};
    cell->flags = Cell::exists;
    cell->xf = xf;
    cell->kind = 1;
}

void BiffDecoder::row_record() {
    const int row = u16(0);
    const int first = u16(2);
    const int stated_last = u16(4);
    const std::uint16_t options = u16(12);
    const std::uint16_t xf = u16(14);
    Page* page = active_page();
    if (!page)
        return;
    if (row > page->last_row) {
        if (std::uint32_t(row) >= page->row_capacity)
            page->row_capacity += (std::uint32_t(row) / 128 + 1) * 128;
        page->last_row = row;
    }
    if (stated_last == 0)
        return;
    const int last = std::min(stated_last - 1, int(max_column));
    if (last > page->last_column) {
        if (std::uint32_t(last) >= page->column_capacity)
            page->column_capacity += (std::uint32_t(last) / 24 + 1) * 24;
        page->last_column = last;
    }
    if (std::uint32_t(first) < page->column_capacity && (options & 0x80) && first < last)
        for (int column = first; column < last; ++column)
            add_blank_cell(row, column, xf);
}

void BiffDecoder::array_record() {
    const int first_row = u16(0);
    const int last_row = u16(2);
    const int first_column = u8(4);
    const int last_column = u8(5);
    if (first_row > last_row || first_column > last_column || !active_page())
        return;
    const std::uint64_t cells = std::uint64_t(last_row - first_row + 1) * std::uint64_t(last_column - first_column + 1);
    if (cells > range_budget_)
        return;
    range_budget_ -= cells;
    // A row is stored as far as its highest cell, so a range far to the
    // right also fills the slots before it in every row it crosses: those
    // count too, or a narrow array at the last column of a few thousand
    // rows would store a million empty slots.
    const Page& page = *active_page();
    std::uint64_t gaps = 0;
    for (int row = first_row; row <= last_row; ++row) {
        const std::size_t stored = std::size_t(row) < page.rows.size() ? page.rows[std::size_t(row)].size() : 0;
        if (std::size_t(first_column) > stored)
            gaps += std::size_t(first_column) - stored;
        if (gaps > range_budget_)
            return;
    }
    range_budget_ -= gaps;
    if (!array_text_pooled_) {
        array_text_ = pool_text("Array", 5, 0).offset;
        array_text_pooled_ = true;
    }
    CellText text;
    text.source = CellText::pooled;
    text.offset = array_text_;
    text.length = 5;
    for (int row = first_row; row <= last_row; ++row)
        for (int column = first_column; column <= last_column; ++column)
            add_cell(row, column, 0, id_array & 0xFF, text);
}

void BiffDecoder::merged_cells_record(std::uint16_t length) {
    Page* active = active_page();
    if (!active)
        return;
    Page& page = *active;
    const std::size_t present = length >= 2 ? (std::size_t(length) - 2) / 8 : 0;
    const std::size_t count = std::min<std::size_t>(u16(0), present);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 2 + 8 * i;
        int first_row = u16(at), last_row = u16(at + 2);
        int first_column = u16(at + 4), last_column = u16(at + 6);
        if (page.last_row < 0 || page.last_column < 0)
            continue;
        if (first_row > last_row || first_row > page.last_row || last_row > page.last_row)
            last_row = page.last_row;
        if (first_column > last_column || first_column > page.last_column || last_column > page.last_column)
            last_column = page.last_column;
        if (first_row > last_row || first_column > last_column)
            continue;
        const std::uint64_t cells =
            std::uint64_t(last_row - first_row + 1) * std::uint64_t(last_column - first_column + 1);
        if (cells > range_budget_)
            continue;  // a smaller range after it may still fit
        range_budget_ -= cells;
        // Every cell of the range but its top-left one is covered.
        for (int row = first_row; row <= last_row && std::size_t(row) < page.rows.size(); ++row) {
            std::vector<Cell>& cells_of_row = page.rows[std::size_t(row)];
            const int end = std::min<int>(last_column, int(cells_of_row.size()) - 1);
            for (int column = first_column; column <= end; ++column) {
                Cell& cell = cells_of_row[std::size_t(column)];
                if (!(cell.flags & Cell::exists))
                    continue;
                if (row == first_row && column == first_column)
                    cell.flags &= std::uint8_t(~Cell::covered);
                else
                    cell.flags |= Cell::covered;
            }
        }
    }
}

void BiffDecoder::add_xf(std::uint16_t font, std::uint16_t format) {
    xfs_.push_back(XfRecord{font, format});
}

// A FORMAT record: the number-format index and its code. BIFF8 holds the
// index, a character count, a flags byte (1: 16-bit characters; 8 and 4:
// a run count and an extension size before the characters) and the code;
// BIFF5 and BIFF7 the index, a byte count and 8-bit characters of the
// workbook's code page (UTF-16 in a workbook of code page 1200). Older
// versions have XF records of other ids, which are not read, so their
// formats are of no use. The code is read in UTF-8: its date and time
// codes are ASCII, and General has local names beyond it.
void BiffDecoder::format_record(std::uint16_t length) {
    if (version_ < 0x0500)
        return;
    std::string code;
    const auto take_units = [&](std::size_t at, std::size_t count) {
        at = std::min<std::size_t>(at, length);
        count = std::min<std::size_t>(count, (length - at) / 2);
        for (std::size_t i = 0; i < count; ++i)
            write_utf8_char(code, u16(at + 2 * i));
    };
    const auto take_bytes = [&](std::size_t at, std::size_t count, const CodePage& page) {
        at = std::min<std::size_t>(at, length);
        count = std::min<std::size_t>(count, length - at);
        page.append_utf8(code, reinterpret_cast<const char*>(buffer_ + at), count);
    };
    const unsigned index = u16(0);
    if (version_ == 0x0600) {
        const std::uint8_t flags = u8(4);
        const std::size_t at = 5 + ((flags & 8) ? 2 : 0) + ((flags & 4) ? 4 : 0);
        if (flags & 1)
            take_units(at, u16(2));
        else
            take_bytes(at, u16(2), latin1_code_page());
    } else {
        const std::size_t count = u8(2);
        if (code_page_ == utf16_code_page && count + 3 <= length && reads_as_utf16(buffer_ + 3, count))
            take_units(3, count / 2);
        else
            take_bytes(3, count, code_page(code_page_ ? code_page_ : 1252));
    }
    const DateTimeShown shown = date_time_shown(code.data(), code.size());
    if (index >= format_shows_.size()) {
        if (shown == DateTimeShown::none)
            return;
        format_shows_.resize(std::size_t(index) + 1, DateTimeShown::none);
    }
    format_shows_[index] = shown;
}

void BiffDecoder::act(std::uint16_t kind, std::uint16_t id, std::uint16_t length) {
    const std::uint8_t id_high = std::uint8_t(id >> 8);
    const bool xf_at_4 = id_high == 2;
    switch (kind) {
    case id_blank2: case id_blank:
        add_cell(u16(0), u16(2), xf_at_4 ? u16(4) : 0, 1, CellText{});
        break;
    case id_integer2:
        add_cell(u16(0), u16(2), 0, 2, pool_text("INT", 3, 0));
        break;
    case id_number2: {
        std::string text = "FPv:";
        append_integer(text, id_high);
        add_cell(u16(0), u16(2), 0, 3, pool_text(text.data(), text.size(), 0));
        break;
    }
    case id_number:
        add_cell(u16(0), u16(2), u16(4), 3, pool_number(f64(6)));
        break;
    case id_label: {
        const std::size_t available = length > 8 ? length - 8u : 0u;
        if (version_ == 0x0600)
            add_cell(u16(0), u16(2), u16(4), 4, pool_biff8_string());
        else if (version_ == 0x0500 && u16(6) > available)
            begin_continued_text(u16(0), u16(2), u16(4), 4, 8, u16(6), available);
        else if (version_ == 0x0500)
            add_cell(u16(0), u16(2), u16(4), 4, pool_old_text(8, u16(6), available, true));
        break;
    }
    case id_boolerr: {
        char text[8];
        error_cell_text(text, u8(6), u8(7));
        add_cell(u16(0), u16(2), u16(4), 5, pool_text(text, std::strlen(text), 0));
        break;
    }
    case id_formula2: case id_formula3: case id_formula: {
        const std::uint16_t row = u16(0), column = u16(2), xf = u16(4);
        if (u8(12) == 0xFF && u8(13) == 0xFF) {
            const std::uint8_t result = u8(6);
            if (result == 1 || result == 2) {
                char text[8];
                error_cell_text(text, u8(8), result == 2);
                add_cell(row, column, xf, kind_formula_other, pool_text(text, std::strlen(text), 0));
            } else {
                pending_row_ = row;
                pending_column_ = column;
                pending_xf_ = xf;
            }
        } else {
            add_cell(row, column, xf, kind_formula_number, pool_number(f64(6)));
        }
        break;
    }
    case id_string: {
        CellText text;
        std::size_t n = u16(0);
        if (version_ == 0x0600) {
            const std::size_t available = length >= 3 ? length - 3u : 0u;
            n = std::min(n, available);
            if (n + 3 < length)
                text = pool_text(reinterpret_cast<const char*>(buffer_ + 3), std::min(2 * n, available) & ~std::size_t(1), 2);
            else
                text = pool_8bit(3, n);
        } else if (version_ == 0x0500 && length >= 2 && n > length - 2u) {
            begin_continued_text(pending_row_, pending_column_, pending_xf_, 7, 2, n, length - 2u);
            break;
        } else if (version_ == 0x0500) {
            text = pool_old_text(2, n, length >= 2 ? length - 2u : 0u, true);
        } else {
            text = pool_text("String Formula", 14, 0);
        }
        add_cell(pending_row_, pending_column_, pending_xf_, 7, text);
        break;
    }
    case id_row:
        row_record();
        break;
    case id_bof2: case id_bof3: case id_bof4: case id_bof:
        if (version_ == 0) {
            version_ = id_high == 8 ? u16(0) : id_high;
        }
        begin_substream(u16(2));
        break;
    case id_array:
        array_record();
        break;
    case id_datemode:
        date1904_ = u16(0);
        break;
    case id_codepage:
        code_page_ = u16(0);
        break;
    case id_rk:
        add_cell(u16(0), u16(2), u16(4), 0x7E, rk_text(u32(6), false));
        break;
    case id_mulrk: case id_mulblank: {
        if (length < 6)
            break;
        const int row = u16(0), first = u16(2), last = u16(length - 2u);
        if (last < first)
            break;
        const bool blank = kind == id_mulblank;
        const std::size_t entry = blank ? 2 : 6;
        const std::size_t present = (std::size_t(length) - 6) / entry;
        const std::size_t count = std::min<std::size_t>(std::size_t(last - first) + 1, present);
        for (std::size_t j = 0; j < count; ++j) {
            const int column = first + int(j);
            if (column > max_column)
                break;
            if (blank)
                add_cell(row, column, u16(4 + 2 * j), 0xBE, CellText{});
            else
                add_cell(row, column, u16(4 + 6 * j), 0xBD, rk_text(u32(6 + 6 * j), true));
        }
        break;
    }
    case id_rstring:
        // The formatting runs after the text are not read.
        add_cell(u16(0), u16(2), u16(4), 0xD6,
                 version_ == 0x0600 ? pool_biff8_string() : pool_old_text(8, u16(6), u16(6), false));
        break;
    case id_xf:
        add_xf(u16(0), u16(2));
        break;
    case id_format:
        format_record(length);
        break;
    case id_mergedcells:
        merged_cells_record(length);
        break;
    case id_labelsst: {
        const std::uint32_t index = u32(6);
        if (index >= strings_.size())
            break;
        CellText text;
        if (const SharedString& s = strings_[index]; s.present) {
            text.source = CellText::shared;
            text.offset = index;
            text.length = s.length;
            text.width = s.width;
        } else {
            text = pool_text("String Table Error", 18, 0);
        }
        add_cell(u16(0), u16(2), u16(4), 0xFD, text);
        break;
    }
    default:
        break;
    }
}

}  // namespace xls
