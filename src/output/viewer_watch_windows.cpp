/*
 * Starts a viewer program with its error output on an anonymous pipe and watches it through its
 * process handle. The starter that WatchedProcessStarter returns builds the command line, lets the
 * pipe's writing end alone be inherited, and hands the process handle and the reading end to a
 * ViewerWatch, which owns both from then on. The watch polls without waiting, hands what it reads
 * to KeepErrorHead and copies it to this program's own error output. When it lets go, a detached
 * thread takes over the pipe, so that the viewer can go on writing.
 */
#include <windows.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "viewer_watch.h"
#include "viewer_watch_poll.h"
#include "windows_text.h"

namespace qevxml {

namespace {

// WriteFile may take fewer bytes than asked, so each round goes on where the last write stopped.
// Without a usable error output, or after a failed write, the rest is dropped.
void PassOn(const char* bytes, DWORD size) {
    const HANDLE errorOutput = GetStdHandle(STD_ERROR_HANDLE);
    while (size > 0 && errorOutput != nullptr && errorOutput != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        if (!WriteFile(errorOutput, bytes, size, &written, nullptr) || written == 0) {
            return;
        }
        bytes += written;
        size -= written;
    }
}

// Passes the viewer's error output on until the viewer and what it started have closed it.
void Relay(HANDLE errorOutput) {
    char buffer[4096];
    DWORD read = 0;
    // This read waits for data, hence the thread of its own; it fails once the last writing end is
    // closed.
    while (ReadFile(errorOutput, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        PassOn(buffer, read);
    }
    CloseHandle(errorOutput);
}

// As the C runtime splits a command line into arguments, so that each comes out as it went in.
std::wstring QuotedArgument(const std::wstring& argument) {
    // An empty argument needs its quotes too, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    for (auto it = argument.begin();; ++it) {
        std::size_t backslashes = 0;
        for (; it != argument.end() && *it == L'\\'; ++it) {
            ++backslashes;
        }
        if (it == argument.end()) {
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        // Backslashes escape only in front of a quote. There n of them become 2n + 1, so one
        // before a quote turns into three; before other characters they stay as they are.
        quoted.append(*it == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted += *it;
    }
    return quoted + L'"';
}

// Watches one started viewer by its process handle and the reading end of its error output.
class ViewerWatch : public ViewerWatchPoll {
  public:
    ViewerWatch(HANDLE process, HANDLE errorOutput, std::string program, MessageBoxCallable report,
                std::chrono::milliseconds watchTime)
        : ViewerWatchPoll(std::move(program), std::move(report), watchTime),
          process_(process),
          errorOutput_(errorOutput) {}

    ~ViewerWatch() override { LetGo(); }

  private:
    std::optional<ViewerEnd> Ended([[maybe_unused]] bool& gone) override {
        // A timeout of zero makes this a test, not a wait.
        if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        DWORD status = 0;
        GetExitCodeProcess(process_, &status);
        // Exit codes are unsigned in Windows, so a crash code such as 0xC0000005 comes out as
        // -1073741819.
        return ViewerEnd{static_cast<int>(status), 0, {}};
    }

    bool OutputOpen() const override { return errorOutput_ != nullptr; }

    // Anonymous pipes cannot be read without waiting, so only what is there is read; what is
    // read is passed on too.
    void Drain() override {
        char buffer[4096];
        // The bound on reads keeps a viewer that writes without pause from holding up the poll.
        for (int i = 0; i < kViewerReadsPerPoll && errorOutput_ != nullptr; ++i) {
            DWORD available = 0;
            if (!PeekNamedPipe(errorOutput_, nullptr, 0, nullptr, &available, nullptr)) {
                CloseHandle(errorOutput_);  // closed by the viewer and all it started
                errorOutput_ = nullptr;
                return;
            }
            DWORD read = 0;
            // An empty pipe ends the round before ReadFile could wait. With 10000 bytes there,
            // three rounds take 4096, 4096 and 1808.
            if (available == 0 ||
                !ReadFile(errorOutput_, buffer, std::min<DWORD>(available, sizeof buffer), &read,
                          nullptr)) {
                return;
            }
            KeepErrorHead(buffer, read);
            PassOn(buffer, read);
        }
    }

    // May run again from the destructor, so each handle is cleared once it is given away or
    // closed. The reading end goes to Relay, which closes it; closing it here would make the
    // viewer's later writes fail.
    void LetGo() override {
        if (errorOutput_ != nullptr) {
            std::thread(Relay, errorOutput_).detach();
            errorOutput_ = nullptr;
        }
        if (process_ != nullptr) {
            CloseHandle(process_);
            process_ = nullptr;
        }
    }

    HANDLE process_;
    HANDLE errorOutput_;
};

// The list lives in a plain byte array: the API must tear it down before its bytes are freed.
struct AttributeListDeleter {
    void operator()(LPPROC_THREAD_ATTRIBUTE_LIST list) const {
        DeleteProcThreadAttributeList(list);
        delete[] reinterpret_cast<std::byte*>(list);
    }
};

// Only the pipe's writing end goes to the viewer, none of this program's other handles.
std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, AttributeListDeleter> InheritOnly(HANDLE* handle) {
    SIZE_T size = 0;
    // This call is expected to fail; it serves to learn how many bytes a list of one attribute
    // takes.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(new std::byte[size]);
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
        delete[] reinterpret_cast<std::byte*>(list);
        return nullptr;
    }
    std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, AttributeListDeleter> owned(list);
    // The list keeps the pointer, not the handle's value, so the caller's variable must outlive
    // the process creation.
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handle,
                                   sizeof(HANDLE), nullptr, nullptr)) {
        return nullptr;
    }
    return owned;
}

Outcome Failure(DWORD error) {
    return Outcome::Failed(SystemReason(error));
}

}  // namespace

