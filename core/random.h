#pragma once

#include <cstdint>
#include <mutex>

#include "core/geometry.h"

namespace fieldmatch {

// One multiply-with-carry step, for streams that are private to a row or a position.
inline std::uint32_t mwc_step(std::uint32_t v) { return 18000 * (v & 0xffff) + (v >> 16); }
std::uint32_t mwc_step5(std::uint32_t v);

// A draw times this lies between 0 and a hair above 1.
inline constexpr double MWC_DRAW_SCALE = 1.0 / 4294967294.0;

// A two-word multiply-with-carry generator. Initial fields and the searches behind `nn` depend on
// its exact sequence, the start values included.
struct MwcState {
  std::uint32_t w = 0x880C49ED;
  std::uint32_t z = 0x5ED73D47;

  std::uint32_t next() {
    z = 36969 * (z & 0xffff) + (z >> 16);
    w = mwc_step(w);
    return z << 16 | (w & 0xffff);
  }
  // Restarts from a state derived from s, and returns the new z before a 0 is made 1.
  std::uint32_t seed(std::uint32_t s);
  // A normal sample, from two draws.
  double gauss(double mean, double sigma);
  // A normally distributed step in a random direction, never (0, 0). sigma must be above 0.13, or
  // no step could round away from 0.
  Point gauss_offset(double sigma);
};

// Sole use of the shared generator for as long as this object lives, so that a long run of draws
// pays for one lock. Each program or module that links the library has one such generator, and the
// library never reseeds it.
class SharedGenerator {
 public:
  SharedGenerator();
  MwcState& operator*() const;
  MwcState* operator->() const { return &**this; }

 private:
  std::lock_guard<std::mutex> lock_;
};

// Single operations on the shared generator, each under its lock.
std::uint32_t mwc_next();
std::uint32_t mwc_seed(std::uint32_t s);
double gauss(double mean, double sigma);
void gauss_offset(int* dx, int* dy, double sigma);

// Builds the tables behind the Gaussian draws now, and not during the first draw.
void init_gauss_tables();

}  // namespace fieldmatch
