// The window shown on the offscreen screen, with a recording environment.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <memory>

#include "output_test_support.h"
#include "ui/form/request_creation_form.h"
#include "ui/form/request_creation_window.h"

namespace qevxml::testing {

// Gives form tests an open, active window whose output goes to a recorder. SetUp opens it with a
// standard password, and a test may call Open again for another password or environment. Find and
// Click then reach the widgets by object name, so a window must be open first.
class FormTest : public ::testing::Test {
  protected:
    void SetUp() override { Open(QStringLiteral("WOLFGRIN")); }

    void Open(const QString& defaultPassword) { Open(defaultPassword, recorder_.environment()); }

    void Open(const QString& defaultPassword, OutputEnvironment environment) {
        // Assigning destroys a window opened earlier, so pointers from Find do not outlive another
        // Open.
        window_ = std::make_unique<RequestCreationWindow>(
            new RequestCreationForm(defaultPassword, std::move(environment)));
        window_->ShowCentred();
        window_->activateWindow();
        // A failure here returns from Open only, not from the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    // The window with the program's own modal message box instead of the recorder's.
    void OpenWithItsOwnMessageBox() {
        OutputEnvironment environment = recorder_.environment();
        environment.showMessageBox = nullptr;
        environment.showReport = nullptr;
        Open(QStringLiteral("WOLFGRIN"), environment);
    }

    RequestCreationForm& Form() const { return *window_->Form(); }

    // A missing widget fails the test but still returns null, so the caller must not use the
    // result blindly.
    template <typename Widget>
    Widget* Find(const char* name) const {
        auto* widget = Form().findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void Click(const char* name) const { QTest::mouseClick(Find<QWidget>(name), Qt::LeftButton); }

    // Types any text, as an input method would; QTest::keyClicks takes ASCII only.
    static void TypeText(QWidget* widget, const QString& text) {
        // Sends one UTF-16 unit at a time.
        for (const QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                              QString(character));
            QApplication::sendEvent(widget, &press);
            QApplication::sendEvent(widget, &release);
        }
    }

    // Declared before window_, so it is destroyed after the window that uses its environment.
    RecordingEnvironment recorder_;
    std::unique_ptr<RequestCreationWindow> window_;
};

}  // namespace qevxml::testing
