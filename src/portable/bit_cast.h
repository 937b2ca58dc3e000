// std::bit_cast where the standard library has it, and the compiler's builtin
// (on which GCC's and clang's std::bit_cast are built) where it does not: the
// libc++ of Debian's emscripten lacks it. Constant-evaluable either way.
#pragma once

#include <bit>
#include <type_traits>
#include <version>

namespace polyreg {

template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace polyreg
