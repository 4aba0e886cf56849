// The post page's form and the body that Send posts without a browser must name the same fields
// and carry the same caption, or the service would get two different posts for one request.
#pragma once

#include <string_view>

namespace qevxml {

inline constexpr std::string_view kRequestFieldName = "QEVDATA";
inline constexpr std::string_view kSubmitFieldName = "SUBMITBUTTON";
// The submit button's caption, posted as its value.
inline constexpr std::string_view kSubmitCaption = "Click here to HTTPS POST to QEVXML";

}  // namespace qevxml
