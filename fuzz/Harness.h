#pragma once
// Shared by the fuzz harnesses: the libFuzzer entry point each defines, and the shipped
// content folder they load names from (templates, controllers, sprites).

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

/// Stop the run: a broken promise the sanitizers cannot see (libFuzzer saves the input).
[[noreturn]] inline void Broken() { __builtin_trap(); }

}  // namespace fuzz
