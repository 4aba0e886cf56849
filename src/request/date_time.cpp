#include "date_time.h"

#include <cstddef>

#include "text.h"

namespace qevxml {

namespace {

constexpr std::string_view kShape = "NNNN-NN-NN-NN:NN:NN";

}  // namespace

bool CheckRequestDateTime(std::string_view value) {
    // Every character of the shape is ASCII, so a value of 19 characters that is not also 19
    // bytes holds a character that cannot match.
    if (value.size() != kShape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const char c = value[i];
        const bool matches = kShape[i] == 'N' ? (c >= '0' && c <= '9') : c == kShape[i];
        if (!matches) {
            return false;
        }
    }
    return true;
}

void ApplyDateTimeRules(std::string_view start, std::string_view end, bool identifiersPresent,
                        std::string& report) {
    if (!start.empty()) {
        if (!identifiersPresent && end.empty()) {
            AppendReportLine(report, kStartWithoutCompanionMessage);
        }
        if (!CheckRequestDateTime(start)) {
            AppendReportLine(report, kStartShapeMessage);
        }
    }
    if (!end.empty()) {
        if (start.empty()) {
            AppendReportLine(report, kEndWithoutStartMessage);
        }
        if (!CheckRequestDateTime(end)) {
            AppendReportLine(report, kEndShapeMessage);
        }
    }
}

}  // namespace qevxml
