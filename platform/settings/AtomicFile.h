#pragma once
// Whole-file writes that never leave a torn file: the contents go to a temporary file beside
// the target, are flushed to disk, and only then renamed over the target.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace platform {

struct AtomicWriteOptions {
  /// Test seam: stop after the temporary file is written and flushed, before the rename,
  /// as a crash at that moment would.
  bool simulateCrashBeforeRename = false;
};

/// Replace `path` with `contents` atomically. Creates missing parent folders.
Result<void> WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                                 const AtomicWriteOptions& options = {});

/// Read a whole file.
Result<std::string> ReadWholeFile(const std::filesystem::path& path);

/// The temporary file WriteFileAtomically uses for `path`.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

}  // namespace platform
