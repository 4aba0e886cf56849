// What only POSIX has: a FIFO, a device and a link to one as the TrustFile are refused at once,
// never opened for reading nor read without end.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "trust_file_test_support.h"

namespace qevxml {
namespace {

TEST(TrustFilePosix, AFifoOrADeviceIsRefusedAtOnce) {
    const QTemporaryDir folder;
    const std::string fifo = folder.filePath(QStringLiteral("ca.pem")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = folder.filePath(QStringLiteral("zero.pem")).toStdString();
    ASSERT_EQ(::symlink("/dev/zero", link.c_str()), 0);
    const struct {
        std::string path;
        const char* what;
    } cases[] = {
        {fifo, "is a FIFO (named pipe), which is never read"},
        {"/dev/zero", "is a device, not a file of certificates"},
        {link, "is a device, not a file of certificates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const TrustFileRead read = testing::LoadAndWait(c.path);
        EXPECT_EQ(read.problem, "The trust file " + c.path + " " + c.what + ". Nothing was sent.");
        EXPECT_EQ(read.trusted, nullptr);
    }
}

}  // namespace
}  // namespace qevxml
