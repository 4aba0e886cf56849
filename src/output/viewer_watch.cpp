#include "viewer_watch.h"

#include <utility>

#include "platform.h"

namespace qevxml {

std::string ViewerEndedAtOnceMessage(const std::string& program, const ViewerEnd& end) {
    if (!end.firstErrorLine.empty()) {
        return program + " ended at once: " + end.firstErrorLine;
    }
    if (end.signal != 0) {
        return program + " ended at once on signal " + std::to_string(end.signal) + ".";
    }
    return program + " ended at once with exit status " + std::to_string(end.exitStatus) + ".";
}

}  // namespace qevxml
