/*
 * Makes and recognises names of the form .NAME.NUMBER. The two functions share that form, so a
 * change to one needs the same change in the other.
 */
#include "temporary_name.h"

#include <algorithm>

namespace qevxml {

namespace {

constexpr std::uint64_t kNumbers = 1'000'000'000'000;
// The largest remainder by 10^12 is 999999999999, which has 12 digits.
constexpr std::size_t kMostDigits = 12;

}  // namespace

std::string TemporaryNameOf(std::string_view fileName, std::uint64_t number) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of operator+.
    std::string name(1, '.');
    name.append(fileName);
    name.push_back('.');
    name.append(std::to_string(number % kNumbers));
    return name;
}

bool IsTemporaryNameOf(std::string_view entry, std::string_view fileName) {
    // The 3 counts the two dots and at least one digit. This test comes first because it keeps the
    // indexes after it in range.
    if (entry.size() < fileName.size() + 3 || entry[0] != '.' ||
        entry.substr(1, fileName.size()) != fileName || entry[fileName.size() + 1] != '.') {
        return false;
    }
    const std::string_view number = entry.substr(fileName.size() + 2);
    return number.size() <= kMostDigits &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace qevxml
