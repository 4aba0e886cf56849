// Starting a viewer and watching its first moments, so that one that fails at once is reported.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "output_environment.h"

namespace qevxml {

// How a viewer ended while it was watched.
struct ViewerEnd {
    int exitStatus = 0;          // the status it exited with, when it exited
    int signal = 0;              // the signal that ended it, otherwise
    std::string firstErrorLine;  // its first line of error output that holds any text
};

// "PROGRAM ended at once: LINE"; without error output, "PROGRAM ended at once with exit
// status N." (N in hex, as 0xC0000005, for a negative status) or "PROGRAM ended at once on
// signal N."
std::string ViewerEndedAtOnceMessage(const std::string& program, const ViewerEnd& end);

// Of a viewer's error output: the first line that holds any text, without control characters,
// its blanks at both ends taken off, and cut at a character boundary after 300 bytes.
std::string FirstErrorLine(std::string_view errorHead);

inline constexpr std::chrono::milliseconds kViewerWatchTime{2000};

// A process starter like DetachedProcessStarter(): each program starts in a session of its own,
// with its arguments passed as they are (no shell), and is not waited for. In addition it is
// watched for watchTime from the calling thread's event loop (a QCoreApplication must exist):
// a program that ends in that time with a failure status gives one report of
// ViewerEndedAtOnceMessage; one that ends with status 0 (a viewer that hands the file to a
// running instance) gives none. After the watch the program is let go: it outlives this one,
// its error output still goes where this program's goes, and it never stays a zombie. On
// Windows a status code of 0x80000000 or more (a crash) is negative in ViewerEnd, and its error
// output goes to this program's only while this program runs.
ProcessStarter WatchedProcessStarter(MessageBoxCallable report,
                                     std::chrono::milliseconds watchTime = kViewerWatchTime);

}  // namespace qevxml
