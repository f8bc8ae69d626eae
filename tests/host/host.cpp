/*
 * Implements the array functions, the error exit and the calls into a module. An mxArray keeps its
 * elements as plain bytes, which get and set convert to and from double according to the class. An
 * error raised by a module is copied into error_text and jumps back to completes, and call then
 * turns it into an Outcome. The jump target and the text are shared by the whole process, so calls
 * must not overlap, and mexErrMsgTxt may run only while completes is active.
 */
#include "tests/host/host.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

std::jmp_buf error_exit;
char error_text[512];

// Returns use(T{}) for the type T of the class's elements.
template <class Use>
auto with_element(mxClassID class_id, const Use& use) {
  // The default covers uint8, logical and char, and also gives cells and structs one byte per
  // element. All branches must return the same type, or the deduced return type does not compile.
  switch (class_id) {
    case mxDOUBLE_CLASS:
      return use(double{});
    case mxSINGLE_CLASS:
      return use(float{});
    case mxINT32_CLASS:
      return use(std::int32_t{});
    case mxINT16_CLASS:
      return use(std::int16_t{});
    default:
      return use(std::uint8_t{});
  }
}

void require_elements(const mxArray* array) {
  // Relies on cell and struct coming last in mxClassID.
  if (array->sparse || array->class_id >= mxCELL_CLASS) std::abort();
}

}  // namespace

mxArray::mxArray(mxClassID class_id, std::vector<mwSize> dimensions)
    : class_id(class_id), dimensions(std::move(dimensions)) {
  // Counts through this, because the parameter named dimensions has already been moved from. A 4 x
  // 5 x 3 int32 array gets 60 * 4 = 240 bytes, all 0.
  bytes.resize(mxGetNumberOfElements(this) *
               with_element(class_id, [](auto e) { return sizeof e; }));
}

double mxArray::get(std::size_t index) const {
  return with_element(class_id, [&](auto element) -> double {
    // Copies the bytes, since the buffer holds no typed objects. An index past the end throws from
    // at.
    std::memcpy(&element, &bytes.at(index * sizeof element), sizeof element);
    return element;
  });
}

void mxArray::set(std::size_t index, double value) {
  with_element(class_id, [&]<class T>(T element) {
    using Limits = std::numeric_limits<T>;
    if (Limits::is_integer) {
      // Clamps before the cast, which is undefined for values out of range. In uint8, 300 becomes
      // 255, -1 becomes 0 and NaN becomes 0.
      value = std::isnan(value) ? 0 : std::clamp<double>(value, Limits::min(), Limits::max());
    }
    element = static_cast<T>(value);
    std::memcpy(&bytes.at(index * sizeof element), &element, sizeof element);
  });
}

mxArray* mxCreateNumericArray(mwSize count, const mwSize* dimensions, mxClassID class_id,
                              mxComplexity) {
  try {
    // The caller owns the array until it passes it to mxDestroyArray or hands it back as a result.
    return new mxArray(class_id, {dimensions, dimensions + count});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void mxDestroyArray(mxArray* array) { delete array; }

mwSize mxGetNumberOfDimensions(const mxArray* array) { return array->dimensions.size(); }
const mwSize* mxGetDimensions(const mxArray* array) { return array->dimensions.data(); }

std::size_t mxGetNumberOfElements(const mxArray* array) {
  std::size_t count = 1;
  for (const mwSize side : array->dimensions) count *= side;
  return count;
}

const char* mxGetClassName(const mxArray* array) {
  // Indexed by class, so the order must match mxClassID.
  constexpr const char* NAMES[] = {"double",  "single", "uint8", "int16", "int32",
                                   "logical", "char",   "cell",  "struct"};
  return NAMES[array->class_id];
}

void* mxGetData(const mxArray* array) {
  require_elements(array);
  // Modules write their results through this pointer too, so the const is dropped.
  return const_cast<unsigned char*>(array->bytes.data());
}

double mxGetScalar(const mxArray* array) {
  require_elements(array);
  return array->get(0);
}

int mxGetString(const mxArray* array, char* buffer, mwSize length) {
  // Returns 1 on failure, as MEX does. The buffer needs room for the terminator: "cpu" needs a
  // length of 4.
  if (!mxIsChar(array) || array->bytes.size() >= length) return 1;
  *std::copy(array->bytes.begin(), array->bytes.end(), buffer) = '\0';
  return 0;
}

bool mxIsEmpty(const mxArray* array) { return mxGetNumberOfElements(array) == 0; }
bool mxIsSparse(const mxArray* array) { return array->sparse; }
bool mxIsComplex(const mxArray* array) { return array->complex; }
bool mxIsNumeric(const mxArray* array) { return array->class_id < mxLOGICAL_CLASS; }
bool mxIsDouble(const mxArray* array) { return array->class_id == mxDOUBLE_CLASS; }
bool mxIsSingle(const mxArray* array) { return array->class_id == mxSINGLE_CLASS; }
bool mxIsUint8(const mxArray* array) { return array->class_id == mxUINT8_CLASS; }
bool mxIsInt32(const mxArray* array) { return array->class_id == mxINT32_CLASS; }
bool mxIsLogical(const mxArray* array) { return array->class_id == mxLOGICAL_CLASS; }
bool mxIsChar(const mxArray* array) { return array->class_id == mxCHAR_CLASS; }

void mexErrMsgTxt(const char* message) {
  // Copied before the jump, because the message may live in a stack frame that the jump abandons.
  // Longer texts are cut to 511 characters.
  std::snprintf(error_text, sizeof error_text, "%s", message);
  std::longjmp(error_exit, 1);
}

namespace host {
namespace {

bool completes(Entry entry, int nlhs, mxArray** result, std::vector<const mxArray*>& arguments) {
  // The frame that called setjmp must still be active when the jump arrives, so the module is
  // entered from this same function. It has no locals whose values the jump could leave undefined.
  if (setjmp(error_exit) != 0) return false;
  entry(nlhs, result, static_cast<int>(arguments.size()), arguments.data());
  return true;
}

}  // namespace

Outcome call(Entry entry, const std::vector<mxArray>& arguments, int nlhs) {
  std::vector<const mxArray*> pointers(arguments.size());
  // The module gets pointers to the caller's arrays, which stay owned by the caller.
  std::ranges::transform(arguments, pointers.begin(), [](const mxArray& array) { return &array; });
  mxArray* result = nullptr;
  if (!completes(entry, nlhs, &result, pointers)) return {nullptr, error_text};
  // Takes ownership of the array the module created, or holds null if it set none.
  return {std::unique_ptr<mxArray>(result), ""};
}

mxArray none() { return {mxDOUBLE_CLASS, {0, 0}}; }

mxArray scalar(double value) {
  mxArray array(mxDOUBLE_CLASS, {1, 1});
  array.set(0, value);
  return array;
}

mxArray text(const std::string& characters) {
  mxArray array(mxCHAR_CLASS, {1, characters.size()});
  array.bytes.assign(characters.begin(), characters.end());
  return array;
}

}  // namespace host
