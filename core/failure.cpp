/*
 * Formats messages in a stack buffer, so a longer one is cut to 255 characters, and ends the
 * process after printing any non-empty message.
 */
#include "core/failure.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace fieldmatch {

std::string formatted(const char* format, ...) {
  char text[LONGEST_MESSAGE];
  va_list values;
  va_start(values, format);
  std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  return text;
}

void fail(const std::string& message) {
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

}  // namespace fieldmatch
