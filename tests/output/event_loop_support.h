// The core application that a test program's watched viewers need, and running its events.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "output/output_environment.h"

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

// Message boxes that each stay open a while, as the user reads them, with the event loop
// running meanwhile (the other watches go on): what they told, and the most open at once.
struct SlowBoxes {
    std::vector<std::string> messages;
    int open = 0;
    int mostOpen = 0;

    MessageBoxCallable Report() {
        return [this](const std::string& message) {
            messages.push_back(message);
            mostOpen = std::max(mostOpen, ++open);
            RunEvents(std::chrono::milliseconds(400));
            --open;
        };
    }

    // How many reports of one the boxes told, where "N more viewers ended at once. The last of
    // them:" and one tells N; anything else counts 100.
    int Told(const std::string& one) const {
        int told = 0;
        for (const std::string& message : messages) {
            const bool more = message.find(" more viewers ended at once. The last of them:\n" +
                                           one) != std::string::npos;
            told += message == one ? 1 : more ? std::stoi(message) : 100;
        }
        return told;
    }
};

}  // namespace qevxml::testing
