// Escaping for the documents the program writes: XML text and attribute values, and the post
// page's HTML, where the browser must give back exactly the text.
#pragma once

#include <string>
#include <string_view>

namespace qevxml {

// Appends a value as XML character data: & < > become &amp; &lt; &gt; and CR becomes &#13; so
// that a parser gives back the CR. Everything else is kept. EscapeXmlText("a&b\r") ==
// "a&amp;b&#13;".
void AppendXmlText(std::string& out, std::string_view value);
std::string EscapeXmlText(std::string_view value);

// Appends a value as a double-quoted XML attribute value: & < " and the blanks that a parser
// would normalise (LF, CR, tab) become entities. a"b<TAB>c -> a&quot;b&#9;c.
void AppendXmlAttribute(std::string& out, std::string_view value);

// Appends text for HTML, as text or as an attribute value alike: & < > " become entities, so that
// nothing in it can end a text area or an attribute. a<"b" -> a&lt;&quot;b&quot;.
void AppendHtmlEscaped(std::string& out, std::string_view text);

}  // namespace qevxml
