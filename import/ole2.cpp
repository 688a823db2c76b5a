// OLE2 compound-document reader.
//
// The whole document is read into memory at mount (up to a size cap), and
// each opened stream is copied out of its block chain into a buffer of its
// own. Every block number, chain and directory link comes from an untrusted
// file, so each is checked against the tables and the file size before use:
// chains are bounded by their table's length and refused when they revisit a
// block, and the directory tree is walked with an explicit stack.
#include "import/ole2.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace ole2 {

namespace {

constexpr std::uint32_t free_block = 0xFFFFFFFFu;
constexpr std::uint32_t end_of_chain = 0xFFFFFFFEu;
constexpr std::uint32_t depot_block = 0xFFFFFFFDu;
constexpr std::uint32_t no_entry = 0xFFFFFFFFu;
constexpr std::size_t big_block_size = 512;
constexpr std::size_t small_block_size = 64;
constexpr std::size_t small_stream_limit = 4096;
constexpr std::size_t entries_per_block = big_block_size / 4;
constexpr std::size_t directory_entry_size = 128;
constexpr std::size_t header_depot_slots = 109;
constexpr std::size_t extension_slots = 127;

// Documents larger than this are refused rather than read into memory.
constexpr std::uint64_t max_document_size = std::uint64_t(1) << 30;

constexpr unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

}  // namespace

struct Entry {
    char name[33] = {};
    std::uint8_t name_length = 0;
    std::uint8_t type = 0;
    std::uint32_t size = 0;
    std::uint32_t first_block = 0;
    std::uint32_t left = no_entry;
    std::uint32_t right = no_entry;
    std::uint32_t child = no_entry;
    // The entry's children flattened from their sibling tree: first child,
    // its right subtree, then its left subtree.
    std::vector<std::uint32_t> children;
};

struct File {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> depot;
    std::vector<std::uint32_t> small_depot;  // empty when the document has none
    std::vector<std::uint8_t> small_container;
    std::vector<Entry> entries;
    std::uint32_t root = 0;
};

// An open stream reads straight from the document's blocks: the chain is
// checked once at open, so each block is known to lie inside its source.
struct Stream {
    const std::uint8_t* source = nullptr;  // the file's bytes or the small-block container
    std::size_t block_size = 0;
    std::size_t block_base = 0;  // 512 for big blocks (the header comes first), 0 for small
    std::vector<std::uint32_t> chain;
    std::size_t available = 0;  // bytes the chain holds, at most the size
    std::size_t size = 0;
    std::size_t position = 0;
};

