// The texts that the window-level benches paste, the same in every bench program.
#pragma once

#include <QString>
#include <cstddef>

namespace qevxml::bench {

// count distinct 9-digit DUNS numbers, one per line, CR LF after each.
QString DunsLines(std::size_t count);

// One line of `characters` characters: 9-digit DUNS numbers separated by commas.
QString OneLongLine(std::size_t characters);

// Finishes the frame that the last input caused: posted events run, the window paints, and the
// display has taken the frame.
void FinishFrame();

}  // namespace qevxml::bench
