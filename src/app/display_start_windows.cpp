#include "app/display_start.h"

namespace qevxml {

// A Windows session always has its desktop to open the window on.
bool DisplayMissing(int /*argc*/, char* /*argv*/[]) {
    return false;
}

}  // namespace qevxml
