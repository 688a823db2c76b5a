// The compound-document reader: mounting, locating and reading streams of
// built documents, and each malformed container failing with its code
// without reading outside the file or its tables.
#include "import/ole2.h"

#include "tests/import/ole2_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using namespace xls_test;

// i * 7 alone repeats every 256 bytes; adding i / 251 makes repeats differ (byte 256 is 1, byte 0
// is 0), so a block read from the wrong place fails the comparison.
Bytes pattern(std::size_t size) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = std::uint8_t(i * 7 + i / 251);
    return b;
}

struct Found {
    bool called = false;
    ole2::EntryRef entry;
};

// Callback for ole2_locate; `called` lets tests check that it runs only when locating succeeds.
void remember(const ole2::EntryRef& entry, void* user) {
    auto* found = static_cast<Found*>(user);
    found->called = true;
    found->entry = entry;
}

// Mounts `doc`, opens `path` and reads it whole; returns the error code of
// the first failing step (0 when all went well).
int read_stream(const Bytes& doc, const char* path, Bytes* contents = nullptr) {
    // Each failing step leaves its code and returns early, unmounting whatever was mounted. The
    // read loop ends when ole2_read returns 0, and `code` then tells the end of the stream from an
    // error.
    int code = 0;
    ole2::File* file = ole2_mount_bytes(doc.data(), doc.size(), &code);
    if (!file)
        return code;
    Found found;
    if (ole2_locate(file, path, &found, remember, &code) != 0) {
        ole2_unmount(file);
        return code;
    }
    ole2::Stream* stream = ole2_open_stream(found.entry, &code);
    if (!stream) {
        ole2_unmount(file);
        return code;
    }
    Bytes data;
    // 1000 is a multiple of neither 64 nor 512, so reads cross block boundaries.
    std::uint8_t chunk[1000];
    std::size_t got;
    while ((got = ole2_read(stream, chunk, sizeof chunk, &code)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    EXPECT_EQ(ole2_close_stream(stream), 0);
    EXPECT_EQ(ole2_unmount(file), 0);
    if (contents)
        *contents = data;
    return code;
}

// The sizes hit each edge: 64 and 65 take one and two small blocks, 4095 and 4096 fall on either
// side of the cutoff, and 9 MiB is 18432 blocks needing 144 depot blocks, more than the header's
// 109.
TEST(Ole2Read, SmallAndBigStreamsReadBackExactly) {
    // 4095 bytes live in small blocks, 4096 in big ones; the large stream
    // needs depot extension blocks.
    const std::size_t sizes[] = {0, 1, 64, 65, 4095, 4096, 4097, 70000, 9 * 1024 * 1024};
    Ole2Builder b;
    for (std::size_t size : sizes)
        b.add_stream("s" + std::to_string(size), pattern(size));
    const Bytes doc = b.build();
    for (std::size_t size : sizes) {
        Bytes data;
        EXPECT_EQ(read_stream(doc, ("/s" + std::to_string(size)).c_str(), &data), 0) << size;
        EXPECT_EQ(data, pattern(size)) << size;
    }
}

// A 100-byte stream gives 60 and then 40; the next read gives 0 and leaves the code at 0, which is
// how the end differs from a failure.
TEST(Ole2Read, ReadingPastTheEndReturnsZeroWithoutCode) {
    const Bytes doc = workbook_document(pattern(100));
    ole2::File* file = ole2_mount_bytes(doc.data(), doc.size());
    ASSERT_NE(file, nullptr);
    Found found;
    ASSERT_EQ(ole2_locate(file, "/Workbook", &found, remember), 0);
    ole2::Stream* stream = ole2_open_stream(found.entry);
    ASSERT_NE(stream, nullptr);
    std::uint8_t buffer[200];
    EXPECT_EQ(ole2_read(stream, buffer, 60), 60u);
    EXPECT_EQ(ole2_read(stream, buffer, 60), 40u);
    int code = 0;
    EXPECT_EQ(ole2_read(stream, buffer, 1, &code), 0u);
    EXPECT_EQ(code, 0);
    ole2_close_stream(stream);
    ole2_unmount(file);
}

TEST(Ole2Locate, PathsAndTheirCodes) {
    Ole2Builder b;
    b.add_stream("Workbook", pattern(10));
    // The returned index, 2, makes "Inner" a child of "Objects" rather than of the root.
    const unsigned storage = b.add_storage("Objects");
    b.add_stream("Inner", pattern(20), storage);
    const Bytes doc = b.build();
    const struct {
        const char* path;
        int result;
        int code;
    } cases[] = {
        {"/Workbook", 0, 0},
        {"/Objects/Inner", 0, 0},
        {"/Objects/", 0, 0},              // the storage itself
        {"Workbook", 1, 17},              // no leading "/"
        {"/workbook", 1, 14},             // names compare with case
        {"/Book", 1, 14},
        {"/Work", 1, 14},                 // a prefix is not the name
        {"/Workbook/x", 1, 16},           // a stream has no children
        {"/Objects/Missing", 1, 14},
        {"/Inner", 1, 14},                // not at the root
    };
    ole2::File* file = ole2_mount_bytes(doc.data(), doc.size());
    ASSERT_NE(file, nullptr);
    for (const auto& c : cases) {
        Found found;
        int code = 0;
        EXPECT_EQ(ole2_locate(file, c.path, &found, remember, &code), c.result) << c.path;
        EXPECT_EQ(code, c.code) << c.path;
        EXPECT_EQ(found.called, c.result == 0) << c.path;
    }
    Found storage_found;
    // A storage can be located, but opening it as a stream fails.
    ASSERT_EQ(ole2_locate(file, "/Objects/", &storage_found, remember), 0);
    int code = 0;
    EXPECT_EQ(ole2_open_stream(storage_found.entry, &code), nullptr);
    EXPECT_EQ(code, ole2::error_not_stream);
    ole2_unmount(file);
}

TEST(Ole2Locate, LongNamesAreCutAtThirtyTwoCharactersAndCompareWithLength) {
    Bytes doc = workbook_document(pattern(10), "Workbook");
    // Fill the whole 64-byte name with letters: no terminator at all.
    const std::size_t entry = directory_entry_offset(doc, 1);
    // Entry 1's name fills all 32 UTF-16 units, and its length at 0x40 is 64, so nothing
    // terminates it. The reader must take exactly 32 characters and compare with the length, which
    // is why 31 or 33 letters do not match.
    for (std::size_t i = 0; i < 32; ++i) {
        doc[entry + 2 * i] = 'A';
        doc[entry + 2 * i + 1] = 0;
    }
    set16(doc, entry + 0x40, 64);
    const std::string name32 = "/" + std::string(32, 'A');
    EXPECT_EQ(read_stream(doc, name32.c_str()), 0);
    EXPECT_EQ(read_stream(doc, ("/" + std::string(31, 'A')).c_str()), ole2::error_not_found);
    EXPECT_EQ(read_stream(doc, (name32 + "A").c_str()), ole2::error_not_found);
}

// A malformed container: how it is made from a good one, and the code.
struct Malformed {
    const char* name;
    std::function<void(Bytes&)> damage;
    int code;
};

class Ole2Malformed : public ::testing::TestWithParam<Malformed> {};

// Workbook (5000 bytes, entry 1) uses big blocks and Small (300 bytes, entry 2) uses small ones.
// Small is read only when Workbook read cleanly, so damage to the small-block structures is still
// seen.
TEST_P(Ole2Malformed, FailsWithItsCode) {
    Ole2Builder b;
    b.add_stream("Workbook", pattern(5000));
    b.add_stream("Small", pattern(300));
    Bytes doc = b.build();
    GetParam().damage(doc);
    int code = read_stream(doc, "/Workbook");
    if (code == 0)
        code = read_stream(doc, "/Small");
    EXPECT_EQ(code, GetParam().code);
}

// Block of the depot chain that holds entry `entry` of stream `index`.
std::uint32_t first_block(const Bytes& doc, unsigned index) {
    // Returns the start block at 0x74 of directory entry `index`; for a small stream this is a
    // small-block number.
    return get32(doc, directory_entry_offset(doc, index) + 0x74);
}

const Malformed malformed_cases[] = {
    {"Empty", [](Bytes& d) { d.clear(); }, ole2::error_short_header},
    {"ShortHeader", [](Bytes& d) { d.resize(100); }, ole2::error_short_header},
    {"NotD0", [](Bytes& d) { d[0] = 'P'; }, ole2::error_not_ole2},
    {"BadSignature", [](Bytes& d) { d[7] = 0; }, ole2::error_not_ole2},
    {"SectorShift12", [](Bytes& d) { set16(d, 0x1E, 12); }, ole2::error_not_ole2},
    {"MiniShift7", [](Bytes& d) { set16(d, 0x20, 7); }, ole2::error_not_ole2},
    {"DepotCountBeyondFile", [](Bytes& d) { set32(d, 0x2C, 0xFFFFFFFFu); }, ole2::error_short_header},
    {"ExtensionCountBeyondFile", [](Bytes& d) { set32(d, 0x48, 0x40000000u); }, ole2::error_short_header},
    {"DepotBlockBeyondFile", [](Bytes& d) { set32(d, 0x4C, 0x00FFFFFFu); }, ole2::error_short_header},
    {"DepotBlockNearWrap", [](Bytes& d) { set32(d, 0x4C, 0xFFFFFF80u); }, ole2::error_short_header},
    {"DirectoryOutsideDepot", [](Bytes& d) { set32(d, 0x30, 0x7FFFFFFFu); }, ole2::error_short_header},
    {"DirectoryChainCycle",
     [](Bytes& d) {
         // The directory's first block links to itself, a one-block cycle.
         const std::uint32_t dir = get32(d, 0x30);
         set32(d, depot_entry_offset(d, dir), dir);
     },
     ole2::error_short_header},
    {"DirectoryChainThroughFreeBlock",
     [](Bytes& d) { set32(d, depot_entry_offset(d, get32(d, 0x30)), free_block); }, ole2::error_short_header},
    {"SmallDepotChainCycle",
     [](Bytes& d) {
         // The small depot's chain is made to loop on its first block in the same way.
         const std::uint32_t small = get32(d, 0x3C);
         set32(d, depot_entry_offset(d, small), small);
     },
     ole2::error_short_header},
    {"FirstEntryNotRoot", [](Bytes& d) { d[directory_entry_offset(d, 0) + 0x42] = 2; }, ole2::error_not_ole2},
    {"RootNotFirstEntry",
     [](Bytes& d) {
         // The root's type moves from entry 0 to entry 1.
         d[directory_entry_offset(d, 0) + 0x42] = 1;
         d[directory_entry_offset(d, 1) + 0x42] = 5;
     },
     ole2::error_not_ole2},
    {"NoRoot",
     [](Bytes& d) {
         // Three entries plus one padding entry fill the first directory block; all four become
         // streams.
         for (unsigned i = 0; i < 4; ++i)
             d[directory_entry_offset(d, i) + 0x42] = 2;
     },
     ole2::error_not_ole2},
    {"ChildOutsideDirectory", [](Bytes& d) { set32(d, directory_entry_offset(d, 0) + 0x4C, 1000); },
     ole2::error_not_ole2},
    {"SiblingLoopsToItself", [](Bytes& d) { set32(d, directory_entry_offset(d, 1) + 0x48, 1); },
     ole2::error_not_ole2},
    {"SiblingLoopsToRoot", [](Bytes& d) { set32(d, directory_entry_offset(d, 2) + 0x44, 0); },
     ole2::error_not_ole2},
    {"ChildCycle", [](Bytes& d) { set32(d, directory_entry_offset(d, 1) + 0x4C, 0); }, ole2::error_not_ole2},
    {"EmptyName", [](Bytes& d) { set16(d, directory_entry_offset(d, 1) + 0x40, 0); }, ole2::error_not_ole2},
    {"StreamChainCycle",
     [](Bytes& d) {
         // Workbook's 10 blocks are consecutive, so pointing the third block back at the first
         // makes its chain loop.
         const std::uint32_t block = first_block(d, 1);
         set32(d, depot_entry_offset(d, block + 2), block);
     },
     ole2::error_short_header},
    {"StreamChainOutsideDepot",
     [](Bytes& d) { set32(d, directory_entry_offset(d, 1) + 0x74, 0x10000000u); }, ole2::error_short_header},
    {"StreamBlockBeyondFile",
     [](Bytes& d) {
         // The chain is redirected to block 100, past the file's end, and block 100's depot entry
         // ends it. The depot stays consistent, so only the read of the block can fail.
         set32(d, depot_entry_offset(d, first_block(d, 1)), 100);
         set32(d, depot_entry_offset(d, 100), end_of_chain);
     },
     ole2::error_read},
    {"TruncatedFile", [](Bytes& d) { d.resize(d.size() - 4096); }, ole2::error_short_header},
    {"SmallChainOutsideSmallDepot",
     [](Bytes& d) { set32(d, directory_entry_offset(d, 2) + 0x74, 5000); }, ole2::error_short_header},
    {"SmallStreamWithoutSmallDepot", [](Bytes& d) { set32(d, 0x3C, end_of_chain); }, ole2::error_short_header},
    {"SmallBlockBeyondContainer",
     [](Bytes& d) {
         // Shrink the root's size so the container ends before the stream's blocks.
         set32(d, directory_entry_offset(d, 0) + 0x78, 64);
     },
     ole2::error_read},
};

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Container, Ole2Malformed, ::testing::ValuesIn(malformed_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ole2Mount, DepotBlocksNeverReadAreFree) {
    // Two depot blocks announced, one named: the second's entries must read
    // as free, not as whatever memory held.
    Ole2Builder b;
    b.add_stream("Workbook", pattern(6000));
    Bytes doc = b.build();
    // The header now announces 2 depot blocks while slot 1 stays free_block, so the second block
    // is never read.
    set32(doc, 0x2C, 2);
    Bytes data;
    EXPECT_EQ(read_stream(doc, "/Workbook", &data), 0);
    EXPECT_EQ(data, pattern(6000));
    // A chain that runs into that unread part is refused. The document's
    // last block, its one depot block, is followed by one more whose first
    // word would end the chain if a depot read ran past its block.
    Bytes next(512, 0);
    set32(next, 0, end_of_chain);
    doc.insert(doc.end(), next.begin(), next.end());
    const struct {
        const char* name;
        std::uint32_t entry;
    } unread[] = {{"first entry past the read block", 128}, {"inside the unread block", 200}};
    for (const auto& c : unread) {
        SCOPED_TRACE(c.name);
        Bytes damaged = doc;
        // Workbook's first link is redirected to an entry of the unread depot block.
        set32(damaged, depot_entry_offset(damaged, first_block(damaged, 1)), c.entry);
        EXPECT_EQ(read_stream(damaged, "/Workbook"), ole2::error_short_header);
    }
}

TEST(Ole2Mount, MissingFileCannotBeOpened) {
    int code = 0;
    EXPECT_EQ(ole2_mount("/nonexistent/dir/book.xls", &code), nullptr);
    EXPECT_EQ(code, ole2::error_open);
}

// A large document takes seconds to read into memory: the reading asks
// whether to go on after each 64 KiB, and ends when told to.
TEST(Ole2Mount, StopEndsTheReading) {
    Ole2Builder b;
    b.add_stream("Workbook", pattern(300000));
    const Bytes doc = b.build();
    // ole2_mount reads from a path, so the document is written to a file first.
    const std::string path = ::testing::TempDir() + "ole2_stop_test.xls";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(doc.data(), 1, doc.size(), f);
        std::fclose(f);
    }
    // The doc is 593 blocks of 512 bytes (586 stream blocks, 1 directory block, 5 depot blocks and
    // the header), or 303616 bytes, so it is read in 5 pieces.
    const std::size_t pieces = (doc.size() + 65535) / 65536;
    const struct {
        const char* name;
        std::size_t stop_at;  // the ask that says stop, 0 for none
        std::size_t asked;
        bool mounted;
    } cases[] = {
        {"never stopped", 0, pieces, true},
        {"stopped at once", 1, 1, false},
        {"stopped at the last piece", pieces, pieces, false},
    };
    for (const auto& c : cases) {
        struct Asks {
            std::size_t count = 0;
            std::size_t stop_at = 0;
        } asks{0, c.stop_at};
        const auto stop = [](void* user) {
            Asks& a = *static_cast<Asks*>(user);
            // Counting starts at 1, so stop_at 0 never matches.
            return ++a.count == a.stop_at;
        };
        int code = 0;
        ole2::File* file = ole2_mount(path.c_str(), &code, stop, &asks);
        EXPECT_EQ(file != nullptr, c.mounted) << c.name;
        // Even an ask after the last piece ends the mount with error_stopped.
        EXPECT_EQ(asks.count, c.asked) << c.name;
        if (file)
            EXPECT_EQ(ole2_unmount(file), 0);
        else
            EXPECT_EQ(code, ole2::error_stopped) << c.name;
    }
    std::remove(path.c_str());
}

TEST(Ole2Messages, FixedTextsByCode) {
    const struct {
        const char* prefix;
        int code;
        const char* text;
    } cases[] = {
        {nullptr, 2, "cole - Cannot open the file\n"},
        {nullptr, 10, "cole - The file is not a OLE2 file\n"},
        {nullptr, 11, "cole - The file has a short OLE2 header or it is not really an OLE2 file.\n"},
        {"xlhtml", 14, "xlhtml: cole - OLE2 object not found\n"},
        {"xlhtml", 17, "xlhtml: cole - Illegal OLE object name\n"},
        {nullptr, 21, "cole - An unknown error ocurred in the cole libary (might be a bug)\n"},
        {nullptr, 22, "cole - The reading was stopped\n"},
        {nullptr, 99, "cole - An unknown error 99 ocurred in the cole libabry (might be a bug)\n"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        // A prefix is printed before the text as "prefix: "; an unknown code is shown with its
        // number.
        ole2_print_error(c.prefix, c.code);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.text);
    }
}

}  // namespace
