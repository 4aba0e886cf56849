/*
 * Puts the request form into a fixed-size scrolling window, with a menu bar and a send progress
 * line placed by hand in a strip above the viewport. The constructor takes in the form and then
 * builds the menus, since those need the form's buttons. Some menu commands click these buttons,
 * while sending and cancelling go to a SendCommand, whose runningChanged signal decides which of
 * the two is enabled. Resizes of the window and layout changes of the progress line both lead to
 * PlaceProgress. ShowCentred works out the final size from the form and the screen.
 */
#include "ui/form/request_creation_window.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "identity/program_identity.h"
#include "ui/form/request_creation_form.h"
#include "ui/form/send_command.h"
#include "ui/widgets/window_accessible.h"

namespace qevxml {

namespace {

// The title bar and borders that the window manager adds; unknown before the first show.
constexpr int kFrameAllowance = 40;

// The text is decoded as Latin-1, so UTF-8 characters beyond ASCII would come out garbled. %1
// takes kVersion when the box opens.
constexpr char kAboutText[] =
    "<p><b>QEVXMLRequest - Example XML Tool</b>, version %1</p>"
    "<p>Composes and checks query requests to the QEVXML registration service, shows them, "
    "writes a page that posts them from a browser, or sends them itself and shows the "
    "answer.</p>"
    "<p>Copyright (c) 2026 The QEVXML request tool authors.<br>"
    "Released under the MIT licence; its full text is in the LICENSE file installed with the "
    "documentation. "
    "The software is provided \"as is\", without warranty of any kind.</p>";

// A menu command that presses one of the form's buttons, so both run the same code.
void AddButtonCommand(QMenu* menu, const QString& text, QPushButton* button,
                      const char* actionName) {
    // click() does nothing on a disabled button, so the command has no effect whenever the button
    // itself would have none.
    QAction* action = menu->addAction(text, button, &QPushButton::click);
    action->setObjectName(QLatin1String(actionName));
}

}  // namespace

// setWidget makes the form a descendant of this window, which from then on deletes it. BuildMenus
// comes last because it reads form_ and gives the window the children that the event handlers
// below use.
RequestCreationWindow::RequestCreationWindow(RequestCreationForm* form, QWidget* parent)
    : QScrollArea(parent), form_(form) {
    ShowAsAccessibleWindow(staticMetaObject);
    setObjectName(QStringLiteral("RequestCreationWindow"));
    setWindowTitle(form->windowTitle());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFrameShape(QFrame::NoFrame);
    // A scroll area accepts focus by default and would be a Tab stop of its own among the form's
    // controls.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    setWidget(form);
    BuildMenus();
}

// The order matters: the bar must exist before menus are added, and send_ before the Send and
// Cancel actions connect to it.
void RequestCreationWindow::BuildMenus() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("menuBar"));
    // The progress line stands at the right of the bar's row, beside the bar rather than in
    // it: a screen reader meets only a menu bar's menus.
    send_ = new SendCommand(form_, this, this);
    // No layout manages the progress line, so the window watches its events to learn when its size
    // hint has changed.
    send_->ProgressWidget()->installEventFilter(this);

    QMenu* file = menuBar_->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("menuFile"));
    const RequestCreationForm::CommandButtons commands = form_->Commands();
    // The form's own Ctrl+Q quits; a second shortcut for the same keys would silence both.
    AddButtonCommand(file, tr("&Quit\tCtrl+Q"), commands.exit, "actionQuit");

    QMenu* request = menuBar_->addMenu(tr("&Request"));
    request->setObjectName(QStringLiteral("menuRequest"));
    AddButtonCommand(request, tr("&Display QEVXMLRequest"), commands.display, "actionDisplay");
    AddButtonCommand(request, tr("HTTPS &POST Page"), commands.post, "actionPostPage");
    QAction* send = request->addAction(tr("&Send to QEVXML"), send_, &SendCommand::Send);
    send->setObjectName(QStringLiteral("actionSend"));
    // Qt treats the main Return key and the keypad's Enter as different keys, so each needs its
    // own sequence.
    send->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    send->setShortcutContext(Qt::WindowShortcut);
    QAction* cancel = request->addAction(tr("&Cancel Sending"), send_, &SendCommand::Cancel);
    cancel->setObjectName(QStringLiteral("actionCancelSend"));
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    cancel->setShortcutContext(Qt::WindowShortcut);
    // Nothing is being sent yet. A disabled action's shortcut does not fire either, so Esc still
    // reaches the focused control while no send runs.
    cancel->setEnabled(false);
    // Keeps exactly one of the two actions enabled, so a second send cannot be started from the
    // menu or keyboard during the first.
    connect(send_, &SendCommand::runningChanged, this, [send, cancel](bool running) {
        send->setEnabled(!running);
        cancel->setEnabled(running);
    });
    request->addSeparator();
    AddButtonCommand(request, tr("Clear &Values"), commands.clearValues, "actionClearValues");

    QMenu* help = menuBar_->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("menuHelp"));
    QAction* about = help->addAction(tr("&About"), this, [this] {
        QMessageBox::about(this, tr("About QEVXMLRequest"),
                           QString::fromLatin1(kAboutText).arg(QLatin1String(kVersion)));
    });
    about->setObjectName(QStringLiteral("actionAbout"));

    // Keeps the top strip free of the viewport; without it the bar would cover the form's first
    // rows. ShowCentred adds the same height to the window.
    setViewportMargins(0, menuBar_->sizeHint().height(), 0, 0);
}

