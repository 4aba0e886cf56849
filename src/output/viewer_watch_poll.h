// A viewer watch polled from the event loop for the watch time: it passes the viewer's error
// output on, keeps its head, and reports an end with a failure status once. A subclass says how
// to read the output, see the end and let the viewer go. The Windows watch is one; the POSIX
// watch reads only the head that its relay process hands it, and polls on its own.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>
#include <string>

#include "viewer_watch.h"

namespace qevxml {

// Reads of a viewer's error output per poll, so that a viewer that writes without end cannot
// hold up the window.
inline constexpr int kViewerReadsPerPoll = 16;

class ViewerWatchPoll : public QObject {
  public:
    ViewerWatchPoll(std::string program, MessageBoxCallable report,
                    std::chrono::milliseconds watchTime);
    ViewerWatchPoll(const ViewerWatchPoll&) = delete;
    ViewerWatchPoll& operator=(const ViewerWatchPoll&) = delete;

  protected:
    // Passes on what the viewer has written to its error output so far, without waiting, and
    // keeps its head (KeepErrorHead).
    virtual void Drain() = 0;
    // The viewer's end once it has ended (its first error line is filled in here); sets gone
    // where it can no longer be watched.
    virtual std::optional<ViewerEnd> Ended(bool& gone) = 0;
    // Lets the viewer go; each platform's destructor calls it too, for a program that ends
    // during the watch.
    virtual void LetGo() = 0;

    void KeepErrorHead(const char* bytes, std::size_t size);

  private:
    void Poll();
    void Finish();

    const std::string program_;
    const MessageBoxCallable report_;
    const std::chrono::milliseconds watchTime_;
    QTimer poll_;
    QElapsedTimer watched_;
    std::string errorHead_;
};

}  // namespace qevxml
