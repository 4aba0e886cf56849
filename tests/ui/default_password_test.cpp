// DefaultPassword from the user's settings file, pointed at a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <optional>

#include "ui/default_password.h"

namespace qevxml {
namespace {

// Each case gets a fresh temporary folder as the user-scope home of native settings, with or
// without a settings file in it. ReadDefaultPassword then has to give the expected text and leave
// the file as it was. An absent key falls back to WOLFGRIN, while a key that is present but empty
// gives an empty password.
TEST(DefaultPassword, ComesFromTheSettingsFileOrFallsBack) {
    const struct {
        std::optional<QByteArray> file;
        QString expected;
    } cases[] = {
        {std::nullopt, "WOLFGRIN"},
        {"[General]\nOtherSetting=1\n", "WOLFGRIN"},
        {"[General]\nDefaultPassword=S3cret\n", "S3cret"},
        {"DefaultPassword=S3cret\n", "S3cret"},
        {"[General]\nDefaultPassword=\"a,b;c \"\n", "a,b;c "},
        {"[General]\nDefaultPassword=\"q\\\"b\\\\s\"\n", "q\"b\\s"},
        {"[General]\nDefaultPassword=a,b\n", "a,b"},
        {"[General]\nDefaultPassword=\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.value_or("(no file)").toStdString());
        const QTemporaryDir config;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        const QString path = config.filePath("QEVXML/qevxml-request.conf");
        if (c.file) {
            ASSERT_TRUE(QDir(config.path()).mkpath("QEVXML"));
            // This QFile closes at the end of the block, which flushes the bytes to disk before
            // ReadDefaultPassword looks for them.
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(*c.file);
        }

        EXPECT_EQ(ReadDefaultPassword(), c.expected);

        // Read, never written.
        QFile in(path);
        if (c.file) {
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            EXPECT_EQ(in.readAll(), *c.file);
        } else {
            // Reading the default must not create the file either.
            EXPECT_FALSE(in.exists());
        }
    }
}

}  // namespace
}  // namespace qevxml
