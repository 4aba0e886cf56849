// Text at the edge of the Windows API: the output layer's UTF-8 to and from the system's UTF-16,
// and the system's reason for an error.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace qevxml {

// Nothing where the text is not UTF-8 (or not UTF-16): no name may change on the way.
std::optional<std::wstring> WideText(std::string_view text);
std::optional<std::string> Utf8Text(std::wstring_view text);

// The system's message for an error code, without its closing line break.
std::string SystemReason(DWORD error);

}  // namespace qevxml
