// The request document: one line of XML.
#pragma once

#include <string>
#include <string_view>

#include "identifier_list.h"
#include "markup_escape.h"
#include "request_values.h"

namespace qevxml {

// The whole document for values and the items taken from their boxes. The builder calls it only
// for values that passed every rule, but any values give a complete document, so the empty text
// can only ever mean "no request".
std::string FormatRequestXML(const RequestFormValues& values, const IdentifierItems& items);

}  // namespace qevxml
