#include "kx/writer/replace_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "kx/core/worker_pool.h"
#include "kx/writer/text_format.h"
#include "stale_temporaries.h"

namespace kx {
namespace {

// A name nobody can guess or have made beforehand: random bytes in hex.
Result<std::string> temporary_path(const std::string& target) {
  KX_TRY_ASSIGN(std::string suffix, random_hex(kTemporaryRandomBytes));
  const std::filesystem::path path(target);
  return (path.parent_path() / temporary_name(path.filename().string(), suffix)).string();
}

struct Temporary {
  int fd = -1;
  std::string path;
};

// True once this save holds the lock on the file it created and the name
// still names that file. A cleanup in another process removes only
// temporaries it can lock: it may have taken this one in the moment
// between its creation and the lock. Where the file system takes no
// locks, no cleanup can take one either.
bool held_under_its_name(int fd, const std::string& path) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return true;
    // A cleanup holds it and removes it; if not, it is still ours to remove.
    ::unlink(path.c_str());
    return false;
  }
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// A new temporary beside the target, created exclusively without following
// links and locked for as long as its descriptor (or a copy) stays open.
Result<Temporary> create_temporary(const std::string& target, mode_t mode) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    KX_TRY_ASSIGN(std::string path, temporary_path(target));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return Error::io(errno);
    if (held_under_its_name(fd, path)) return Temporary{fd, std::move(path)};
    ::close(fd);
  }
  return Error::io("the temporary file was removed while it was made");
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
  // Before this save writes: the space they hold may be what it needs.
  remove_stale_temporaries(target);
  mode_t mode = 0644;
  struct stat existing {};
  const bool had_target = ::stat(target.c_str(), &existing) == 0;
  if (had_target) mode = existing.st_mode & 07777;
  KX_TRY_ASSIGN(Temporary created, create_temporary(target, had_target ? 0600 : mode));
  const int fd = created.fd;
  const std::string& temp = created.path;
  // Keeps the lock through the rename once fd is closed (close reports the
  // write errors some file systems hold back until then): a cleanup must
  // not take the finished file away before it has the target's name.
  const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (lock < 0) {
    const Status failed = Error::io(errno);
    ::unlink(temp.c_str());
    ::close(fd);
    return failed;
  }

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
  if (!status.ok()) ::unlink(temp.c_str());
  ::close(lock);
  if (status.ok()) sync_folder_of(target);
  return status;
}

}  // namespace kx
