// The colours of pretty-printed XML in the response's text view.
#pragma once

#include <QList>
#include <QPalette>
#include <QString>
#include <QTextLayout>

namespace qevxml {

// Colours one line of pretty-printed XML: tag names, attribute names, attribute values,
// comments and declarations, in shades that suit the palette's base (light or dark). Text
// between tags keeps the view's colour.
//   XmlColours("<a b=\"c\"/>", palette) gives ranges for "<a" (tag), "b" (attribute name),
//   "\"c\"" (attribute value) and "/>" (tag)
QList<QTextLayout::FormatRange> XmlColours(const QString& line, const QPalette& palette);

}  // namespace qevxml
