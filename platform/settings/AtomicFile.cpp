#include "platform/settings/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace platform {

namespace fs = std::filesystem;

fs::path TemporaryPathFor(const fs::path& path) {
  fs::path tmp = path;
  tmp += ".tmp";
  return tmp;
}

namespace {

std::string Describe(const fs::path& path, const char* what) {
  return std::string(what) + " '" + path.string() + "': " + std::strerror(errno);
}

// Write all bytes and fsync, so the rename below publishes complete contents only.
Result<void> WriteAndSync(const fs::path& path, std::string_view contents) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return MakeError(Describe(path, "cannot create"));
  size_t written = 0;
  while (written < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      auto error = MakeError(Describe(path, "cannot write"));
      ::close(fd);
      return error;
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    auto error = MakeError(Describe(path, "cannot flush"));
    ::close(fd);
    return error;
  }
  if (::close(fd) != 0) return MakeError(Describe(path, "cannot close"));
  return {};
}

}  // namespace

Result<void> WriteFileAtomically(const fs::path& path, std::string_view contents,
                                 const AtomicWriteOptions& options) {
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) return MakeError("cannot create folder '" + path.parent_path().string() + "': " + ec.message());
  }
  const fs::path tmp = TemporaryPathFor(path);
  if (auto r = WriteAndSync(tmp, contents); !r) return r;
  if (options.simulateCrashBeforeRename) return MakeError("simulated crash before rename");
  fs::rename(tmp, path, ec);
  if (ec) return MakeError("cannot replace '" + path.string() + "': " + ec.message());
  // Make the rename itself durable.
  if (path.has_parent_path()) {
    const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return {};
}

Result<std::string> ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return MakeError("cannot open '" + path.string() + "'");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return MakeError("cannot read '" + path.string() + "'");
  return ss.str();
}

}  // namespace platform
