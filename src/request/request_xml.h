// The request document: one line of XML.
#pragma once

#include <string>
#include <string_view>

#include "identifier_list.h"
#include "request_values.h"

namespace qevxml {

// Writes a value as XML character data: & < > become &amp; &lt; &gt; and CR becomes &#13; so
// that a parser gives back the CR. Everything else is kept. EscapeXmlText("a&b\r") ==
// "a&amp;b&#13;".
std::string EscapeXmlText(std::string_view value);

// The whole request document for the values and the items parsed from their boxes. Never
// fails and never returns the empty text.
std::string FormatRequestXML(const RequestFormValues& values, const IdentifierItemViews& items);
std::string FormatRequestXML(const RequestFormValues& values, const IdentifierItems& items);

}  // namespace qevxml
