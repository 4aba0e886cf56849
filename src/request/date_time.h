// The start and end date-time criteria.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report_origin.h"

namespace qevxml {

inline constexpr std::string_view kStartWithoutCompanionMessage =
    "**You must have an accompanying identifier along with StartDateTime. (Either DUNS, CAGE, "
    "TaxpayerIdentificationNumber, SocialSecurityNumber, or EndDateTime.)";
inline constexpr std::string_view kStartShapeMessage =
    "**VarStartDateTime is invalid.  (Must be in YYYY-MM-DD-HH:MM:SS format.";
inline constexpr std::string_view kEndWithoutStartMessage =
    "**You must have the accompanying identifier StartDateTime along with EndDateTime.";
inline constexpr std::string_view kEndShapeMessage =
    "**VarEndDateTime is invalid.  (Must be in YYYY-MM-DD-HH:MM:SS format.";

// True for the shape YYYY-MM-DD-HH:MM:SS: 19 characters, groups of ASCII digits, the separators
// exactly as shown. Only the shape is tested: "9999-99-99-99:99:99" passes,
// "1999-03-23 12:20:46" and " 1999-03-23-12:20:46" do not.
bool CheckRequestDateTime(std::string_view value);

// Appends, in this order, the start-without-companion, start-shape, end-without-start and
// end-shape messages that apply. A value counts as given when it is not empty. When `origins` is
// given, it receives one origin per line appended: the field for a missing companion, the
// field's whole text for a wrong shape.
void ApplyDateTimeRules(std::string_view start, std::string_view end, bool identifiersPresent,
                        std::string& report, std::vector<ReportOrigin>* origins = nullptr);

}  // namespace qevxml
