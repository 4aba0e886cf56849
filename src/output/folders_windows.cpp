#include <windows.h>
// After windows.h, which they need.
#include <shlobj.h>

#include <algorithm>

#include "platform.h"
#include "windows_text.h"

namespace qevxml {

std::string JoinNativePath(const std::string& folder, std::string_view fileName) {
    std::string path = folder;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path + '\\' + std::string(fileName);
}

namespace {

// A path's folder: what stands before its last separator, but a drive's root keeps its
// separator, as "C:" alone means the drive's current folder.
std::wstring FolderOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return {};
    }
    const bool driveRoot = separator >= 2 && path[separator - 1] == L':';
    return path.substr(0, driveRoot ? separator + 1 : separator);
}

}  // namespace

std::string ProgramFolder() {
    // As the system gives it, long paths included; a name that is not valid UTF-16 has no
    // exact UTF-8 text, and is unknown.
    std::wstring module(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
        if (length == 0) {
            return {};
        }
        if (length < module.size()) {
            module.resize(length);
            break;
        }
        if (module.size() >= 32768) {
            return {};
        }
        module.resize(module.size() * 2);
    }
    return Utf8Text(FolderOf(module)).value_or(std::string());
}

std::string UserDataFolder(std::string_view organization, std::string_view application) {
    wchar_t* localAppData = nullptr;
    const HRESULT result =
        SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY, nullptr, &localAppData);
    const std::wstring folder = SUCCEEDED(result) && localAppData ? localAppData : L"";
    CoTaskMemFree(localAppData);
    const std::optional<std::string> bytes = Utf8Text(folder);
    if (folder.empty() || !bytes) {
        return {};
    }
    return *bytes + "\\" + std::string(organization) + "\\" + std::string(application);
}

}  // namespace qevxml
