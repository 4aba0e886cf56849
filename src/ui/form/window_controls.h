// The window's own kinds of button and caption: what the toolkit's controls lack on a Linux
// desktop, namely Enter on a command button and a focus frame that can be seen.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

class QPainter;

namespace qevxml {

// Room kept between a caption and its focus frame, and between the frame and the control's edge.
inline constexpr int kFocusFramePadding = 2;

// A 1-pixel dotted frame around rect, in color: what the desktop draws around a focused caption.
void DrawFocusFrame(QPainter& painter, const QRect& rect, const QColor& color);

// Enter and Return press a focused command button, as Space does.
class CommandButton : public QPushButton {
    Q_OBJECT

  public:
    CommandButton(const QString& caption, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Styles whose content margins leave less than a line of text inside the button's fixed
    // height (the Windows style's) would clip the caption: it gets its line there.
    void paintEvent(QPaintEvent* event) override;
};

// An option button whose caption shows a focus frame while it has the focus.
class OptionButton : public QRadioButton {
    Q_OBJECT

  public:
    OptionButton(const QString& caption, QWidget* parent);

    // Where the caption's text is drawn, in the button's coordinates.
    QRect CaptionRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The caption beside a check box, which shows no text of its own: it draws the box's focus
// frame around its text while the box has the focus.
class BoxCaption : public QLabel {
    Q_OBJECT

  public:
    BoxCaption(const QString& caption, QWidget* parent);

    // The box whose focus this caption shows.
    void SetBox(QWidget* box);

    // Where the text is drawn, in the caption's coordinates.
    QRect CaptionRect() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qevxml
