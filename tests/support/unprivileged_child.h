// Child processes that act as an ordinary user, and folders deeper than the system's path limit.
// Root passes every permission check, so where the test runs as root the child becomes nobody.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qevxml::testing {

inline constexpr uid_t kNobody = 65534;

// The user the child runs as.
inline uid_t ChildUser() {
    return geteuid() == 0 ? kNobody : geteuid();
}

// Hands a folder or file made by the test to the child's user.
inline void GiveToChild(const std::string& path) {
    if (geteuid() == 0 && lchown(path.c_str(), kNobody, kNobody) != 0) {
        std::abort();
    }
}

// In a forked child: takes on the child's user; false when root could not drop its rights.
inline bool BecomeChildUser() {
    return geteuid() != 0 ||
           (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0);
}

struct ChildRun {
    bool becameUnprivileged = false;  // false: the child could not drop root; nothing ran
    bool exited = false;              // true: body returned
    std::string output;               // what body returned
};

// Runs body in a forked child as an ordinary user and returns what it returned. Only calls that
// are safe after fork belong in body: no test assertions.
inline ChildRun RunUnprivileged(const std::function<std::string()>& body) {
    constexpr int kCannotDrop = 77;
    int channel[2];
    if (pipe(channel) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (!BecomeChildUser()) {
            _exit(kCannotDrop);
        }
        const std::string output = body();
        for (std::size_t done = 0; done < output.size();) {
            const ssize_t written = write(channel[1], output.data() + done, output.size() - done);
            if (written <= 0) {
                _exit(1);
            }
            done += static_cast<std::size_t>(written);
        }
        _exit(0);
    }
    close(channel[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.becameUnprivileged = !(WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop);
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// In the child: every file write stops at bytes, as on a full disk.
inline void LimitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// A chain of folders under root whose full path is longer than 4,096 bytes; reached through
// descriptors, since no path call takes it whole. Removes itself.
class DeepFolder {
  public:
    explicit DeepFolder(const std::string& root) : path_(root) {
        const std::string part(200, 'd');
        int parent = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (path_.size() <= 4'200) {
            if (mkdirat(parent, part.c_str(), 0755) != 0) {
                std::abort();
            }
            if (geteuid() == 0 && fchownat(parent, part.c_str(), kNobody, kNobody, 0) != 0) {
                std::abort();
            }
            const int next = openat(parent, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            chain_.push_back(parent);
            parent = next;
            path_ += "/" + part;
        }
        deepest_ = parent;
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;
    ~DeepFolder() {
        RemoveEntries(deepest_);
        close(deepest_);
        const std::string part(200, 'd');
        for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
            unlinkat(*it, part.c_str(), AT_REMOVEDIR);
            close(*it);
        }
    }

    const std::string& path() const { return path_; }
    int descriptor() const { return deepest_; }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        const int copy = openat(deepest_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* folder = fdopendir(copy);
        while (const dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(folder);
        return names;
    }

  private:
    void RemoveEntries(int folder) const {
        for (const std::string& name : entries()) {
            unlinkat(folder, name.c_str(), 0);
        }
    }

    std::string path_;
    std::vector<int> chain_;
    int deepest_ = -1;
};

}  // namespace qevxml::testing
