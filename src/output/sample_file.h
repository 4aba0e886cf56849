// The sample files: next to the program where its folder takes them, else in the user's data
// folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "output_environment.h"

namespace qevxml {

inline constexpr std::string_view kRequestSampleFileName = "QEVXMLRequest_SAMPLE.xml";
inline constexpr std::string_view kPostPageSampleFileName = "QEVXMLRequest_SAMPLE.html";

// The folder, one native separator, then the file name; the empty text for an unknown (empty)
// folder, which is never joined to a name.
// SampleFilePath("/opt/q", kRequestSampleFileName) == "/opt/q/QEVXMLRequest_SAMPLE.xml"
// SampleFilePath("/", kRequestSampleFileName) == "//QEVXMLRequest_SAMPLE.xml"
std::string SampleFilePath(const std::string& folder, std::string_view fileName);

// Shown when no folder could take a sample file: "Could not write PATH: REASON".
std::string WriteFailureMessage(std::string_view path, std::string_view reason);

// The reasons of our own, where no folder was tried or the system has none.
inline constexpr std::string_view kNoFolderReason = "no folder is known to hold it";
inline constexpr std::string_view kNotUtf8FolderReason = "the folder's name is not UTF-8";

// Writes content followed by CR LF (UTF-8, no byte-order mark, owner-only permissions) so that
// the previous file survives a failed write: into the program's folder where it takes the file,
// otherwise into the data folder, which is created owner-only. A folder that is unknown, or
// whose name is not UTF-8 (a viewer could not be given the path), is skipped. Returns the full
// path; when neither folder takes the file, shows the write failure message for the path tried
// last and returns nothing.
std::optional<std::string> WriteSampleFile(const OutputEnvironment& environment,
                                           std::string_view fileName, std::string_view content);

}  // namespace qevxml
