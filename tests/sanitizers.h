// Whether the test is built with AddressSanitizer. Its shadow memory takes
// terabytes of address space, so a test that holds the address space to
// what the program uses plus a little (to make an allocation fail) cannot
// run under it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif
