// The sample file on Windows: owner-only by its security descriptor, replaced by a rename so
// that no link at its name is followed, and the data folder where the program's takes none.
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "output/platform.h"
#include "output/sample_file.h"
#include "output_test_support.h"
#include "windows_test_support.h"

namespace qevxml {
namespace {

using testing::FileBytes;
using testing::Native;
using testing::OwnerOnlyProblems;
using testing::PutFile;
using testing::RecordingEnvironment;
using testing::Utf8Path;
namespace fs = std::filesystem;

// Names come in the order the system gives them, which is enough for the lists of at most one name
// compared here.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(testing::Utf8Of(entry.path().filename()));
    }
    return names;
}

// Starts from a file open to everyone, then writes twice, so the second round replaces a file that
// the first one made.
TEST(WindowsSampleFile, IsTheUsersAloneOnEveryWrite) {
    RecordingEnvironment recorder;
    const fs::path path = Utf8Path(recorder.pathOf(kRequestSampleFileName));
    // An old file that anyone may read and change.
    PSECURITY_DESCRIPTOR open = nullptr;
    // The text describes an access list with one entry that allows Everyone full access. The call
    // allocates the descriptor, which LocalFree has to release.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:(A;;FA;;;WD)", SDDL_REVISION_1, &open, nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, open, FALSE};
    const HANDLE old = CreateFileW(path.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    // Freed before the assertion, which would leave the function on failure; the file already has
    // its own copy of the security settings.
    LocalFree(open);
    ASSERT_NE(old, INVALID_HANDLE_VALUE);
    CloseHandle(old);
    // Shows that the helper does object to an open file, so that its empty answer below carries
    // meaning. Its second argument is false for a file and true for a folder.
    ASSERT_NE(OwnerOnlyProblems(path, false), "");

    for (const std::string content : {"<a>1</a>", "Zo\u00eb"}) {
        const std::optional<std::string> written =
            WriteSampleFile(recorder.environment(), kRequestSampleFileName, content);
        EXPECT_EQ(written, Native(recorder.pathOf(kRequestSampleFileName)));
        EXPECT_EQ(FileBytes(path), content + "\r\n");
        EXPECT_EQ(OwnerOnlyProblems(path, false), "");
        EXPECT_EQ(Entries(Utf8Path(recorder.folder())),
                  std::vector<std::string>{"QEVXMLRequest_SAMPLE.xml"});
    }
    EXPECT_TRUE(recorder.messages.empty());
}

// Each entry of a folder outside the program's with what it holds, so that a change shows.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // The walk goes into subfolders, so a change in inner, where some links lead, shows as
        // well. The map orders entries by path, so two snapshots compare without sorting.
        entries[testing::Utf8Of(entry.path())] =
            entry.is_regular_file() ? FileBytes(entry.path()) : "(folder)";
    }
    return entries;
}

// Makes a junction at link to the folder target, as mklink /J does; false where it cannot.
bool MakeJunction(const fs::path& link, const fs::path& target) {
    // A junction is an ordinary empty folder to which reparse data is then attached, so the folder
    // has to exist first.
    if (!CreateDirectoryW(link.c_str(), nullptr)) {
        return false;
    }
    // A folder can be opened as a handle only with the backup flag. The reparse flag addresses the
    // entry itself, not whatever it might lead to.
    const HANDLE folder =
        CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const std::wstring substitute = L"\\??\\" + target.wstring();
    const std::wstring print = target.wstring();
    // The mount point form of the reparse data: tag, sizes, then both names, each ending in NUL.
    std::vector<std::byte> data(8 + 8 + (substitute.size() + print.size() + 2) * 2);
    // Writes a 16-bit field at a byte offset. The buffer starts out zeroed, so the reserved field
    // at offset 6 needs no call.
    auto put16 = [&](std::size_t at, std::size_t value) {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(data.data() + at, &v, 2);
    };
    const std::uint32_t tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(data.data(), &tag, 4);
    // The lengths are in bytes, and the first one leaves out the header of 8. For the target C:\t
    // the substitute has 8 characters and the print name 4: the buffer is 8 + 8 + 28 = 44 bytes,
    // this field is 36, and the next four are 0, 16, 18 and 8. The name lengths leave out the NUL,
    // while the second offset counts it.
    put16(4, data.size() - 8);
    put16(8, 0);
    put16(10, substitute.size() * 2);
    put16(12, (substitute.size() + 1) * 2);
    put16(14, print.size() * 2);
    // One character more than the size is copied, which takes along the NUL that c_str()
    // guarantees.
    std::memcpy(data.data() + 16, substitute.c_str(), (substitute.size() + 1) * 2);
    std::memcpy(data.data() + 16 + (substitute.size() + 1) * 2, print.c_str(),
                (print.size() + 1) * 2);
    DWORD returned = 0;
    const bool made =
        folder != INVALID_HANDLE_VALUE &&
        DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, data.data(),
                        static_cast<DWORD>(data.size()), nullptr, 0, &returned, nullptr);
    if (folder != INVALID_HANDLE_VALUE) {
        CloseHandle(folder);
    }
    if (!made) {
        // Takes away the plain folder when no reparse data could be attached, after its handle is
        // closed; otherwise an ordinary folder would be left at the name.
        RemoveDirectoryW(link.c_str());
    }
    return made;
}

