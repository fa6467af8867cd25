#pragma once
// Small file-system helpers for the back end's private data.
#include <string>

namespace backend {

// Creates `path` and its missing parents with mode 0700 (existing folders are left as they
// are). Throws std::runtime_error with the reason on failure.
void MakePrivateDirs(const std::string& path);

// The folder part of a path ("" for a bare file name or a file in "/").
std::string ParentOf(const std::string& path);

}  // namespace backend
