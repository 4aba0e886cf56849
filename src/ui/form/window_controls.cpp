/*
 * Adjusts how push buttons, radio buttons and caption labels paint and react to keys.
 * CommandButton keeps a full text line visible in a button that is low for its style, and lets
 * Enter press it. OptionButton and BoxCaption paint as their base class does and then have
 * DrawFocusFrame put a dotted frame around the caption, the first for its own focus, the second
 * for that of the box it labels.
 */
#include "ui/form/window_controls.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace qevxml {

// A zero-width pen is always one device pixel wide, and the dash pattern makes it alternate dot
// and gap. drawRect's outline reaches one pixel past the given width and height, so a 50 x 16 area
// is passed as 49 x 15.
void DrawFocusFrame(QPainter& painter, const QRect& rect, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(color, 0);
    pen.setDashPattern({1.0, 1.0});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

CommandButton::CommandButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    // With this off, QPushButton does not act on Enter unless it is a default button;
    // keyPressEvent below does it instead.
    setAutoDefault(false);
}

void CommandButton::paintEvent(QPaintEvent* event) {
    QStyleOptionButton option;
    initStyleOption(&option);
    QRect caption = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int line = fontMetrics().height();
    if (caption.height() >= line) {
        QPushButton::paintEvent(event);
        return;
    }
    caption.setTop(rect().top() + (rect().height() - line) / 2);
    caption.setHeight(line);
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    QStyleOptionButton label = option;
    label.rect = caption & rect();
    painter.drawControl(QStyle::CE_PushButtonLabel, label);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies just the common part, such as state and palette. It includes the rectangle, so
        // the focus rectangle is set afterwards.
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier and would otherwise not count as unmodified.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier) {
        // Held down, the key repeats; the command runs once.
        if (!event->isAutoRepeat()) {
            click();
        }
        // Repeats are accepted as well, so they do not travel on to the parent widget.
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

OptionButton::OptionButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {}

// The contents area can be wider than the text, so the text's own size is aligned within it, on
// the right in right-to-left layouts.
QRect OptionButton::CaptionRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    const QSize size(fontMetrics().horizontalAdvance(text()), fontMetrics().height());
    return QStyle::alignedRect(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, size, contents);
}

void OptionButton::paintEvent(QPaintEvent* event) {
    QRadioButton::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        DrawFocusFrame(painter,
                       CaptionRect().adjusted(-kFocusFramePadding, -1, kFocusFramePadding, 1),
                       palette().color(QPalette::WindowText));
    }
}

BoxCaption::BoxCaption(const QString& caption, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(caption);
    // Room for the focus frame on both sides of the text.
    setContentsMargins(kFocusFramePadding + 1, 0, kFocusFramePadding + 1, 0);
}

// box must not be null. If another box is set later, the filter on the former one stays, but
// eventFilter ignores it because it compares with the current buddy.
void BoxCaption::SetBox(QWidget* box) {
    setBuddy(box);
    box->installEventFilter(this);
}

QRect BoxCaption::CaptionRect() const {
    const QSize size(fontMetrics().horizontalAdvance(text()), fontMetrics().height());
    return QStyle::alignedRect(layoutDirection(), alignment(), size, contentsRect());
}

// update() only schedules the repaint, so paintEvent asks for the focus afresh when it runs. The
// event itself goes on to the box.
bool BoxCaption::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy() &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update();
    }
    return QLabel::eventFilter(watched, event);
}

void BoxCaption::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (buddy() != nullptr && buddy()->hasFocus()) {
        QPainter painter(this);
        DrawFocusFrame(painter,
                       CaptionRect().adjusted(-kFocusFramePadding, -1, kFocusFramePadding, 1),
                       palette().color(QPalette::WindowText));
    }
}

}  // namespace qevxml
