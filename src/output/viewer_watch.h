// Starting a viewer and watching its first moments, so that one that fails at once is reported.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "output_environment.h"

namespace qevxml {

// How a viewer ended while it was watched.
struct ViewerEnd {
    int exitStatus = 0;      // the status it exited with, when it exited
    int signal = 0;          // the signal that ended it, otherwise
    std::string errorLines;  // ViewerErrorSummary() of its error output
};

// The head of a viewer's error output that a message shows: its first kViewerErrorLines lines
// that hold any text (the first can be noise, the cause a line later), each without control
// characters and cut to a few hundred bytes at a character boundary, joined by '\n'.
inline constexpr int kViewerErrorLines = 5;
std::string ViewerErrorSummary(std::string_view errorHead);

// "PROGRAM ended at once: LINE", or with more lines, "PROGRAM ended at once:" and the lines
// below it; without error output, "PROGRAM ended at once with exit status N." (N in hex, as
// 0xC0000005, for a negative status) or "PROGRAM ended at once on signal N."
std::string ViewerEndedAtOnceMessage(const std::string& program, const ViewerEnd& end);

inline constexpr std::chrono::milliseconds kViewerWatchTime{2000};

// report, shown one box at a time: reports that come while its box is open (the box's event
// loop runs the other watches) wait, and are then told together in one box, "N more viewers
// ended at once. The last of them:" and the last one's message.
MessageBoxCallable OneBoxAtATime(MessageBoxCallable report);

// A process starter like DetachedProcessStarter(): each program starts in a session of its own,
// with its arguments passed as they are (no shell), and is not waited for. In addition it is
// watched for watchTime from the calling thread's event loop (a QCoreApplication must exist):
// a program that ends in that time with a failure status gives one report of
// ViewerEndedAtOnceMessage; one that ends with status 0 (a viewer that hands the file to a
// running instance) gives none. After the watch the program is let go: it outlives this one,
// its error output still goes where this program's goes, and it never stays a zombie. Reports
// go through OneBoxAtATime.
ProcessStarter WatchedProcessStarter(MessageBoxCallable report,
                                     std::chrono::milliseconds watchTime = kViewerWatchTime);

}  // namespace qevxml
