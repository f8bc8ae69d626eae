/*
 * Declares the types and functions through which a module reads its arguments, creates results and
 * reports errors.
 */
#pragma once

// The stand-in host's MEX interface: just what the two modules call.

#include <cstddef>

// Left incomplete here, so a module can reach an array only through the functions below.
struct mxArray;
using mwSize = std::size_t;

// The order matters: the host compares classes with < and >= and indexes its table of names by
// them.
enum mxClassID {
  mxDOUBLE_CLASS,
  mxSINGLE_CLASS,
  mxUINT8_CLASS,
  mxINT16_CLASS,
  mxINT32_CLASS,
  mxLOGICAL_CLASS,
  mxCHAR_CLASS,
  mxCELL_CLASS,
  mxSTRUCT_CLASS,
};
enum mxComplexity { mxREAL, mxCOMPLEX };

mxArray* mxCreateNumericArray(mwSize count, const mwSize* dimensions, mxClassID, mxComplexity);
void mxDestroyArray(mxArray*);

mwSize mxGetNumberOfDimensions(const mxArray*);
const mwSize* mxGetDimensions(const mxArray*);
std::size_t mxGetNumberOfElements(const mxArray*);
const char* mxGetClassName(const mxArray*);
void* mxGetData(const mxArray*);
double mxGetScalar(const mxArray*);
int mxGetString(const mxArray*, char* buffer, mwSize length);

bool mxIsEmpty(const mxArray*);
bool mxIsSparse(const mxArray*);
bool mxIsComplex(const mxArray*);
bool mxIsNumeric(const mxArray*);
bool mxIsDouble(const mxArray*);
bool mxIsSingle(const mxArray*);
bool mxIsUint8(const mxArray*);
bool mxIsInt32(const mxArray*);
bool mxIsLogical(const mxArray*);
bool mxIsChar(const mxArray*);

// Never returns, so a module needs no code after it.
[[noreturn]] void mexErrMsgTxt(const char* message);