namespace {

std::uint16_t read_le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t read_le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

void set_error(int* error, int code) {
    if (error)
        *error = code;
}

// The bytes of big block `block`, or nullptr when the block does not lie
// wholly inside the file. Offsets are 64-bit: block numbers near 2^32
// would wrap a 32-bit product.
const std::uint8_t* big_block(const File& file, std::uint32_t block, std::size_t length = big_block_size) {
    const std::uint64_t offset = (std::uint64_t(block) + 1) * big_block_size;
    if (offset > file.bytes.size() || length > file.bytes.size() - offset)
        return nullptr;
    return file.bytes.data() + offset;
}

// Collects the blocks of the chain starting at `start` in `table`. Fails on
// an entry outside the table (free and depot markers included) and on a
// block met twice, so the walk ends within the table's length.
bool follow_chain(const std::vector<std::uint32_t>& table, std::uint32_t start, std::vector<std::uint32_t>& blocks) {
    blocks.clear();
    std::vector<bool> seen;
    std::uint32_t block = start;
    while (block != end_of_chain) {
        if (block >= table.size())
            return false;
        if (seen.empty())
            seen.assign(table.size(), false);
        if (seen[block])
            return false;
        seen[block] = true;
        blocks.push_back(block);
        block = table[block];
    }
    return true;
}

// 0, or the mount's error code.
int read_depot(File& file, const std::uint8_t* header) {
    const std::uint32_t depot_blocks = read_le32(header + 0x2C);
    const std::uint32_t extension_count = read_le32(header + 0x48);
    const std::uint64_t blocks_in_file = (file.bytes.size() - big_block_size) / big_block_size + 1;
    // Every depot and extension block is a block of the file: larger counts
    // can only be lies, and would ask for huge tables.
    if (depot_blocks > blocks_in_file || extension_count > blocks_in_file)
        return error_short_header;
    // Entries of depot blocks that are never read stay free.
    file.depot.assign(std::size_t(depot_blocks) * entries_per_block, free_block);

    std::size_t read = 0;
    auto take = [&](std::uint32_t block) {
        const std::uint8_t* data = big_block(file, block);
        if (!data)
            return false;
        for (std::size_t i = 0; i < entries_per_block; ++i)
            file.depot[read * entries_per_block + i] = read_le32(data + 4 * i);
        ++read;
        return true;
    };
    for (std::size_t i = 0; i < header_depot_slots && read < depot_blocks; ++i) {
        const std::uint32_t block = read_le32(header + 0x4C + 4 * i);
        if (block == free_block || block == end_of_chain || block == depot_block)
            return 0;  // fewer depot blocks than announced: the rest stays free
        if (!take(block))
            return error_short_header;
    }

    std::uint32_t extension = read_le32(header + 0x44);
    for (std::uint32_t e = 0; e < extension_count && read < depot_blocks; ++e) {
        if (extension == end_of_chain || extension == free_block || extension == depot_block)
            break;
        const std::uint8_t* data = big_block(file, extension);
        if (!data)
            return error_short_header;
        for (std::size_t i = 0; i < extension_slots && read < depot_blocks; ++i) {
            const std::uint32_t block = read_le32(data + 4 * i);
            if (block == free_block || block == end_of_chain || block == depot_block)
                break;
            if (!take(block))
                return error_short_header;
        }
        extension = read_le32(data + 508);
    }
    return 0;
}

bool read_entry_name(Entry& entry, const std::uint8_t* data) {
    std::size_t units = std::min<std::size_t>(read_le16(data + 0x40), 64) / 2;
    std::size_t length = 0;
    for (; length < units && length < 32; ++length) {
        const char c = char(data[2 * length]);
        if (c == 0 && data[2 * length + 1] == 0)
            break;
        entry.name[length] = c;
    }
    entry.name[length] = 0;
    entry.name_length = std::uint8_t(length);
    return length > 0;
}

// Checks the directory tree from the root and flattens each entry's sibling
// tree into its children list. Every link must name an entry inside the
// directory with a name, and no entry may be reached twice.
bool check_tree(File& file) {
    const std::size_t count = file.entries.size();
    std::vector<bool> visited(count, false);
    visited[file.root] = true;
    std::vector<std::uint32_t> parents{file.root};
    std::vector<std::uint32_t> stack;
    while (!parents.empty()) {
        const std::uint32_t parent = parents.back();
        parents.pop_back();
        const std::uint32_t first = file.entries[parent].child;
        if (first == no_entry)
            continue;
        stack.assign(1, first);
        std::vector<std::uint32_t> children;
        while (!stack.empty()) {
            const std::uint32_t e = stack.back();
            stack.pop_back();
            if (e >= count || visited[e] || file.entries[e].name_length == 0)
                return false;
            visited[e] = true;
            children.push_back(e);
            if (file.entries[e].child != no_entry)
                parents.push_back(e);
            if (file.entries[e].left != no_entry)
                stack.push_back(file.entries[e].left);
            if (file.entries[e].right != no_entry)
                stack.push_back(file.entries[e].right);
        }
        file.entries[parent].children = std::move(children);
    }
    return true;
}

// 0, or the mount's error code.
int decode(File& file) {
    const std::size_t size = file.bytes.size();
    if (size == 0)
        return error_short_header;
    if (file.bytes[0] != 0xD0)
        return error_not_ole2;
    if (size < big_block_size)
        return error_short_header;
    const std::uint8_t* header = file.bytes.data();
    if (std::memcmp(header, signature, sizeof signature) != 0)
        return error_not_ole2;
    // Only 512-byte blocks with 64-byte small blocks are read.
    if (read_le16(header + 0x1E) != 9 || read_le16(header + 0x20) != 6)
        return error_not_ole2;

    if (const int code = read_depot(file, header))
        return code;

    std::vector<std::uint32_t> chain;
    if (!follow_chain(file.depot, read_le32(header + 0x3C), chain))
        return error_short_header;
    file.small_depot.reserve(chain.size() * entries_per_block);
    for (std::uint32_t block : chain) {
        const std::uint8_t* data = big_block(file, block);
        if (!data)
            return error_short_header;
        for (std::size_t i = 0; i < entries_per_block; ++i)
            file.small_depot.push_back(read_le32(data + 4 * i));
    }

    if (!follow_chain(file.depot, read_le32(header + 0x30), chain))
        return error_short_header;
    file.entries.resize(chain.size() * (big_block_size / directory_entry_size));
    std::size_t index = 0;
    bool root_found = false;
    for (std::uint32_t block : chain) {
        const std::uint8_t* data = big_block(file, block);
        if (!data)
            return error_short_header;
        for (std::size_t i = 0; i < big_block_size / directory_entry_size; ++i, ++index) {
            const std::uint8_t* raw = data + i * directory_entry_size;
            Entry& entry = file.entries[index];
            read_entry_name(entry, raw);
            entry.type = raw[0x42];
            entry.left = read_le32(raw + 0x44);
            entry.right = read_le32(raw + 0x48);
            entry.child = read_le32(raw + 0x4C);
            entry.first_block = read_le32(raw + 0x74);
            entry.size = read_le32(raw + 0x78);
            if (entry.type == 5) {
                file.root = std::uint32_t(index);
                root_found = true;
            }
        }
    }
    if (!root_found || file.entries[0].type != 5)
        return error_not_ole2;
    if (!check_tree(file))
        return error_not_ole2;

    if (!file.small_depot.empty()) {
        const Entry& root = file.entries[file.root];
        if (!follow_chain(file.depot, root.first_block, chain))
            return error_short_header;
        std::size_t left = root.size;
        file.small_container.reserve(std::min(left, chain.size() * big_block_size));
        for (std::uint32_t block : chain) {
            if (left == 0)
                break;
            const std::size_t length = std::min(left, big_block_size);
            const std::uint8_t* data = big_block(file, block, length);
            if (!data)
                return error_short_header;
            file.small_container.insert(file.small_container.end(), data, data + length);
            left -= length;
        }
    }
    return 0;
}

File* mount(File* file, int* error) {
    int code;
    try {
        code = decode(*file);
    } catch (const std::bad_alloc&) {
        code = error_memory;
    }
    if (code == 0)
        return file;
    delete file;
    set_error(error, code);
    return nullptr;
}

}  // namespace
}  // namespace ole2

