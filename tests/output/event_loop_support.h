// The core application that a test program's watched viewers need, and running its events.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace qevxml::testing {

// Registered once per test program: AddGlobalTestEnvironment(new CoreApplicationEnvironment).
class CoreApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { application_ = std::make_unique<QCoreApplication>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

  private:
    int argc_ = 1;
    char name_[12] = "output_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
};

// Runs the events for time, or until done says so.
inline void RunEvents(std::chrono::milliseconds time, const std::function<bool()>& done = {}) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < time.count() && !(done && done())) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace qevxml::testing
