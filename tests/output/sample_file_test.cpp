/*
 * Exercises SampleFilePath and WriteSampleFile on a POSIX system against real temporary folders,
 * links, pipes, devices and permissions. A test builds a RecordingEnvironment, which supplies the
 * program folder and the data folder and collects messages, then plants whatever should stand in
 * the way and writes. Afterwards it checks the returned path, the bytes, the mode, the folder's
 * entries and the messages. Where root's privileges would hide a refusal, the write runs in an
 * unprivileged child through WriteInChild or RunUnprivileged, and ownership must be handed over
 * before that child starts. Tests that need root or a change of user skip themselves where they
 * cannot have it.
 */
#include "output/sample_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "output_test_support.h"
#include "unprivileged_child.h"

namespace qevxml {
namespace {

using testing::ChildUser;
using testing::DeepFolder;
using testing::FolderEntries;
using testing::GiveToChild;
using testing::ReadBytes;
using testing::RecordingEnvironment;
using testing::RootHoldsASampleFile;
using testing::RunUnprivileged;
using testing::WriteBytes;
namespace fs = std::filesystem;

// Mode 0600, the mode expected of a file after a successful write.
constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

// Of the entry itself, never of a link's target.
fs::perms PermissionsOf(const std::string& path) {
    // The mask drops the file type and keeps the permission bits with set-id and sticky, so a
    // stray special bit also makes a comparison with kOwnerOnly fail.
    return fs::symlink_status(path).permissions() & fs::perms::mask;
}

// The folder is joined without being tidied: a trailing slash stays and gives two in a row, which
// POSIX reads as one. An empty folder gives an empty path, because a bare separator plus the name
// would point into the root folder.
TEST(SampleFilePath, AppendsOneSeparatorToAKnownFolderAsItIs) {
    EXPECT_EQ(SampleFilePath("/opt/qevxml", kRequestSampleFileName),
              "/opt/qevxml/QEVXMLRequest_SAMPLE.xml");
    EXPECT_EQ(SampleFilePath("/opt/my tools/", kPostPageSampleFileName),
              "/opt/my tools//QEVXMLRequest_SAMPLE.html");
    EXPECT_EQ(SampleFilePath("/", kRequestSampleFileName), "//QEVXMLRequest_SAMPLE.xml");
    EXPECT_EQ(SampleFilePath("", kRequestSampleFileName), "");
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
        // The data folder is a fallback and is not even created while the program folder takes the
        // file.
        EXPECT_FALSE(fs::exists(recorder.dataFolder()));
    }
}

// The first write leaves 502 bytes and the second 7. Without replacing or truncating the file, 495
// old bytes would follow the new text.
TEST(WriteSampleFile, AShorterWriteLeavesNothingOfALongerOne) {
    RecordingEnvironment recorder;
    const auto environment = recorder.environment();
    WriteSampleFile(environment, kPostPageSampleFileName, std::string(500, 'x'));
    const auto path = WriteSampleFile(environment, kPostPageSampleFileName, "short");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(ReadBytes(*path), "short\r\n");
}

// The mode is loosened by hand before each write, first to 0777 and then to 0744, so a mode that
// is set just when the file is first created would not pass.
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
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call returns the error EFBIG instead, so the handler has to be in place
    // before the limit is.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Lowering the soft limit alone lets the destructor raise it again without privileges; a
        // lowered hard limit could not be undone by an ordinary user.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undoes the constructor in reverse, so that the signal is still ignored for as long as the
    // small limit holds.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

// The content is 65,536 bytes and the limit 1,024, so the write fails after it has begun. That is
// the moment at which a file opened and truncated in place would already have lost its old text.
TEST(WriteSampleFile, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    RecordingEnvironment recorder;
    const std::string path = recorder.pathOf(kRequestSampleFileName);
    WriteBytes(path, "old request\r\n");
    std::optional<std::string> written;
    {
        // The limit binds the whole process, so this block ends it before the checks and any
        // output of the test run.
        const FileSizeLimit limit(1024);
        written = WriteSampleFile(recorder.environment(), kRequestSampleFileName,
                                  std::string(64 * 1024, 'x'));
    }
    EXPECT_FALSE(written.has_value());
    EXPECT_EQ(ReadBytes(path), "old request\r\n");
    // The data folder failed the same way, and was tried last.
    EXPECT_EQ(
        recorder.messages,
        std::vector<std::string>{"Could not write " + recorder.dataPathOf(kRequestSampleFileName) +
                                 ": File too large"});
    // Neither folder may keep the partly written temporary file.
    EXPECT_EQ(FolderEntries(recorder.folder()),
              std::vector<std::string>{"QEVXMLRequest_SAMPLE.xml"});
    EXPECT_TRUE(FolderEntries(recorder.dataFolder()).empty());
}

// Each entry of a folder outside the program's, with what it holds, so that a change shows.
std::vector<std::string> Snapshot(const std::string& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // lstat describes a link itself, so a link swapped for its target's content shows up as a
        // change.
        struct stat status {};
        lstat(entry.path().c_str(), &status);
        // The mode holds both type and permissions, the inode tells a replaced file from an
        // untouched one with equal content, and st_rdev is the number of the device that a node
        // stands for.
        std::string line =
            entry.path().filename().string() + " mode " + std::to_string(status.st_mode) +
            " inode " + std::to_string(status.st_ino) + " device " + std::to_string(status.st_rdev);
        // Content is read from regular files alone: opening a pipe that has no writer would block
        // the test.
        if (S_ISREG(status.st_mode)) {
            line += " holds " + ReadBytes(entry.path().string());
        } else if (S_ISLNK(status.st_mode)) {
            line += " to " + fs::read_symlink(entry.path()).string();
        }
        entries.push_back(line);
    }
    // The order of a directory iteration is unspecified, so two snapshots can be compared only
    // once sorted.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Makes the entry at path; other is a folder outside the program's that holds notes.txt.
using EntryMaker = std::function<void(const std::string& path, const std::string& other)>;

// An empty target links to the folder other itself, while "notes.txt" links to that file inside
// it. The target need not exist, which is how the dangling link is made. The lambda holds its own
// copy of the string and so outlives this call.
EntryMaker LinkTo(std::string target) {
    return [target](const std::string& path, const std::string& other) {
        fs::create_symlink(target.empty() ? other : other + "/" + target, path);
    };
}

// A second /dev/null; false where only root may make one.
bool MakeDeviceNode(const std::string& at) {
    return mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// The write replaces the entry with the request, owner-only, and leaves other as it was.
void ExpectReplaced(const char* name, const EntryMaker& make) {
    SCOPED_TRACE(name);
    RecordingEnvironment recorder;
    const QTemporaryDir otherFolder;
    const std::string other = otherFolder.path().toStdString();
    WriteBytes(other + "/notes.txt", "my own notes\n");
    const std::string path = recorder.pathOf(kRequestSampleFileName);
    // The entry is made before the snapshot because some makers also add a pipe or a device to
    // other, and that addition must not count as a change.
    make(path, other);
    // A plain fs::exists(path) would follow the link and call a dangling one missing.
    ASSERT_TRUE(fs::exists(fs::symlink_status(path)));
    const std::vector<std::string> before = Snapshot(other);

    const auto written =
        WriteSampleFile(recorder.environment(), kRequestSampleFileName, "new request");

    // Compares the optional with a string, so an empty result fails here too, as does a fallback
    // to the data folder.
    EXPECT_EQ(written, path);
    // The status is again that of the entry itself; a link left in place would otherwise pass by
    // way of a regular target.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(PermissionsOf(path), kOwnerOnly);
    EXPECT_EQ(ReadBytes(path), "new request\r\n");
    // Beyond the content this also catches a chmod that went through the link, since the snapshot
    // holds the mode.
    EXPECT_EQ(Snapshot(other), before);
    EXPECT_EQ(FolderEntries(recorder.folder()),
              std::vector<std::string>{"QEVXMLRequest_SAMPLE.xml"});
    EXPECT_TRUE(recorder.messages.empty());
}

// Each case puts something at the path that an ordinary open would follow or act on. Opening a
// pipe for writing normally waits for a reader, so a write that opened the entry instead of
// replacing it could hang here.
TEST(WriteSampleFile, ReplacesWhateverStandsAtThePathNeverItsTarget) {
    const std::pair<const char*, EntryMaker> cases[] = {
        {"a link to a file", LinkTo("notes.txt")},
        {"a dangling link", LinkTo("missing.txt")},
        {"a link to a folder", LinkTo("")},
        {"a pipe", [](const std::string& path, const std::string&) { mkfifo(path.c_str(), 0666); }},
        {"a link to a pipe",
         [](const std::string& path, const std::string& other) {
             mkfifo((other + "/pipe").c_str(), 0666);
             fs::create_symlink(other + "/pipe", path);
         }},
    };
    for (const auto& [name, make] : cases) {
        ExpectReplaced(name, make);
    }
}

// These cases stand apart from the other replacements because making a device node takes a
// privilege, and skipping must not take the rest along.
TEST(WriteSampleFile, ReplacesADeviceNodeOrALinkToOneNeverTheDevice) {
    const QTemporaryDir probe;
    // Tried in a folder of its own first, so the test is skipped before any case has begun.
    if (!MakeDeviceNode(probe.path().toStdString() + "/null")) {
        GTEST_SKIP() << "making a device node needs root";
    }
    ExpectReplaced("a device node",
                   [](const std::string& path, const std::string&) { MakeDeviceNode(path); });
    ExpectReplaced("a link to a device node",
                   [](const std::string& path, const std::string& other) {
                       MakeDeviceNode(other + "/null");
                       fs::create_symlink(other + "/null", path);
                   });
}

// What a write in a child process gave: the path (empty for none), then each message.
std::vector<std::string> WriteInChild(RecordingEnvironment& recorder, std::string_view content,
                                      std::optional<rlim_t> fileSizeLimit, bool& ran) {
    // Messages recorded in the child stay in the child's memory, so they have to come back in the
    // output string. NUL separates the parts, as it cannot occur in a path. A failed write with
    // one message m gives "", NUL, m, which is split below into {"", "m"}.
    const testing::ChildRun run = RunUnprivileged([&] {
        if (fileSizeLimit) {
            testing::LimitFileSize(*fileSizeLimit);
        }
        const auto written =
            WriteSampleFile(recorder.environment(), kRequestSampleFileName, content);
        std::string output = written.value_or("");
        for (const std::string& message : recorder.messages) {
            output += '\0' + message;
        }
        return output;
    });
    // When the change of user did not work, ran is false and the parts mean nothing, so callers
    // look at it before the result. An abnormal exit counts as a failure only if the child did run
    // unprivileged.
    ran = run.becameUnprivileged;
    EXPECT_TRUE(!ran || run.exited);
    std::vector<std::string> parts;
    // Splits at each NUL and keeps empty parts, so the result has at least one element and callers
    // may use result[0]. For "a", NUL, "b" the first round takes one character from 0, and the
    // second starts at 2 and finds no end; substr then cuts the huge length down to what is left.
    for (std::size_t start = 0;;) {
        const std::size_t end = run.output.find('\0', start);
        parts.push_back(run.output.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The program folder is made read-only, so no temporary file can be created in it and no rename
// can take place there. What happens next depends on the old file: it is rewritten in place if it
// is the user's own, writable and has no second name; otherwise it stays and the data folder is
// tried.
TEST(WriteSampleFile, AFolderThatTakesNoNewFile) {
    // Where the content should end up; Nowhere means that both folders failed.
    enum class Goes { InPlace, ToTheDataFolder, Nowhere };
    struct Case {
        const char* name;
        std::optional<fs::perms> oldFile;  // none: no earlier file
        std::optional<rlim_t> fileSizeLimit;
        Goes goes;
        bool hardLinkToNotes = false;  // the old file is a second name of notes.txt elsewhere
    };
    const fs::perms readWrite = fs::perms::owner_read | fs::perms::owner_write;
    const Case cases[] = {
        {"an old file of the user's own is rewritten in place", readWrite, std::nullopt,
         Goes::InPlace},
        {"a read-only old file stays; the data folder takes the file", fs::perms::owner_read,
         std::nullopt, Goes::ToTheDataFolder},
        {"without an old file the data folder takes the file", std::nullopt, std::nullopt,
         Goes::ToTheDataFolder},
        {"a full disk leaves the old file whole", readWrite, 1024, Goes::Nowhere},
        {"a hard link to another file of the user's stays; the data folder takes the file",
         readWrite, std::nullopt, Goes::ToTheDataFolder, true},
    };
    // With its line ending this is 8,194 bytes, well over the limit of 1,024 in the full-disk
    // case.
    const std::string content(8 * 1024, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingEnvironment recorder;
        const QTemporaryDir otherFolder;
        const std::string notes = otherFolder.path().toStdString() + "/notes.txt";
        const std::string path = recorder.pathOf(kRequestSampleFileName);
        if (c.oldFile) {
            // For the hard-link case the content, mode and owner are given to notes.txt and the
            // second name is added afterwards. Both names share one inode, so path then has the
            // same three.
            WriteBytes(c.hardLinkToNotes ? notes : path, "old request\r\n");
            // The extra group bit makes the old mode differ from kOwnerOnly: 0640 has to become
            // 0600 when rewritten in place, and has to survive where the file is left alone.
            fs::permissions(c.hardLinkToNotes ? notes : path, *c.oldFile | fs::perms::group_read);
            GiveToChild(c.hardLinkToNotes ? notes : path);
            if (c.hardLinkToNotes) {
                fs::create_hard_link(notes, path);
            }
        }
        GiveToChild(recorder.dataRoot());
        // The child's own folder, read-only.
        GiveToChild(recorder.folder());
        // Mode 0500 stops names from being added, removed or renamed, but an existing file in the
        // folder can still be opened for writing. This must follow the creation of the old file
        // and its link.
        fs::permissions(recorder.folder(), fs::perms::owner_read | fs::perms::owner_exec);
        bool ran = false;
        const std::vector<std::string> result =
            WriteInChild(recorder, content, c.fileSizeLimit, ran);
        // Restored before the skip below, so that the temporary folder can be emptied on every way
        // out.
        fs::permissions(recorder.folder(), fs::perms::owner_all);
        if (!ran) {
            GTEST_SKIP() << "cannot act as an unprivileged user here";
        }
        // Skips the path, which is the first part even when it is empty.
        const std::vector<std::string> messages(result.begin() + 1, result.end());
        const std::string dataPath = recorder.dataPathOf(kRequestSampleFileName);
        switch (c.goes) {
            case Goes::InPlace:
                EXPECT_EQ(result[0], path);
                // Comparing inside EXPECT_TRUE keeps 8 KiB of x out of the output if this fails.
                EXPECT_TRUE(ReadBytes(path) == content + "\r\n");
                EXPECT_EQ(PermissionsOf(path), kOwnerOnly);
                EXPECT_FALSE(fs::exists(recorder.dataFolder()));
                break;
            case Goes::ToTheDataFolder:
                EXPECT_EQ(result[0], dataPath);
                EXPECT_TRUE(ReadBytes(dataPath) == content + "\r\n");
                EXPECT_EQ(PermissionsOf(dataPath), kOwnerOnly);
                break;
            case Goes::Nowhere:
                EXPECT_EQ(result[0], "");
                // The full list is compared: the failure in the program folder is not reported
                // separately, just the one of the folder tried last.
                EXPECT_EQ(messages, std::vector<std::string>{"Could not write " + dataPath +
                                                             ": File too large"});
                EXPECT_TRUE(FolderEntries(recorder.dataFolder()).empty());
                break;
        }
        if (c.goes != Goes::Nowhere) {
            // gtest evaluates the streamed part only when the check fails, so front() is not
            // called on an empty vector.
            EXPECT_TRUE(messages.empty()) << messages.front();
        }
        if (c.oldFile && c.goes != Goes::InPlace) {
            EXPECT_EQ(ReadBytes(path), "old request\r\n");
        }
        if (c.oldFile && c.goes == Goes::ToTheDataFolder) {
            // A mode tightened before the file was given up would show here, even with the content
            // intact.
            EXPECT_EQ(PermissionsOf(path), *c.oldFile | fs::perms::group_read);
        }
        // Counts names, so a leftover temporary file fails the check, as does a new sample file
        // where there was none.
        EXPECT_EQ(FolderEntries(recorder.folder()).size(), c.oldFile ? 1u : 0u);
    }
}

// The old file is root's with mode 0666, so the child could open and change it. Permission bits
// alone would allow a rewrite in place; the owner is what has to rule it out.
TEST(WriteSampleFile, AnotherUsersOldFileIsLeftWhole) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give the test another user's file";
    }
    RecordingEnvironment recorder;
    const std::string path = recorder.pathOf(kRequestSampleFileName);
    WriteBytes(path, "old request\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read |
                              fs::perms::others_write);
    // Mode 0711 lets the child reach the file by name but neither list the folder nor create
    // anything in it.
    fs::permissions(recorder.folder(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    GiveToChild(recorder.dataRoot());

    bool ran = false;
    const std::vector<std::string> result = WriteInChild(recorder, "new request", {}, ran);
    ASSERT_TRUE(ran);

    const std::string dataPath = recorder.dataPathOf(kRequestSampleFileName);
    // One element means the path came back with no message after it: falling back is not reported
    // as an error.
    EXPECT_EQ(result, std::vector<std::string>{dataPath});
    EXPECT_EQ(ReadBytes(path), "old request\r\n");
    EXPECT_EQ(PermissionsOf(path), fs::perms(0666));
    EXPECT_EQ(ReadBytes(dataPath), "new request\r\n");
    EXPECT_EQ(PermissionsOf(dataPath), kOwnerOnly);
    struct stat status {};
    ASSERT_EQ(stat(dataPath.c_str(), &status), 0);
    // A new file belongs to whoever created it, which shows that the write really ran as the
    // child.
    EXPECT_EQ(status.st_uid, ChildUser());
}

// The names mark the edges of the pattern: a dot, the file's own name, a dot, then one to twelve
// digits and nothing else. Both ends of that range are removed; a letter, no digits, thirteen
// digits, no leading dot or the .html name keeps a file.
TEST(WriteSampleFile, RemovesTheStaleTemporariesOfItsOwnFileAndNothingElse) {
    RecordingEnvironment recorder;
    const std::string folder = recorder.folder();
    const QTemporaryDir otherFolder;
    const std::string notes = otherFolder.path().toStdString() + "/notes.txt";
    WriteBytes(notes, "my own notes\n");
    // Left by writes that were killed; they hold the password.
    for (const char* stale :
         {".QEVXMLRequest_SAMPLE.xml.123456789012", ".QEVXMLRequest_SAMPLE.xml.7"}) {
        WriteBytes(folder + "/" + stale, "<Password>WOLFGRIN</Password>");
    }
    std::vector<std::string> kept = {
        ".QEVXMLRequest_SAMPLE.xml.55",  // a write running in another copy holds it
        ".QEVXMLRequest_SAMPLE.html.42",
        ".QEVXMLRequest_SAMPLE.xml.4a2",
        ".QEVXMLRequest_SAMPLE.xml.",
        "QEVXMLRequest_SAMPLE.xml.42",
        ".QEVXMLRequest_SAMPLE.xml.1234567890123",
    };
    for (const std::string& name : kept) {
        WriteBytes(folder + "/" + name, "kept");
    }
    // A flock lock belongs to the open file description, so it also blocks another open of the
    // same file within this process. That lets the test play the part of a second running copy.
    const int running = open((folder + "/" + kept[0]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(running, LOCK_EX | LOCK_NB), 0);
    // The name fits the pattern but the entry is a link, so it has to stay, and so does the
    // notes.txt it leads to.
    kept.push_back(".QEVXMLRequest_SAMPLE.xml.66");
    fs::create_symlink(notes, folder + "/" + kept.back());
    // Giving a file away takes root, so this case joins the list only then.
    if (geteuid() == 0) {
        kept.push_back(".QEVXMLRequest_SAMPLE.xml.77");
        WriteBytes(folder + "/" + kept.back(), "another user's");
        GiveToChild(folder + "/" + kept.back());
    }

    EXPECT_TRUE(WriteSampleFile(recorder.environment(), kRequestSampleFileName, "new request"));
    // Closing drops the lock, so it must come after the write.
    close(running);

    // The finished file is expected beside the kept ones. Comparing the whole sorted list catches
    // both a file removed wrongly and a stale one left behind.
    kept.emplace_back(kRequestSampleFileName);
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> entries = FolderEntries(folder);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, kept);
    EXPECT_EQ(ReadBytes(notes), "my own notes\n");
    EXPECT_TRUE(recorder.messages.empty());
}

TEST(WriteSampleFile, TheDataFolderIsTheUsersOwnAndClosedToOthers) {
    const fs::perms all = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all;
    {
        SCOPED_TRACE("the user's own, open to all, is closed to others' writes and used");
        RecordingEnvironment recorder;
        fs::create_directories(recorder.dataFolder());
        // Set explicitly, because the umask narrows the mode that create_directories gives.
        fs::permissions(recorder.dataFolder(), all);
        // An empty program folder counts as unknown, which sends the write straight to the data
        // folder.
        const auto written =
            WriteSampleFile(recorder.environmentIn(""), kRequestSampleFileName, "new request");
        EXPECT_EQ(written, recorder.dataPathOf(kRequestSampleFileName));
        // From 0777 this expects 0755: others lose the right to write, while their right to read
        // and enter is left alone.
        EXPECT_EQ(PermissionsOf(recorder.dataFolder()),
                  all & ~(fs::perms::group_write | fs::perms::others_write));
        EXPECT_TRUE(recorder.messages.empty());
    }
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give the test another user's folder";
    }
    {
        SCOPED_TRACE("another user's is refused with a message and left as it is");
        RecordingEnvironment recorder;
        fs::create_directories(recorder.dataFolder());
        fs::permissions(recorder.dataFolder(), all);
        GiveToChild(recorder.dataFolder());
        // Root could write here whatever the mode, so the refusal has to come from comparing the
        // owner.
        EXPECT_FALSE(
            WriteSampleFile(recorder.environmentIn(""), kRequestSampleFileName, "new request"));
        EXPECT_EQ(recorder.messages,
                  std::vector<std::string>{"Could not write " +
                                           recorder.dataPathOf(kRequestSampleFileName) +
                                           ": the folder belongs to another user"});
        EXPECT_TRUE(FolderEntries(recorder.dataFolder()).empty());
        EXPECT_EQ(PermissionsOf(recorder.dataFolder()), all);
    }
    {
        SCOPED_TRACE("another user's program folder is passed over for the data folder");
        RecordingEnvironment recorder;
        fs::permissions(recorder.folder(), all);
        GiveToChild(recorder.folder());
        // The same ownership rule holds for the program folder, but there it leads on to the data
        // folder and gives no message.
        EXPECT_EQ(WriteSampleFile(recorder.environment(), kRequestSampleFileName, "new request"),
                  recorder.dataPathOf(kRequestSampleFileName));
        EXPECT_TRUE(FolderEntries(recorder.folder()).empty());
        EXPECT_TRUE(recorder.messages.empty());
    }
}

// A mask of 0277 would turn a folder asked for as 0700 into 0500, in which the next level could
// not be created; 0777 would leave no rights at all, and 0 takes nothing away from too wide a
// mode. Both the depth and the unprivileged user matter, since root passes over missing
// permissions.
TEST(WriteSampleFile, FoldersItCreatesAreOwnerOnlyWhateverTheUmask) {
    for (const mode_t mask : {0277, 0777, 0}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        RecordingEnvironment recorder;
        GiveToChild(recorder.dataRoot());
        const std::string data = recorder.dataRoot() + "/.local/share/QEVXML/qevxml-request";
        const testing::ChildRun run = RunUnprivileged([&] {
            // Set inside the child, so the mask of the test process stays as it is.
            umask(mask);
            const auto written =
                WriteSampleFile(recorder.environmentIn("", data), kRequestSampleFileName, "new");
            // A message is appended to the path, so the single comparison below also fails on an
            // unexpected message and shows its text.
            return written.value_or("") +
                   (recorder.messages.empty() ? "" : " " + recorder.messages.front());
        });
        if (!run.becameUnprivileged) {
            GTEST_SKIP() << "cannot act as an unprivileged user here";
        }
        EXPECT_EQ(run.output, data + "/QEVXMLRequest_SAMPLE.xml");
        // Climbs from the innermost folder to the root, which is left out because the test made
        // it. That covers qevxml-request, QEVXML, share and .local.
        for (std::string folder = data; folder != recorder.dataRoot();
             folder = fs::path(folder).parent_path().string()) {
            EXPECT_EQ(PermissionsOf(folder), fs::perms::owner_all) << folder;
        }
        EXPECT_EQ(PermissionsOf(data + "/QEVXMLRequest_SAMPLE.xml"), kOwnerOnly);
    }
}

TEST(WriteSampleFile, AProgramFolderNotKnownExactlyIsNeverUsed) {
    // Checked first, so that a file already there is not mistaken for one written by this test.
    ASSERT_FALSE(RootHoldsASampleFile()) << "left by an earlier run; remove it first";
    struct Case {
        const char* name;
        bool deep;
        std::string folderName;  // under the temporary folder; empty: the folder is unknown
    };
    // Each case ends at the data folder without a message. The byte e9 at the end of a name is not
    // valid UTF-8, so the name does not survive a conversion to text and back unchanged.
    const Case cases[] = {
        {"a Latin-1 byte in its name", false, "caf\xe9"},
        {"under a path longer than 4,096 bytes", true, ""},
        {"unknown", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingEnvironment recorder;
        // Built only for the long-path case, and declared out here so that the folder lasts until
        // its entries are checked.
        std::optional<DeepFolder> deep;
        std::string folder;
        if (c.deep) {
            folder = deep.emplace(recorder.folder()).path();
        } else if (!c.folderName.empty()) {
            folder = recorder.folder() + "/" + c.folderName;
            fs::create_directory(folder);
        }

        const auto written =
            WriteSampleFile(recorder.environmentIn(folder), kRequestSampleFileName, "new request");

        const std::string dataPath = recorder.dataPathOf(kRequestSampleFileName);
        EXPECT_EQ(written, dataPath);
        EXPECT_EQ(ReadBytes(dataPath), "new request\r\n");
        EXPECT_EQ(PermissionsOf(dataPath), kOwnerOnly);
        EXPECT_EQ(PermissionsOf(recorder.dataFolder()), fs::perms::owner_all);
        // The parent level is created by the write as well and has to be just as closed as the
        // folder that holds the file.
        EXPECT_EQ(PermissionsOf(recorder.dataRoot() + "/QEVXML"), fs::perms::owner_all);
        EXPECT_TRUE(recorder.messages.empty());
        if (deep) {
            EXPECT_TRUE(deep->entries().empty());
        } else if (!folder.empty()) {
            EXPECT_TRUE(FolderEntries(folder).empty());
            fs::remove(folder);  // Qt cannot name it to remove it
        }
        // A file in the root folder would mean that an empty or lost folder name had been joined
        // with the file name.
        EXPECT_FALSE(RootHoldsASampleFile());
    }
}

TEST(WriteSampleFile, WhenNoFolderTakesTheFileTheMessageNamesTheOneTriedLast) {
    RecordingEnvironment recorder;
    const std::string folder = recorder.folder();
    // A regular file, so that a folder below it cannot be created and the system answers "Not a
    // directory".
    WriteBytes(folder + "/file", "");
    struct Case {
        std::string programFolder;
        std::string dataFolder;
        std::string message;
    };
    // The data folder is tried after the program folder, so its error is the one named. With an
    // empty data folder the program folder's error remains, and with neither the message has just
    // the file name. The invalid byte e9 appears as ef bf bd, the UTF-8 form of the replacement
    // character, so the message itself is valid text.
    const Case cases[] = {
        {folder + "/missing", folder + "/file/data",
         "Could not write " + folder + "/file/data/QEVXMLRequest_SAMPLE.xml: Not a directory"},
        {"", folder + "/caf\xe9",
         "Could not write " + folder +
             "/caf\xef\xbf\xbd/QEVXMLRequest_SAMPLE.xml: the folder's name is not UTF-8"},
        {folder + "/missing", "",
         "Could not write " + folder +
             "/missing/QEVXMLRequest_SAMPLE.xml: No such file or directory"},
        {"", "", "Could not write QEVXMLRequest_SAMPLE.xml: no folder is known to hold it"},
    };
    for (const Case& c : cases) {
        // The cases share one recorder, so messages of the previous case would otherwise still be
        // in the list.
        recorder.messages.clear();
        EXPECT_FALSE(WriteSampleFile(recorder.environmentIn(c.programFolder, c.dataFolder),
                                     kRequestSampleFileName, "new request"));
        EXPECT_EQ(recorder.messages, std::vector<std::string>{c.message});
    }
    // The missing program folder was not created either; creating folders is kept for the data
    // folder.
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"file"});
    EXPECT_FALSE(RootHoldsASampleFile());
}

}  // namespace
}  // namespace qevxml
