// What a screen reader sees of a TextLinesView: a pane holding each of its texts as a read-only
// text, named by the view's name for it, whose lines, words and characters it reads through the
// accessible text interface. Every answer is cut from the lines it covers, so a report of a
// million lines is as quick to read as a short one.
#pragma once

#include <QAccessible>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <climits>

namespace qevxml {

// Makes the toolkit ask for these interfaces whenever a TextLinesView is reached. Called by
// every view, so that no program or test has to remember it; later calls do nothing.
void InstallTextLinesAccessibility();

enum class TextSide { Before, At, After };

// The item (character, word, sentence, line) before, at or after offset in text, as the
// toolkit's own text interface finds it, and where it starts and ends; empty, with -1 for both,
// where there is none. Unlike the toolkit's (Qt 6.4), it never loops for ever at the end of the
// text (a word or sentence at or after an offset in the last one):
//   "ab cd", At 4, word   -> "cd" [3, 5)      "ab\ncd", Before 4, line -> "ab\n" [0, 3)
//   "ab cd", After 3, word -> "" [5, 5)       "ab cd", At 5, word       -> "" [-1, -1)
QString FindTextItem(const QString& text, TextSide side, int offset,
                     QAccessible::TextBoundaryType type, int* start, int* end);

// The interface counts in int: a longer text ends, for a screen reader, at the largest int.
inline int AccessibleOffset(qsizetype offset) {
    return static_cast<int>(std::min<qsizetype>(offset, INT_MAX));
}

}  // namespace qevxml
