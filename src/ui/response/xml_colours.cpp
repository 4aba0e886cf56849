/*
 * Walks one line from "<" to "<" and collects colour ranges that run left to right without
 * overlapping. Each line is judged alone, with no state kept from the line before, so lines can be
 * coloured in any order.
 */
#include "ui/response/xml_colours.h"

#include <QColor>

namespace qevxml {

QList<QTextLayout::FormatRange> XmlColours(const QString& line, const QPalette& palette) {
    // The background's lightness runs from 0 to 255, and its middle decides between the two sets
    // of shades.
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    const QColor tag = dark ? QColor(0x7c, 0xb7, 0xff) : QColor(0x1a, 0x4f, 0x9c);
    const QColor attributeName = dark ? QColor(0xe0, 0xa0, 0x60) : QColor(0x9a, 0x4a, 0x00);
    const QColor attributeValue = dark ? QColor(0x8f, 0xd6, 0x8f) : QColor(0x1d, 0x74, 0x1d);
    const QColor comment = dark ? QColor(0x9a, 0x9a, 0x9a) : QColor(0x6a, 0x6a, 0x6a);
    QList<QTextLayout::FormatRange> ranges;
    // Leaves out empty ranges, so the callers below need not check for them.
    const auto add = [&](qsizetype start, qsizetype end, const QColor& colour) {
        if (end > start) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(start);
            range.length = static_cast<int>(end - start);
            range.format.setForeground(colour);
            ranges.append(range);
        }
    };
    qsizetype at = 0;
    const qsizetype size = line.size();
    while (at < size) {
        const qsizetype open = line.indexOf(u'<', at);
        if (open < 0) {
            break;
        }
        if (line.mid(open, 4) == QLatin1String("<!--") ||
            line.mid(open, 2) == QLatin1String("<?") || line.mid(open, 2) == QLatin1String("<!")) {
            // Without a ">" on this line the colour runs to the line's end.
            qsizetype close = line.indexOf(u'>', open);
            close = close < 0 ? size : close + 1;
            add(open, close, comment);
            at = close;
            continue;
        }
        qsizetype i = open + 1;
        if (i < size && line[i] == u'/') {
            ++i;  // a closing tag's name is the tag's, not an attribute
        }
        while (i < size && !line[i].isSpace() && line[i] != u'>' && line[i] != u'/') {
            ++i;
        }
        add(open, i, tag);
        // Attributes up to the end of the tag.
        while (i < size && line[i] != u'>') {
            // A quoted value is taken whole, so a ">" or "/" inside it does not end the tag. One
            // without its closing quote runs to the line's end.
            if (line[i] == u'"' || line[i] == u'\'') {
                const QChar quote = line[i];
                qsizetype end = line.indexOf(quote, i + 1);
                end = end < 0 ? size : end + 1;
                add(i, end, attributeValue);
                i = end;
            } else if (line[i].isSpace() || line[i] == u'=' || line[i] == u'/') {
                ++i;
            } else {
                const qsizetype start = i;
                while (i < size && !line[i].isSpace() && line[i] != u'=' && line[i] != u'>' &&
                       line[i] != u'/') {
                    ++i;
                }
                add(start, i, attributeName);
            }
        }
        // The closing "/>" or ">".
        qsizetype end = i < size ? i + 1 : size;
        // In <a b="c"/> the loop stops at the ">" at 9 and finds "/" at 8, so the range covers
        // both. When the line ends inside the tag, i equals end and add drops the empty range.
        if (i > 0 && i < size && line[i - 1] == u'/') {
            add(i - 1, end, tag);
        } else {
            add(i, end, tag);
        }
        // end lies beyond the "<" found above, so each round moves on and the loop ends.
        at = end;
    }
    return ranges;
}

}  // namespace qevxml
