#include "sample_file.h"

#include <algorithm>

#include "platform.h"

namespace qevxml {

std::string SampleFilePath(const std::string& applicationFolder, std::string_view fileName) {
    std::string path = applicationFolder;
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '/', '\\');
    path += '\\';
#else
    path += '/';
#endif
    path += fileName;
    return path;
}

std::optional<std::string> WriteSampleFile(const OutputEnvironment& environment,
                                           std::string_view fileName, std::string_view content) {
    const std::string path = SampleFilePath(environment.applicationFolder, fileName);
    std::string bytes(content);
    bytes += "\r\n";
    if (const std::optional<std::string> failure = ReplaceFile(path, bytes)) {
        environment.showMessageBox("Could not write " + path + ": " + *failure);
        return std::nullopt;
    }
    return path;
}

}  // namespace qevxml
