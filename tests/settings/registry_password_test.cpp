// DefaultPassword and TrustFile from the Windows registry, under a key of the test's own in
// HKEY_CURRENT_USER\Software, removed at the end.
#include <windows.h>

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "settings/default_password.h"
#include "settings/trust_file_setting.h"

namespace qevxml {
namespace {

// Checks that registry values are either taken over character by character or refused with a
// message that names the value. A TestKey stands for one key under HKEY_CURRENT_USER: Set stores
// raw bytes in it under any value type, and its destructor deletes the key. Dword and Utf16 make
// those bytes, which allows data that a string call would not write, such as a text without its
// NUL. Both tests run a table of Case entries with a fresh key for each, then read a key that does
// not exist.
class TestKey {
  public:
    // The process id keeps test runs at the same time apart. Only the name is made here; the key
    // itself appears with the first Set.
    TestKey() : subkey_(L"Software\\QEVXML-test-" + std::to_wstring(::GetCurrentProcessId())) {}
    // The result is ignored, because a case that set nothing has no key to delete.
    ~TestKey() { ::RegDeleteTreeW(HKEY_CURRENT_USER, subkey_.c_str()); }
    // A copy would delete the key while the other object still uses it.
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    const std::wstring& subkey() const { return subkey_; }

    // Creates the key when it is not there yet. The size is in bytes and the data is stored as
    // given, so type and content may disagree on purpose.
    void Set(DWORD type, const std::vector<BYTE>& data,
             const wchar_t* name = L"DefaultPassword") const {
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, subkey_.c_str(), name, type, data.data(),
                                    static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    }

