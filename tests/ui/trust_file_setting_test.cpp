/*
 * Writes small settings files and checks that ReadTrustFileSetting gives back either the exact
 * TrustFile path or a problem that names the file, while a missing key or a missing file gives an
 * empty path.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ui/trust_file_setting.h"

namespace qevxml {
namespace {

TEST(TrustFileSettingTest, ReadsThePathExactlyOrSaysWhyNot) {
    const struct {
        const char* content;
        const char* path;
        // An unquoted comma in the value makes a problem and leaves the path empty; the same path
        // in quotes comes back whole.
        bool problem;
    } cases[] = {
        {"[General]\nDefaultPassword=x\nTrustFile=/etc/ssl/company/root-ca.pem\n",
         "/etc/ssl/company/root-ca.pem", false},
        {"[General]\nTrustFile=\"/srv/ca, the company's.pem\"\n", "/srv/ca, the company's.pem",
         false},
        {"[General]\nTrustFile=/srv/ca, the company's.pem\n", "", true},
        {"[General]\nDefaultPassword=x\n", "", false},
    };
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("qevxml-request.conf"));
    for (const auto& c : cases) {
        QFile settings(file);
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(c.content);
        // Closing writes out the buffered bytes before the function under test opens the file by
        // its name.
        settings.close();
        const TrustFileSetting setting = ReadTrustFileSetting(file);
        EXPECT_EQ(setting.path.toStdString(), c.path) << c.content;
        EXPECT_EQ(!setting.problem.isEmpty(), c.problem) << c.content;
        if (c.problem) {
            EXPECT_TRUE(setting.problem.contains(file));
        }
    }
    EXPECT_TRUE(ReadTrustFileSetting(folder.filePath(QStringLiteral("none.conf"))).path.isEmpty());
}

}  // namespace
}  // namespace qevxml
