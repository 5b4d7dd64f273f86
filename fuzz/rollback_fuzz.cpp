// Fuzzes the judging of rollback files: a rollback file of any header fields and bytes, signed
// as a whole, over a file of any bytes. Reading it never takes more than its own size, judging
// reads only within both files, and putting the stored content back leaves exactly that content.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "text/digest.h"
#include "text/file_descriptor.h"
#include "text/journal.h"

namespace {

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Takes the next eight bytes of the input as a number (fewer at its end).
std::uint64_t take_number(std::string_view& input) {
    std::uint64_t value = 0;
    const std::size_t n = std::min<std::size_t>(8, input.size());
    std::memcpy(&value, input.data(), n);
    input.remove_prefix(n);
    return value;
}

text::FileDescriptor memory_file(std::string_view bytes) {
    text::FileDescriptor fd(::memfd_create("fuzzed", MFD_CLOEXEC));
    check(fd.is_open() && text::write_all_at(fd.get(), bytes, 0));
    return fd;
}

std::string read_all(int fd) {
    struct stat info {};
    check(::fstat(fd, &info) == 0);
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    check(text::read_all_at(fd, bytes.data(), bytes.size(), 0));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() < 2) {
        return 0;
    }
    // The first byte says how the rest splits into the file and the rollback file's body, the
    // second whether the fields are taken as they come or brought near the file's size.
    const std::size_t split = static_cast<unsigned char>(input[0]) * input.size() / 256;
    const bool near = (input[1] & 1) != 0;
    input.remove_prefix(2);
    const std::string_view file_bytes = input.substr(0, std::min(split, input.size()));
    input.remove_prefix(file_bytes.size());

    const text::FileDescriptor file = memory_file(file_bytes);
    struct stat info {};
    check(::fstat(file.get(), &info) == 0);
    text::JournalHeader header = text::journal_header_for(file.get(), info);
    std::string journal_bytes;
    if (!near) {
        // Fields as they come, then bytes as they come: the bounds must hold whatever they say.
        for (std::uint64_t* field : {&header.kind, &header.from, &header.stored_size,
                                     &header.stored_end, &header.other_size, &header.other_end}) {
            *field = take_number(input);
        }
        journal_bytes.assign(reinterpret_cast<const char*>(&header), sizeof header);
        journal_bytes.append(input);
    } else {
        // A rollback file of one of the two forms a write makes, near the file's size, whose
        // stored bytes and digests are taken from the file or from the input unit by unit: so
        // that each verdict comes up.
        const std::uint64_t room = file_bytes.size() + 3 * text::kPage;
        header.kind = take_number(input) % 2;
        header.stored_size = take_number(input) % room;
        header.other_size = take_number(input) % room;
        const std::uint64_t from = take_number(input);
        const std::uint64_t end = take_number(input);
        if ((end & 1) == 0) {
            header.from = from % (std::min(header.stored_size, header.other_size) + 1);
            header.stored_end = header.stored_size;
            header.other_end = header.other_size;
        } else {
            header.other_size = header.stored_size;
            header.from = from % (header.stored_size + 1);
            header.stored_end = header.other_end =
                header.from + (end >> 1) % (header.stored_size - header.from + 1);
        }
        const std::uint64_t choices = take_number(input);
        const auto file_bytes_at = [&](std::uint64_t begin, std::uint64_t stop) {
            return begin <= file_bytes.size() && stop <= file_bytes.size()
                       ? std::optional(file_bytes.substr(begin, stop - begin))
                       : std::nullopt;
        };
        journal_bytes.assign(reinterpret_cast<const char*>(&header), sizeof header);
        const text::Units units(header);
        int unit = 0;
        for (std::uint64_t at = header.from; at < header.stored_end;
             at = units.unit_end(at), ++unit) {
            const std::uint64_t stop = std::min(units.unit_end(at), header.stored_end);
            const auto from_file = file_bytes_at(at, stop);
            std::string bytes(static_cast<std::size_t>(stop - at), 'x');
            if (from_file && ((choices >> (unit % 32)) & 1) != 0) {
                bytes = *from_file;
            } else {
                const std::size_t n = std::min<std::size_t>(bytes.size(), input.size());
                bytes.replace(0, n, input.substr(0, n));
                input.remove_prefix(n);
            }
            journal_bytes += bytes;
        }
        unit = 0;
        for (std::uint64_t at = header.from; at < header.other_end;
             at = units.unit_end(at), ++unit) {
            const auto from_file = file_bytes_at(at, units.unit_end(at));
            std::uint64_t digest = take_number(input);
            if (from_file && ((choices >> (32 + unit % 32)) & 1) != 0) {
                text::Digest of_file;
                of_file.add(from_file->data(), from_file->size());
                digest = of_file.value();
            }
            journal_bytes.append(reinterpret_cast<const char*>(&digest), sizeof digest);
        }
    }
    text::Digest sum;
    sum.add(journal_bytes.data(), journal_bytes.size());
    const std::uint64_t value = sum.value();
    journal_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    const text::FileDescriptor journal = memory_file(journal_bytes);

    const std::optional<text::JournalHeader> read = text::read_journal(journal.get());
    if (!read) {
        return 0;
    }
    check(read->stored_end - read->from <= journal_bytes.size());
    const text::Verdict verdict = text::judge(file.get(), file_bytes.size(), journal.get(), *read);
    if (verdict.action == text::Verdict::Action::Remove ||
        verdict.action == text::Verdict::Action::Repair) {
        return 0;
    }
    const bool keep_size = verdict.action == text::Verdict::Action::PutBackKeepingLines;
    check(!keep_size || verdict.cut == read->stored_size);
    check(text::put_back(file.get(), journal.get(), *read, keep_size));
    const std::string after = read_all(file.get());
    const std::string_view stored =
        std::string_view(journal_bytes)
            .substr(sizeof(text::JournalHeader),
                    static_cast<std::size_t>(read->stored_end - read->from));
    check(after.size() == (keep_size ? std::max<std::size_t>(file_bytes.size(), read->stored_end)
                                     : read->stored_size));
    check(std::string_view(after).substr(static_cast<std::size_t>(read->from), stored.size()) ==
          stored);
    return 0;
}
