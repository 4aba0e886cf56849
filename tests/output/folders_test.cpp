// Where the data folder is, as the environment says.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "output/platform.h"

namespace qevxml {
namespace {

// Sets or unsets a variable for the test's lifetime.
class Variable {
  public:
    // The previous value is copied before the change, because the pointer from getenv may no
    // longer be valid once the variable is set again.
    Variable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* previous = std::getenv(name)) {
            previous_ = previous;
        }
        Set(value);
    }
    // A copy would restore the variable a second time, perhaps after another value had been set.
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;
    ~Variable() { Set(previous_); }

  private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            // No value means unset, which is distinct from set but empty; the cases below use
            // both.
            unsetenv(name_);
        }
    }

    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(UserDataFolder, AnAbsoluteXdgDataHomeElseHomeNeverARelativeOne) {
    // Read from the password database, which must supply the home when HOME is unset or empty.
    const std::string passwordHome = getpwuid(geteuid())->pw_dir;
    struct Case {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string folder;
    };
    // A relative XDG_DATA_HOME is passed over for HOME, but a relative HOME yields no folder at
    // all. Trailing slashes are dropped, so "/srv/data//" gives the same folder as "/srv/data",
    // and a home of "/" does not lead to a double slash.
    const Case cases[] = {
        {"/srv/data", "/home/ann", "/srv/data/QEVXML/qevxml-request"},
        {"/srv/data//", "/home/ann", "/srv/data/QEVXML/qevxml-request"},
        {std::nullopt, "/home/ann", "/home/ann/.local/share/QEVXML/qevxml-request"},
        {"data", "/home/ann", "/home/ann/.local/share/QEVXML/qevxml-request"},
        {"", "/home/ann/", "/home/ann/.local/share/QEVXML/qevxml-request"},
        {std::nullopt, "/", "/.local/share/QEVXML/qevxml-request"},
        {std::nullopt, "home/ann", ""},
        {"data", "./ann", ""},
        {std::nullopt, std::nullopt,
         (passwordHome == "/" ? "" : passwordHome) + "/.local/share/QEVXML/qevxml-request"},
        {std::nullopt, "",
         (passwordHome == "/" ? "" : passwordHome) + "/.local/share/QEVXML/qevxml-request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME " + c.dataHome.value_or("unset") + ", HOME " +
                     c.home.value_or("unset"));
        const Variable dataHome("XDG_DATA_HOME", c.dataHome);
        const Variable home("HOME", c.home);
        EXPECT_EQ(UserDataFolder("QEVXML", "qevxml-request"), c.folder);
    }
}

}  // namespace
}  // namespace qevxml
