// TrustFile from a settings file in a temporary folder, read as exactly as DefaultPassword.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <string_view>

#include "platform_facts.h"
#include "settings/program_settings.h"
#include "settings/settings_seam.h"
#include "settings/trust_file_setting.h"

namespace qevxml {
namespace {

// Checks the trust file's path as read from a settings file: taken exactly as written, or left
// empty with a message that says why nothing was sent. The first test runs a table of file
// contents through ReadTrustFileSetting. The second puts a folder where the file should be. The
// last goes through ReadProgramSettings, which finds the file by way of XDG_CONFIG_HOME, and
// expects both settings from it.
TEST(TrustFileSetting, IsReadExactlyOrSendIsStoppedWithTheReason) {
    // Filled in twice. The cases pass "%1" itself as the first argument along with the trouble and
    // the advice; arg() with several arguments replaces them in one pass, so that "%1" survives
    // for the file name in the loop.
    const QString kUnclear =
        "Nothing was sent: the settings file %1 writes TrustFile with %2, so the value cannot be "
        "read exactly%3";
    struct Case {
        const char* name;
        std::optional<QByteArray> content;  // none: no settings file
        QString path;
        QString problem;  // %1 stands for the settings file
    };
    // The rules are those of the password: backslashes, semicolons and inner quotes in a bare
    // value are kept, and a comma with a blank beside it needs double quotes. Of /old.pem and
    // /new.pem the later line wins, while /x does not count, as it stands under [Other].
    const Case cases[] = {
        {"no settings file", std::nullopt, "", ""},
        {"no key", QByteArray("[General]\nDefaultPassword=x\n"), "", ""},
        {"plain path",
         QByteArray("[General]\nDefaultPassword=x\nTrustFile=/etc/ssl/company/root-ca.pem\n"),
         "/etc/ssl/company/root-ca.pem", ""},
        {"backslashes", QByteArray("[General]\nTrustFile=C:\\certs\\x41\\ca.pem\r\n"),
         "C:\\certs\\x41\\ca.pem", ""},
        {"semicolon, at sign, quotes inside", QByteArray("TrustFile=/srv/ca;v2@\"corp\".pem\n"),
         "/srv/ca;v2@\"corp\".pem", ""},
        {"comma without blanks", QByteArray("[General]\nTrustFile=/srv/a,b.pem\n"), "/srv/a,b.pem",
         ""},
        {"quoted with a comma and escapes",
         QByteArray("[General]\nTrustFile=\"/srv/ca, the \\\"company's\\\".pem\"\n"),
         "/srv/ca, the \"company's\".pem", ""},
        {"the last line of the general section",
         QByteArray("[General]\nTrustFile=/old.pem\nTrustFile=/new.pem\n[Other]\nTrustFile=/x\n"),
         "/new.pem", ""},
        {"unquoted blank beside a comma", QByteArray("[General]\nTrustFile=/srv/ca, the.pem\n"), "",
         kUnclear.arg("%1", "a comma outside double quotes",
                      " (blanks beside a comma are lost). Put the value in double quotes: "
                      "TrustFile=\"...\".")},
        {"no closing quote", QByteArray("[General]\nTrustFile=\"/srv/ca.pem\n"), "",
         kUnclear.arg("%1", "an opening double quote and no closing one",
                      ". End the value with a double quote: TrustFile=\"...\".")},
        {"not UTF-8", QByteArray("[General]\nTrustFile=/srv/\xFF.pem\n"), "",
         kUnclear.arg("%1", "bytes that are not UTF-8 text", ". Save the file as UTF-8.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("qevxml-request.conf"));
        // Without content no file is made, which must give an empty path and no message.
        if (c.content) {
            QFile settings(file);
            ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
            // The file is closed at the end of this block, before the read opens it by name.
            settings.write(*c.content);
        }
        const TrustFileSetting setting = ReadTrustFileSetting(file);
        // Compared as std::string, which a failing test prints as plain text.
        EXPECT_EQ(setting.path.toStdString(), c.path.toStdString());
        EXPECT_EQ(setting.problem.toStdString(),
                  c.problem.isEmpty() ? "" : c.problem.arg(file).toStdString());
    }
}

// A settings name that cannot be read as a file must stop sending with a reason; an empty path
// alone would look the same as no TrustFile at all.
TEST(TrustFileSetting, AFileThatIsNotReadStopsSendToo) {
    // A reason that is not empty means the settings do not live in a file here, so the case does
    // not apply.
    if (const std::string_view why = testing::WhyTheSettingsAreNoFile(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("qevxml-request.conf")));
    const QString file = folder.filePath(QStringLiteral("qevxml-request.conf"));
    const TrustFileSetting setting = ReadTrustFileSetting(file);
    EXPECT_EQ(setting.path, "");
    EXPECT_EQ(setting.problem.toStdString(),
              ("Nothing was sent: the settings file " + file +
               " is a folder. Replace it with a regular file that holds the TrustFile line.")
                  .toStdString());
}

TEST(ProgramSettings, BothSettingsComeFromTheOneSettingsFile) {
    if (const std::string_view why = testing::WhyTheSettingsAreNoFile(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath(QStringLiteral("QEVXML")));
    QFile settings(config.filePath(QStringLiteral("QEVXML/qevxml-request.conf")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nDefaultPassword=\"pass, word\"\nTrustFile=/srv/ca;1.pem\n");
    // Flushes the content now, as the object lives on while ReadProgramSettings opens the file by
    // name.
    settings.close();
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // Read between setting and restoring the variable; the checks come after, on the values
    // already read.
    const ProgramSettings read = ReadProgramSettings();
    // Null means it was unset before, so it is removed again instead of being left empty.
    if (saved.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", saved);
    }
    EXPECT_EQ(read.defaultPassword.password, "pass, word");
    EXPECT_EQ(read.defaultPassword.problem, "");
    EXPECT_EQ(read.trustFile.path, "/srv/ca;1.pem");
    EXPECT_EQ(read.trustFile.problem, "");
}

}  // namespace
}  // namespace qevxml
