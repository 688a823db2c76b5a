// The converter when an allocation fails. This program replaces the global
// operator new so that any one allocation of a conversion can be made to
// fail: each allocation that a workbook's conversion makes is failed in
// turn, and every one of them must end the conversion as out of memory (the
// converter throws std::bad_alloc), never as a success that lacks a text, a
// shared string or a number format, nor as an ordinary failure.
#include "import/workbook.h"

#include "tests/import/ole2_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// While `counting`, allocations are numbered from 0 and the one numbered
// `fail_at` throws.
bool counting = false;
long allocations = 0;
long fail_at = -1;

void* allocate(std::size_t size) {
    if (counting && allocations++ == fail_at)
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace xls_test;

enum class Outcome { success, failure, out_of_memory };

const char* name_of(Outcome outcome) {
    return outcome == Outcome::success ? "success" : outcome == Outcome::failure ? "failure" : "out of memory";
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class AllocationFailure : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "import_memory_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string write(const Bytes& bytes) {
        const std::string path = dir_ + "book.xls";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        return path;
    }

    // Converts with allocation number `fail` failing (none for -1); counts
    // the conversion's allocations.
    Outcome convert(const std::string& input, long fail, long* count = nullptr) {
        const std::string output = dir_ + "out.csv";
        Outcome outcome;
        ::testing::internal::CaptureStderr();
        allocations = 0;
        fail_at = fail;
        counting = true;
        try {
            outcome = convert_workbook_to_csv(input.c_str(), output.c_str()) == 1 ? Outcome::success
                                                                                : Outcome::failure;
        } catch (const std::bad_alloc&) {
            outcome = Outcome::out_of_memory;
        }
        counting = false;
        fail_at = -1;
        ::testing::internal::GetCapturedStderr();
        if (count)
            *count = allocations;
        return outcome;
    }

    std::string dir_;
};

// Every kind of record that stores something: cells of every kind, shared
// strings (8-bit, 16-bit, with runs, continued), XF records, a code page.
const struct {
    const char* name;
    std::function<void(Biff&)> stream;
    std::string csv;
} workbooks[] = {
    {"BIFF8 sheet of every kind of cell",
     [](Biff& b) {
         SstString rich = narrow("runs");
         rich.runs = 2;
         b.globals({0, 14, 4}).datemode(0);
         b.sst({narrow("first"), wide(u"\u03c0 wide"), rich, narrow(std::string(300, 's'))}, 100);
         b.eof().bof();
         b.number(0, 0, 1.5).rk(0, 1, rk_integer(42)).mulrk(0, 2, {{0, rk_integer(7)}, {2, rk_double(2.5)}});
         b.label(1, 0, "label").label16(1, 1, u"\u6771").rstring(1, 2, u"rich").rstring(1, 3, u"\u03a9", true);
         b.labelsst(2, 0, 0).labelsst(2, 1, 1).labelsst(2, 2, 2).labelsst(2, 3, 3);
         b.boolerr(3, 0, 1, false).boolerr(3, 1, 7, true).formula(3, 2, 9).formula_special(3, 3, 0, 0).string8("s");
         b.number(4, 0, 39000, 1).number(4, 1, 1234.5, 2).blank(4, 2).mulblank(4, 3, {0});
         b.formula(5, 0, 1).array(5, 6, 0, 1).row(7, 0, 2, 0x80, 0).merged({{6, 6, 2, 3}});
         b.eof();
     },
     std::string("1.5,42,7,2.50\n"
                 "label,\xE6\x9D\xB1,rich,\xCE\xA9\n"
                 "first,\xCF\x80 wide,runs,") +
         std::string(300, 's') +
         "\n"
         "TRUE,#DIV/0!,9,s\n"
         "10-10-06,\"1,234.50\",,\n"
         "Array,Array,,\n"
         "Array,Array,,\n"
         ",,,\n"},
    {"Excel 95 sheet in a double-byte code page",
     [](Biff& b) {
         b.bof(0x0005, 0x0500).record(0x0042, {0xA4, 0x03}).xf(0, 0).eof();  // code page 932
         b.bof(0x10, 0x0500);
         b.label5(0, 0, "\x8A\xBF\x8E\x9A").rstring5(0, 1, "\x95\x5C").number(1, 0, 2).formula_special(1, 1, 0, 0);
         b.string5("x").eof();
     },
     "\xE6\xBC\xA2\xE5\xAD\x97,\xE8\xA1\xA8\n2,x\n"},
};

TEST_F(AllocationFailure, EveryFailedAllocationIsOutOfMemory) {
    for (const auto& w : workbooks) {
        Biff b;
        w.stream(b);
        const std::string input = write(workbook_document(b.bytes));
        // What is made once for every conversion (a code page's table) is
        // made before the count.
        ASSERT_EQ(name_of(convert(input, -1)), name_of(Outcome::success)) << w.name;
        long count = 0;
        ASSERT_EQ(name_of(convert(input, -1, &count)), name_of(Outcome::success)) << w.name;
        ASSERT_EQ(read_file(dir_ + "out.csv"), w.csv) << w.name;
        ASSERT_GT(count, 20) << w.name;
        std::string wrong;
        for (long fail = 0; fail < count; ++fail) {
            const Outcome outcome = convert(input, fail);
            if (outcome != Outcome::out_of_memory)
                wrong += "allocation " + std::to_string(fail) + ": " + name_of(outcome) + "; ";
        }
        EXPECT_EQ(wrong, "") << w.name << " (" << count << " allocations)";
        // Nothing of a failed conversion stays behind to change the next one.
        ASSERT_EQ(name_of(convert(input, -1)), name_of(Outcome::success)) << w.name;
        EXPECT_EQ(read_file(dir_ + "out.csv"), w.csv) << w.name;
    }
}

}  // namespace
