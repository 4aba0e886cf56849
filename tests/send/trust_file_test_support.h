// The trust file read through its worker, with a bound, so that a reading that would never end
// fails the test instead of holding it up.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <optional>
#include <string>

#include "send/trust_certificates.h"

namespace qevxml::testing {

inline TrustFileRead LoadAndWait(const std::string& path) {
    const TrustFileLoad load(path);
    std::optional<TrustFileRead> read;
    const bool ended = QTest::qWaitFor([&] { return (read = load.Result()).has_value(); }, 5000);
    EXPECT_TRUE(ended) << path << " was still being read after 5 s";
    return read.value_or(TrustFileRead{nullptr, "still being read"});
}

}  // namespace qevxml::testing
