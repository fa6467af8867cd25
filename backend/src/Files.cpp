#include "Files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace backend {

void MakePrivateDirs(const std::string& path) {
  if (path.empty()) return;
  std::size_t slash = path.find('/', 1);
  while (true) {
    std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      throw std::runtime_error("cannot create folder " + part + ": " + std::strerror(errno));
    if (slash == std::string::npos) return;
    slash = path.find('/', slash + 1);
  }
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "" : path.substr(0, slash);
}

}  // namespace backend
