#pragma once
// Small file-system helpers for the back end's private data.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// Creates `path` and its missing parents with mode 0700 (existing folders are left as they
// are). Throws std::runtime_error with the reason on failure.
void MakePrivateDirs(const std::string& path);

// Writes all of `data` to `fd`, retrying short writes; false with errno set on failure.
bool WriteAll(int fd, std::string_view data);

// Makes the folder at `path` 0700 when group or others had any access to it; returns its old
// mode in octal ("755") when it changed it. Throws std::runtime_error when it cannot.
std::optional<std::string> TightenToOwner(const std::string& path);

// Appends `text` to the file at `path` (created 0600, tightened to 0600 when others may read
// it; a symbolic link or anything but a regular file is refused). When the file would grow
// past `maxBytes`, it is first rolled over: "path" becomes "path.1", "path.1" becomes
// "path.2" and so on, keeping `kept` old files. Throws std::runtime_error with the reason.
void AppendRolling(const std::string& path, std::string_view text, std::int64_t maxBytes, int kept);

// The folder part of a path ("" for a bare file name or a file in "/").
std::string ParentOf(const std::string& path);

}  // namespace backend
