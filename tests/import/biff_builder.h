// Builder of BIFF workbook streams for the import tests and benchmark:
// each call appends one record (or an SST with its CONTINUE records).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace xls_test {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits little-endian, low byte first: 0x0809 becomes 09 08. Any bits above 16
// are dropped by the byte casts.
inline void put16(Bytes& b, unsigned v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

// Two put16 calls, low half first, so the whole 32-bit value comes out little-endian.
inline void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// memcpy takes the double's bit pattern without aliasing it; the low word and then the high word
// give the 8 bytes in little-endian order.
inline void put_double(Bytes& b, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put32(b, std::uint32_t(bits));
    put32(b, std::uint32_t(bits >> 32));
}

// RK encodings of a whole number and of a double's high half.
inline std::uint32_t rk_integer(std::int32_t v) { return (std::uint32_t(v) << 2) | 2; }
// Keeps only the double's top 32 bits and clears the two lowest, which carry the RK flags. Values
// whose low mantissa bits are zero survive exactly: 2.5 is 0x4004000000000000 and becomes
// 0x40040000. Callers OR in 1, which the tests read as the value divided by 100.
inline std::uint32_t rk_double(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return std::uint32_t(bits >> 32) & ~3u;
}

// One shared string: its characters as 16-bit units, whether they are
// stored as 16-bit, and its formatting runs and extension bytes.
struct SstString {
    // The characters as 16-bit units; narrow strings hold values below 0x100.
    std::u16string text;
    // When set, sst writes two bytes per character and sets flag bit 1.
    bool wide = false;
    // Number of formatting runs; sst writes 4 filler bytes for each and sets flag 8.
    unsigned runs = 0;
    // Byte count of extension data; sst writes that many filler bytes and sets flag 4.
    unsigned extension = 0;
};

// Each byte is widened as unsigned char, so bytes 0x80 and up become units U+0080 to U+00FF.
inline SstString narrow(const std::string& s) {
    SstString r;
    for (unsigned char c : s)
        r.text += char16_t(c);
    return r;
}

inline SstString wide(const std::u16string& s) {
    SstString r;
    r.text = s;
    r.wide = true;
    return r;
}

// Inclusive bounds, written by merged() as four 16-bit values each.
struct Merge {
    unsigned first_row, last_row, first_column, last_column;
};

// Each call appends one record to `bytes` and returns *this, so chained calls give the stream's
// record order. Tests read `bytes` directly or append raw records through record().
class Biff {
public:
    Bytes bytes;

    // Record header: the id, then the data's byte count, then the data. No size limit is checked
    // here, so tests can write oversized records.
    Biff& record(unsigned id, const Bytes& data) {
        put16(bytes, id);
        put16(bytes, unsigned(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }

    // Version comes before the substream type. The defaults give a BIFF8 worksheet; `id` lets
    // tests try other BOF record ids.
    Biff& bof(unsigned type = 0x10, unsigned version = 0x0600, unsigned id = 0x0809) {
        Bytes d;
        put16(d, version);
        put16(d, type);
        put16(d, 0x0DBB);
        put16(d, 0x07CC);
        put32(d, 0);
        put32(d, 0x06);
        return record(id, d);
    }
    Biff& eof() { return record(0x000A, {}); }

    // A workbook-globals substream of the given version with the XF
    // records' format indexes; the sheet substream follows.
    Biff& globals(const std::vector<unsigned>& formats = {}, unsigned version = 0x0600) {
        // Substream type 0x0005 opens the globals. XF index i gets format formats[i]. The caller
        // adds eof() and the sheet's bof() afterwards.
        bof(0x0005, version);
        for (unsigned f : formats)
            xf(0, f);
        return *this;
    }

    Biff& xf(unsigned font, unsigned format) {
        Bytes d;
        put16(d, font);
        put16(d, format);
        // Pads the record to 20 bytes with zeros after font and format.
        d.resize(20, 0);
        return record(0x00E0, d);
    }
    // FORMAT: BIFF8 (8-bit or 16-bit characters) and BIFF5 (8-bit).
    Biff& format(unsigned index, const std::u16string& code, bool wide = false) {
        Bytes d;
        put16(d, index);
        // The count is in characters, not bytes. Without `wide`, each unit is cut to its low byte.
        put16(d, unsigned(code.size()));
        d.push_back(wide ? 1 : 0);
        for (char16_t c : code) {
            if (wide)
                put16(d, c);
            else
                d.push_back(std::uint8_t(c));
        }
        return record(0x041E, d);
    }
    Biff& format5(unsigned index, const std::string& code) {
        Bytes d;
        put16(d, index);
        // BIFF5 form: a one-byte length and no flags byte, then the bytes as given.
        d.push_back(std::uint8_t(code.size()));
        d.insert(d.end(), code.begin(), code.end());
        return record(0x041E, d);
    }
    Biff& datemode(unsigned flag) {
        Bytes d;
        put16(d, flag);
        return record(0x0022, d);
    }

    // The 6-byte row, column and XF prefix shared by cell records. It is static so tests can build
    // raw records from it.
    static Bytes cell(unsigned row, unsigned column, unsigned xf) {
        Bytes d;
        put16(d, row);
        put16(d, column);
        put16(d, xf);
        return d;
    }

    Biff& number(unsigned row, unsigned column, double v, unsigned xf = 0) {
        Bytes d = cell(row, column, xf);
        put_double(d, v);
        return record(0x0203, d);
    }
    // `value` must already be RK-encoded, as rk_integer or rk_double return it.
    Biff& rk(unsigned row, unsigned column, std::uint32_t value, unsigned xf = 0) {
        Bytes d = cell(row, column, xf);
        put32(d, value);
        return record(0x027E, d);
    }
    // Each entry is an (XF, RK) pair. After the entries comes the last column, first + count - 1:
    // first 1 with two entries gives 2.
    Biff& mulrk(unsigned row, unsigned first, const std::vector<std::pair<unsigned, std::uint32_t>>& entries) {
        Bytes d;
        put16(d, row);
        put16(d, first);
        for (const auto& e : entries) {
            put16(d, e.first);
            put32(d, e.second);
        }
        put16(d, first + unsigned(entries.size()) - 1);
        return record(0x00BD, d);
    }
    Biff& blank(unsigned row, unsigned column, unsigned xf = 0) { return record(0x0201, cell(row, column, xf)); }
    // Same layout as mulrk with XF indexes only; the last column is derived from the count.
    Biff& mulblank(unsigned row, unsigned first, const std::vector<unsigned>& xfs) {
        Bytes d;
        put16(d, row);
        put16(d, first);
        for (unsigned x : xfs)
            put16(d, x);
        put16(d, first + unsigned(xfs.size()) - 1);
        return record(0x00BE, d);
    }
    // BIFF8 LABEL with 8-bit characters.
    Biff& label(unsigned row, unsigned column, const std::string& text, unsigned xf = 0) {
        Bytes d = cell(row, column, xf);
        // The count is the byte count of `text`; flag 0 marks 8-bit characters, copied as they
        // are.
        put16(d, unsigned(text.size()));
        d.push_back(0);
        d.insert(d.end(), text.begin(), text.end());
        return record(0x0204, d);
    }
    // BIFF8 LABEL with 16-bit characters.
    Biff& label16(unsigned row, unsigned column, const std::u16string& text, unsigned xf = 0) {
        Bytes d = cell(row, column, xf);
        put16(d, unsigned(text.size()));
        d.push_back(1);
        for (char16_t c : text)
            put16(d, c);
        return record(0x0204, d);
    }
    // CODEPAGE of the workbook globals.
    Biff& codepage(unsigned page) {
        Bytes d;
        put16(d, page);
        return record(0x0042, d);
    }
    // An Excel 95 text in a workbook of code page 1200 as Gnumeric writes
    // it: all of ASCII one byte a character, any other UTF-16LE units, the
    // count before it counting bytes (hand it to label5, string5 or
    // rstring5).
    static std::string utf16_page_text(const std::u16string& text) {
        // The whole text is checked first, so one non-ASCII unit makes every unit two bytes. "abc"
        // gives 3 bytes, while "Größe" gives 10.
        std::string bytes;
        bool ascii = true;
        for (char16_t c : text)
            ascii = ascii && c < 0x80;
        for (char16_t c : text) {
            bytes += char(c & 0xFF);
            if (!ascii)
                bytes += char(c >> 8);
        }
        return bytes;
    }
    // BIFF5 LABEL.
    Biff& label5(unsigned row, unsigned column, const std::string& text, unsigned xf = 0) {
        Bytes d = cell(row, column, xf);
        // No flags byte here, unlike label(); the count is text.size(), which is bytes for
        // utf16_page_text output.
        put16(d, unsigned(text.size()));
        d.insert(d.end(), text.begin(), text.end());
        return record(0x0204, d);
    }
    // BIFF8 RSTRING: the text as a LABEL holds it (8-bit characters, or
    // 16-bit with `wide`), then `runs` formatting runs of 4 bytes.
    Biff& rstring(unsigned row, unsigned column, const std::u16string& text, bool wide = false, unsigned runs = 2,
                  unsigned xf = 0) {
        Bytes d = cell(row, column, xf);
        put16(d, unsigned(text.size()));
        d.push_back(wide ? 1 : 0);
        for (char16_t c : text) {
            if (wide)
                put16(d, c);
            else
                d.push_back(std::uint8_t(c));
        }
        // Each run is written as the pair (i, 6); with `runs` 0 only the zero count follows the
        // text.
        put16(d, runs);
        for (unsigned i = 0; i < runs; ++i) {
            put16(d, i);
            put16(d, 6);
        }
        return record(0x00D6, d);
    }
    // BIFF5 RSTRING: 8-bit characters, then `runs` formatting runs of 2 bytes.
    Biff& rstring5(unsigned row, unsigned column, const std::string& text, unsigned runs = 2, unsigned xf = 0) {
        Bytes d = cell(row, column, xf);
        put16(d, unsigned(text.size()));
        d.insert(d.end(), text.begin(), text.end());
        // The run count takes one byte, and each run is a byte pair (i, 6).
        d.push_back(std::uint8_t(runs));
        for (unsigned i = 0; i < runs; ++i) {
            d.push_back(std::uint8_t(i));
            d.push_back(6);
        }
        return record(0x00D6, d);
    }
    Biff& boolerr(unsigned row, unsigned column, unsigned value, bool error, unsigned xf = 0) {
        Bytes d = cell(row, column, xf);
        // Value byte, then 1 for an error code or 0 for a Boolean.
        d.push_back(std::uint8_t(value));
        d.push_back(error ? 1 : 0);
        return record(0x0205, d);
    }
    Biff& formula(unsigned row, unsigned column, double v, unsigned xf = 0) {
        Bytes d = cell(row, column, xf);
        put_double(d, v);
        // Eight zero bytes follow the cached double.
        d.resize(d.size() + 8, 0);
        return record(0x0006, d);
    }
    // A FORMULA whose result is not a number: 0 string, 1 Boolean, 2 error.
    Biff& formula_special(unsigned row, unsigned column, unsigned type, unsigned value, unsigned xf = 0) {
        Bytes d = cell(row, column, xf);
        // Type, then value at its third byte, then zeros; the result's last two bytes are 0xFFFF,
        // where formula() puts a double's high bytes. For type 0, follow it with string8, string16
        // or string5.
        d.push_back(std::uint8_t(type));
        d.push_back(0);
        d.push_back(std::uint8_t(value));
        d.push_back(0);
        d.push_back(0);
        d.push_back(0);
        put16(d, 0xFFFF);
        d.resize(d.size() + 8, 0);
        return record(0x0006, d);
    }
    // STRING record that carries the text result of the formula before it.
    Biff& string8(const std::string& text) {
        Bytes d;
        put16(d, unsigned(text.size()));
        d.push_back(0);
        d.insert(d.end(), text.begin(), text.end());
        return record(0x0207, d);
    }
    Biff& string16(const std::u16string& text) {
        Bytes d;
        put16(d, unsigned(text.size()));
        d.push_back(1);
        for (char16_t c : text)
            put16(d, c);
        return record(0x0207, d);
    }
    // BIFF5 STRING: the count and bytes, with no flags byte.
    Biff& string5(const std::string& text) {
        Bytes d;
        put16(d, unsigned(text.size()));
        d.insert(d.end(), text.begin(), text.end());
        return record(0x0207, d);
    }
    // ROW: `end` is the stated last column + 1.
    Biff& row(unsigned r, unsigned first, unsigned end, unsigned options = 0, unsigned xf = 0) {
        Bytes d;
        put16(d, r);
        put16(d, first);
        put16(d, end);
        put16(d, 0x00FF);
        put32(d, 0);
        put16(d, options);
        put16(d, xf);
        return record(0x0208, d);
    }
    // Rows take 16 bits but columns only one byte each, so columns above 255 lose their high bits.
    // Eight zero bytes follow.
    Biff& array(unsigned first_row, unsigned last_row, unsigned first_column, unsigned last_column) {
        Bytes d;
        put16(d, first_row);
        put16(d, last_row);
        d.push_back(std::uint8_t(first_column));
        d.push_back(std::uint8_t(last_column));
        d.resize(d.size() + 8, 0);
        return record(0x0221, d);
    }
    Biff& merged(const std::vector<Merge>& ranges) {
        Bytes d;
        // The count is the vector's size; tests that want a false count write the record
        // themselves.
        put16(d, unsigned(ranges.size()));
        for (const Merge& m : ranges) {
            put16(d, m.first_row);
            put16(d, m.last_row);
            put16(d, m.first_column);
            put16(d, m.last_column);
        }
        return record(0x00E5, d);
    }
    // 32-bit index into the shared string table, with no range check here.
    Biff& labelsst(unsigned row, unsigned column, std::uint32_t index, unsigned xf = 0) {
        Bytes d = cell(row, column, xf);
        put32(d, index);
        return record(0x00FD, d);
    }

    // The SST, split into CONTINUE records of at most `limit` data bytes.
    // A split inside a string's characters starts the CONTINUE with a flags
    // byte: `continuation_width` 0 keeps the string's width, 1 switches to
    // 8-bit units (when they fit), 2 to 16-bit.
    Biff& sst(const std::vector<SstString>& strings, std::size_t limit = 8224, int continuation_width = 0) {
        // records[0] is the SST body and later entries are CONTINUE bodies. Both leading counts
        // are strings.size().
        std::vector<Bytes> records(1);
        put32(records[0], std::uint32_t(strings.size()));
        put32(records[0], std::uint32_t(strings.size()));
        // Bytes left in the current body. Each append below checks it first so a body stays within
        // `limit`.
        auto room = [&] { return limit - records.back().size(); };
        for (const SstString& s : strings) {
            // Count plus flags is 3 bytes, plus 2 for runs and 4 for extension. Keeping the header
            // with the first character means a split never falls inside the header. A wide rich
            // string needs 3+2+2 = 7 bytes.
            const std::size_t header = 3 + (s.runs ? 2 : 0) + (s.extension ? 4 : 0);
            if (room() < header + (s.text.empty() ? 0 : s.wide ? 2 : 1))
                records.emplace_back();
            Bytes& h = records.back();
            put16(h, unsigned(s.text.size()));
            h.push_back(std::uint8_t((s.wide ? 1 : 0) | (s.runs ? 8 : 0) | (s.extension ? 4 : 0)));
            if (s.runs)
                put16(h, s.runs);
            if (s.extension)
                put32(h, s.extension);
            // Unit width of the current segment; a split may change it for the remaining
            // characters.
            bool wide_units = s.wide;
            for (std::size_t i = 0; i < s.text.size(); ++i) {
                // A split inside the characters starts the new record with a flags byte giving the
                // width. Mode 1 goes 8-bit only if every remaining unit is below 0x100; mode 0
                // keeps the width unchanged.
                if (room() < (wide_units ? 2u : 1u)) {
                    records.emplace_back();
                    if (continuation_width == 1) {
                        bool fits = true;
                        for (std::size_t j = i; j < s.text.size(); ++j)
                            fits = fits && s.text[j] < 0x100;
                        wide_units = !fits;
                    } else if (continuation_width == 2) {
                        wide_units = true;
                    }
                    records.back().push_back(wide_units ? 1 : 0);
                }
                if (wide_units)
                    put16(records.back(), s.text[i]);
                else
                    records.back().push_back(std::uint8_t(s.text[i]));
            }
            // Run and extension bytes, 4*runs + extension of 0xEE, may split anywhere with no
            // flags byte. For runs 10 and extension 30 that is 70 bytes.
            for (std::size_t i = 0; i < 4u * s.runs + s.extension; ++i) {
                if (room() == 0)
                    records.emplace_back();
                records.back().push_back(0xEE);
            }
        }
        // Records are written only after every body is complete, so each length is final: the SST
        // first, then the CONTINUEs in order.
        record(0x00FC, records[0]);
        for (std::size_t i = 1; i < records.size(); ++i)
            record(0x003C, records[i]);
        return *this;
    }
};

}  // namespace xls_test
