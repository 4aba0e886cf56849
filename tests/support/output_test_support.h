// A temporary program folder and data folder, and an environment that records messages and
// process starts.
#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "output/output_environment.h"
#include "request/request_values.h"

namespace qevxml::testing {

struct RecordedStart {
    std::string program;
    std::vector<std::string> arguments;
    bool operator==(const RecordedStart&) const = default;
};

// For GoogleTest's messages, which would otherwise show the bytes.
inline void PrintTo(const RecordedStart& start, std::ostream* out) {
    *out << '"' << start.program << '"';
    for (const std::string& argument : start.arguments) {
        *out << " \"" << argument << '"';
    }
}

class RecordingEnvironment {
  public:
    // Folders as the system names them (backslashes on Windows), as the program gets its own.
    std::string folder() const { return Native(folder_.path()); }
    // The data folder inside a temporary folder of its own; created only by a write that needs it.
    std::string dataRoot() const { return Native(dataRoot_.path()); }
    std::string dataFolder() const {
        return dataRoot() + kSeparator + "QEVXML" + kSeparator + "qevxml-request";
    }

    // Programs that the fake finder knows; each is found as "/fake/bin/NAME", one named by its
    // full path as itself.
    std::set<std::string> programsOnPath = {"firefox", "gedit"};
    Outcome startResult = Outcome::Done();
    // The environment variables that are set, and what the desktop's queries answer (by their
    // command line, "xdg-mime query default text/plain"); none by default.
    std::map<std::string, std::string> variables;
    std::map<std::string, std::string> queryAnswers;

    std::vector<std::string> messages;
    std::vector<RecordedStart> starts;
    std::vector<std::string> queries;

    OutputEnvironment environment() { return environmentIn(folder()); }

    OutputEnvironment environmentIn(const std::string& applicationFolder) {
        return environmentIn(applicationFolder, dataFolder());
    }

    OutputEnvironment environmentIn(const std::string& applicationFolder,
                                    const std::string& dataFolder) {
        return {
            applicationFolder,
            [this](const std::string& message) { messages.push_back(message); },
            [this](const std::string& program, const std::vector<std::string>& arguments) {
                starts.push_back({program, arguments});
                return startResult;
            },
            [this](const std::string& name) {
                if (!programsOnPath.contains(name)) {
                    return std::string();
                }
                return name.starts_with('/') ? name : "/fake/bin/" + name;
            },
            dataFolder,
            [this](const std::string& report, const std::vector<ReportOrigin>&) {
                messages.push_back(report);
            },
            [this](const std::string& name) -> std::optional<std::string> {
                const auto found = variables.find(name);
                return found == variables.end() ? std::nullopt
                                                : std::optional<std::string>(found->second);
            },
            [this](const std::string& program, const std::vector<std::string>& arguments) {
                std::string command = program;
                for (const std::string& argument : arguments) {
                    command += " " + argument;
                }
                queries.push_back(command);
                const auto found = queryAnswers.find(command);
                return found == queryAnswers.end() ? std::string() : found->second;
            },
        };
    }

    std::string pathOf(std::string_view fileName) const {
        return folder() + kSeparator + std::string(fileName);
    }
    std::string dataPathOf(std::string_view fileName) const {
        return dataFolder() + kSeparator + std::string(fileName);
    }

  private:
    static inline const std::string kSeparator = QString(QDir::separator()).toStdString();
    static std::string Native(const QString& path) {
        return QDir::toNativeSeparators(path).toStdString();
    }

    QTemporaryDir folder_;
    QTemporaryDir dataRoot_;
};

// The empty text for anything but a regular file (which a pipe would never give).
inline std::string ReadBytes(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Where an unknown program folder once led.
inline bool RootHoldsASampleFile() {
    return std::filesystem::exists(std::filesystem::symlink_status("/QEVXMLRequest_SAMPLE.xml")) ||
           std::filesystem::exists(std::filesystem::symlink_status("/QEVXMLRequest_SAMPLE.html"));
}

// The arguments in a viewer's record: NUL after each.
inline std::vector<std::string> RecordedArgumentList(const std::string& bytes) {
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\0', start);
        arguments.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

// The arguments the recording viewer received, once it has written them to record (NUL after
// each); nothing if it has not within 20 s.
inline std::optional<std::vector<std::string>> RecordedArguments(const std::string& record) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(record)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return RecordedArgumentList(ReadBytes(record));
}

inline std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// TESTUSER / WOLFGRIN / MASTERXML, one DUNS item, BasicInfo and PhysicalAddress ticked.
inline RequestFormValues OneDunsRequestValues() {
    RequestFormValues values;
    values.varUserID = "TESTUSER";
    values.varPassword = "WOLFGRIN";
    values.varProductRequest = "MASTERXML";
    values.varDUNS = "123456789";
    values.varRequestedData[0] = kTicked;
    values.varRequestedData[1] = kTicked;
    return values;
}

inline constexpr std::string_view kOneDunsRequest =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><QEVXMLRequest version=\"2.07\"><Identification>"
    "<UserID>TESTUSER</UserID><Password>WOLFGRIN</Password><ProductRequest>MASTERXML"
    "</ProductRequest></Identification><QEVRecords><DUNS><DUNSValue>123456789</DUNSValue>"
    "</DUNS></QEVRecords><RequestedData><GeneralInfo><BasicInfo>Y</BasicInfo><PhysicalAddress>Y"
    "</PhysicalAddress></GeneralInfo></RequestedData></QEVXMLRequest>";

// How many times part stands in text, without overlapping.
inline std::size_t Occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

}  // namespace qevxml::testing
