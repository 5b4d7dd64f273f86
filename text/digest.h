// A 64-bit digest of bytes given in pieces, eight bytes at a time: it tells whether a rollback
// file was written whole and whether a page of a file holds the bytes a write put there. Not
// made to withstand anyone who chooses bytes to collide: only the user's own files use it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace text {

class Digest {
public:
    // Adds the bytes; the digest of bytes given in pieces is that of the bytes given at once.
    void add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        length_ += size;
        while (size > 0 && pending_ > 0) {
            take(*p++);
            --size;
        }
        for (; size >= 8; p += 8, size -= 8) {
            // Byte k at bits 8k, as take() builds a word: a single load where bytes are so kept.
            std::uint64_t word = 0;
            for (int k = 0; k < 8; ++k) {
                word |= std::uint64_t{p[k]} << (8 * k);
            }
            mix(word);
        }
        while (size > 0) {
            take(*p++);
            --size;
        }
    }

    std::uint64_t value() const {
        std::uint64_t h = state_ ^ (word_ * kOdd) ^ (length_ * kOther);
        // Avalanche, as splitmix64 ends.
        h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
        h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
        return h ^ (h >> 31);
    }

private:
    static constexpr std::uint64_t kOdd = 0x9e3779b97f4a7c15ULL;
    static constexpr std::uint64_t kOther = 0xc2b2ae3d27d4eb4fULL;

    void mix(std::uint64_t word) {
        state_ ^= word * kOdd;
        state_ = ((state_ << 31) | (state_ >> 33)) * kOther;
    }
    void take(unsigned char byte) {
        word_ |= std::uint64_t{byte} << (8 * pending_);
        if (++pending_ == 8) {
            mix(word_);
            word_ = 0;
            pending_ = 0;
        }
    }

    std::uint64_t state_ = 0x243f6a8885a308d3ULL;
    std::uint64_t word_ = 0;
    unsigned pending_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace text
