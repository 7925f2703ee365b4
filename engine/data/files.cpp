#include "engine/data/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

[[noreturn]] void fail(int err, const std::string& what, const std::filesystem::path& p) {
  throw std::system_error(err, std::generic_category(), what + " " + p.string());
}

// Closes on scope exit so that every error path below leaves no descriptor behind.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

void fsyncFolder(const std::filesystem::path& dir) {
  Fd d;
  d.fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d.fd < 0) fail(errno, "cannot open folder", dir);
  // Some file systems cannot sync a folder (EINVAL); the rename is then as
  // durable as they make it, which is all we can ask of them.
  if (::fsync(d.fd) != 0 && errno != EINVAL && errno != EROFS) fail(errno, "cannot sync folder", dir);
}

}  // namespace

std::filesystem::path defaultDataDir() {
  // Relative values of XDG_DATA_HOME are to be ignored by the XDG rules.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "toylaunch";
  std::filesystem::path home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  } else {
    home = ".";
  }
  return home / ".local" / "share" / "toylaunch";
}

void writeFileAtomic(const std::filesystem::path& file, std::string_view content) {
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  // The temporary file must live in the same folder: rename is atomic only
  // within one file system.
  std::string tmpl = (dir / (file.filename().string() + ".tmp-XXXXXX")).string();
  Fd out;
  out.fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (out.fd < 0) fail(errno, "cannot create a temporary file next to", file);
  const std::filesystem::path tmp = tmpl;
  auto abandon = [&](int err, const char* what) {
    ::close(out.fd);
    out.fd = -1;
    ::unlink(tmp.c_str());
    fail(err, what, file);
  };
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(out.fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon(errno, "cannot write");
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(out.fd) != 0) abandon(errno, "cannot sync");
  if (::close(out.fd) != 0) {
    out.fd = -1;
    const int err = errno;
    ::unlink(tmp.c_str());
    fail(err, "cannot close", file);
  }
  out.fd = -1;
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    fail(err, "cannot replace", file);
  }
  fsyncFolder(dir);
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
  Fd in;
  in.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (in.fd < 0) return std::nullopt;
  std::string out;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(in.fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;  // EISDIR, EIO: nothing we can trust
    }
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

std::string utcStamp() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

}  // namespace engine