  private:
    std::wstring subkey_;
};

// One registry value and what reading it gives.
struct Case {
    const char* name;
    DWORD type;  // REG_NONE: no value at all
    std::vector<BYTE> data;
    QString value;
    // Empty means that no message is expected; otherwise it is the part that follows the key and
    // value name.
    QString problem;  // after the value's name
};

// A REG_DWORD's bytes.
std::vector<BYTE> Dword(DWORD number) {
    // Copies the number as it lies in memory: 42 becomes the bytes 2A 00 00 00.
    const auto* bytes = reinterpret_cast<const BYTE*>(&number);
    return std::vector<BYTE>(bytes, bytes + sizeof number);
}

// A string's UTF-16 bytes, with the terminating NUL when asked.
std::vector<BYTE> Utf16(const std::wstring& text, bool terminated = true) {
    // c_str() has a NUL after the last character, so reading one more element is allowed.
    // L"S3cret" gives 7 * 2 = 14 bytes with the NUL and 12 without.
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return std::vector<BYTE>(bytes, bytes + (text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
}

TEST(RegistryPassword, IsReadExactlyOrTheUserIsTold) {
    const std::wstring kWhere =
        L"The Password box starts empty: the registry value "
        L"HKEY_CURRENT_USER\\%1\\DefaultPassword ";
    const QString kNotAString =
        "is not a string value (REG_SZ). Make it a string value (REG_SZ) "
        "that holds the password.";
    // Texts with a NUL inside are built with an explicit length, as the plain constructor would
    // stop at the first NUL. Three bytes cannot be whole UTF-16 units, so that value counts as no
    // string. The expandable string is refused, not expanded.
    const Case cases[] = {
        {"no value", REG_NONE, {}, "WOLFGRIN", ""},
        {"plain", REG_SZ, Utf16(L"S3cret"), "S3cret", ""},
        {"what the INI format would change", REG_SZ, Utf16(L"@Invalid() pa\\ss;x, \"y\" "),
         "@Invalid() pa\\ss;x, \"y\" ", ""},
        {"at signs", REG_SZ, Utf16(L"@@at"), "@@at", ""},
        {"non-ASCII", REG_SZ, Utf16(L"gr\u00FC\u00DF \u20AC"),
         QStringLiteral("gr\u00FC\u00DF \u20AC"), ""},
        {"empty", REG_SZ, Utf16(L""), "", ""},
        {"without the terminating NUL", REG_SZ, Utf16(L"S3cret", false), "S3cret", ""},
        {"a NUL inside", REG_SZ, Utf16(std::wstring(L"ab\0cd", 5)), "",
         "holds a NUL character inside the password. Make it a string value (REG_SZ) that "
         "holds the password."},
        {"an odd number of bytes", REG_SZ, {'a', 0, 'b'}, "", kNotAString},
        {"a number", REG_DWORD, Dword(42), "", kNotAString},
        {"a list of strings", REG_MULTI_SZ, Utf16(std::wstring(L"a\0b\0", 4)), "", kNotAString},
        {"an expandable string", REG_EXPAND_SZ, Utf16(L"%USERNAME%"), "", kNotAString},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestKey key;
        if (c.type != REG_NONE) {
            key.Set(c.type, c.data);
        }
        const DefaultPasswordSetting setting = ReadDefaultPasswordFromRegistry(key.subkey());
        EXPECT_EQ(setting.password, c.value);
        // The key name is filled in before the case's own text is added, so arg() never touches
        // that text.
        EXPECT_EQ(setting.problem,
                  c.problem.isEmpty()
                      ? QString()
                      : QString::fromStdWString(kWhere).arg(QString::fromStdWString(key.subkey())) +
                            c.problem);
    }
    // No key at all: the default, and nothing said.
    const DefaultPasswordSetting missing =
        ReadDefaultPasswordFromRegistry(L"Software\\QEVXML-test-no-such-key");
    EXPECT_EQ(missing.password, "WOLFGRIN");
    EXPECT_EQ(missing.problem, "");
}

// The same rules for the trust file, but a missing value gives an empty path and no message, as
// there is no default to fall back on.
TEST(RegistryTrustFile, IsReadExactlyOrSendIsStoppedWithTheReason) {
    const QString kWhere = "Nothing was sent: the registry value HKEY_CURRENT_USER\\%1\\TrustFile ";
    const QString kNotAString =
        "is not a string value (REG_SZ). Make it a string value (REG_SZ) that holds the file's "
        "name.";
    const Case cases[] = {
        {"no value", REG_NONE, {}, "", ""},
        {"backslashes", REG_SZ, Utf16(L"C:\\certs\\x41\\ca.pem"), "C:\\certs\\x41\\ca.pem", ""},
        {"what the INI format would change", REG_SZ, Utf16(L"@D:\\ca;1, \"corp\".pem "),
         "@D:\\ca;1, \"corp\".pem ", ""},
        {"a NUL inside", REG_SZ, Utf16(std::wstring(L"C:\\a\0b", 6)), "",
         "holds a NUL character inside the file's name. Make it a string value (REG_SZ) that "
         "holds the file's name."},
        {"a number", REG_DWORD, Dword(42), "", kNotAString},
        {"an expandable string", REG_EXPAND_SZ, Utf16(L"%USERPROFILE%\\ca.pem"), "", kNotAString},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestKey key;
        key.Set(REG_SZ, Utf16(L"S3cret"));  // the password beside it changes nothing
        // For the "no value" case the key exists, holding just the password, so the reader must
        // tell a missing value from a missing key.
        if (c.type != REG_NONE) {
            key.Set(c.type, c.data, L"TrustFile");
        }
        const TrustFileSetting setting = ReadTrustFileFromRegistry(key.subkey());
        EXPECT_EQ(setting.path, c.value);
        EXPECT_EQ(setting.problem,
                  c.problem.isEmpty()
                      ? QString()
                      : kWhere.arg(QString::fromStdWString(key.subkey())) + c.problem);
    }
    const TrustFileSetting missing =
        ReadTrustFileFromRegistry(L"Software\\QEVXML-test-no-such-key");
    EXPECT_EQ(missing.path, "");
    EXPECT_EQ(missing.problem, "");
}

}  // namespace
}  // namespace qevxml
