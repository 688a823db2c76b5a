// Reader of OLE2 compound documents, the container that Excel workbooks are
// stored in: a file of 512-byte blocks holding a small file system of
// storages and streams.
//
// A mounted document and each opened stream are held in memory; nothing is
// written to disk. Every operation reports failure through an integer code
// (written to the optional last argument, only on failure), and
// ole2_print_error writes the message for a code to the standard error
// stream.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ole2 {

// Error codes; see ole2_print_error for their messages.
enum : int {
    error_memory = 1,
    error_open = 2,
    error_close = 3,
    error_read = 4,
    error_write = 5,
    error_remove = 6,
    error_temporary_name = 7,
    error_not_ole2 = 10,
    error_short_header = 11,
    error_not_stream = 13,
    error_not_found = 14,
    error_end_of_stream = 15,
    error_not_storage = 16,
    error_bad_name = 17,
    error_unknown = 21,
    error_stopped = 22,
};

struct File;
struct Stream;

// What a locate handler receives: the directory entry that the path named.
struct EntryRef {
    std::uint32_t index = 0;
    File* file = nullptr;
};

using LocateHandler = void (*)(const EntryRef& entry, void* user);

// Asked while a document is read; true stops the reading.
using StopCheck = bool (*)(void* user);

}  // namespace ole2

// Opens and decodes the document at `path`; nullptr on failure. `stop`,
// when given, is asked after each 64 KiB read (a large document takes
// seconds to read into memory); true ends the mount with error_stopped.
ole2::File* ole2_mount(const char* path, int* error = nullptr, ole2::StopCheck stop = nullptr,
                       void* user = nullptr);

// Same, over a document already in memory (the bytes are copied).
ole2::File* ole2_mount_bytes(const std::uint8_t* data, std::size_t size, int* error = nullptr);

// Releases the document; 0, or 1 on failure. The handle is gone either way.
int ole2_unmount(ole2::File* file, int* error = nullptr);

// Finds the entry that `path` ("/Workbook", "/Storage/Stream") names and
// calls `handler` on it. 0 when found and the handler was called, else 1.
int ole2_locate(ole2::File* file, const char* path, void* user, ole2::LocateHandler handler,
                int* error = nullptr);

// Opens a stream entry for reading; nullptr on failure.
ole2::Stream* ole2_open_stream(const ole2::EntryRef& entry, int* error = nullptr);

// Reads up to `count` bytes; returns how many were read, 0 at the end.
std::size_t ole2_read(ole2::Stream* stream, void* buffer, std::size_t count, int* error = nullptr);

// Releases the stream; 0, or 1 on failure.
int ole2_close_stream(ole2::Stream* stream, int* error = nullptr);

// Writes the message for `code`, after "prefix: " when a prefix is given.
void ole2_print_error(const char* prefix, int code);
