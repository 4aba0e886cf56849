// Looking at eight bytes at once: long pasted lists make byte-by-byte loops the hot path.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace qevxml::internal::word_scan {

inline constexpr bool kAvailable = std::endian::native == std::endian::little;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080;
inline constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;
inline constexpr std::uint64_t kOneInEachByte = 0x0101010101010101;

inline std::uint64_t LoadWord(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The high bit of each byte of the word that equals c, and no other bit.
constexpr std::uint64_t BytesEqualTo(std::uint64_t word, unsigned char c) {
    const std::uint64_t x = word ^ (kOneInEachByte * c);
    return ~(((x & kLowBits) + kLowBits) | x | kLowBits);
}

// The number of bytes marked by a result of BytesEqualTo.
constexpr unsigned CountMarked(std::uint64_t marks) {
    return static_cast<unsigned>(((marks >> 7) * kOneInEachByte) >> 56);
}

}  // namespace qevxml::internal::word_scan
