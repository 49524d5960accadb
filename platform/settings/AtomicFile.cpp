#include "platform/settings/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTemporaryMark = ".tmp-";

std::string Describe(const fs::path& path, const char* what) {
  return std::string(what) + " '" + path.string() + "': " + std::strerror(errno);
}

// A name no other write uses: this process, a count of its writes, and a random part for
// processes whose ids repeat (containers, a restarted machine).
fs::path UniqueTemporaryPath(const fs::path& path) {
  static std::atomic<unsigned> count{0};
  static const unsigned salt = std::random_device{}();
  fs::path tmp = path;
  tmp += kTemporaryMark + std::to_string(::getpid()) + "-" + std::to_string(count.fetch_add(1)) + "-" +
         std::to_string(salt);
  return tmp;
}

// Write all bytes and fsync, so the rename below publishes complete contents only. The file
// must be new (O_EXCL): a name taken by another write is never truncated.
Result<void> WriteAndSync(const fs::path& path, std::string_view contents) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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
  const fs::path tmp = UniqueTemporaryPath(path);
  if (auto r = WriteAndSync(tmp, contents); !r) {
    fs::remove(tmp, ec);
    return r;
  }
  if (options.simulateCrashBeforeRename) return MakeError("simulated crash before rename");
  fs::rename(tmp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(tmp, ignored);
    return MakeError("cannot replace '" + path.string() + "': " + ec.message());
  }
  // Make the rename itself durable.
  if (path.has_parent_path()) {
    const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
#ifdef __EMSCRIPTEN__
  // A page's files live in memory; the page copies them to the browser's lasting storage
  // (web/pre.js), so the write survives a reload.
  EM_ASM({
    if (Module.persistData) Module.persistData();
  });
#endif
  return {};
}

Result<std::string> ReadWholeFile(const fs::path& path, size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return MakeError("cannot open '" + path.string() + "'");
  std::string text;
  char buffer[1 << 16];
  // Read in pieces and stop past the limit, so a huge file costs neither time nor memory.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (text.size() > maxBytes) {
      return MakeError("'" + path.string() + "' is larger than " + std::to_string(maxBytes) + " bytes");
    }
  }
  if (in.bad()) return MakeError("cannot read '" + path.string() + "'");
  return text;
}

std::vector<fs::path> TemporaryFilesOf(const fs::path& path) {
  std::vector<fs::path> found;
  std::error_code ec;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string prefix = path.filename().string() + kTemporaryMark;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (it->path().filename().string().rfind(prefix, 0) == 0) found.push_back(it->path());
  }
  return found;
}

void RemoveStaleTemporaryFiles(const fs::path& path) {
  const auto cutoff = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  for (const fs::path& tmp : TemporaryFilesOf(path)) {
    std::error_code ec;
    const auto touched = fs::last_write_time(tmp, ec);
    if (!ec && touched < cutoff) fs::remove(tmp, ec);
  }
}

}  // namespace platform
