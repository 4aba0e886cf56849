#include "message_box.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "text_edge.h"

namespace qevxml {

namespace {

// Wide enough for the longest report line to wrap into a few lines, as a stock box would.
constexpr int kMaxTextWidth = 520;
// Room kept on screen for the title bar, the margins and the OK row.
constexpr int kScreenReserve = 140;
constexpr int kMinAreaHeight = 100;

QString DisplayedText(const QString& message) {
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace

MessageBoxDialog::MessageBoxDialog(const QString& message, QWidget* parent)
    : QDialog(parent),
      messageLabel_(new QLabel),
      messageArea_(new QScrollArea),
      okButton_(nullptr) {
    setObjectName(QStringLiteral("MessageBox"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setModal(true);

    messageLabel_->setObjectName(QStringLiteral("MessageText"));
    messageLabel_->setTextFormat(Qt::PlainText);
    messageLabel_->setText(DisplayedText(message));
    messageLabel_->setWordWrap(true);
    messageLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    const int textWidth = std::min(messageLabel_->fontMetrics()
                                           .boundingRect(QRect(0, 0, kMaxTextWidth, 0),
                                                         Qt::TextWordWrap, messageLabel_->text())
                                           .width() +
                                       1,
                                   kMaxTextWidth);
    const int textHeight = messageLabel_->heightForWidth(textWidth);
    messageLabel_->setFixedSize(textWidth, textHeight);

    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const int maxAreaHeight =
        std::max(screen->availableGeometry().height() - kScreenReserve, kMinAreaHeight);
    const bool scrolls = textHeight > maxAreaHeight;
    const int scrollBarWidth = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;

    messageArea_->setObjectName(QStringLiteral("MessageArea"));
    messageArea_->setFrameShape(QFrame::NoFrame);
    messageArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    messageArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    messageArea_->setWidget(messageLabel_);
    messageArea_->setFixedSize(textWidth + scrollBarWidth, std::min(textHeight, maxAreaHeight));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal);
    buttons->setCenterButtons(true);
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    okButton_->setObjectName(QStringLiteral("OK"));
    okButton_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messageArea_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ShowMessageBox(QWidget* parent, const std::string& message) {
    MessageBoxDialog box(FromUtf8(message), parent);
    box.exec();
}

}  // namespace qevxml
