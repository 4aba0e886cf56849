#include "message_box.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "text_edge.h"
#include "text_lines_view.h"

namespace qevxml {

namespace {

// Wide enough for the longest report line to wrap into a few lines, as a stock box would.
constexpr int kMaxTextWidth = 520;
constexpr int kMinTextWidth = 240;
// Room kept on screen for the title bar, the margins and the OK row.
constexpr int kScreenReserve = 140;
constexpr int kMinAreaHeight = 100;
// Only the first lines are measured for the width; a long report wraps at the widest width.
constexpr int kMeasuredLines = 1000;
constexpr std::size_t kSpokenMessageSize = 64 * 1024;

}  // namespace

MessageBoxDialog::MessageBoxDialog(std::string message, std::string details, QWidget* parent)
    : QDialog(parent), textView_(new TextLinesView), okButton_(nullptr) {
    setObjectName(QStringLiteral("MessageBox"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setModal(true);

    textView_->setObjectName(QStringLiteral("MessageText"));
    textView_->setFrameShape(QFrame::NoFrame);
    // Shown on the dialog's own background, as a message rather than an input box.
    textView_->viewport()->setBackgroundRole(QPalette::Window);
    // A screen reader reads the message from the view's description, up to a size it can use.
    textView_->setAccessibleName(QString::fromLatin1(kApplicationTitle));
    if (message.size() <= kSpokenMessageSize) {
        textView_->setAccessibleDescription(FromUtf8(message));
    }
    textView_->AddText(std::move(message));
    if (!details.empty()) {
        textView_->AddText(std::move(details));
    }

    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const int maxAreaHeight =
        std::max(screen->availableGeometry().height() - kScreenReserve, kMinAreaHeight);
    const int textWidth =
        std::clamp(textView_->WidestLine(kMeasuredLines), kMinTextWidth, kMaxTextWidth);
    const int textHeight = textView_->HeightAtWidth(textWidth, maxAreaHeight);
    const bool scrolls = textHeight > maxAreaHeight;
    const int scrollBarWidth = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    textView_->setFixedSize(textWidth + scrollBarWidth, std::min(textHeight, maxAreaHeight));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal);
    buttons->setCenterButtons(true);
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    okButton_->setObjectName(QStringLiteral("OK"));
    // Some desktops give standard buttons an icon; the box has none.
    okButton_->setIcon(QIcon());
    okButton_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textView_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    okButton_->setFocus();
}

void ShowMessageBox(QWidget* parent, const std::string& message, const std::string& details) {
    MessageBoxDialog box(message, details, parent);
    box.exec();
}

}  // namespace qevxml
