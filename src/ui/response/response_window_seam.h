// Test entry points of ResponseWindow, kept out of its production header.
#pragma once

#include <functional>
#include <stop_token>
#include <utility>

#include "ui/response/response_window.h"

namespace qevxml {

class ResponseWindowSeam {
  public:
    // Run on each reading thread before it reads, with the window's stop; unset by an empty one.
    static void SetBeforeReading(std::function<void(const std::stop_token&)> start) {
        ResponseWindow::BeforeReading() = std::move(start);
    }
    // The reading threads not yet ended and deleted, of windows open or closed.
    static int ReadingThreads();
};

}  // namespace qevxml
