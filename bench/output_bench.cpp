// The output layer on a 10,000- and a 100,000-item request: the post page, and writing it as a
// sample file, beside the floor of appending the page's bytes to a string.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "inputs.h"
#include "output/post_page.h"
#include "output/sample_file.h"
#include "request/request_builder.h"

namespace qevxml::bench {
namespace {

constexpr std::string_view kUrl = "https://qev.example.org/QEVXML/xml.asmx/QEVXML\r\n";

// Runs before the timed loops. A call of the report callback ends the process, so no benchmark
// measures a rejected request.
std::string RequestDocument(std::size_t dunsCount) {
    return CreateRequestXML(ValidRequest(dunsCount),
                            [](const std::string& report, const auto&) { RejectedInput(report); });
}

void BuildPostPage(benchmark::State& state) {
    const std::string document = RequestDocument(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Qualified, because the benchmark of the same name hides the function it measures.
        std::string page = qevxml::BuildPostPage(kUrl, document);
        benchmark::DoNotOptimize(page);
    }
    // Throughput counts the bytes of the document that goes in, not those of the page.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(document.size()));
}
BENCHMARK(BuildPostPage)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// Copies a finished page into a new string, allocation included; the ratio table divides both the
// page build and the file write by this time.
void Floor_AppendPostPage(benchmark::State& state) {
    const std::string page =
        qevxml::BuildPostPage(kUrl, RequestDocument(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        std::string copy;
        copy.append(page);
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}
BENCHMARK(Floor_AppendPostPage)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// A fresh folder that stands for the application folder, removed when the benchmark ends.
class ScratchFolder {
  public:
    // mkdtemp fills in the X characters in place, so it needs a writable buffer; on failure path_
    // stays empty and the caller must check it.
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qevxml-bench-XXXXXX");
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchFolder() {
        if (!path_.empty()) {
            // The error-code overload keeps a failed removal from throwing out of the destructor.
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    // A copy would remove the folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

void WriteSampleFile_PostPage(benchmark::State& state) {
    const ScratchFolder folder;
    if (folder.Path().empty()) {
        // A skipped run leaves no figure, so its ratio rows print as not measured.
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    const std::string page =
        qevxml::BuildPostPage(kUrl, RequestDocument(static_cast<std::size_t>(state.range(0))));
    OutputEnvironment environment;
    environment.applicationFolder = folder.Path();
    std::string failure;
    // Keeps the message for the skip report instead of opening a box; failure is captured by
    // reference and must live as long as the callback is used.
    environment.showMessageBox = [&failure](const std::string& message) { failure = message; };
    for (auto _ : state) {
        auto path = WriteSampleFile(environment, kPostPageSampleFileName, page);
        if (!path) {
            state.SkipWithError(failure.c_str());
            break;
        }
        benchmark::DoNotOptimize(path);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}
BENCHMARK(WriteSampleFile_PostPage)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qevxml::bench