// The bar is a plain child outside any layout and gets its width here. It is placed first because
// PlaceProgress reads its height.
void RequestCreationWindow::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
    PlaceProgress();
}

// QScrollArea also filters the events of the widget it holds, so this can run for the form while
// the constructor has not yet set send_; hence the null test. The base class must still see each
// event, as it follows the form's size that way.
bool RequestCreationWindow::eventFilter(QObject* watched, QEvent* event) {
    // The line grows and shrinks with its figures.
    if (send_ != nullptr && watched == send_->ProgressWidget() &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) {
        PlaceProgress();
    }
    return QScrollArea::eventFilter(watched, event);
}

// Aligns the line with the right edge at its preferred width: in a window 700 wide, a hint of 250
// gives x = 450. The bar spans the full width, so the line is raised to stay above it.
void RequestCreationWindow::PlaceProgress() {
    QWidget* progress = send_->ProgressWidget();
    const int progressWidth = progress->sizeHint().width();
    progress->setGeometry(width() - progressWidth, 0, progressWidth, menuBar_->height());
    progress->raise();
}

// Example: a form of 690 x 815, a menu of 22 and scroll bars of 16 on an available area of 1024 x
// 768. 837 exceeds 728, so the window is too tall and needs 706 in width, which fits. The size 706
// x 837 is then cut to 706 x 728 and the form scrolls vertically.
void RequestCreationWindow::ShowCentred() {
    const QRect available = screen()->availableGeometry();
    const QSize formSize = form_->size();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);

    const int menuHeight = menuBar_->sizeHint().height();
    const bool tooTall = formSize.height() + menuHeight > available.height() - kFrameAllowance;
    // A vertical scroll bar takes width from the viewport, so it counts here; a form that only
    // just fits may then need the horizontal one too.
    const bool tooWide = formSize.width() + (tooTall ? scrollBar : 0) > available.width();
    QSize size(formSize.width() + (tooTall ? scrollBar : 0),
               formSize.height() + menuHeight + (tooWide ? scrollBar : 0));
    size = size.boundedTo(available.size() - QSize(0, kFrameAllowance));
    setFixedSize(size);

    // Centring within the available area respects the screen's offset and any task bar. In the
    // example above, 20 pixels remain above and below.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
    show();
}

}  // namespace qevxml
