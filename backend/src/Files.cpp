/*
 * Creates and tightens private folders and appends to size-limited files through POSIX calls.
 * AppendRolling opens the file, has RollOver move it aside and opens a new one if the text does
 * not fit, then writes through WriteAll. No descriptor stays open between calls.
 */
#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace backend {

void MakePrivateDirs(const std::string& path) {
  if (path.empty()) return;
  // Starting at index 1 skips a leading slash, which would give an empty part: "/a/b" creates
  // "/a", then "/a/b".
  std::size_t slash = path.find('/', 1);
  while (true) {
    std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      throw std::runtime_error("cannot create folder " + part + ": " + std::strerror(errno));
    if (slash == std::string::npos) return;
    slash = path.find('/', slash + 1);
  }
}

std::optional<std::string> TightenToOwner(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    throw std::runtime_error("cannot read the mode of " + path + ": " + std::strerror(errno));
  if ((st.st_mode & 077) == 0) return std::nullopt;
  if (::chmod(path.c_str(), 0700) != 0)
    throw std::runtime_error("cannot make " + path + " private: " + std::strerror(errno));
  char mode[8];
  std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(st.st_mode & 0777));
  return std::string(mode);
}

bool WriteAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    // An interrupted call wrote nothing, so it is repeated from the same offset.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

namespace {

// Opens `path` for appending, private to its owner; -1 with errno set on failure.
int OpenPrivateForAppend(const std::string& path, struct stat& st) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  // Type and mode are checked on the open descriptor, not the path, so they belong to the very
  // file that will be written.
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    ok = false;
    errno = EINVAL;
  }
  if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0600) == 0;
  if (ok) return fd;
  // close may overwrite errno, which the caller needs for its message.
  int saved = errno;
  ::close(fd);
  errno = saved;
  return -1;
}

void RollOver(const std::string& path, int kept) {
  // Goes from oldest to newest so that no file is overwritten before it has moved. With kept = 3,
  // ".2" replaces ".3", then ".1" becomes ".2"; gaps in the series are ignored.
  for (int i = kept - 1; i >= 1; --i)
    ::rename((path + "." + std::to_string(i)).c_str(),
             (path + "." + std::to_string(i + 1)).c_str());
  if (::rename(path.c_str(), (path + ".1").c_str()) != 0)
    throw std::runtime_error("cannot roll over " + path + ": " + std::strerror(errno));
}

}  // namespace

void AppendRolling(const std::string& path, std::string_view text, std::int64_t maxBytes,
                   int kept) {
  struct stat st {};
  int fd = OpenPrivateForAppend(path, st);
  // An empty file is not rolled, so a text longer than maxBytes is still written whole. With a
  // limit of 100, 90 + 10 bytes fit, while 91 + 10 roll over.
  if (fd >= 0 && st.st_size > 0 && st.st_size + static_cast<std::int64_t>(text.size()) > maxBytes) {
    ::close(fd);
    RollOver(path, kept);
    fd = OpenPrivateForAppend(path, st);
  }
  if (fd < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  bool ok = WriteAll(fd, text);
  int saved = errno;
  // A failed close counts as a failed write, but does not replace the reason of an earlier one.
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) throw std::runtime_error("cannot write " + path + ": " + std::strerror(saved));
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "" : path.substr(0, slash);
}

}  // namespace backend
