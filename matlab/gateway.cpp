/*
 * Carries a call from the host's raw arrays to a result or an error message. run_module wraps the
 * arrays in Arguments, hands them to the module's compute and stores what it returns. Code below
 * it ends the call by throwing through refuse, while note only remembers a problem until
 * refuse_unusable throws it. Both end in run_module, which copies the text to the stack and calls
 * the host's error function once the arguments and the exception are destroyed.
 */
#include "matlab/gateway.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "core/params.h"
#include "core/saturate.h"
#include "core/thread_runtime.h"
#include "matlab/convert.h"

namespace fieldmatch {
namespace {

struct Refusal : std::runtime_error {
  using runtime_error::runtime_error;
};

}  // namespace

void refuse(const std::string& message) { throw Refusal(message); }

std::string shape_text(Size size) { return formatted("%dx%d", size.h, size.w); }

void require_a_patch(const char* name, Size image, int patch_w) {
  if (!patch_positions(image, patch_w).empty()) return;
  refuse(formatted("%s is %s; it must be at least as large as a patch (%dx%d)", name,
                   shape_text(image).c_str(), patch_w, patch_w));
}

Arguments::Arguments(std::span<const mxArray* const> arrays, std::span<const char* const> names)
    : arrays_(arrays.first(std::min(arrays.size(), names.size()))), names_(names) {
  for (int index = 0; index < count(); ++index) {
    const mxArray* array = optional(index);
    if (array && mxIsSparse(array)) note(index, "is sparse; it must be a full array");
    if (array && mxIsComplex(array)) note(index, "is complex; it must be real");
  }
}

const mxArray* Arguments::optional(int index) const {
  return index < count() && !mxIsEmpty(arrays_[index]) ? arrays_[index] : nullptr;
}

std::optional<double> Arguments::number(int index) {
  const mxArray* array = optional(index);
  // The constructor has noted sparse and complex arrays already, so they only count as absent
  // here.
  if (!array || mxIsSparse(array) || mxIsComplex(array)) return std::nullopt;
  // A char array yields its first character's code, so '7' gives 55, not 7.
  if (mxIsNumeric(array) || mxIsLogical(array) || mxIsChar(array)) return mxGetScalar(array);
  note(index, formatted("is of class %s; it must be a number", mxGetClassName(array)).c_str());
  return std::nullopt;
}

std::optional<int> Arguments::integer(int index) {
  const std::optional<double> value = number(index);
  return value ? std::optional(to_integer(index, *value)) : std::nullopt;
}

int Arguments::to_integer(int index, double value) {
  if (std::isnan(value)) note(index, "is NaN; it must be a number");
  return saturate(value);
}

std::optional<int> Arguments::algorithm(int index) const {
  const mxArray* keyword = optional(index);
  if (!keyword) return std::nullopt;
  if (mx_string_equals(keyword, "cpu")) return CPU;
  if (mx_string_equals(keyword, "gpucpu")) return GPUCPU;
  if (mx_string_equals(keyword, "cputiled")) return CPUTILED;
  refuse("Unknown algorithm");
}

void Arguments::note(int index, const char* problem) {
  // Only the first problem is kept, so the order of the calls decides which one is reported. An
  // array both sparse and complex is reported as sparse.
  if (!unusable_) unusable_ = formatted("%s %s", name(index), problem);
}

void run_module(const Module& module, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  guard_shared_thread_runtime();
  // mexErrMsgTxt need not unwind the stack, so by then nothing here may own memory.
  char message[LONGEST_MESSAGE];
  try {
    // Arguments::required indexes without a check, so the count must be tested before compute
    // runs.
    if (nrhs < 2) refuse(formatted("%s called with < 2 input arguments", module.name));
    Arguments args({prhs, prhs + nrhs}, module.argument_names);
    mxArray* result = module.compute(args);
    // No output was asked for, so nothing takes over the result and it is destroyed here.
    if (nlhs < 1) return mxDestroyArray(result);
    plhs[0] = result;
    return;
  } catch (const Refusal& refusal) {
    std::snprintf(message, sizeof message, "%s", refusal.what());
  } catch (const std::bad_alloc&) {
    std::snprintf(message, sizeof message, "out of memory");
  }
  mexErrMsgTxt(message);
}

}  // namespace fieldmatch
