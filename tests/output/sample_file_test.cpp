#include "output/sample_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "output_test_support.h"

namespace qevxml {
namespace {

using testing::FolderEntries;
using testing::ReadBytes;
using testing::RecordingEnvironment;
using testing::WriteBytes;
namespace fs = std::filesystem;

constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

fs::perms PermissionsOf(const std::string& path) {
    return fs::status(path).permissions() & fs::perms::mask;
}

TEST(SampleFilePath, AppendsOneSeparatorToTheFolderTextAsItIs) {
    EXPECT_EQ(SampleFilePath("/opt/qevxml", kRequestSampleFileName),
              "/opt/qevxml/QEVXMLRequest_SAMPLE.xml");
    EXPECT_EQ(SampleFilePath("/opt/my tools/", kPostPageSampleFileName),
              "/opt/my tools//QEVXMLRequest_SAMPLE.html");
    EXPECT_EQ(SampleFilePath("/", kRequestSampleFileName), "//QEVXMLRequest_SAMPLE.xml");
}

TEST(WriteSampleFile, WritesTheContentAndCrLfAsUtf8WithoutByteOrderMark) {
    struct Case {
        std::string content;
        std::string bytes;
    };
    const Case cases[] = {
        {"<a>1</a>", "<a>1</a>\r\n"},
        {"", "\r\n"},
        {"Zo\u00eb \u00c6r\u00f8", "Zo\xc3\xab \xc3\x86r\xc3\xb8\r\n"},
    };
    for (const Case& c : cases) {
        RecordingEnvironment recorder;
        const std::optional<std::string> path =
            WriteSampleFile(recorder.environment(), kRequestSampleFileName, c.content);
        ASSERT_TRUE(path.has_value()) << c.content;
        EXPECT_EQ(*path, recorder.pathOf(kRequestSampleFileName));
        EXPECT_EQ(ReadBytes(*path), c.bytes);
        EXPECT_TRUE(recorder.messages.empty());
        EXPECT_EQ(FolderEntries(recorder.folder()),
                  std::vector<std::string>{"QEVXMLRequest_SAMPLE.xml"})
            << "no temporary file may stay behind";
    }
}

TEST(WriteSampleFile, AShorterWriteLeavesNothingOfALongerOne) {
    RecordingEnvironment recorder;
    const auto environment = recorder.environment();
    WriteSampleFile(environment, kPostPageSampleFileName, std::string(500, 'x'));
    const auto path = WriteSampleFile(environment, kPostPageSampleFileName, "short");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(ReadBytes(*path), "short\r\n");
}

TEST(WriteSampleFile, MakesTheFileOwnerOnlyOnEveryWrite) {
    RecordingEnvironment recorder;
    const std::string path = recorder.pathOf(kRequestSampleFileName);
    WriteBytes(path, "old");
    fs::permissions(path, fs::perms::all);
    ASSERT_TRUE(WriteSampleFile(recorder.environment(), kRequestSampleFileName, "new"));
    EXPECT_EQ(PermissionsOf(path), kOwnerOnly);

    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(WriteSampleFile(recorder.environment(), kRequestSampleFileName, "newer"));
    EXPECT_EQ(PermissionsOf(path), kOwnerOnly);
}

// Lets a single write fail part way through, as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

TEST(WriteSampleFile, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    RecordingEnvironment recorder;
    const std::string path = recorder.pathOf(kRequestSampleFileName);
    WriteBytes(path, "old request\r\n");
    std::optional<std::string> written;
    {
        const FileSizeLimit limit(1024);
        written = WriteSampleFile(recorder.environment(), kRequestSampleFileName,
                                  std::string(64 * 1024, 'x'));
    }
    EXPECT_FALSE(written.has_value());
    EXPECT_EQ(ReadBytes(path), "old request\r\n");
    EXPECT_EQ(recorder.messages,
              std::vector<std::string>{"Could not write " + path + ": File too large"});
    EXPECT_EQ(FolderEntries(recorder.folder()),
              std::vector<std::string>{"QEVXMLRequest_SAMPLE.xml"});
}

// Root passes every permission check; within this scope act as an ordinary user instead.
class UnprivilegedScope {
  public:
    UnprivilegedScope() {
        if (geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            active_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
            failed_ = !active_;
        }
    }
    ~UnprivilegedScope() {
        // Root again first: only root may take back group 0.
        if (active_ && (seteuid(0) != 0 || setegid(0) != 0)) {
            std::abort();
        }
    }
    bool failed() const { return failed_; }

  private:
    bool active_ = false;
    bool failed_ = false;
};

TEST(WriteSampleFile, AFolderThatTakesNoNewFile) {
    struct Case {
        const char* name;
        std::optional<fs::perms> oldFile;  // none: no earlier file
        bool rewritten;
    };
    const Case cases[] = {
        {"writable old file is rewritten in place", fs::perms::owner_read | fs::perms::owner_write,
         true},
        {"read-only old file stays", fs::perms::owner_read, false},
        {"no old file", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UnprivilegedScope unprivileged;
        if (unprivileged.failed()) {
            GTEST_SKIP() << "cannot act as an unprivileged user here";
        }
        RecordingEnvironment recorder;
        const std::string path = recorder.pathOf(kRequestSampleFileName);
        if (c.oldFile) {
            WriteBytes(path, "old request\r\n");
            fs::permissions(path, *c.oldFile | fs::perms::group_read);
        }
        fs::permissions(recorder.folder(), fs::perms::owner_read | fs::perms::owner_exec);

        const auto written = WriteSampleFile(recorder.environment(), kRequestSampleFileName, "new");

        fs::permissions(recorder.folder(), fs::perms::owner_all);
        if (c.rewritten) {
            EXPECT_EQ(written, path);
            EXPECT_EQ(ReadBytes(path), "new\r\n");
            EXPECT_EQ(PermissionsOf(path), kOwnerOnly);
            EXPECT_TRUE(recorder.messages.empty());
        } else {
            EXPECT_FALSE(written.has_value());
            ASSERT_EQ(recorder.messages.size(), 1u);
            // The reason's wording is the system's (or Qt's, for an old file it may not write).
            const std::string prefix = "Could not write " + path + ": ";
            ASSERT_EQ(recorder.messages.size(), 1u);
            EXPECT_TRUE(recorder.messages[0].starts_with(prefix)) << recorder.messages[0];
            EXPECT_GT(recorder.messages[0].size(), prefix.size());
            EXPECT_EQ(fs::exists(path), c.oldFile.has_value());
            if (c.oldFile) {
                EXPECT_EQ(ReadBytes(path), "old request\r\n");
            }
        }
    }
}

}  // namespace
}  // namespace qevxml
