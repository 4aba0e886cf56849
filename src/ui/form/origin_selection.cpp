#include "ui/form/origin_selection.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace qevxml {

namespace {

// The index `count` characters (code points) on from `from`, stopping at `end`.
qsizetype Advance(const QString& text, qsizetype from, std::size_t count, qsizetype end) {
    qsizetype at = from;
    for (std::size_t i = 0; i < count && at < end; ++i) {
        const bool pair =
            text[at].isHighSurrogate() && at + 1 < end && text[at + 1].isLowSurrogate();
        at += pair ? 2 : 1;
    }
    return at;
}

struct Span {
    qsizetype start = -1;
    qsizetype end = -1;
};

// The span of the origin within a text of one line, or within one line of a box.
Span SpanInLine(const QString& text, qsizetype lineStart, qsizetype lineEnd,
                const ReportOrigin& origin) {
    const std::size_t column = origin.column > 0 ? origin.column - 1 : 0;
    const qsizetype start = Advance(text, lineStart, column, lineEnd);
    return {start, Advance(text, start, origin.length, lineEnd)};
}

}  // namespace

void SelectOrigin(QLineEdit& box, const ReportOrigin& origin) {
    if (origin.kind == ReportOrigin::Kind::Field ||
        origin.kind == ReportOrigin::Kind::DateTimeShape) {
        box.selectAll();
        return;
    }
    const QString text = box.text();
    const Span span = SpanInLine(text, 0, text.size(), origin);
    box.setSelection(static_cast<int>(span.start), static_cast<int>(span.end - span.start));
}

void SelectOrigin(QPlainTextEdit& box, const ReportOrigin& origin) {
    if (origin.kind == ReportOrigin::Kind::Field ||
        origin.kind == ReportOrigin::Kind::DateTimeShape) {
        box.selectAll();
        return;
    }
    // Blocks and the line separators within them (Shift+Enter) both end a line.
    std::size_t line = 1;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        qsizetype lineStart = 0;
        while (true) {
            qsizetype lineEnd = text.indexOf(QChar::LineSeparator, lineStart);
            if (lineEnd < 0) {
                lineEnd = text.size();
            }
            if (line == origin.line) {
                const Span span = SpanInLine(text, lineStart, lineEnd, origin);
                QTextCursor cursor(box.document());
                cursor.setPosition(block.position() + static_cast<int>(span.start));
                cursor.setPosition(block.position() + static_cast<int>(span.end),
                                   QTextCursor::KeepAnchor);
                box.setTextCursor(cursor);
                box.ensureCursorVisible();
                return;
            }
            ++line;
            if (lineEnd == text.size()) {
                break;
            }
            lineStart = lineEnd + 1;
        }
    }
}

}  // namespace qevxml
