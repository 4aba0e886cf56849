#include "viewer_watch.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "platform.h"
#include "viewer_watch_poll.h"

namespace qevxml {

namespace {

constexpr std::size_t kErrorLineLimit = 300;
constexpr std::chrono::milliseconds kPollInterval{20};
// How long a viewer that has failed may take to hand over the rest of its message.
constexpr std::chrono::milliseconds kHeadGrace{300};

// Without control characters (a tab becomes a blank) and blanks at either end; at most
// kErrorLineLimit bytes, cut before a character that would not fit whole.
std::string ShownLine(std::string_view raw) {
    std::string line;
    for (const char character : raw) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte >= 0x20 && byte != 0x7f) {
            line += character;
        } else if (character == '\t') {
            line += ' ';
        }
    }
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
    if (line.size() > kErrorLineLimit) {
        // Back to the start of a character; a run of stray continuation bytes is cut anywhere.
        std::size_t cut = kErrorLineLimit;
        while (cut > kErrorLineLimit - 3 &&
               (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        if ((static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
            cut = kErrorLineLimit;
        }
        line.resize(line.find_last_not_of(' ', cut - 1) + 1);
    }
    return line;
}

}  // namespace

std::string ViewerErrorSummary(std::string_view errorHead) {
    std::string summary;
    int lines = 0;
    while (!errorHead.empty() && lines < kViewerErrorLines) {
        const std::size_t end = errorHead.find('\n');
        const std::string line = ShownLine(errorHead.substr(0, end));
        if (!line.empty()) {
            summary += (lines++ > 0 ? "\n" : "") + line;
        }
        if (end == std::string_view::npos) {
            break;
        }
        errorHead.remove_prefix(end + 1);
    }
    return summary;
}

std::string ViewerEndedAtOnceMessage(const std::string& program, const ViewerEnd& end) {
    if (!end.errorLines.empty()) {
        const bool oneLine = end.errorLines.find('\n') == std::string::npos;
        return program + " ended at once:" + (oneLine ? " " : "\n") + end.errorLines;
    }
    if (end.signal != 0) {
        return program + " ended at once on signal " + std::to_string(end.signal) + ".";
    }
    if (end.exitStatus < 0) {
        // A Windows status code, such as 0xC0000005 for a crash, reads in hex.
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(end.exitStatus));
        return program + " ended at once with exit status " + hex + ".";
    }
    return program + " ended at once with exit status " + std::to_string(end.exitStatus) + ".";
}

namespace {

// The reports of one starter's viewers, shown one at a time: those that come while a box is
// open (its event loop runs the other watches) wait, and are then shown together in one box.
class ReportQueue {
  public:
    explicit ReportQueue(MessageBoxCallable report) : report_(std::move(report)) {}

    void Report(const std::string& message) {
        if (showing_) {
            waiting_.push_back(message);
            return;
        }
        showing_ = true;
        report_(message);
        while (!waiting_.empty()) {
            const std::vector<std::string> more = std::exchange(waiting_, {});
            report_(more.size() == 1
                        ? more.front()
                        : std::to_string(more.size()) +
                              " more viewers ended at once. The last of them:\n" + more.back());
        }
        showing_ = false;
    }

  private:
    MessageBoxCallable report_;
    bool showing_ = false;
    std::vector<std::string> waiting_;
};

}  // namespace

MessageBoxCallable OneBoxAtATime(MessageBoxCallable report) {
    if (!report) {
        return {};
    }
    return [queue = std::make_shared<ReportQueue>(std::move(report))](const std::string& message) {
        queue->Report(message);
    };
}

ViewerWatchPoll::ViewerWatchPoll(std::string program, MessageBoxCallable report,
                                 std::chrono::milliseconds watchTime)
    : QObject(QCoreApplication::instance()),
      program_(std::move(program)),
      report_(std::move(report)),
      watchTime_(watchTime) {
    watched_.start();
    poll_.callOnTimeout(this, &ViewerWatchPoll::Poll);
    poll_.start(kPollInterval);
}

void ViewerWatchPoll::KeepErrorHead(const char* bytes, std::size_t size) {
    if (errorHead_.size() < kViewerErrorHeadLimit) {
        errorHead_.append(bytes, std::min(size, kViewerErrorHeadLimit - errorHead_.size()));
    }
}

void ViewerWatchPoll::Poll() {
    Drain();
    if (!end_) {
        bool gone = false;
        end_ = Ended(gone);
        if (!end_) {
            if (gone || watched_.elapsed() >= watchTime_.count()) {
                Finish();
            }
            return;
        }
        sinceEnd_.start();
        Drain();
    }
    const bool failed = end_->signal != 0 || end_->exitStatus != 0;
    if (failed && OutputOpen() && sinceEnd_.elapsed() < kHeadGrace.count()) {
        return;
    }
    end_->errorLines = ViewerErrorSummary(errorHead_);
    const MessageBoxCallable report = report_;
    const std::string message = ViewerEndedAtOnceMessage(program_, *end_);
    Finish();
    // Last, as the box waits for the user.
    if (failed && report) {
        report(message);
    }
}

void ViewerWatchPoll::Finish() {
    poll_.stop();
    LetGo();
    deleteLater();
}

}  // namespace qevxml