// How many names the file at path has; 0 where it cannot be opened.
DWORD LinkCount(const fs::path& path) {
    // Opened without following a link, so the count is that of the entry at the path. If opening
    // fails, the query on the invalid handle fails too and the answer is 0.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    return known ? information.nNumberOfLinks : 0;
}

bool IsLink(const fs::path& path) {
    // The attributes are those of the link itself, so a dangling link counts too. The error value
    // has every bit set and would look like a link if it were not ruled out first.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool MakeSymbolicLink(const fs::path& link, const fs::path& target, bool folder) {
    // Windows keeps links to files and links to folders apart, and the kind has to be given even
    // when the target does not exist.
    const DWORD kind = folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    // Without the developer-mode flag where the system does not know it.
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(),
                            kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
        CreateSymbolicLinkW(link.c_str(), target.c_str(), kind)) {
        if (IsLink(link)) {
            return true;
        }
    }
    // Wine says it made one, and makes none.
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
}

// Makes the entry at path; other is a folder outside the program's that holds notes.txt and a
// folder "inner"; false where the system cannot make it.
using LinkMaker = std::function<bool(const fs::path& path, const fs::path& other)>;

// The write replaces the link with the request, owner-only, and leaves other as it was. Adds
// the name to notMade where Wine cannot make the link.
void ExpectLinkReplaced(const char* name, const LinkMaker& make,
                        std::vector<std::string>& notMade) {
    SCOPED_TRACE(name);
    RecordingEnvironment recorder;
    const QTemporaryDir otherFolder;
    const fs::path other = Utf8Path(otherFolder.path().toStdString());
    PutFile(other / "notes.txt", "my own notes\n");
    fs::create_directory(other / "inner");
    PutFile(other / "inner" / "inner.txt", "inner notes\n");
    const fs::path path = Utf8Path(recorder.pathOf(kRequestSampleFileName));
    if (!make(path, other)) {
        // Read at once, before another system call can overwrite it.
        const DWORD error = GetLastError();
        if (testing::UnderWine() && error == ERROR_NOT_SUPPORTED) {
            notMade.push_back(name);
        } else {
            ADD_FAILURE() << "could not make it: error " << error;
        }
        return;
    }
    // The name of the case also steers the checks: a case with a hard link must have a name that
    // begins this way, because a hard link has no reparse point by which to know it.
    const bool hardLink = std::string_view(name).starts_with("a hard link");
    // Made as asked, not merely reported so.
    EXPECT_EQ(IsLink(path), !hardLink);
    if (hardLink) {
        // The two names are notes.txt and the path itself.
        EXPECT_EQ(LinkCount(path), 2u);
    }
    const auto before = Snapshot(other);

    const auto written =
        WriteSampleFile(recorder.environment(), kRequestSampleFileName, "new request");

    EXPECT_EQ(Snapshot(other), before);
    EXPECT_EQ(written, Native(recorder.pathOf(kRequestSampleFileName)));
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Neither a link nor a folder may remain. A missing file fails here too, since its error value
    // has both bits set.
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY), 0u);
    // A count of 1 shows that the file is new and no longer shares its data with notes.txt.
    EXPECT_EQ(LinkCount(path), 1u);
    EXPECT_EQ(FileBytes(path), "new request\r\n");
    EXPECT_EQ(OwnerOnlyProblems(path, false), "");
    EXPECT_EQ(Entries(Utf8Path(recorder.folder())),
              std::vector<std::string>{"QEVXMLRequest_SAMPLE.xml"});
    EXPECT_TRUE(recorder.messages.empty());
    if (hardLink) {
        EXPECT_EQ(FileBytes(other / "notes.txt"), "my own notes\n");
    }
}

TEST(WindowsSampleFile, ReplacesALinkAtItsNameNeverWhatItLeadsTo) {
    const std::pair<const char*, LinkMaker> cases[] = {
        {"a symbolic link to a file",
         [](const fs::path& path, const fs::path& other) {
             return MakeSymbolicLink(path, other / "notes.txt", false);
         }},
        {"a dangling symbolic link",
         [](const fs::path& path, const fs::path& other) {
             return MakeSymbolicLink(path, other / "missing.txt", false);
         }},
        {"a symbolic link to a folder",
         [](const fs::path& path, const fs::path& other) {
             return MakeSymbolicLink(path, other / "inner", true);
         }},
        {"a junction", [](const fs::path& path,
                          const fs::path& other) { return MakeJunction(path, other / "inner"); }},
    };
    std::vector<std::string> notMade;
    for (const auto& [name, make] : cases) {
        ExpectLinkReplaced(name, make, notMade);
    }
    // Skipping comes after the loop, so the links that Wine can make have been tested by then, and
    // a failure among them still counts.
    if (!notMade.empty()) {
        std::string names;
        for (const std::string& name : notMade) {
            names += (names.empty() ? "" : ", ") + name;
        }
        GTEST_SKIP() << "Wine cannot make " << names << " (it reports them made)";
    }
}