using namespace ole2;

File* ole2_mount(const char* path, int* error, StopCheck stop, void* user) {
    std::FILE* input = path ? std::fopen(path, "rb") : nullptr;
    if (!input) {
        set_error(error, error_open);
        return nullptr;
    }
    File* file = new (std::nothrow) File;
    int code = file ? 0 : error_memory;
    int cause = 0;  // for the errno that the memory error's message shows
    try {
        // Room for the whole file at once: grown a piece at a time, a large
        // document was copied over and over and took seconds to read.
        if (file && std::fseek(input, 0, SEEK_END) == 0) {
            const long size = std::ftell(input);
            if (size > 0 && std::uint64_t(size) <= max_document_size)
                file->bytes.reserve(std::size_t(size));
            std::rewind(input);
        }
        unsigned char chunk[65536];
        std::size_t got;
        while (code == 0 && (got = std::fread(chunk, 1, sizeof chunk, input)) > 0) {
            if (file->bytes.size() + got > max_document_size) {
                code = error_memory;
                cause = EFBIG;
            } else {
                file->bytes.insert(file->bytes.end(), chunk, chunk + got);
                if (stop && stop(user))
                    code = error_stopped;
            }
        }
        if (code == 0 && std::ferror(input))
            code = error_short_header;
    } catch (const std::bad_alloc&) {
        code = error_memory;
        cause = ENOMEM;
    }
    std::fclose(input);
    if (code == 0)
        return mount(file, error);
    delete file;
    if (cause != 0)
        errno = cause;
    set_error(error, code);
    return nullptr;
}

File* ole2_mount_bytes(const std::uint8_t* data, std::size_t size, int* error) {
    if (size > max_document_size) {
        set_error(error, error_memory);
        return nullptr;
    }
    File* file = new (std::nothrow) File;
    if (!file) {
        set_error(error, error_memory);
        return nullptr;
    }
    try {
        file->bytes.assign(data, data + size);
    } catch (const std::bad_alloc&) {
        delete file;
        set_error(error, error_memory);
        return nullptr;
    }
    return mount(file, error);
}

int ole2_unmount(File* file, int* error) {
    if (!file) {
        set_error(error, error_unknown);
        return 1;
    }
    delete file;
    return 0;
}

int ole2_locate(File* file, const char* path, void* user, LocateHandler handler, int* error) {
    if (!file || !path || path[0] != '/') {
        set_error(error, error_bad_name);
        return 1;
    }
    const std::vector<std::uint32_t>* level = &file->entries[file->root].children;
    const char* component = path + 1;
    for (;;) {
        const char* slash = std::strchr(component, '/');
        const std::size_t length = slash ? std::size_t(slash - component) : std::strlen(component);
        const Entry* found = nullptr;
        std::uint32_t found_index = 0;
        for (std::uint32_t index : *level) {
            const Entry& entry = file->entries[index];
            if (entry.name_length == length && std::memcmp(entry.name, component, length) == 0) {
                found = &entry;
                found_index = index;
                break;
            }
        }
        if (!found) {
            set_error(error, error_not_found);
            return 1;
        }
        if (slash && found->type != 1 && found->type != 5) {
            set_error(error, error_not_storage);
            return 1;
        }
        if (!slash || slash[1] == 0) {
            if (handler)
                handler(EntryRef{found_index, file}, user);
            return 0;
        }
        level = &found->children;
        component = slash + 1;
    }
}

