#pragma once
// Which sanitizer a test program was built with, for the tests that cannot run under it.

#if defined(__SANITIZE_THREAD__)
#define SUITE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SUITE_THREAD_SANITIZER 1
#endif
#endif
#ifndef SUITE_THREAD_SANITIZER
#define SUITE_THREAD_SANITIZER 0
#endif

// Skips the rest of the test under ThreadSanitizer, saying why.
#define SKIP_UNDER_THREAD_SANITIZER(reason)                                                \
  do {                                                                                     \
    if (SUITE_THREAD_SANITIZER) GTEST_SKIP() << "not under ThreadSanitizer: " << (reason); \
  } while (0)