ProcessStarter WatchedProcessStarter(MessageBoxCallable report,
                                     std::chrono::milliseconds watchTime) {
    return [report = OneBoxAtATime(std::move(report)), watchTime](
               const std::string& program, const std::vector<std::string>& arguments) {
        const std::optional<std::wstring> application = WideText(program);
        if (!application || application->empty()) {
            return Failure(ERROR_INVALID_NAME);
        }
        // The program by its own path, never one found in the current folder.
        std::wstring commandLine = L"\"" + *application + L"\"";
        for (const std::string& argument : arguments) {
            const std::optional<std::wstring> wide = WideText(argument);
            if (!wide) {
                return Failure(ERROR_NO_UNICODE_TRANSLATION);
            }
            commandLine += L" " + QuotedArgument(*wide);
        }

        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
            return Failure(GetLastError());
        }
        // CreatePipe made both ends inheritable; the reading end is to stay in this program.
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        const auto attributes = InheritOnly(&writeEnd);
        if (!attributes) {
            const DWORD error = GetLastError();
            CloseHandle(readEnd);
            CloseHandle(writeEnd);
            return Failure(error);
        }
        STARTUPINFOEXW startup{};
        // The size must be that of the extended structure, or the attribute list would not be
        // accepted.
        startup.StartupInfo.cb = sizeof startup;
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdError = writeEnd;
        startup.lpAttributeList = attributes.get();
        PROCESS_INFORMATION process{};
        // Detached from this program's console and its Ctrl+C, like a detached start.
        const BOOL started =
            CreateProcessW(application->c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                           EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT |
                               CREATE_NEW_PROCESS_GROUP | DETACHED_PROCESS,
                           nullptr, nullptr, &startup.StartupInfo, &process);
        // Read before CloseHandle, which may overwrite it.
        const DWORD error = GetLastError();
        // The viewer has its own copy by now. If this one stayed open, the pipe would never count
        // as closed, and Relay would wait for ever.
        CloseHandle(writeEnd);
        if (!started) {
            CloseHandle(readEnd);
            return Failure(error);
        }
        CloseHandle(process.hThread);
        new ViewerWatch(process.hProcess, readEnd, program, report, watchTime);
        return Outcome::Done();
    };
}

}  // namespace qevxml
