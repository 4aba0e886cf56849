// Splitting the text of one identifier box into the items that the request carries.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "request_values.h"

namespace qevxml {

// For each kind, in kIdentifierKinds order, the items taken from its box.
using IdentifierItems = std::array<std::vector<std::string>, kIdentifierKinds.size()>;

// The same items as views into the box texts they were taken from: valid while those texts
// live unchanged. The builder uses these, so that a long list is never copied item by item.
using IdentifierViews = std::vector<std::string_view>;
using IdentifierItemViews = std::array<IdentifierViews, kIdentifierKinds.size()>;

// The message appended to a report for each item of the kind whose length breaks its rule
// (DUNS: 9 or 13 characters; CAGE: 5; SSN: 9; TIN: at most 30).
std::string_view IdentifierLengthMessage(IdentifierKind kind);

// Splits a box text into items and appends one line to `report` per item of a wrong length.
//
// CR LF and lone CR separate like commas; a lone LF stays inside its item. The text is cut at
// every comma into entries. While entries remain, except a last single entry that is empty or
// holds spaces only, the first entry becomes the next item, and it and every later entry equal
// to it (case-sensitive) are dropped. Items keep their blanks.
//
//   "123456789\r\n987654321\r\n123456789"  -> {"123456789", "987654321"}
//   "123456789\r\n\r\n987654321"           -> {"123456789", "", "987654321"}
//   ",123456789"                           -> {"", "123456789"}
//   "123456789\r\n"                        -> {"123456789"}
//   "   " or ""                            -> {}
std::vector<std::string> ParseIdentifierList(IdentifierKind kind, std::string_view boxText,
                                             std::string& report);

// ParseIdentifierList, with the items viewed in boxText rather than copied. When `origins` is
// given, it receives one IdentifierLength origin per line appended to the report.
IdentifierViews ParseIdentifierViews(IdentifierKind kind, std::string_view boxText,
                                     std::string& report,
                                     std::vector<ReportOrigin>* origins = nullptr);

}  // namespace qevxml
