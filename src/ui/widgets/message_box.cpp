#include "ui/widgets/message_box.h"

#include <QAccessibleWidget>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/widgets/text_lines_view.h"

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

// Announced as an alert, as the toolkit's own message box is.
QAccessibleInterface* MessageBoxFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(MessageBoxDialog::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    }
    return nullptr;
}

}  // namespace

MessageBoxDialog::MessageBoxDialog(std::string message, std::string details, QWidget* parent)
    : QDialog(parent), textView_(new TextLinesView), okButton_(nullptr) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(MessageBoxFactory);
        return true;
    }();
    (void)factoryInstalled;
    setObjectName(QStringLiteral("MessageBox"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setModal(true);

    textView_->setObjectName(QStringLiteral("MessageText"));
    textView_->setFrameShape(QFrame::NoFrame);
    // Shown on the dialog's own background, as a message rather than an input box.
    textView_->viewport()->setBackgroundRole(QPalette::Window);
    textView_->AddText(std::move(message), QStringLiteral("Report"));
    if (!details.empty()) {
        textView_->AddText(std::move(details), QStringLiteral("Where"));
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

void MessageBoxDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void ShowMessageBox(QWidget* parent, const std::string& message, const std::string& details) {
    MessageBoxDialog box(message, details, parent);
    box.exec();
}

}  // namespace qevxml
