#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>

namespace fieldmatch {

// The number of elements of type T in a block with the given sides. Throws std::bad_alloc when a
// side is negative or no block can be that large.
template <class T>
std::size_t element_count(std::initializer_list<int> sides) {
  constexpr std::size_t MOST = PTRDIFF_MAX / sizeof(T);
  std::size_t count = 1;
  for (const int side : sides) {
    if (side < 0 || (side > 0 && count > MOST / side)) throw std::bad_alloc();
    count *= side;
  }
  return count;
}

// A block with the given sides whose elements are not cleared.
template <class T>
std::unique_ptr<T[]> new_block(std::initializer_list<int> sides) {
  return std::unique_ptr<T[]>(new T[element_count<T>(sides)]);
}

}  // namespace fieldmatch
