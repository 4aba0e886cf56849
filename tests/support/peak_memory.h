// The test process's peak memory so far, for bounds on what hostile input may cost.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QEVXML_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEVXML_ADDRESS_SANITIZER 1
#endif
#endif

namespace qevxml::testing {

long PeakMemoryMegabytes();

// Under AddressSanitizer its shadow memory and quarantine outweigh what the test's own data
// costs, so a bound on a peak says nothing there.
#ifdef QEVXML_ADDRESS_SANITIZER
inline constexpr bool kPeaksMeasureTheProgram = false;
#else
inline constexpr bool kPeaksMeasureTheProgram = true;
#endif

}  // namespace qevxml::testing
