// How long the conversion of a large workbook goes without asking its sink
// whether to stop: the window's Cancel is answered only at those questions.
// The workbook (generated here, never stored) is a sheet of ROWS rows of
// COLUMNS numbers, each cell its own value, about 18 bytes of workbook a
// cell; or, with "strings", a shared-string table of ROWS × COLUMNS strings
// of one character, 4 bytes a string, and a sheet of one cell. The program
// prints the longest gap between two questions (row or stop), the phase it
// fell in (reading and decoding the workbook, or handing the rows over) and
// the whole time.
//
//   import_stop_gap_timing [ROWS [COLUMNS [strings]]]
//
// Without arguments 65,536 rows of 200 numbers, a workbook of some 240 MB.
// Not a test: run by hand on a quiet machine.
#include "import/workbook.h"

#include "tests/import/ole2_builder.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

class GapSink : public xls::CsvSink {
public:
    bool row(int, const char*, std::size_t) override
    {
        look(true);
        return true;
    }
    bool stop() override
    {
        look(false);
        return false;
    }

    Clock::time_point last = Clock::now();
    Clock::duration longest{};
    bool longest_in_rows = false;
    bool in_rows = false;

private:
    void look(bool row)
    {
        const Clock::time_point now = Clock::now();
        in_rows = in_rows || row;
        if (now - last > longest) {
            longest = now - last;
            longest_in_rows = in_rows;
        }
        last = now;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    using namespace xls_test;
    const unsigned rows = argc > 1 ? unsigned(std::stoul(argv[1])) : 65536;
    const unsigned columns = argc > 2 ? unsigned(std::stoul(argv[2])) : 200;
    const bool strings = argc > 3 && std::string(argv[3]) == "strings";
    const char* dir = std::getenv("TMPDIR");
    const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/stop_gap_" + std::to_string(::getpid()) + ".xls";
    std::size_t size = 0;
    {
        Biff b;
        b.globals();
        if (strings) {
            // The SST in records of at most 8224 bytes, each string whole
            // in its record: a count of 1, 8-bit units, one letter.
            const std::uint32_t count = rows * columns;
            Bytes record;
            put32(record, count);
            put32(record, count);
            bool first = true;
            for (std::uint32_t i = 0; i < count; ++i) {
                if (record.size() + 4 > 8224) {
                    b.record(first ? 0x00FC : 0x003C, record);
                    first = false;
                    record.clear();
                }
                put16(record, 1);
                record.push_back(0);
                record.push_back(std::uint8_t('a' + i % 26));
            }
            b.record(first ? 0x00FC : 0x003C, record);
            b.eof().bof();
            b.labelsst(0, 0, count - 1);
        } else {
            b.eof().bof();
            for (unsigned r = 0; r < rows; ++r)
                for (unsigned c = 0; c < columns; ++c)
                    b.number(r, c, r * 1.25 + c / 3.0, 0);
        }
        b.eof();
        const Bytes document = workbook_document(b.bytes);
        size = document.size();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(document.data(), 1, document.size(), f) != document.size()) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::fclose(f);
    }
    GapSink sink;
    const Clock::time_point start = Clock::now();
    sink.last = start;
    const int result = convert_workbook(path.c_str(), sink);
    const Clock::time_point end = Clock::now();
    std::remove(path.c_str());
    std::printf("%u rows of %u %s, %.1f MB workbook: %s in %.2f s\n", rows, columns,
                strings ? "shared strings" : "numbers", double(size) / 1e6, result == 1 ? "converted" : "failed",
                seconds(end - start));
    std::printf("longest time without a question: %.3f s, %s\n", seconds(sink.longest),
                sink.longest_in_rows ? "while handing the rows over" : "while reading and decoding");
    std::printf("from the last question to the end: %.3f s\n", seconds(end - sink.last));
    return result == 1 ? 0 : 1;
}
