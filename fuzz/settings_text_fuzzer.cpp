// The DefaultPassword reader on any settings text. A problem always leaves the box empty; a
// password written in the documented quoted form comes back exactly, after any other text; so
// does one written bare where it has nothing that could mean two things. The input is the
// password as a FieldReader text, then the rest of the file verbatim.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "settings/settings_seam.h"

namespace qevxml::fuzz {
namespace {

const QString kFile = QStringLiteral("/home/user/.config/QEVXML/qevxml-request.conf");

DefaultPasswordSetting Read(const QByteArray& content) {
    const DefaultPasswordSetting setting = DefaultPasswordFromSettingsText(content, kFile);
    FUZZ_CHECK(setting.problem.isEmpty() || setting.password.isEmpty(),
               "a problem with a password in the box");
    FUZZ_CHECK(setting.problem.isEmpty() || setting.problem.contains(kFile),
               "a problem that does not name the file");
    return setting;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

}  // namespace
}  // namespace qevxml::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qevxml::fuzz;
    using qevxml::DefaultPasswordSetting;
    FieldReader reader(data, size);
    const QByteArray password = QByteArray::fromStdString(reader.Next());
    const QByteArray rest = QByteArray::fromStdString(reader.Rest());

    Read(rest);

    // A line break cannot be written in either form; text that is not UTF-8 is refused.
    const QString text = QString::fromUtf8(password);
    if (password.contains('\n') || password.contains('\r') || text.toUtf8() != password) {
        return 0;
    }
    QByteArray escaped;
    for (const char c : password) {
        if (c == '"' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    const QByteArray ending = "\n[General]\n DefaultPassword = ";
    const DefaultPasswordSetting quoted = Read(rest + ending + '"' + escaped + "\"\n");
    FUZZ_CHECK(quoted.problem.isEmpty() && quoted.password == text,
               "a quoted password did not come back exactly");

    const bool bare = !password.isEmpty() && !IsBlank(password.front()) &&
                      !IsBlank(password.back()) && !password.startsWith('"') &&
                      !password.contains(", ") && !password.contains(" ,") &&
                      !password.contains(",\t") && !password.contains("\t,");
    if (bare) {
        const DefaultPasswordSetting plain = Read(rest + ending + password + "\r\n");
        FUZZ_CHECK(plain.problem.isEmpty() && plain.password == text,
                   "a bare password did not come back exactly");
    }
    return 0;
}
