// The program's icon, a page holding a pair of angle brackets, from one table of shapes: drawn
// for the installed theme at build time, and at run time where the theme lacks it.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace qevxml {

// The icon as a scalable SVG document.
QString AppIconSvg();

// The icon drawn at size x size pixels.
QImage AppIconImage(int size);

// The icon theme's themeName (the installed one), or the same drawing where the theme has none.
QIcon AppIcon(const QString& themeName);

}  // namespace qevxml
