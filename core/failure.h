#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace fieldmatch {

// What is wrong with some input, or nothing. Rules are written as functions that return a Fault so
// that a caller who must not exit, such as a MEX module, can ask before calling the library.
using Fault = std::optional<std::string>;

inline constexpr int LONGEST_MESSAGE = 256;  // with its terminating 0

// printf into a message.
#ifdef __MINGW_PRINTF_FORMAT  // there, plain `printf` names a dialect without %td and %zu
[[gnu::format(__MINGW_PRINTF_FORMAT, 1, 2)]] std::string formatted(const char* format, ...);
#else
[[gnu::format(printf, 1, 2)]] std::string formatted(const char* format, ...);
#endif

// The library's one way of failing: writes the message, if there is one, as a line to the standard
// error stream and ends the process with status 1. Never call it inside a parallel region.
[[noreturn]] void fail(const std::string& message);

inline void fail_on(const Fault& fault) {
  if (fault) fail(*fault);
}

}  // namespace fieldmatch
