// Splitting the text of one identifier box into the items that the request carries.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "report_origin.h"
#include "request_values.h"

namespace qevxml {

// The items of one box, as views into its text: valid while that text lives unchanged, so that a
// long list is never copied item by item.
using IdentifierViews = std::vector<std::string_view>;

// For each kind, in kIdentifierKinds order, the items taken from its box.
using IdentifierItems = std::array<IdentifierViews, kIdentifierKinds.size()>;

// The items of a box are its distinct entries in order of first appearance, where entries are cut
// at every comma, CR LF and lone CR; a last entry that is blank (empty or spaces only) and occurs
// once is what a trailing line break or comma leaves behind, and is dropped. Items keep their
// blanks; a lone LF stays inside its item; entries compare case-sensitively.
//
//   "123456789\r\n987654321\r\n123456789"  -> {"123456789", "987654321"}
//   "123456789\r\n\r\n987654321"           -> {"123456789", "", "987654321"}
//   ",123456789"                           -> {"", "123456789"}
//   "AB\r\nCAB"                            -> {"AB", "CAB"}
//   "123456789\r\n"                        -> {"123456789"}
//   "123456789\r\n\r\n"                    -> {"123456789", ""}
//   "   " or ""                            -> {}
//
// For each item whose length in characters breaks the kind's rule, one line of the kind's
// lengthMessage is appended to `report` and, when `origins` is given, one IdentifierLength origin
// to it.
IdentifierViews ParseIdentifierList(IdentifierKind kind, std::string_view boxText,
                                    std::string& report,
                                    std::vector<ReportOrigin>* origins = nullptr);

}  // namespace qevxml
