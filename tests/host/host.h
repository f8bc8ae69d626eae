#pragma once

#include <mex.h>

#include <memory>
#include <string>
#include <vector>

// A small MEX host that runs both modules inside a test program, where the sanitizers can watch
// them. It is as unforgiving as a host may be: an error leaves the module without unwinding its
// stack, and reading an array that has no plain elements aborts.

struct mxArray {
  mxArray(mxClassID class_id, std::vector<mwSize> dimensions);  // all 0

  double get(std::size_t index) const;
  void set(std::size_t index, double value);  // saturates in an integer class

  mxClassID class_id;
  std::vector<mwSize> dimensions;
  std::vector<unsigned char> bytes;
  bool sparse = false;
  bool complex = false;
};

// Each module's mexFunction, renamed by the build.
extern "C" void fieldmatch_entry(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
extern "C" void fieldblend_entry(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

namespace host {

using Entry = decltype(&fieldmatch_entry);

struct Outcome {
  std::unique_ptr<mxArray> result;
  std::string error;
};

Outcome call(Entry entry, const std::vector<mxArray>& arguments, int nlhs = 1);

mxArray none();  // []
mxArray scalar(double value);
mxArray text(const std::string& characters);

}  // namespace host
