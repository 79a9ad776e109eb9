#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The bytes libFuzzer hands a target, as text.
inline std::string_view fuzzBytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the run with a message when an invariant of the code under test
// breaks (libFuzzer keeps the input that did it).
#define FUZZ_CHECK(cond)                                                                  \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      __builtin_fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      __builtin_trap();                                                                   \
    }                                                                                     \
  } while (0)
