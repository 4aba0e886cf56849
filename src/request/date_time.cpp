#include "date_time.h"

#include <cstddef>

#include "text.h"

namespace qevxml {

namespace {

constexpr std::string_view kShape = "NNNN-NN-NN-NN:NN:NN";

ReportOrigin ShapeOrigin(ReportSubject subject, std::string_view value) {
    return {.subject = subject,
            .kind = ReportOrigin::Kind::DateTimeShape,
            .line = 1,
            .column = 1,
            .length = CountCharacters(value),
            .text = value};
}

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
                        std::string& report, std::vector<ReportOrigin>* origins) {
    const auto add = [&](std::string_view message, ReportOrigin origin) {
        AppendReportLine(report, message);
        if (origins != nullptr) {
            origins->push_back(origin);
        }
    };
    if (!start.empty()) {
        if (!identifiersPresent && end.empty()) {
            add(kStartWithoutCompanionMessage, {.subject = ReportSubject::StartDateTime});
        }
        if (!CheckRequestDateTime(start)) {
            add(kStartShapeMessage, ShapeOrigin(ReportSubject::StartDateTime, start));
        }
    }
    if (!end.empty()) {
        if (start.empty()) {
            add(kEndWithoutStartMessage, {.subject = ReportSubject::EndDateTime});
        }
        if (!CheckRequestDateTime(end)) {
            add(kEndShapeMessage, ShapeOrigin(ReportSubject::EndDateTime, end));
        }
    }
}

}  // namespace qevxml
