/*
 * Writes a sample file into the first folder that takes it, the program's before the user's data
 * folder, and shows a message box when neither does. WriteSampleFile keeps the path and reason of
 * the latest attempt as it goes, and WriteFailureMessage puts them into words.
 */
#include "sample_file.h"

#include <utility>

#include "platform.h"

namespace qevxml {

std::string SampleFilePath(const std::string& folder, std::string_view fileName) {
    if (folder.empty()) {
        return {};
    }
    return JoinNativePath(folder, fileName);
}

std::string WriteFailureMessage(std::string_view path, std::string_view reason) {
    return "Could not write " + ReadableName(path) + ": " + std::string(reason);
}

std::optional<std::string> WriteSampleFile(const OutputEnvironment& environment,
                                           std::string_view fileName, std::string_view content) {
    std::string bytes(content);
    bytes += "\r\n";
    // These starting values reach the message only when both folders are empty and nothing was
    // tried.
    std::string lastPath(fileName);
    std::string lastReason(kNoFolderReason);
    for (const std::string* folder : {&environment.applicationFolder, &environment.dataFolder}) {
        if (folder->empty()) {
            continue;
        }
        lastPath = SampleFilePath(*folder, fileName);
        if (!IsExactUtf8(*folder)) {
            lastReason = kNotUtf8FolderReason;
            continue;
        }
        // The addresses are compared, not the texts, to tell which folder this is. If creating it
        // fails, the write is skipped and that reason is kept.
        Outcome written =
            folder == &environment.dataFolder ? CreateOwnerOnlyFolder(*folder) : Outcome::Done();
        if (!written.failed) {
            written = ReplaceFile(*folder, fileName, bytes);
        }
        if (!written.failed) {
            return lastPath;
        }
        lastReason = std::move(written.reason);
    }
    environment.showMessageBox(WriteFailureMessage(lastPath, lastReason));
    return std::nullopt;
}

}  // namespace qevxml
