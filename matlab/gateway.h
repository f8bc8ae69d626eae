#pragma once

#include <mex.h>

#include <optional>
#include <span>
#include <string>

#include "core/failure.h"
#include "core/geometry.h"

// What the two entry points share: reading arguments, and ending a call with an error.

namespace fieldmatch {

// Ends the call with a host error. It gets there as an exception, so every record is freed first.
[[noreturn]] void refuse(const std::string& message);

inline void refuse_on(const Fault& fault) {
  if (fault) refuse(*fault);
}

// A size as the host writes it: rows x columns.
std::string shape_text(Size size);

// Refuses an image that has no patch position.
void require_a_patch(const char* name, Size image, int patch_w);

// The arguments of one call, with their names for the messages.
//
// Errors in an array's class and shape are reported first, in the order in which the arguments are
// read; callers rely on that. A value that is unusable in another way (sparse, complex, no number)
// is only noted, counts as absent, and is reported by refuse_unusable.
class Arguments {
 public:
  Arguments(std::span<const mxArray* const> arrays, std::span<const char* const> names);

  int count() const { return static_cast<int>(arrays_.size()); }
  const char* name(int index) const { return names_[index]; }
  const mxArray* required(int index) const { return arrays_[index]; }
  // Null when the argument is left out or empty.
  const mxArray* optional(int index) const;

  // The argument's first element.
  std::optional<double> number(int index);
  std::optional<int> integer(int index);
  // Truncates and saturates a value of that argument; notes a NaN.
  int to_integer(int index, double value);
  // The Algorithm that the argument's keyword names.
  std::optional<int> algorithm(int index) const;

  void refuse_unusable() const { refuse_on(unusable_); }

 private:
  void note(int index, const char* problem);

  std::span<const mxArray* const> arrays_;
  std::span<const char* const> names_;
  Fault unusable_;
};

// A module as its mexFunction sees it.
struct Module {
  const char* name;
  std::span<const char* const> argument_names;  // the first two are required; later ones ignored
  mxArray* (*compute)(Arguments& args);
};

// Runs one call. Refusals and a lack of memory reach the host as errors.
void run_module(const Module& module, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

}  // namespace fieldmatch
