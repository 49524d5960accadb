#pragma once
// Whole-file writes that never leave a torn file: the contents go to a temporary file beside
// the target, are flushed to disk, and only then renamed over the target. Every write has a
// temporary file of its own, so two programs writing the same target at once never share
// one: each rename publishes a whole file, and the last rename wins.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

/// Read a whole file; a file longer than `maxBytes` is refused unread.
Result<std::string> ReadWholeFile(const std::filesystem::path& path, size_t maxBytes = static_cast<size_t>(-1));

/// Temporary files of writes to `path` that are still on disk ("settings.json.tmp-...").
std::vector<std::filesystem::path> TemporaryFilesOf(const std::filesystem::path& path);

/// Remove the temporary files of `path` that no write can still be using: those last touched
/// more than a minute ago (a write takes milliseconds; a younger one may belong to another
/// program writing right now).
void RemoveStaleTemporaryFiles(const std::filesystem::path& path);

}  // namespace platform
