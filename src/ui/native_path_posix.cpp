#include <QFile>

#include "native_path.h"

namespace qevxml {

// The file system's bytes, as Qt encodes them for this locale.
std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace qevxml
