#include "ui/form/caption_frame.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QStyle>

namespace qevxml {

namespace {

constexpr int kCaptionIndent = 6;
constexpr int kCaptionPadding = 2;

}  // namespace

CaptionFrame::CaptionFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
    // Without a name of its own, a frame inside another is announced by the outer one's caption.
    setAccessibleName(caption);
}

int CaptionFrame::CaptionExtent() const {
    return kCaptionIndent + 2 * kCaptionPadding + fontMetrics().horizontalAdvance(title());
}

void CaptionFrame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const bool hasCaption = !title().isEmpty();

    // An etched line; the style's own group-box frame would leave room for the caption above
    // the line instead of on it.
    const QRect frame = rect().adjusted(0, hasCaption ? metrics.height() / 2 : 0, 0, 0);
    qDrawShadeRect(&painter, frame, palette(), true, 1, 0);

    if (hasCaption) {
        const QRect captionRect(kCaptionIndent, 0, CaptionExtent() - kCaptionIndent,
                                metrics.height());
        painter.fillRect(captionRect, palette().window());
        style()->drawItemText(&painter, captionRect, Qt::AlignCenter, palette(), isEnabled(),
                              title(), QPalette::WindowText);
    }
}

}  // namespace qevxml
