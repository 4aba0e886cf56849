// The program's icon, a page holding a pair of angle brackets.
#pragma once

#include <QIcon>
#include <QString>

namespace qevxml {

// The icon theme's themeName (the installed one), or, where the theme has none, the same
// pictures built into the program.
QIcon AppIcon(const QString& themeName);

}  // namespace qevxml