Stream* ole2_open_stream(const EntryRef& ref, int* error) {
    File* file = ref.file;
    if (!file || ref.index >= file->entries.size() || file->entries[ref.index].type != 2) {
        set_error(error, error_not_stream);
        return nullptr;
    }
    const Entry& entry = file->entries[ref.index];
    Stream* stream = new (std::nothrow) Stream;
    if (!stream) {
        set_error(error, error_memory);
        return nullptr;
    }
    stream->size = entry.size;
    int code = 0;
    try {
        if (entry.first_block != end_of_chain) {
            const bool small = entry.size < small_stream_limit;
            stream->block_size = small ? small_block_size : big_block_size;
            stream->block_base = small ? 0 : big_block_size;
            stream->source = small ? file->small_container.data() : file->bytes.data();
            const std::size_t source_size = small ? file->small_container.size() : file->bytes.size();
            // Without a small depot every small chain fails at its first block.
            if (!follow_chain(small ? file->small_depot : file->depot, entry.first_block, stream->chain))
                code = error_short_header;
            std::size_t left = entry.size;
            for (std::size_t i = 0; code == 0 && i < stream->chain.size() && left > 0; ++i) {
                const std::size_t length = std::min(left, stream->block_size);
                const std::uint64_t offset =
                    std::uint64_t(stream->chain[i]) * stream->block_size + stream->block_base;
                if (offset > source_size || length > source_size - offset)
                    code = error_read;
                left -= length;
                stream->available += length;
            }
            // Blocks past the size are never read.
            stream->chain.resize(std::min(stream->chain.size(),
                                          (stream->available + stream->block_size - 1) / stream->block_size));
        }
    } catch (const std::bad_alloc&) {
        code = error_memory;
    }
    if (code != 0) {
        delete stream;
        set_error(error, code);
        return nullptr;
    }
    return stream;
}

std::size_t ole2_read(Stream* stream, void* buffer, std::size_t count, int* error) {
    if (!stream || stream->position >= stream->size || count == 0)
        return 0;
    const std::size_t wanted = std::min(count, stream->size - stream->position);
    const std::size_t have = stream->available > stream->position ? stream->available - stream->position : 0;
    const std::size_t got = std::min(wanted, have);
    if (got == 0) {
        // The chain ended before the size the directory gave.
        set_error(error, error_end_of_stream);
        return 0;
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < got) {
        const std::size_t block = stream->position / stream->block_size;
        const std::size_t within = stream->position % stream->block_size;
        const std::size_t length = std::min(got - done, stream->block_size - within);
        const std::uint8_t* from =
            stream->source + std::size_t(stream->chain[block]) * stream->block_size + stream->block_base + within;
        std::memcpy(out + done, from, length);
        done += length;
        stream->position += length;
    }
    return got;
}

int ole2_close_stream(Stream* stream, int* error) {
    if (!stream) {
        set_error(error, error_unknown);
        return 1;
    }
    delete stream;
    return 0;
}

void ole2_print_error(const char* prefix, int code) {
    if (prefix)
        std::fprintf(stderr, "%s: ", prefix);
    switch (code) {
    case 1: case 3: case 5: case 6: case 7: case 8: case 9:
        std::perror("cole");
        break;
    case 2: std::fputs("cole - Cannot open the file\n", stderr); break;
    case 4: std::fputs("cole - Short read length returned...the file is probably corrupted\n", stderr); break;
    case 10: std::fputs("cole - The file is not a OLE2 file\n", stderr); break;
    case 11: std::fputs("cole - The file has a short OLE2 header or it is not really an OLE2 file.\n", stderr); break;
    case 12: std::fputs("cole - The OLE2 entry is not a substorage object\n", stderr); break;
    case 13: std::fputs("cole - The substorage object is not valid\n", stderr); break;
    case 14: std::fputs("cole - OLE2 object not found\n", stderr); break;
    case 15: std::fputs("cole - End of stream object has been reached\n", stderr); break;
    case 16: std::fputs("cole - The OLE2 object searched for is not a substorage object\n", stderr); break;
    case 17: std::fputs("cole - Illegal OLE object name\n", stderr); break;
    case 18: std::fputs("cole - The OLE2 object is not a stream\n", stderr); break;
    case 19: std::fputs("cole - The seek offset is an illegal value\n", stderr); break;
    case 20: std::fputs("cole - The Seek Flag is not valid\n", stderr); break;
    case 21: std::fputs("cole - An unknown error ocurred in the cole libary (might be a bug)\n", stderr); break;
    case 22: std::fputs("cole - The reading was stopped\n", stderr); break;
    default:
        std::fprintf(stderr, "cole - An unknown error %d ocurred in the cole libabry (might be a bug)\n", code);
        break;
    }
}
