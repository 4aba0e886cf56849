#include "standard_streams.h"

namespace qevxml {

// A GUI program on Windows has no standard streams to begin with, and no SIGPIPE.
ClosedStandardStreams PrepareStandardStreams() {
    return {};
}

}  // namespace qevxml
