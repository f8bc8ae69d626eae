#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(FIELDMATCH_PORTABLE)
#define FIELDMATCH_X86_64
#include <immintrin.h>
#endif

// The library's only intrinsics. Most sum differences over runs of bytes, and come once for each
// instruction set. Each set offers
//
//   Word   up to CELLS 32-bit cells, taken as bytes. load<N>(cells) reads exactly N cells.
//   Sum    a running int sum of the absolute or squared differences of two equally long words.
//   run    calls a task after inlining it, and so compiles it for this set. Each loop over words
//          goes through it; a wider task around them also saves the calls between the loops.
//
// Words and sums are never passed by value, because code built for one set may call another's.

namespace fieldmatch::simd {

inline constexpr int CELL_BYTES = 4;

// The sets that the compiler may use anywhere.
struct AlwaysAvailable {
  static bool available() { return true; }
  template <class Task>
  [[gnu::flatten]] static auto run(const Task& task) {
    return task();
  }
};

// Plain C++, for any processor. A word only points at its bytes, and the loops stay rolled up: that
// is the form that compilers vectorise best.
struct Portable : AlwaysAvailable {
  static constexpr int CELLS = 4;

  struct Word {
    const std::uint8_t* bytes;
    int count;

    template <int N>
    void load(const void* cells) {
      *this = {static_cast<const std::uint8_t*>(cells), N * CELL_BYTES};
    }
  };

  struct Sum {
    int sum = 0;

    void add_absolute(const Word& p, const Word& q) {
      int terms = 0;
#pragma GCC unroll 1
      for (int i = 0; i < p.count; ++i) terms += std::abs(p.bytes[i] - q.bytes[i]);
      sum += terms;
    }
    void add_squared(const Word& p, const Word& q) {
      int terms = 0;
#pragma GCC unroll 1
      for (int i = 0; i < p.count; ++i) {
        const auto gap = static_cast<std::int16_t>(p.bytes[i] - q.bytes[i]);
        terms += gap * gap;
      }
      sum += terms;
    }
    int total() const { return sum; }
  };
};

#ifdef FIELDMATCH_X86_64

// What every x86-64 processor has.
struct Sse2 : AlwaysAvailable {
  static constexpr int CELLS = 4;

  struct Word {
    __m128i bytes;

    template <int N>
    void load(const void* cells) {
      int last;
      std::memcpy(&last, static_cast<const char*>(cells) + (N - 1) * CELL_BYTES, CELL_BYTES);
      if constexpr (N == 1) bytes = _mm_cvtsi32_si128(last);
      if constexpr (N == 2) bytes = _mm_loadu_si64(cells);
      if constexpr (N == 3) {
        bytes = _mm_unpacklo_epi64(_mm_loadu_si64(cells), _mm_cvtsi32_si128(last));
      }
      if constexpr (N == 4) bytes = _mm_loadu_si128(static_cast<const __m128i*>(cells));
    }
  };

  struct Sum {
    __m128i lanes = _mm_setzero_si128();

    void add_absolute(const Word& p, const Word& q) {
      lanes = _mm_add_epi32(lanes, _mm_sad_epu8(p.bytes, q.bytes));
    }
    void add_squared(const Word& p, const Word& q) {
      const __m128i gap = _mm_subs_epu8(p.bytes, q.bytes) | _mm_subs_epu8(q.bytes, p.bytes);
      const __m128i even = gap & _mm_set1_epi16(0xff);
      const __m128i odd = _mm_srli_epi16(gap, 8);
      lanes =
          _mm_add_epi32(lanes, _mm_add_epi32(_mm_madd_epi16(even, even), _mm_madd_epi16(odd, odd)));
    }
    int total() const {
      const __m128i halves = _mm_add_epi32(lanes, _mm_unpackhi_epi64(lanes, lanes));
      return _mm_cvtsi128_si32(_mm_add_epi32(halves, _mm_srli_epi64(halves, 32)));
    }
  };
};

using Common = Sse2;

// GCC for Windows doesn't align the stack for 32-byte registers (GCC bug 54412).
#if (defined(_WIN32) || defined(__CYGWIN__)) && !defined(__clang__)

using Widest = Sse2;

#else

// Only for a processor that says it has it.
struct Avx2 {
  static bool available() { return __builtin_cpu_supports("avx2"); }
  template <class Task>
  [[gnu::target("avx2"), gnu::flatten]] static auto run(const Task& task) {
    return task();
  }

  static constexpr int CELLS = 8;

  struct alignas(32) Word {
    __m256i bytes;

    template <int N>
    [[gnu::target("avx2")]] void load(const void* cells) {
      const __m256i wanted =
          _mm256_cmpgt_epi32(_mm256_set1_epi32(N), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
      bytes = N == CELLS ? _mm256_loadu_si256(static_cast<const __m256i*>(cells))
                         : _mm256_maskload_epi32(static_cast<const int*>(cells), wanted);
    }
  };

  struct alignas(32) Sum {
    __m256i lanes = {};

    [[gnu::target("avx2")]] void add_absolute(const Word& p, const Word& q) {
      lanes = _mm256_add_epi32(lanes, _mm256_sad_epu8(p.bytes, q.bytes));
    }
    [[gnu::target("avx2")]] void add_squared(const Word& p, const Word& q) {
      const __m256i gap = _mm256_subs_epu8(p.bytes, q.bytes) | _mm256_subs_epu8(q.bytes, p.bytes);
      const __m256i even = gap & _mm256_set1_epi16(0xff);
      const __m256i odd = _mm256_srli_epi16(gap, 8);
      lanes = _mm256_add_epi32(
          lanes, _mm256_add_epi32(_mm256_madd_epi16(even, even), _mm256_madd_epi16(odd, odd)));
    }
    [[gnu::target("avx2")]] int total() const {
      const __m128i upper = _mm256_extracti128_si256(lanes, 1);
      return Sse2::Sum{_mm_add_epi32(_mm256_castsi256_si128(lanes), upper)}.total();
    }
  };
};

using Widest = Avx2;

#endif

// Adds `factor` times each byte of `cell`, the lowest first, to the four doubles at `sums`.
inline void add_scaled_bytes(void* sums, int cell, double factor) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i ints = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(cell), zero), zero);
  double* pair = static_cast<double*>(sums);
  _mm_storeu_pd(pair, _mm_loadu_pd(pair) + _mm_cvtepi32_pd(ints) * factor);
  pair += 2;
  _mm_storeu_pd(pair, _mm_loadu_pd(pair) + _mm_cvtepi32_pd(_mm_srli_si128(ints, 8)) * factor);
}

#else

using Common = Portable;
using Widest = Portable;

inline void add_scaled_bytes(void* sums, int cell, double factor) {
  double four[CELL_BYTES];
  std::memcpy(four, sums, sizeof four);
  for (int i = 0; i < CELL_BYTES; ++i) four[i] += ((cell >> 8 * i) & 0xff) * factor;
  std::memcpy(sums, four, sizeof four);
}

#endif

// Runs a lambda `[&]<class Isa>() {...}` with the best set that this processor has.
template <class Task>
void with_best_isa(const Task& task) {
  const auto run = [&]<class Isa>() { Isa::run([&] { task.template operator()<Isa>(); }); };
  Widest::available() ? run.template operator()<Widest>() : run.template operator()<Common>();
}

}  // namespace fieldmatch::simd
