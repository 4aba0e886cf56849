#include <windows.h>

#include <shlwapi.h>

#include "viewer_program.h"
#include "windows_text.h"

namespace qevxml {

namespace {

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring Variable(const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            return {};
        }
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);
    }
}

// The program of the user's default web browser: the one the http association opens.
std::wstring DefaultBrowser() {
    // As a protocol, the user's own choice counts; systems that do not know the flag refuse it.
    for (const auto flags : {static_cast<ASSOCF>(ASSOCF_IS_PROTOCOL | ASSOCF_NOTRUNCATE),
                             static_cast<ASSOCF>(ASSOCF_NOTRUNCATE)}) {
        DWORD length = 0;
        if (AssocQueryStringW(flags, ASSOCSTR_EXECUTABLE, L"http", L"open", nullptr, &length) !=
                S_FALSE ||
            length <= 1) {
            continue;
        }
        std::wstring program(length, L'\0');
        if (SUCCEEDED(AssocQueryStringW(flags, ASSOCSTR_EXECUTABLE, L"http", L"open",
                                        program.data(), &length))) {
            program.resize(wcslen(program.c_str()));
            if (IsFile(program)) {
                return program;
            }
        }
    }
    return {};
}

// Where none is set: Internet Explorer by its full path, as an 8.3 name is not resolved
// everywhere.
std::wstring InternetExplorer() {
    const std::wstring programFiles = Variable(L"ProgramFiles");
    if (programFiles.empty()) {
        return {};
    }
    const std::wstring program = programFiles + L"\\Internet Explorer\\iexplore.exe";
    return IsFile(program) ? program : std::wstring();
}

// Notepad from the system's own folder, never a notepad.exe that the current folder or the
// program's holds.
std::wstring Notepad() {
    std::wstring folder(MAX_PATH, L'\0');
    const UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length == 0 || length >= folder.size()) {
        return {};
    }
    folder.resize(length);
    const std::wstring program = folder + L"\\notepad.exe";
    return IsFile(program) ? program : std::wstring();
}

}  // namespace

// The path goes as its own argument, never on a command line.
ViewerCommand FindViewer([[maybe_unused]] const OutputEnvironment& environment, OutputViewer viewer,
                         const std::string& path) {
    std::wstring program;
    if (viewer == OutputViewer::IE) {
        program = DefaultBrowser();
        if (program.empty()) {
            program = InternetExplorer();
        }
    } else {
        program = Notepad();
    }
    std::string found = Utf8Text(program).value_or(std::string());
    if (found.empty()) {
        return {};
    }
    return {std::move(found), {path}, {}};
}

}  // namespace qevxml