// Both names of a hard link share the same data, so writing in place would change notes.txt. A
// rename over the name gives it a new file and leaves the old data to the other name.
TEST(WindowsSampleFile, ReplacesAHardLinkAtItsNameLeavingTheOtherNameWhole) {
    std::vector<std::string> notMade;
    ExpectLinkReplaced(
        "a hard link",
        [](const fs::path& path, const fs::path& other) {
            return CreateHardLinkW(path.c_str(), (other / "notes.txt").c_str(), nullptr) != 0;
        },
        notMade);
    // No allowance is made for Wine here: a hard link that could not be made fails the test.
    EXPECT_TRUE(notMade.empty());
}

TEST(WindowsSampleFile, AFailedReplaceKeepsTheOldFileAndSaysWhy) {
    RecordingEnvironment recorder;
    const fs::path path = Utf8Path(recorder.pathOf(kRequestSampleFileName));
    PutFile(path, "old request\r\n");
    // Held open by another program that lets nobody delete or rename it.
    const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The empty data folder removes the fallback, so the failure in the program folder is the
    // final one and gets reported.
    const auto written = WriteSampleFile(recorder.environmentIn(recorder.folder(), ""),
                                         kRequestSampleFileName, "new request");
    // Closed before the checks, so that the folder can be removed even if one of them ends the
    // test.
    CloseHandle(held);

    EXPECT_FALSE(written.has_value());
    EXPECT_EQ(FileBytes(path), "old request\r\n");
    ASSERT_EQ(recorder.messages.size(), 1u);
    const std::string start =
        "Could not write " + Native(recorder.pathOf(kRequestSampleFileName)) + ": ";
    EXPECT_TRUE(recorder.messages[0].starts_with(start)) << recorder.messages[0];
    // The system's text depends on its language, so the test asks for more than five characters
    // after the colon and does not compare the words.
    EXPECT_GT(recorder.messages[0].size(), start.size() + 5) << "the system's reason";
    EXPECT_EQ(Entries(Utf8Path(recorder.folder())),
              std::vector<std::string>{"QEVXMLRequest_SAMPLE.xml"});
}

TEST(WindowsSampleFile, GoesToTheDataFolderMadeOwnerOnlyWhereTheProgramsTakesNone) {
    // The cases are functions because each needs the folder of its own recorder, which is created
    // inside the loop; the second one also puts a file there.
    const std::pair<const char*, std::function<std::string(const RecordingEnvironment&)>> cases[] =
        {
            {"a missing folder",
             [](const RecordingEnvironment& r) { return r.folder() + "/missing"; }},
            {"a file in place of the folder",
             [](const RecordingEnvironment& r) {
                 PutFile(Utf8Path(r.folder() + "/file"), "");
                 return r.folder() + "/file";
             }},
            {"unknown", [](const RecordingEnvironment&) { return std::string(); }},
        };
    for (const auto& [name, programFolder] : cases) {
        SCOPED_TRACE(name);
        RecordingEnvironment recorder;
        // A missing program folder is not created but passed over, and the change of folder gives
        // no message.
        const auto written = WriteSampleFile(recorder.environmentIn(programFolder(recorder)),
                                             kRequestSampleFileName, "new request");
        EXPECT_EQ(written, Native(recorder.dataPathOf(kRequestSampleFileName)));
        const fs::path data = Utf8Path(recorder.dataFolder());
        EXPECT_EQ(FileBytes(data / "QEVXMLRequest_SAMPLE.xml"), "new request\r\n");
        EXPECT_EQ(OwnerOnlyProblems(data / "QEVXMLRequest_SAMPLE.xml", false), "");
        EXPECT_EQ(OwnerOnlyProblems(data, true), "");
        // The write creates the parent folder as well, so that level is held to the same rule.
        EXPECT_EQ(OwnerOnlyProblems(data.parent_path(), true), "");
        EXPECT_TRUE(recorder.messages.empty());
    }
}

TEST(WindowsSampleFile, TheDataFolderIsUnderLocalAppData) {
    const std::string local = qEnvironmentVariable("LOCALAPPDATA").toStdString();
    ASSERT_FALSE(local.empty());
    // Compared as paths and not as strings, so it makes no difference which kind of slash
    // UserDataFolder puts between the parts.
    EXPECT_EQ(Utf8Path(UserDataFolder("QEVXML", "qevxml-request")),
              Utf8Path(local) / "QEVXML" / "qevxml-request");
}

}  // namespace
}  // namespace qevxml
