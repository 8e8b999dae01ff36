/*
 * Puts a whole byte string in place of a file, and builds missing folder chains. replace_file
 * splits the path with folder_of and name_of, fills a temporary file through write_all, and only
 * its last step, the rename, touches the target. Steps that fail after the temporary file exists
 * remove it and return the system's error text in an Outcome.
 */
#include "safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kestrel::thumbnail {

namespace {

// Temporary names stay within the 255 bytes a file name may have.
constexpr size_t kMaxNameStem = 200;

std::string errno_text(int error) { return std::strerror(error); }

// A write may take fewer bytes than offered, so the loop goes on from `done`: if 4 of 10 bytes are
// taken, the next call offers 6 from offset 4. An empty span succeeds without a write.
Outcome write_all(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Outcome::failure(errno_text(errno));
    }
    done += static_cast<size_t>(n);
  }
  return Outcome::success();
}

}  // namespace

std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Outcome replace_file(const std::string& path, std::span<const uint8_t> bytes, mode_t mode) {
  const std::string name = name_of(path);
  // A path ending in a slash has an empty name and is refused here, before anything is created.
  if (name.empty() || name == "." || name == "..") return Outcome::failure("\"" + path + "\" names no file");
  // The same folder keeps the rename within one file system. The longest name is 2 + 200 + 6 = 208
  // bytes.
  std::string pattern = folder_of(path) + "/." + name.substr(0, kMaxNameStem) + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  // mkostemp creates with O_EXCL: an existing name, a symbolic link among
  // them, is never opened.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Outcome::failure("cannot create a file in " + folder_of(path) + ": " + errno_text(errno));
  // `error` is passed by value because close and unlink may change errno.
  const auto fail = [&](const std::string& what, int error) {
    ::close(fd);
    ::unlink(temp.data());
    return Outcome::failure(what + " " + path + ": " + errno_text(error));
  };
  if (Outcome written = write_all(fd, bytes); !written) {
    ::close(fd);
    ::unlink(temp.data());
    return Outcome::failure("cannot write " + path + ": " + written.reason());
  }
  if (::fchmod(fd, mode) != 0) return fail("cannot set the permissions of", errno);
  if (::fsync(fd) != 0) return fail("cannot write", errno);
  // Not sent through `fail`, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.data());
    return Outcome::failure("cannot write " + path + ": " + errno_text(error));
  }
  if (::rename(temp.data(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.data());
    return Outcome::failure("cannot replace " + path + ": " + errno_text(error));
  }
  return Outcome::success();
}

Outcome make_folders(const std::string& folder, mode_t mode) {
  if (folder.empty()) return Outcome::failure("no folder given");
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Outcome::success();
    return Outcome::failure(folder + " is not a folder");
  }
  const std::string parent = folder_of(folder);
  // folder_of returns "/" and "." unchanged, which ends the recursion.
  if (parent != folder) {
    if (Outcome made = make_folders(parent, mode); !made) return made;
  }
  // EEXIST is accepted because another process may create the folder after the stat above.
  if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) {
    return Outcome::failure("cannot create the folder " + folder + ": " + errno_text(errno));
  }
  return Outcome::success();
}

}  // namespace kestrel::thumbnail
