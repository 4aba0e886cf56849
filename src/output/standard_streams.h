// The program's standard streams at start, made safe before anything opens a file.
#pragma once

namespace qevxml {

// Which of the standard streams (descriptors 0 to 2) were closed when the program started.
struct ClosedStandardStreams {
    bool input = false;
    bool output = false;
    bool error = false;
};

// Opens the null device onto each standard stream that is closed, so that no file opened later
// takes its number (a display connection on descriptor 2 would get error output written into
// it), and ignores SIGPIPE, so that a write to a pipe whose reader is gone fails instead of
// ending the program with the user's typing. Call first thing in main(). Elsewhere than on
// POSIX systems, nothing to do.
ClosedStandardStreams PrepareStandardStreams();

}  // namespace qevxml
