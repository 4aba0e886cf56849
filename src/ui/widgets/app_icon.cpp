/*
 * Looks an icon up in the desktop's theme, with seven built-in PNG sizes as the fallback.
 */
#include "ui/widgets/app_icon.h"

namespace qevxml {

QIcon AppIcon(const QString& themeName) {
    QIcon builtIn;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        builtIn.addFile(QStringLiteral(":/icons/%1x%1/app.png").arg(size), QSize(size, size));
    }
    return QIcon::fromTheme(themeName, builtIn);
}

}  // namespace qevxml
