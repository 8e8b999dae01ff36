#include "kx/writer/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "kx/core/worker_pool.h"
#include "kx/writer/text_format.h"

namespace kx {
namespace {

// A name nobody can guess or have made beforehand: 16 random bytes in hex.
Result<std::string> temporary_path(const std::string& target) {
  KX_TRY_ASSIGN(std::string suffix, random_hex(16));
  const std::filesystem::path path(target);
  return (path.parent_path() / ("." + path.filename().string() + "." + suffix + ".tmp")).string();
}

Status sync(int fd) { return ::fsync(fd) == 0 ? Status{} : Error::io(errno); }

// The sync, with the reader beside it: a reader that reopens the file
// costs nothing while the disk is written.
Status sync_with_reader(int fd, const WrittenFileReader& reader) {
  if (!reader) return sync(fd);
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  Status synced;
  parallel_for(2, [&](size_t i) {
    if (i == 0) {
      synced = sync(fd);
      return;
    }
    // Whatever it could not read, its caller reads again by the target's name.
    try {
      reader(self);
    } catch (...) {
    }
  });
  return synced;
}

// The rename lives in the folder's entries: until they reach the disk, a
// power cut may bring back the old file after a save said it was done. A
// folder that cannot be synced (some file systems refuse) leaves the saved
// file as it is.
void sync_folder_of(const std::string& target) {
  std::string folder = std::filesystem::path(target).parent_path().string();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Status replace_file(const std::string& target, const std::function<Status(OutputSink&)>& write,
                    const WrittenFileReader& while_syncing) {
  KX_TRY_ASSIGN(std::string temp, temporary_path(target));
  mode_t mode = 0644;
  struct stat existing {};
  const bool had_target = ::stat(target.c_str(), &existing) == 0;
  if (had_target) mode = existing.st_mode & 07777;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, had_target ? 0600 : mode);
  if (fd < 0) return Error::io(errno);

  Status status = [&]() -> Status {
    FileSink sink(fd);
    KX_TRY(write(sink));
    KX_TRY(sink.flush());
    // The umask applied at creation; an existing target's bits are kept.
    if (had_target && ::fchmod(fd, mode) != 0) return Error::io(errno);
    return sync_with_reader(fd, while_syncing);
  }();
  if (::close(fd) != 0 && status.ok()) status = Error::io(errno);
  if (status.ok() && ::rename(temp.c_str(), target.c_str()) != 0) status = Error::io(errno);
  if (!status.ok()) {
    ::unlink(temp.c_str());
    return status;
  }
  sync_folder_of(target);
  return status;
}

}  // namespace kx
