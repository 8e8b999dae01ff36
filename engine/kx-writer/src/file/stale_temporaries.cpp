#include "stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace kx {
namespace {

constexpr std::string_view kSuffix = ".tmp";

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool ours(const struct stat& file, uid_t uid) { return S_ISREG(file.st_mode) && file.st_uid == uid; }

std::vector<std::string> temporaries_listed(DIR* listing, std::string_view target_name) {
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing))
    if (is_temporary_name(entry->d_name, target_name)) names.emplace_back(entry->d_name);
  return names;
}

// Removes one temporary if no save holds it. The lock is taken on the file
// opened, and the name is removed only while it still names that file: a
// writer that created it meanwhile finds its name gone once it has its
// lock, and starts over under another.
void remove_if_unheld(int folder, const std::string& name, uid_t uid) {
  struct stat seen {};
  // Neither a link, nor a device or pipe that opening could act on.
  if (::fstatat(folder, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !ours(seen, uid)) return;
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  struct stat named {};
  if (::fstat(fd, &opened) == 0 && ours(opened, uid) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(opened, named))
    ::unlinkat(folder, name.c_str(), 0);
  ::close(fd);
}

}  // namespace

std::string temporary_name(std::string_view target_name, std::string_view random_hex) {
  std::string name = ".";
  name += target_name;
  name += '.';
  name += random_hex;
  name += kSuffix;
  return name;
}

bool is_temporary_name(std::string_view name, std::string_view target_name) {
  const size_t hex_at = 1 + target_name.size() + 1;
  const size_t hex_size = 2 * kTemporaryRandomBytes;
  if (name.size() != hex_at + hex_size + kSuffix.size()) return false;
  if (name[0] != '.' || name.substr(1, target_name.size()) != target_name || name[hex_at - 1] != '.') return false;
  const std::string_view hex = name.substr(hex_at, hex_size);
  return std::all_of(hex.begin(), hex.end(), is_lower_hex) && name.substr(hex_at + hex_size) == kSuffix;
}

void remove_stale_temporaries(const std::string& target) {
  const std::filesystem::path path(target);
  const std::string target_name = path.filename().string();
  if (target_name.empty()) return;
  std::string folder = path.parent_path().string();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (!listing) {
    ::close(fd);
    return;
  }
  const uid_t uid = ::geteuid();
  for (const std::string& name : temporaries_listed(listing, target_name)) remove_if_unheld(fd, name, uid);
  ::closedir(listing);
}

}  // namespace kx
