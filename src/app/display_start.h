// A start without a display ends with one line that says what was tried, not Qt's own abort.
#pragma once

#include <QString>
#include <string_view>

namespace qevxml {

// True when no display is there to try; a platform the user names (QT_QPA_PLATFORM, -platform,
// -display) is always tried.
bool DisplayMissing(int argc, char* argv[]);

// argv[0]'s file name, or the program's own name without one.
std::string_view ProgramName(int argc, char* argv[]);

// The one line on stderr: "PROGRAM: no display to open the window on (WHY)".
void SayNoDisplay(std::string_view program, const QString& why);

// Qt aborts when no platform plugin opens a display, after several lines of its own. While the
// watch lives (the application starts), Qt's messages are held back; on that failure one line
// says what was tried and the program ends with status 1. When it ends, the held messages go
// out as usual.
class DisplayStartWatch {
  public:
    DisplayStartWatch(int argc, char* argv[]);
    ~DisplayStartWatch();
    DisplayStartWatch(const DisplayStartWatch&) = delete;
    DisplayStartWatch& operator=(const DisplayStartWatch&) = delete;
};

}  // namespace qevxml
