// Paths, file bytes and security descriptors as the Windows tests read them.
#pragma once

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qevxml::testing {

// A UTF-8 path; a plain std::string would be read in the ANSI code page.
inline std::filesystem::path Utf8Path(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The path with the separators Windows gives, as the program joins its names.
inline std::string Native(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A helper program built beside the test's own.
inline std::filesystem::path HelperProgram(const wchar_t* name) {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(std::wstring(self, length)).parent_path() / name;
}

// The system's own words for an error, as a message gives them.
inline std::string SystemMessage(DWORD error) {
    wchar_t text[512];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, 512, nullptr);
    while (length > 0 &&
           (text[length - 1] == L'\n' || text[length - 1] == L'\r' || text[length - 1] == L' ')) {
        --length;
    }
    return Utf8Of(std::filesystem::path(std::wstring(text, length)));
}

// The empty text for anything but a regular file.
inline std::string FileBytes(const std::filesystem::path& path) {
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void PutFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string SidText(PSID sid) {
    wchar_t* text = nullptr;
    if (sid == nullptr || !ConvertSidToStringSidW(sid, &text)) {
        return "?";
    }
    std::string ascii;
    for (const wchar_t* c = text; *c != L'\0'; ++c) {
        ascii += static_cast<char>(*c);
    }
    LocalFree(text);
    return ascii;
}

inline std::string UserSidText() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    char buffer[256];
    DWORD size = 0;
    const bool known = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
    CloseHandle(token);
    return known ? SidText(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid) : "?";
}

// Wine keeps no security descriptor of a file: it makes one from the Unix mode, granting the
// owner and the system, and anyone else where the mode's other bits do.
inline bool UnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

inline constexpr const char* kSystemSid = "S-1-5-18";

// What keeps the entry from being the user's alone: its owner, a DACL that takes in the
// folder's or grants anyone else, or (for a folder, which passes its access on) an entry that
// does not reach what is made in it. Empty when it is the user's alone. Under Wine, only whom
// the DACL grants can be seen.
inline std::string OwnerOnlyProblems(const std::filesystem::path& path, bool folder) {
    const bool wine = UnderWine();
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
        return "no security descriptor";
    }
    const std::string user = UserSidText();
    std::string problems;
    if (SidText(owner) != user) {
        problems += "owned by " + SidText(owner) + "; ";
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    if (!(control & SE_DACL_PROTECTED) && !wine) {
        problems += "DACL not protected; ";
    }
    if (dacl == nullptr) {
        problems += "no DACL: anyone has access; ";
    } else {
        for (DWORD i = 0; i < dacl->AceCount; ++i) {
            void* ace = nullptr;
            GetAce(dacl, i, &ace);
            const auto* header = static_cast<ACE_HEADER*>(ace);
            if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
                problems += "entry of type " + std::to_string(header->AceType) + "; ";
                continue;
            }
            const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
            const std::string sid = SidText(const_cast<DWORD*>(&allowed->SidStart));
            if (wine && sid == kSystemSid) {
                continue;
            }
            if (sid != user) {
                problems += "grants " + sid + "; ";
            } else if ((allowed->Mask & FILE_ALL_ACCESS) != FILE_ALL_ACCESS) {
                problems += "the user lacks access; ";
            }
            const BYTE inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
            if (folder && !wine && (header->AceFlags & inherit) != inherit) {
                problems += "not passed on; ";
            }
        }
        if (dacl->AceCount == 0) {
            problems += "nobody has access; ";
        }
    }
    LocalFree(descriptor);
    return problems;
}

}  // namespace qevxml::testing
