#include "request_values.h"

#include <algorithm>

namespace qevxml {

std::span<const RequestedDataItem> ItemsOfGroup(RequestedDataGroup group) {
    const auto inGroup = [group](const RequestedDataItem& item) { return item.group == group; };
    const auto first =
        std::find_if(RequestedDataCatalogue.begin(), RequestedDataCatalogue.end(), inGroup);
    const auto last = std::find_if_not(first, RequestedDataCatalogue.end(), inGroup);
    return {first, last};
}

std::string_view FieldName(ReportSubject subject) {
    for (const IdentifierKindInfo& info : kIdentifierKindInfo) {
        if (info.subject == subject) {
            return info.labelCaption;
        }
    }
    switch (subject) {
        case ReportSubject::UserID:
            return "UserID";
        case ReportSubject::Password:
            return "Password";
        case ReportSubject::ProductRequest:
            return "ProductRequest";
        case ReportSubject::StartDateTime:
            return "StartDateTime";
        case ReportSubject::EndDateTime:
            return "EndDateTime";
        case ReportSubject::CurrentRegStatus:
            return "CurrentRegistrationStatus";
        case ReportSubject::RequestedData:
            return "RequestedData";
        default:
            return {};
    }
}

}  // namespace qevxml
