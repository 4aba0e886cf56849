// Test helper started as a viewer on Windows. Writes the arguments it received as UTF-8, each
// followed by a NUL byte, to "arguments" beside itself (by renaming a neighbour, so a reader
// never sees part of it); then does what "behaviour" beside it says: the first line is the exit
// status, the second how many milliseconds to wait before it, the rest goes to stderr.
#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

}  // namespace

int main() {
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    const std::wstring folder = self.substr(0, self.find_last_of(L'\\') + 1);

    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    {
        std::ofstream out(std::filesystem::path(folder + L"arguments.partial"), std::ios::binary);
        for (int i = 1; i < count; ++i) {
            out << Utf8(arguments[i]) << '\0';
        }
    }
    LocalFree(arguments);
    MoveFileExW((folder + L"arguments.partial").c_str(), (folder + L"arguments").c_str(),
                MOVEFILE_REPLACE_EXISTING);

    std::ifstream in(std::filesystem::path(folder + L"behaviour"), std::ios::binary);
    long long status = 0;
    long delay = 0;
    in >> status >> delay;
    in.get();
    const std::string errorText{std::istreambuf_iterator<char>(in), {}};
    Sleep(static_cast<DWORD>(delay));
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), errorText.data(),
              static_cast<DWORD>(errorText.size()), &written, nullptr);
    ExitProcess(static_cast<UINT>(status));
}
