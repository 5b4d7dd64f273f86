// The new content of a file as a rewrite gives it: in order, as bytes of its own and as ranges of
// the file's old content, so that a large file is never held in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "text/range_reader.h"

namespace text {

// Takes a file's new content piece by piece, in order.
class ContentSink {
public:
    virtual ~ContentSink() = default;
    // Appends the bytes; false on an error.
    virtual bool put(std::string_view bytes) = 0;
    // Appends the bytes [begin, end) of the file's old content; false on an error or when the old
    // content ends first.
    virtual bool copy(std::uint64_t begin, std::uint64_t end) = 0;
};

// Gives the whole new content of a file to `out`, in order; false on an error. It may be called
// more than once for one rewrite and must give the same content each time.
using ContentWriter = std::function<bool(ContentSink& out)>;

// Writes the content given to a file open for writing at its current offset, copying the ranges
// of the old content from `source` (in the kernel where it can). Buffered: flush() ends it.
class FileSink final : public ContentSink {
public:
    FileSink(int source, int out) : source_(source), out_(out), reader_(source) {}
    bool put(std::string_view bytes) override;
    bool copy(std::uint64_t begin, std::uint64_t end) override;
    // Writes what is buffered; false on an error.
    bool flush();

private:
    bool copy_through_memory(std::uint64_t begin, std::uint64_t end);

    int source_;
    int out_;
    RangeReader reader_;
    std::string buffer_;
};

// Gives the content to `out` as one piece.
inline ContentWriter content_of(std::string_view content) {
    return [content](ContentSink& out) { return out.put(content); };
}

}  // namespace text
