/*
 * Tests the start and end date-times of a request for their shape and for the values that must
 * accompany them, appending one report line per broken rule. ApplyDateTimeRules runs the rules and
 * uses CheckRequestDateTime for the shape. The rules are independent, so one value can yield two
 * lines.
 */
#include "date_time.h"

#include <cstddef>

#include "text.h"

namespace qevxml {

namespace {

// N stands for one ASCII digit; other characters must match themselves.
constexpr std::string_view kShape = "NNNN-NN-NN-NN:NN:NN";

ReportOrigin ShapeOrigin(ReportSubject subject, std::string_view value) {
    ReportOrigin origin = FieldOrigin(subject);
    origin.kind = ReportOrigin::Kind::DateTimeShape;
    origin.line = 1;
    origin.column = 1;
    // Counted in characters, which differs from the bytes once the value is not ASCII.
    origin.length = CountCharacters(value);
    origin.text = value;
    return origin;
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
        // An end date-time counts as a companion even if its own shape is wrong. A start of "1999"
        // with neither end nor identifiers gets both lines.
        if (!identifiersPresent && end.empty()) {
            add(kStartWithoutCompanionMessage, FieldOrigin(ReportSubject::StartDateTime));
        }
        if (!CheckRequestDateTime(start)) {
            add(kStartShapeMessage, ShapeOrigin(ReportSubject::StartDateTime, start));
        }
    }
    if (!end.empty()) {
        // Identifiers do not make up for a missing start here.
        if (start.empty()) {
            add(kEndWithoutStartMessage, FieldOrigin(ReportSubject::EndDateTime));
        }
        if (!CheckRequestDateTime(end)) {
            add(kEndShapeMessage, ShapeOrigin(ReportSubject::EndDateTime, end));
        }
    }
}

}  // namespace qevxml
