// A byte count as the windows show it: "1.2 MB", in the user's locale.
#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

namespace qevxml {

inline QString DataSize(qint64 bytes) {
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

}  // namespace qevxml
