// A viewer watch polled from the event loop for the watch time: it keeps the head of the viewer's
// error output, and reports an end with a failure status once, with the message that the viewer
// may still be handing over. A subclass says how to read the output, see the end and let the
// viewer go: the POSIX watch reads the head that its relay process hands it, the Windows watch
// the viewer's error output itself.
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
// Enough for the first lines of any sensible message; the rest is passed on, not kept.
inline constexpr std::size_t kViewerErrorHeadLimit = 4096;

class ViewerWatchPoll : public QObject {
  public:
    ViewerWatchPoll(std::string program, MessageBoxCallable report,
                    std::chrono::milliseconds watchTime);
    ViewerWatchPoll(const ViewerWatchPoll&) = delete;
    ViewerWatchPoll& operator=(const ViewerWatchPoll&) = delete;

  protected:
    // Reads what the viewer has written to its error output so far, without waiting, and keeps
    // its head (KeepErrorHead).
    virtual void Drain() = 0;
    // Whether the viewer's error output may still bring more: a viewer that failed has a short
    // grace to hand over the rest of its message while it is.
    virtual bool OutputOpen() const = 0;
    // The viewer's end once it has ended (its error lines are filled in here); sets gone where
    // it can no longer be watched.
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
    QElapsedTimer sinceEnd_;
    std::optional<ViewerEnd> end_;
    std::string errorHead_;
};

}  // namespace qevxml
