// A window of the program as a screen reader should meet it: a frame named by its title that
// holds every control in it. The toolkit shows a plain widget window as an unnamed filler and a
// scroll area as its viewport and scroll bars alone, which would hide a menu bar beside them.
#pragma once

#include <QMetaObject>

namespace qevxml {

// Shows every window of this class (not of classes derived from it) so; called by the class's
// constructor, before anything asks for the window's accessible interface.
void ShowAsAccessibleWindow(const QMetaObject& windowClass);

}  // namespace qevxml
