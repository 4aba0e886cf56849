// The trust file's bytes, read by each platform's own means (trust_file_bytes_*.cpp).
#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>

namespace qevxml {

struct TrustFileBytes {
    QByteArray content;
    std::string fault;  // what is wrong with the file: "is a folder, not a file of certificates"
};

// The whole file when it is a regular file of at most limit bytes; otherwise the fault.
TrustFileBytes ReadTrustFileBytes(const std::string& path, std::int64_t limit);

inline std::string TrustFileTooLarge(std::int64_t limit) {
    return "is larger than " + std::to_string(limit / (1024 * 1024)) +
           " MB, far more than a file of certificates needs";
}

}  // namespace qevxml
