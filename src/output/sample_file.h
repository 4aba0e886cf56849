// The sample files in the application folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "output_environment.h"

namespace qevxml {

inline constexpr std::string_view kRequestSampleFileName = "QEVXMLRequest_SAMPLE.xml";
inline constexpr std::string_view kPostPageSampleFileName = "QEVXMLRequest_SAMPLE.html";

// The application folder, one native separator, then the file name.
std::string SampleFilePath(const std::string& applicationFolder, std::string_view fileName);

// Writes content followed by CR LF (UTF-8, no byte-order mark, owner-only permissions) so that
// the previous file survives a failed write. Returns the full path; on failure shows
// "Could not write PATH: REASON" and returns nothing.
std::optional<std::string> WriteSampleFile(const OutputEnvironment& environment,
                                           std::string_view fileName, std::string_view content);

}  // namespace qevxml
