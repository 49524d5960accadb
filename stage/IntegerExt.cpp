/*
 * Treats the flag set as raw unsigned bits, with WithFlag and WithoutFlag asking HasFlag first and
 * returning the input when there is nothing to change.
 */
#include "stage/IntegerExt.h"

namespace game {

std::string IntegerExt::ToBinary(int32_t value) {
  // Unsigned, so the right shift brings in zeros and the loop ends after at most 32 steps, even
  // for -1.
  uint32_t bits = static_cast<uint32_t>(value);
  if (bits == 0) return "0";
  std::string digits;
  while (bits != 0) {
    digits.insert(digits.begin(), (bits & 1u) ? '1' : '0');
    bits >>= 1;
  }
  return digits;
}

bool IntegerExt::HasFlag(int32_t Filter, int Index) {
  if (Index < 0) return false;  // outside the contract; answer safely
  const uint32_t bits = static_cast<uint32_t>(Filter);
  int digitCount = 1;
  for (uint32_t rest = bits >> 1; rest != 0; rest >>= 1) ++digitCount;
  // Value 5 is 101, three digits, so index 3 stops here. This also keeps the shift below 32, past
  // which it would be undefined.
  if (Index >= digitCount) return false;
  return ((bits >> Index) & 1u) != 0;
}

int32_t IntegerExt::WithFlag(int32_t flags, int flag) {
  if (flag < 0 || flag > 31 || HasFlag(flags, flag)) return flags;
  return static_cast<int32_t>(static_cast<uint32_t>(flags) | (1u << flag));
}

int32_t IntegerExt::WithoutFlag(int32_t flags, int flag) {
  if (flag < 0 || flag > 31 || !HasFlag(flags, flag)) return flags;
  return static_cast<int32_t>(static_cast<uint32_t>(flags) & ~(1u << flag));
}

}  // namespace game
