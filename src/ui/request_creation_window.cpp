/*
 * Wraps the form in a scroll area that acts as its top-level window. The constructor hands over
 * the form and its title; ShowCentred then measures form and screen, fixes the window's size and
 * shows it.
 */
#include "request_creation_window.h"

#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "request_creation_form.h"

namespace qevxml {

namespace {

// The title bar and borders that the window manager adds; unknown before the first show.
constexpr int kFrameAllowance = 40;

}  // namespace

RequestCreationWindow::RequestCreationWindow(RequestCreationForm* form, QWidget* parent)
    : QScrollArea(parent), form_(form) {
    setObjectName(QStringLiteral("RequestCreationWindow"));
    setWindowTitle(form->windowTitle());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // The form keeps its own size instead of being stretched or squeezed to the viewport.
    setWidgetResizable(false);
    // The scroll area takes ownership of the form and deletes it with itself.
    setWidget(form);
}

void RequestCreationWindow::ShowCentred() {
    const QRect available = screen()->availableGeometry();
    const QSize formSize = form_->size();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);

    const bool tooTall = formSize.height() > available.height() - kFrameAllowance;
    // A vertical scroll bar takes width, so it counts here too. With 1366 x 728 available, a 700 x
    // 750 form and a 16-pixel bar, the window becomes 716 x 688.
    const bool tooWide = formSize.width() + (tooTall ? scrollBar : 0) > available.width();
    QSize size(formSize.width() + (tooTall ? scrollBar : 0),
               formSize.height() + (tooWide ? scrollBar : 0));
    size = size.boundedTo(available.size() - QSize(0, kFrameAllowance));
    setFixedSize(size);

    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
    show();
}

}  // namespace qevxml
