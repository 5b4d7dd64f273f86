// The checksum the benchmark prints over its result lines: an optimisation of the searches must
// leave it unchanged.
#pragma once

#include <cstdint>
#include <string_view>

namespace bench {

// 64-bit FNV-1a.
class Checksum {
public:
    void add(std::string_view bytes) {
        for (const char byte : bytes) {
            hash_ = (hash_ ^ static_cast<unsigned char>(byte)) * 0x100000001b3ULL;
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace bench
