// Builder of OLE2 compound documents for the import tests and benchmark:
// storages and streams under the root, laid out in 512-byte blocks with a
// depot (extended by extension blocks when it needs more than 109 blocks),
// small blocks for streams under 4096 bytes, and the directory. Helpers
// patch a built document to make the malformed cases.
#pragma once

#include "tests/import/biff_builder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace xls_test {

// Depot entries and directory links that hold free_block are unused; end_of_chain ends a block
// chain, and allocate() also returns it for empty data, which is why it is the default start of
// storages and empty streams.
constexpr std::uint32_t free_block = 0xFFFFFFFFu;
constexpr std::uint32_t end_of_chain = 0xFFFFFFFEu;

// Reads a little-endian 32-bit word; the caller must keep at + 3 inside b, since nothing here
// checks the bounds.
inline std::uint32_t get32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

// Writes v little-endian, byte i taking bits 8i to 8i+7: 0x12345678 becomes 78 56 34 12.
inline void set32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// Low byte first, as set32 does; only the low 16 bits of v are kept.
inline void set16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

// Entries are only collected by add_stream and add_storage; build() lays them all out at once.
// entries_[i] becomes directory entry i + 1, because the root takes entry 0.
class Ole2Builder {
public:
    // Adds an entry under `parent` (0 is the root) and returns its index.
    unsigned add_stream(const std::string& name, const Bytes& data, unsigned parent = 0) {
        entries_.push_back({name, 2, parent, data});
        // The size after the push is the new entry's directory index, so the first entry added is
        // 1; pass it as `parent` to place entries under it.
        return unsigned(entries_.size());
    }
    unsigned add_storage(const std::string& name, unsigned parent = 0) {
        // A storage carries type 1 and no data, so build() gives it no chain and leaves its start
        // at end_of_chain.
        entries_.push_back({name, 1, parent, {}});
        return unsigned(entries_.size());
    }

