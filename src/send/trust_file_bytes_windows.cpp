/*
 * Reads a whole file into memory through Qt, or gives a phrase that says why not. The kind and
 * size are looked up by name first; after the open, the size is tested once more on the bytes that
 * were read.
 */
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <string>
#include <utility>

#include "send/trust_file_bytes.h"

namespace qevxml {

TrustFileBytes ReadTrustFileBytes(const std::string& path, std::int64_t limit) {
    const auto fault = [](std::string what) { return TrustFileBytes{{}, std::move(what)}; };
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (info.isDir()) {
        return fault("is a folder, not a file of certificates");
    }
    // A path that does not exist passes this test and the size test, since its size is 0, so that
    // open() fails on it and supplies the system's reason.
    if (info.exists() && !info.isFile()) {
        return fault("is not a regular file");
    }
    if (info.size() > limit) {
        return fault(TrustFileTooLarge(limit));
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        return fault("cannot be read: " + file.errorString().toStdString());
    }
    // One byte more than the limit tells a file that grew meanwhile.
    QByteArray content = file.read(limit + 1);
    if (content.size() > limit) {
        return fault(TrustFileTooLarge(limit));
    }
    return {content, {}};
}

}  // namespace qevxml
