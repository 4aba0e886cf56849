// The program's own folder and the data folder as the program finds them: a stand-in for the
// program is copied into each folder and run there as an ordinary user, with a recording viewer
// on PATH.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <string_view>
#include <vector>

#include "output/post_page.h"
#include "output/sample_file.h"
#include "output_test_support.h"
#include "unprivileged_child.h"

namespace qevxml {
namespace {

using testing::ChildUser;
using testing::DeepFolder;
using testing::FolderEntries;
using testing::GiveToChild;
using testing::ReadBytes;
using testing::RootHoldsASampleFile;
namespace fs = std::filesystem;

constexpr const char* kCopyName = "qevxml-request";
// The child's exit status when it could not change user. It differs from the 1 of a failed start
// and the -1 of a child that did not exit normally, so the test can skip instead of fail.
constexpr int kCannotDrop = 77;

// Does not follow a symbolic link, so a link in the file's place would show its own permissions.
fs::perms PermissionsOf(const std::string& path) {
    return fs::symlink_status(path).permissions() & fs::perms::mask;
}

// Lays out a small system under one temporary folder: a home, a PATH folder with the recording
// viewer, and a copy of the loader. CopyIn places the program in a folder and RunCopyIn starts it
// there. Both take an open descriptor instead of a path, so they also work where the path is too
// long for a system call.
class InstalledCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = temporary_.path().toStdString();
        // Others may pass through the folder but not list it or write in it: enough for the child
        // to reach what lies beneath.
        fs::permissions(root_,
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        home_ = root_ + "/home";
        fs::create_directory(home_);
        // The child writes both the data folder and the viewer's record under this home, so it has
        // to own it.
        GiveToChild(home_);
        bin_ = root_ + "/bin";
        fs::create_directory(bin_);
        fs::permissions(bin_,
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        // The recorder takes a name under which the program looks for a browser on PATH.
        fs::copy_file(ARGUMENT_RECORDER, bin_ + "/x-www-browser");
        record_ = home_ + "/arguments";
        const std::string lib = root_ + "/lib";
        fs::create_directory(lib);
        GiveToChild(lib);
        // Where the system has no loader at this path, loader_ stays empty and the case that needs
        // it is passed over.
        if (fs::exists(kSystemLoader)) {
            loader_ = lib + "/" + fs::path(kSystemLoader).filename().string();
            fs::copy_file(kSystemLoader, loader_);
        }
    }

    static constexpr const char* kSystemLoader = "/lib64/ld-linux-x86-64.so.2";

    std::string DataFolder() const { return home_ + "/.local/share/QEVXML/qevxml-request"; }

    // Copies the stand-in into the folder. A read-only folder is root's when the copy runs as
    // nobody, otherwise the user's own, made read-only once the copy is in.
    void CopyIn(int folder, bool readOnly) const {
        const std::string program = ReadBytes(SAMPLE_WRITER);
        const int copy = openat(folder, kCopyName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
        ASSERT_GE(copy, 0);
        EXPECT_EQ(write(copy, program.data(), program.size()),
                  static_cast<ssize_t>(program.size()));
        // Must be closed before the copy is run: Linux refuses to execute a file that is still
        // open for writing.
        close(copy);
        // Without root, the test's user also runs the copy, so the folder has to lose its write
        // permission, and only now, since the copy could not have been created afterwards.
        if (readOnly && geteuid() != 0) {
            fchmod(folder, S_IRUSR | S_IXUSR);
        }
    }

    enum class Start { AsTheUser, AsRoot, ThroughTheLoader };

    // Runs the copy in its folder on one flow; returns its exit status, or kCannotDrop.
    int RunCopyIn(int folder, const char* flow, Start start) const {
        const std::string home = "HOME=" + home_;
        const std::string path = "PATH=" + bin_;
        const std::string record = "QEVXML_ARGUMENT_RECORD=" + record_;
        // These point into the strings above, which therefore have to live until execve.
        char* const environment[] = {const_cast<char*>(home.c_str()),
                                     const_cast<char*>(path.c_str()),
                                     const_cast<char*>(record.c_str()), nullptr};
        const std::string relative = std::string("./") + kCopyName;
        std::vector<char*> arguments = {const_cast<char*>(relative.c_str()),
                                        const_cast<char*>(flow), nullptr};
        if (start == Start::ThroughTheLoader) {
            // The loader becomes the program executed and takes the copy's path as its first
            // argument, so the running executable is then the loader and not the copy.
            arguments.insert(arguments.begin(), const_cast<char*>(loader_.c_str()));
        }
        const pid_t child = fork();
        if (child == 0) {
            // Makes "./" mean the copy's folder, whatever the length of its path.
            if (fchdir(folder) != 0) {
                _exit(1);
            }
            if (start != Start::AsRoot && !testing::BecomeChildUser()) {
                _exit(kCannotDrop);
            }
            execve(arguments[0], arguments.data(), environment);
            // Reached only if execve failed. _exit leaves the forked test program without running
            // its exit handlers or flushing its buffers a second time.
            _exit(1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::optional<std::vector<std::string>> ViewerArguments() const {
        return testing::RecordedArguments(record_);
    }

    // A copy of the system's dynamic loader in a folder of the user's, which a write next to
    // the running file (the loader's) would reach.
    std::string loader_;
    QTemporaryDir temporary_;
    std::string root_;
    std::string home_;
    std::string bin_;
    std::string record_;
};

TEST_F(InstalledCopy, WritesNextToItselfWhereItCanElseIntoTheDataFolder) {
    // A sample file already in the root folder would make the same check at the end of each case
    // meaningless.
    ASSERT_FALSE(RootHoldsASampleFile()) << "left by an earlier run; remove it first";
    enum class Folder { Writable, ReadOnly, Latin1, Deep, RootsOpenToAll, Roots };
    struct Case {
        const char* name;
        Folder folder;
        Start start = Start::AsTheUser;
    };
    const Case cases[] = {
        {"a copy whose folder takes the file", Folder::Writable},
        {"an installed copy whose folder is read-only", Folder::ReadOnly},
        {"a copy in a folder with a Latin-1 byte in its name", Folder::Latin1},
        {"a copy under a path longer than 4,096 bytes", Folder::Deep},
        {"a copy in another user's folder that anyone may write in", Folder::RootsOpenToAll},
        {"a copy run by root in root's folder", Folder::Roots, Start::AsRoot},
        {"a copy started through the dynamic loader", Folder::Writable, Start::ThroughTheLoader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only root can leave a folder to one user and run the copy as another, or run it as root.
        const bool needsRoot = c.folder == Folder::RootsOpenToAll || c.start == Start::AsRoot;
        if ((needsRoot && geteuid() != 0) ||
            (c.start == Start::ThroughTheLoader && loader_.empty())) {
            continue;  // no other user to own the folder, or no loader at the known path
        }
        // Clears what the previous case wrote, so that an old file or record cannot pass for this
        // one's.
        fs::remove_all(home_ + "/.local");
        fs::remove(record_);
        std::optional<DeepFolder> deep;
        std::string folder;
        if (c.folder == Folder::Deep) {
            deep.emplace(root_);
            folder = deep->path();
        } else {
            // The three folders that stay with the test's own user share the name "/usr", under
            // the temporary root; each is removed at the end of its case.
            folder = root_ + (c.folder == Folder::Writable ? "/opt"
                              : c.folder == Folder::Latin1 ? "/caf\xe9"
                                                           : "/usr");
            fs::create_directory(folder);
            fs::permissions(folder,
                            fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
            if (c.folder == Folder::Writable || c.folder == Folder::Latin1 ||
                c.folder == Folder::Deep) {
                GiveToChild(folder);
            }
        }
        // The deep folder's descriptor is duplicated, so the close below ends only this copy and
        // leaves the DeepFolder its own.
        const int descriptor =
            deep ? dup(deep->descriptor()) : open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(descriptor, 0);
        CopyIn(descriptor, c.folder == Folder::ReadOnly);
        // Opened to everyone only after the copy is in. The file is still expected in the data
        // folder, so being able to write here is not enough.
        if (c.folder == Folder::RootsOpenToAll) {
            fchmod(descriptor, S_IRWXU | S_IRWXG | S_IRWXO);
        }
        // True for the first case alone. The Latin-1 and deep folders could take the file too, but
        // there, as under the loader, the data folder is expected.
        const bool nextToItself = c.folder == Folder::Writable && c.start == Start::AsTheUser;
        const uid_t user = c.start == Start::AsRoot ? 0 : ChildUser();
        const std::pair<const char*, std::string> flows[] = {
            {"display", std::string(testing::kOneDunsRequest) + "\r\n"},
            {"post",
             BuildPostPage("https://qevxml.example.com/QEVXML", testing::kOneDunsRequest) + "\r\n"},
        };
        for (const auto& [flow, content] : flows) {
            SCOPED_TRACE(flow);
            // Otherwise the arguments recorded for the display flow could be read as those of the
            // post flow.
            fs::remove(record_);
            const int status = RunCopyIn(descriptor, flow, c.start);
            if (status == kCannotDrop) {
                // GTEST_SKIP returns from the whole test, so the descriptor is closed first.
                close(descriptor);
                GTEST_SKIP() << "cannot act as an unprivileged user here";
            }
            EXPECT_EQ(status, 0);

            // For the first case's post flow, this is "/opt" under the temporary root followed by
            // the post page's file name.
            const std::string expected =
                (nextToItself ? folder : DataFolder()) + "/" +
                std::string(flow == std::string_view("post") ? kPostPageSampleFileName
                                                             : kRequestSampleFileName);
            EXPECT_EQ(ReadBytes(expected), content);
            // Owner-only access matters because the request carries the account's password.
            EXPECT_EQ(PermissionsOf(expected), fs::perms::owner_read | fs::perms::owner_write);
            struct stat file {};
            EXPECT_EQ(stat(expected.c_str(), &file), 0);
            EXPECT_EQ(file.st_uid, user);
            EXPECT_EQ(ViewerArguments(), std::vector<std::string>{expected});
        }
        // Gives the owner write permission back, which the read-only case took away and which
        // removing the folder's contents needs.
        fchmod(descriptor, S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
        close(descriptor);
        if (!nextToItself) {
            EXPECT_EQ(PermissionsOf(DataFolder()), fs::perms::owner_all);
            // The copy must be the only entry: no sample file, and no leftover of an attempt to
            // write one.
            EXPECT_EQ(deep ? deep->entries() : FolderEntries(folder),
                      std::vector<std::string>{kCopyName});
        }
        if (!loader_.empty()) {
            // The user owns this folder, so a file written beside the loader would have succeeded
            // and would show up here.
            EXPECT_EQ(FolderEntries(root_ + "/lib"),
                      std::vector<std::string>{fs::path(loader_).filename().string()});
        }
        EXPECT_FALSE(RootHoldsASampleFile());
        if (!deep) {
            fs::permissions(folder, fs::perms::owner_all);
            fs::remove_all(folder);  // Qt cannot name a Latin-1 folder to remove it
        }
    }
}

}  // namespace
}  // namespace qevxml