    // Blocks are numbered in the order they are allocated: big streams, the small-block container,
    // the small depot, the directory, then the depot and its extension blocks. Every chain that is
    // given `blocks` pushes one depot entry per block, so block n of `blocks` is depot entry n.
    Bytes build() const {
        const std::size_t count = entries_.size() + 1;
        std::vector<std::uint32_t> fat;
        std::vector<std::uint32_t> start(count, end_of_chain);
        std::vector<Bytes> blocks;
        // Appends n consecutive entries to `table`, each pointing to the next and the last ending
        // the chain, and returns the first one. For example, 1000 bytes in 512-byte blocks on a
        // table of k entries adds k + 1 and end_of_chain, then returns k. With `out`, each slice
        // is copied and zero-padded to a whole block.
        auto allocate = [&](const Bytes& data, std::size_t block_size, std::vector<std::uint32_t>& table,
                            std::vector<Bytes>* out) {
            if (data.empty())
                return end_of_chain;
            const std::uint32_t first = std::uint32_t(table.size());
            const std::size_t n = (data.size() + block_size - 1) / block_size;
            for (std::size_t i = 0; i < n; ++i) {
                table.push_back(i + 1 < n ? first + std::uint32_t(i) + 1 : end_of_chain);
                if (out) {
                    Bytes block(data.begin() + std::ptrdiff_t(i * block_size),
                                data.begin() + std::ptrdiff_t(std::min(data.size(), (i + 1) * block_size)));
                    block.resize(block_size, 0);
                    out->push_back(block);
                }
            }
            return first;
        };

        // Small streams go to the container in 64-byte blocks.
        std::vector<std::uint32_t> small_fat;
        Bytes container;
        // A small stream's 64-byte blocks are numbered in small_fat in step with its bytes in the
        // container, so small block k starts at container byte 64k. A 100-byte stream takes 2
        // small blocks and 128 container bytes.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            // Streams of exactly 4096 bytes or more go to big blocks, matching the cutoff written
            // to the header at 0x38.
            if (e.type != 2 || e.data.size() >= 4096)
                continue;
            start[i + 1] = allocate(e.data, 64, small_fat, nullptr);
            Bytes padded = e.data;
            padded.resize((padded.size() + 63) / 64 * 64, 0);
            container.insert(container.end(), padded.begin(), padded.end());
        }
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            if (e.type == 2 && e.data.size() >= 4096)
                start[i + 1] = allocate(e.data, 512, fat, &blocks);
        }
        // The container is the root's own chain and size; it takes no block when there is no small
        // stream.
        start[0] = allocate(container, 512, fat, &blocks);
        Bytes small_fat_bytes;
        for (std::uint32_t v : small_fat)
            put32(small_fat_bytes, v);
        // Padding with 0xFF bytes makes the unused small-depot entries read as free_block.
        if (!small_fat_bytes.empty())
            small_fat_bytes.resize((small_fat_bytes.size() + 511) / 512 * 512, 0xFF);
        const std::uint32_t small_fat_start = allocate(small_fat_bytes, 512, fat, &blocks);

        // The directory is built only now because it records every start block and the container's
        // size.
        Bytes directory = directory_bytes(start, container.size());
        const std::uint32_t directory_start = allocate(directory, 512, fat, &blocks);

        // Depot blocks, and extension blocks for those past the first 109.
        std::size_t depot = 1, extension = 0;
        for (;;) {
            // Finds the fewest depot blocks whose 128 entries each cover every allocated block
            // plus the depot and extension blocks themselves. The header lists 109 depot blocks,
            // and each extension block lists 127 more: 110 depot blocks need (1 + 126) / 127 = 1
            // extension block, 236 need 1, and 237 need 2.
            extension = depot > 109 ? (depot - 109 + 126) / 127 : 0;
            if ((fat.size() + depot + extension) <= depot * 128)
                break;
            ++depot;
        }
        // The depot's own blocks follow the directory, so their numbers start at the current table
        // size.
        const std::uint32_t first_depot = std::uint32_t(fat.size());
        for (std::size_t i = 0; i < depot; ++i)
            fat.push_back(0xFFFFFFFDu);
        const std::uint32_t first_extension = std::uint32_t(fat.size());
        for (std::size_t i = 0; i < extension; ++i)
            fat.push_back(0xFFFFFFFCu);
        // Fills the last depot block with free entries so the depot is written in whole blocks.
        fat.resize(depot * 128, free_block);

        // The header takes the first 512 bytes, so block n sits at byte (n + 1) * 512, as
        // block_offset assumes.
        Bytes out(512, 0);
        const std::uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        std::copy(signature, signature + 8, out.begin());
        set16(out, 0x18, 0x3E);
        set16(out, 0x1A, 3);
        set16(out, 0x1C, 0xFFFE);
        // 9 and 6 are the shifts for 512-byte blocks and 64-byte small blocks (2^9 and 2^6).
        set16(out, 0x1E, 9);
        set16(out, 0x20, 6);
        set32(out, 0x2C, std::uint32_t(depot));
        set32(out, 0x30, directory_start);
        set32(out, 0x38, 4096);
        set32(out, 0x3C, small_fat_start);
        set32(out, 0x40, std::uint32_t(small_fat_bytes.size() / 512));
        set32(out, 0x44, extension ? first_extension : end_of_chain);
        set32(out, 0x48, std::uint32_t(extension));
        // The header's array names the first 109 depot blocks; slots past `depot` stay free_block.
        for (std::size_t i = 0; i < 109; ++i)
            set32(out, 0x4C + 4 * i, i < depot ? first_depot + std::uint32_t(i) : free_block);
        for (const Bytes& b : blocks)
            out.insert(out.end(), b.begin(), b.end());
        for (std::size_t i = 0; i < depot; ++i)
            for (std::size_t j = 0; j < 128; ++j)
                put32(out, fat[i * 128 + j]);
        // Extension block x names depot blocks 109 + 127x onward (x = 0 covers 109 to 235). Its
        // last word links to the next extension block, or ends the chain.
        for (std::size_t x = 0; x < extension; ++x) {
            for (std::size_t j = 0; j < 127; ++j) {
                const std::size_t d = 109 + x * 127 + j;
                put32(out, d < depot ? first_depot + std::uint32_t(d) : free_block);
            }
            put32(out, x + 1 < extension ? first_extension + std::uint32_t(x) + 1 : end_of_chain);
        }
        return out;
    }

