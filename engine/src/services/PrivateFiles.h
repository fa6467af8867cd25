#pragma once
// Small POSIX file helpers shared by the storage services: folders only the user can enter,
// files only the user can read, and writes that either land whole or not at all.
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

// Creates `path` and any missing parents with `mode` (parents the same, as the XDG rules ask).
// An existing folder is kept as it is. On failure returns false and says why in `error`.
bool MakeDirs(const std::string& path, mode_t mode, std::string& error);

// Makes sure `dir` is a real folder (not a link) owned by this user and closed to others,
// creating it 0700 when missing and tightening its mode when it is looser.
bool EnsurePrivateDir(const std::string& dir, std::string& error);

// Writes `data` to a temporary file beside `path` (mode `mode`), flushes it to disk and renames
// it over `path`, so a reader sees the old bytes or the new ones, never a torn file.
bool WriteFileAtomic(const std::string& path, std::string_view data, mode_t mode,
                     std::string& error);

// Like WriteFileAtomic, but leaves an existing `path` untouched: returns false with
// `existed` set when another writer got there first.
bool CreateFileOnce(const std::string& path, std::string_view data, mode_t mode, bool& existed,
                    std::string& error);

// Reads a regular file of at most `maxBytes`. Missing file: nullopt with `error` empty.
// Anything else that stops the read (a link, a folder, too large): nullopt with `error` set.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes,
                                         std::string& error);

// The folder part of a path ("" when there is none).
std::string ParentDir(const std::string& path);

}  // namespace engine::files
