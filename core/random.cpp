/*
 * Draws uniform and normally distributed numbers from a two-word state, either the caller's own or
 * a shared one behind a mutex. Normal draws multiply entries of tables built on first use, which
 * saves a logarithm and a cosine per sample. The free functions that use the shared state lock it
 * for one operation, so a thread that holds a SharedGenerator must not call them: the mutex isn't
 * recursive.
 */
#include "core/random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fieldmatch {
namespace {

MwcState shared_state;
std::mutex shared_state_mutex;

// The factors of a normal sample in polar form, indexed by the low bits of a draw.
struct GaussTables {
  static constexpr int SIZE = 2048;
  double cos_tab[SIZE];
  double sin_tab[SIZE];
  double rad_tab[SIZE];

  GaussTables() {
    for (int i = 0; i < SIZE; ++i) {
      const double t = static_cast<double>(i) / SIZE;
      cos_tab[i] = std::cos(2 * std::numbers::pi * t);
      sin_tab[i] = std::sin(2 * std::numbers::pi * t);
      // Taking 1 - t keeps the logarithm finite, as t starts at 0. The largest t, 2047/2048, gives
      // a radius of about 3.9, so no sample lies more sigmas than that from the mean.
      rad_tab[i] = std::sqrt(-2 * std::log(1 - t));
    }
  }
};

const GaussTables& gauss_tables() {
  static const GaussTables tables;
  return tables;
}

int round_half_up(double value) { return static_cast<int>(std::floor(value + 0.5)); }

}  // namespace

std::uint32_t mwc_step5(std::uint32_t v) {
  for (int i = 0; i < 5; ++i) v = mwc_step(v);
  return v;
}

std::uint32_t MwcState::seed(std::uint32_t s) {
  constexpr int WARM_UP_DRAWS = 10;
  // A word of 0 would stay 0 for ever.
  const auto non_zero = [](std::uint32_t word) { return std::max<std::uint32_t>(word, 1); };
  *this = {non_zero(s), non_zero(~s)};
  for (int i = 0; i < WARM_UP_DRAWS; ++i) next();
  w = next();
  // This draw already steps the w assigned above, so swapping the two lines would change the
  // sequence.
  const std::uint32_t new_z = next() ^ s;
  *this = {non_zero(w), non_zero(new_z)};
  return new_z;
}

double MwcState::gauss(double mean, double sigma) {
  const GaussTables& tables = gauss_tables();
  const double cosine = tables.cos_tab[next() % GaussTables::SIZE];
  const double radius = tables.rad_tab[next() % GaussTables::SIZE];
  return radius * cosine * sigma + mean;
}

// Each try takes three draws, one for the angle and two for a signed length. With sigma 1, a
// length of 0.4 rounds to (0, 0) at every angle and is drawn again.
Point MwcState::gauss_offset(double sigma) {
  const GaussTables& tables = gauss_tables();
  for (;;) {
    const std::uint32_t angle = next() % GaussTables::SIZE;
    const double length = gauss(0.0, sigma);
    const Point offset = {round_half_up(tables.cos_tab[angle] * length),
                          round_half_up(tables.sin_tab[angle] * length)};
    if (offset != Point{0, 0}) return offset;
  }
}

SharedGenerator::SharedGenerator() : lock_(shared_state_mutex) {}
MwcState& SharedGenerator::operator*() const { return shared_state; }

std::uint32_t mwc_next() { return SharedGenerator()->next(); }
std::uint32_t mwc_seed(std::uint32_t s) { return SharedGenerator()->seed(s); }
double gauss(double mean, double sigma) { return SharedGenerator()->gauss(mean, sigma); }

void gauss_offset(int* dx, int* dy, double sigma) {
  const Point offset = SharedGenerator()->gauss_offset(sigma);
  *dx = offset.x;
  *dy = offset.y;
}

void init_gauss_tables() { gauss_tables(); }

}  // namespace fieldmatch
