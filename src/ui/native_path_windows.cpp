/*
 * Passes the text on as wide characters, with no code page in between.
 */
#include "native_path.h"

namespace qevxml {

std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(path.toStdWString());
}

}  // namespace qevxml
