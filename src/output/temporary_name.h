// The names of the temporary files that a sample file is written to before it takes its own
// name, so that a write cut short (the program killed) can be recognised and cleared later.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qevxml {

// ".NAME.NUMBER", with NUMBER below 10^12 in decimal.
std::string TemporaryNameOf(std::string_view fileName, std::uint64_t number);

// True when entry is a name that TemporaryNameOf gives for fileName.
bool IsTemporaryNameOf(std::string_view entry, std::string_view fileName);

}  // namespace qevxml
