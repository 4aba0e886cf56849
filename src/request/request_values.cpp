/*
 * Looks up rows of the constant request tables, by requested-data group or by report subject.
 */
#include "request_values.h"

#include <algorithm>

namespace qevxml {

std::span<const RequestedDataItem> ItemsOfGroup(RequestedDataGroup group) {
    const auto inGroup = [group](const RequestedDataItem& item) { return item.group == group; };
    const auto first =
        std::find_if(RequestedDataCatalogue.begin(), RequestedDataCatalogue.end(), inGroup);
    // For GoodsAndServices the range is indexes 7 to 10, ending before index 11; a row placed
    // apart from its group would be lost.
    const auto last = std::find_if_not(first, RequestedDataCatalogue.end(), inGroup);
    return {first, last};
}

std::string_view FieldName(ReportSubject subject) {
    if (const SingleLineFieldInfo* info = FindSingleLineField(subject)) {
        return info->caption;
    }
    for (const IdentifierKindInfo& info : kIdentifierKindInfo) {
        if (info.subject == subject) {
            return info.labelCaption;
        }
    }
    // The two tables cover every other subject.
    return subject == ReportSubject::RequestedData ? "RequestedData" : std::string_view{};
}

}  // namespace qevxml
