#pragma once
// The flag set: a 32-bit signed integer whose bit n is flag n (flag 31 is the sign bit).

#include <cstdint>
#include <string>

namespace game {

struct IntegerExt {
  /// True when `Index` names a "1" among the binary digits of `Filter` (digit 0 is the lowest
  /// bit; 32 digits for negative values, no leading zeros otherwise). For 0..31 this is the
  /// bit test; an index at or past the digit count is false. Callers never pass a negative index.
  static bool HasFlag(int32_t Filter, int Index);
  /// Binary digits as HasFlag reads them: "0" for zero, no leading zeros, 32 digits if negative.
  static std::string ToBinary(int32_t value);
  /// The flag set with flag `flag` set / cleared (unchanged when it already is).
  static int32_t WithFlag(int32_t flags, int flag);
  static int32_t WithoutFlag(int32_t flags, int flag);
};

}  // namespace game
