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

}  // namespace qevxml
