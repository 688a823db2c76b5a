// libFuzzer target over the workbook converter: each input is written to a
// file and converted as a workbook, and also decoded as a bare BIFF stream
// so that mutations reach the record decoder without having to keep the
// compound document intact; for small inputs the stream is also fed one
// byte at a time, which must give the same CSV. Seeded with the fixture
// workbooks.
#include "import/biff_decoder.h"
#include "import/workbook.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string input_path;
std::FILE* quiet = nullptr;

std::string temporary(const char* suffix) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/fuzz_workbook_XXXXXX" + suffix;
    const int fd = ::mkstemps(path.data(), int(std::char_traits<char>::length(suffix)));
    if (fd < 0)
        std::abort();
    ::close(fd);
    return path;
}

void remove_files() {
    std::remove(input_path.c_str());
}

// A stream of a few dozen bytes can ask for a whole sheet, 65,536 rows of
// 257 fields, tens of megabytes of CSV; the text taken is bounded, as the
// import bounds it, so that each input's work stays small. The first
// megabyte of text covers every kind of row there is.
class BoundedText : public xls::CsvSink {
public:
    bool row(int, const char* line, std::size_t size) override {
        if (text.size() + size > (std::size_t(1) << 20))
            return false;
        text.append(line, size);
        return true;
    }
    std::string text;
};

std::string bounded_csv(xls::BiffDecoder& decoder) {
    BoundedText sink;
    xls::write_csv(decoder, sink);
    return sink.text;
}

}  // namespace

// Inputs can make the decoder store grids of tens of megabytes; a smaller
// quarantine of freed memory keeps the fuzzer well inside its memory limit.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=64";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input_path = temporary(".xls");
    std::atexit(remove_files);
    quiet = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The converter's messages would bury the fuzzer's own report; the
    // sanitizers write to the descriptor directly and still get through.
    std::FILE* saved = stderr;
    if (quiet)
        stderr = quiet;
    if (std::FILE* f = std::fopen(input_path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        BoundedText sink;
        convert_workbook(input_path.c_str(), sink);
    }
    xls::BiffDecoder whole_decoder;
    xls::RecordFramer whole_framer(whole_decoder);
    whole_framer.feed(data, size);
    const std::string whole = bounded_csv(whole_decoder);
    if (size <= 4096) {
        xls::BiffDecoder decoder;
        xls::RecordFramer framer(decoder);
        for (std::size_t at = 0; at < size; ++at)
            framer.feed(data + at, 1);
        if (bounded_csv(decoder) != whole)
            std::abort();
    }
    stderr = saved;
    return 0;
}
