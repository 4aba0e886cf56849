// Selecting what a report line is about, so that the user can mend it at once.
#pragma once

#include "request/report_origin.h"

class QLineEdit;
class QPlainTextEdit;

namespace qevxml {

// Selects the origin's entry, character or text in the box it names (lines and columns count
// from 1, in characters; a multi-line box's lines end at each line break); a rule about the
// field as a whole selects its whole text. An origin beyond the box's text selects nothing.
void SelectOrigin(QLineEdit& box, const ReportOrigin& origin);
void SelectOrigin(QPlainTextEdit& box, const ReportOrigin& origin);

}  // namespace qevxml
