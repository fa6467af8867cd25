#include "services/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine::files {
namespace {

std::string ErrnoText(int err) {
  return std::strerror(err);
}

// Writes all of `data`, retrying on interrupts and short writes.
bool WriteAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string BaseName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A temporary name in the same folder (so rename stays on one file system). It starts with a
// dot, which no stored name may do, so it can never be mistaken for a real entry.
std::string TempPathFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  std::string dir = ParentDir(path);
  std::string name = ".tmp-";
  name += BaseName(path);
  name += '-';
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(counter.fetch_add(1));
  return dir.empty() ? name : dir + "/" + name;
}

// Best effort: makes the rename itself durable. A failure here loses nothing already written.
void SyncDir(const std::string& path) {
  std::string dir = ParentDir(path);
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes a complete temporary file; returns its path, or "" with `error` set.
std::string WriteTemp(const std::string& path, std::string_view data, mode_t mode,
                      std::string& error) {
  std::string temp = TempPathFor(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) {
    error = "cannot create " + temp + ": " + ErrnoText(errno);
    return "";
  }
  // The umask may have narrowed the mode; set it exactly so the result does not depend on it.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    error = "cannot write " + temp + ": " + ErrnoText(err);
    ::unlink(temp.c_str());
    return "";
  }
  return temp;
}

}  // namespace

std::string ParentDir(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool MakeDirs(const std::string& path, mode_t mode, std::string& error) {
  if (path.empty()) {
    error = "empty folder path";
    return false;
  }
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    std::string prefix = path.substr(0, pos);
    if (prefix.empty() || prefix == "/") continue;
    if (::mkdir(prefix.c_str(), mode) == 0) continue;
    int err = errno;
    struct stat st {};
    if (err == EEXIST && ::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    error = "cannot create folder " + prefix + ": " +
            (err == EEXIST ? std::string("not a folder") : ErrnoText(err));
    return false;
  }
  return true;
}

bool EnsurePrivateDir(const std::string& dir, std::string& error) {
  if (!MakeDirs(dir, 0700, error)) return false;
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) {
    error = "cannot inspect " + dir + ": " + ErrnoText(errno);
    return false;
  }
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
    error = dir + " is not a plain folder";
    return false;
  }
  if (st.st_uid != ::geteuid()) {
    error = dir + " belongs to another user";
    return false;
  }
  if ((st.st_mode & 07777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) {
    error = "cannot restrict " + dir + ": " + ErrnoText(errno);
    return false;
  }
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, mode_t mode,
                     std::string& error) {
  std::string temp = WriteTemp(path, data, mode, error);
  if (temp.empty()) return false;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + ErrnoText(errno);
    ::unlink(temp.c_str());
    return false;
  }
  SyncDir(path);
  return true;
}

bool CreateFileOnce(const std::string& path, std::string_view data, mode_t mode, bool& existed,
                    std::string& error) {
  existed = false;
  std::string temp = WriteTemp(path, data, mode, error);
  if (temp.empty()) return false;
  // link() fails when the target exists, so the first writer wins and a later one reads it.
  int rc = ::link(temp.c_str(), path.c_str());
  int err = errno;
  if (rc != 0 && (err == EPERM || err == ENOTSUP || err == EXDEV)) {
    // File systems without hard links: the rename still lands the file whole.
    rc = ::rename(temp.c_str(), path.c_str());
    err = errno;
  }
  ::unlink(temp.c_str());
  if (rc != 0) {
    if (err == EEXIST) {
      existed = true;
      error = path + " already exists";
    } else {
      error = "cannot create " + path + ": " + ErrnoText(err);
    }
    return false;
  }
  SyncDir(path);
  return true;
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes,
                                         std::string& error) {
  error.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT) return std::nullopt;
    error = err == ELOOP ? path + " is a link" : "cannot open " + path + ": " + ErrnoText(err);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + " is not a regular file";
    ::close(fd);
    return std::nullopt;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  char buf[4096];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot read " + path + ": " + ErrnoText(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // The file may grow between fstat and read; the cap still holds.
    if (out.size() > maxBytes) {
      error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return out;
}

}  // namespace engine::files
