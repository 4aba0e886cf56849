// A path from Qt's text as the file system names it.
#pragma once

#include <QString>
#include <filesystem>

namespace qevxml {

std::filesystem::path NativePath(const QString& path);

}  // namespace qevxml
