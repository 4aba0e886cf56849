// Where each line of an error report comes from, in words a user can act on, named by the
// captions the window shows.
#pragma once

#include <string>
#include <vector>

#include "request/report_origin.h"

namespace qevxml {

// One short line per origin, in their order, each ending in CR LF:
//   {DUNS, IdentifierLength, line 3, entry 2, text "12345", length 5}
//       -> DUNS box, line 3, entry 2: "12345" (5 characters)
//   {Password, UnsendableCharacter, column 4, code point 7} -> Password: character 4 is U+0007
//   {StartDateTime, DateTimeShape, text "1999-03-23 12:20:46"}
//       -> StartDateTime: "1999-03-23 12:20:46"
//   {UserID, Field} -> UserID box
// A quoted text keeps its first kQuotedCharacters characters, then "..."; control characters
// show as their Unicode pictures (U+0007 as U+2407), so that every origin stays on one line.
std::string ReportDetails(const std::vector<ReportOrigin>& origins);

inline constexpr std::size_t kQuotedCharacters = 60;

}  // namespace qevxml
