#include "platform.h"
#include "viewer_watch.h"

namespace qevxml {

ProcessStarter WatchedProcessStarter([[maybe_unused]] MessageBoxCallable report,
                                     [[maybe_unused]] std::chrono::milliseconds watchTime) {
    return DetachedProcessStarter();
}

}  // namespace qevxml
