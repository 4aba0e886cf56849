// Replacing a file and creating folders with Windows calls: the owner-only security
// descriptors and the link cases need handles and flags that Qt does not hand out.
#include <windows.h>
// After windows.h, whose ReplaceFile macro would rename this program's function.
#include <aclapi.h>
#include <sddl.h>
#undef ReplaceFile

#include <memory>
#include <random>

#include "platform.h"
#include "sample_file.h"
#include "windows_text.h"

namespace qevxml {

namespace {

struct LocalFreeDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};

class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Reset(); }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    void Reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (valid()) {
            CloseHandle(handle_);
        }
        handle_ = handle;
    }

  private:
    HANDLE handle_;
};

// The running user's SID as text, as security descriptor strings name it.
std::optional<std::wstring> UserSid() {
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken)) {
        return std::nullopt;
    }
    const Handle token(rawToken);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::unique_ptr<std::byte[]> buffer(new std::byte[size]);
    if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.get(), size, &size)) {
        return std::nullopt;
    }
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) {
        return std::nullopt;
    }
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

// Owned by the user, who alone has access; nothing inherited from the folder above. A folder's
// entry passes the same on to what is made in it.
class OwnerOnly {
  public:
    explicit OwnerOnly(bool folder) {
        const std::optional<std::wstring> sid = UserSid();
        if (!sid) {
            error_ = GetLastError();
            return;
        }
        const std::wstring text =
            L"O:" + *sid + L"D:P(A;" + (folder ? L"OICI" : L"") + L";FA;;;" + *sid + L")";
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1,
                                                                  &descriptor, nullptr)) {
            error_ = GetLastError();
            return;
        }
        descriptor_.reset(descriptor);
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = descriptor;
        attributes_.bInheritHandle = FALSE;
    }

    // Null, with error() saying why, when the descriptor could not be made.
    SECURITY_ATTRIBUTES* attributes() { return descriptor_ ? &attributes_ : nullptr; }
    DWORD error() const { return error_; }

  private:
    std::unique_ptr<void, LocalFreeDeleter> descriptor_;
    SECURITY_ATTRIBUTES attributes_{};
    DWORD error_ = 0;
};

std::wstring TemporaryName(const std::wstring& fileName) {
    static std::mt19937_64 generator{std::random_device{}()};
    return L"." + fileName + L"." + std::to_wstring(generator() % 1'000'000'000'000);
}

DWORD WriteAllAndFlush(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
            return GetLastError();
        }
        bytes.remove_prefix(written);
    }
    return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
}

// A link at the name (to a file or a folder, a symbolic link or a junction) goes itself, never
// what it leads to, so that the rename can take its place; a rename cannot replace a folder's
// entry. Deleted through a handle to the link itself, which no name lookup can redirect.
void RemoveLinkAt(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return;
    }
    const Handle link(
        CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!link.valid() ||
        !GetFileInformationByHandleEx(link.get(), FileAttributeTagInfo, &tag, sizeof tag) ||
        !(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return;
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    SetFileInformationByHandle(link.get(), FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

Outcome ReplaceFile(const std::string& folder, std::string_view fileName, std::string_view bytes) {
    const std::optional<std::wstring> wideFolder = WideText(folder);
    const std::optional<std::wstring> wideName = WideText(fileName);
    if (!wideFolder || !wideName || wideFolder->empty()) {
        return Outcome::Failed(std::string(kNotUtf8FolderReason));
    }
    std::wstring base = *wideFolder;
    if (base.back() != L'\\' && base.back() != L'/') {
        base += L'\\';
    }
    OwnerOnly ownerOnly(false);
    if (ownerOnly.attributes() == nullptr) {
        return Outcome::Failed(SystemReason(ownerOnly.error()));
    }
    // A new, exclusively created name: never an entry that is there already, nor a link.
    std::wstring temporary;
    Handle file(INVALID_HANDLE_VALUE);
    for (int tries = 0; tries < 100 && !file.valid(); ++tries) {
        temporary = base + TemporaryName(*wideName);
        file.Reset(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, ownerOnly.attributes(),
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid() && GetLastError() != ERROR_FILE_EXISTS &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            return Outcome::Failed(SystemReason(GetLastError()));
        }
    }
    if (!file.valid()) {
        return Outcome::Failed(SystemReason(ERROR_FILE_EXISTS));
    }
    const DWORD written = WriteAllAndFlush(file.get(), bytes);
    file.Reset();
    const std::wstring target = base + *wideName;
    if (written == ERROR_SUCCESS) {
        RemoveLinkAt(target);
        if (MoveFileExW(temporary.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return Outcome::Done();
        }
    }
    const DWORD error = written != ERROR_SUCCESS ? written : GetLastError();
    DeleteFileW(temporary.c_str());
    return Outcome::Failed(SystemReason(error));
}

Outcome CreateOwnerOnlyFolder(const std::string& folder) {
    const std::optional<std::wstring> wide = WideText(folder);
    if (folder.empty() || !wide) {
        return Outcome::Failed(SystemReason(ERROR_PATH_NOT_FOUND));
    }
    OwnerOnly ownerOnly(true);
    if (ownerOnly.attributes() == nullptr) {
        return Outcome::Failed(SystemReason(ownerOnly.error()));
    }
    // The folders that are missing, innermost first; then made from the outermost in.
    std::vector<std::wstring> missing;
    for (std::wstring path = *wide;;) {
        while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) {
            path.pop_back();
        }
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                return Outcome::Failed(SystemReason(ERROR_DIRECTORY));
            }
            break;
        }
        missing.push_back(path);
        const std::size_t separator = path.find_last_of(L"\\/");
        if (separator == std::wstring::npos || separator == 0) {
            break;
        }
        path.resize(separator);
    }
    for (auto part = missing.rbegin(); part != missing.rend(); ++part) {
        if (!CreateDirectoryW(part->c_str(), ownerOnly.attributes()) &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            return Outcome::Failed(SystemReason(GetLastError()));
        }
    }
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return Outcome::Failed(SystemReason(GetLastError()));
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Outcome::Done()
                                                   : Outcome::Failed(SystemReason(ERROR_DIRECTORY));
}

}  // namespace qevxml