private:
    // In the builder, type is 2 for a stream and 1 for a storage; the root is written with 5 in
    // directory_bytes.
    struct Entry {
        std::string name;
        std::uint8_t type;
        unsigned parent;
        Bytes data;
    };

    // Children are linked as a plain list: the first child of a parent goes in child[parent], and
    // each later one in the right link of the one before. Left links stay free_block. A root with
    // entries 1 and 2 gets child 1, and entry 1 gets right 2.
    Bytes directory_bytes(const std::vector<std::uint32_t>& start, std::size_t container_size) const {
        const std::size_t count = entries_.size() + 1;
        std::vector<std::uint32_t> child(count, free_block), right(count, free_block);
        std::vector<std::uint32_t> last(count, free_block);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const unsigned parent = entries_[i].parent;
            const std::uint32_t index = std::uint32_t(i + 1);
            if (last[parent] == free_block)
                child[parent] = index;
            else
                right[last[parent]] = index;
            last[parent] = index;
        }
        Bytes d;
        // The entry count is rounded up to a multiple of 4 so the directory fills whole 512-byte
        // blocks of four 128-byte entries; padding entries have type 0 and free links.
        for (std::size_t i = 0; i < (count + 3) / 4 * 4; ++i) {
            Bytes e(128, 0);
            if (i < count) {
                const std::string name = i == 0 ? "Root Entry" : entries_[i - 1].name;
                // Each char is widened to one UTF-16LE unit, keeping at most 31. 0x40 holds the
                // byte length with the terminating zero, so "Workbook" gives 2 * (8 + 1) = 18.
                for (std::size_t c = 0; c < name.size() && c < 31; ++c)
                    e[2 * c] = std::uint8_t(name[c]);
                set16(e, 0x40, unsigned(2 * (std::min<std::size_t>(name.size(), 31) + 1)));
                e[0x42] = i == 0 ? 5 : entries_[i - 1].type;
                e[0x43] = 1;
                set32(e, 0x44, free_block);
                set32(e, 0x48, right[i]);
                set32(e, 0x4C, child[i]);
                set32(e, 0x74, start[i]);
                // The root's size is the container's, which bounds where small blocks may be read.
                set32(e, 0x78, std::uint32_t(i == 0 ? container_size : entries_[i - 1].data.size()));
            } else {
                set32(e, 0x44, free_block);
                set32(e, 0x48, free_block);
                set32(e, 0x4C, free_block);
            }
            d.insert(d.end(), e.begin(), e.end());
        }
        return d;
    }

    std::vector<Entry> entries_;
};

// Places in a built document, for the malformed cases.
inline std::size_t block_offset(std::uint32_t block) { return (std::size_t(block) + 1) * 512; }

// Offset of depot entry `block` (the depot's blocks are named in the header).
inline std::size_t depot_entry_offset(const Bytes& doc, std::uint32_t block) {
    // Entry `block` lies in depot block block / 128, named in the header's slot at 0x4C; only the
    // 109 header slots are consulted. Block 300 reads slot 2 and adds 4 * 44.
    return block_offset(get32(doc, 0x4C + 4 * (block / 128))) + 4 * (block % 128);
}

// Offset of directory entry `index` (the directory starts at the block
// named at 0x30 and, in built documents, lies in consecutive blocks).
inline std::size_t directory_entry_offset(const Bytes& doc, unsigned index) {
    // Four entries fill a block, so index 5 is the second entry of the directory's second block.
    return block_offset(get32(doc, 0x30) + index / 4) + 128 * (index % 4);
}

// A workbook document: the stream under "Workbook".
inline Bytes workbook_document(const Bytes& stream, const std::string& name = "Workbook") {
    Ole2Builder b;
    // The only stream becomes directory entry 1.
    b.add_stream(name, stream);
    return b.build();
}

}  // namespace xls_test
