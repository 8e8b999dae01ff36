#include "kx/core/file_data.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "file_reservation.h"
#include "kx/core/lexer.h"

namespace kx {
namespace {

// Closes the descriptor on every path out of `FileData::open` that does not
// hand it over.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
  int release() { return std::exchange(fd, -1); }
};

constexpr size_t kGrowStep = size_t{1} << 20;
// Files up to two blocks are read whole: loading them in parts saves nothing.
constexpr uint64_t kLazyFloor = 2 * FileData::kBlockSize;
// Neighbouring blocks claimed together are read with one call.
constexpr uint64_t kMaxRunBlocks = 32;
// Bytes one kernel copy moves between progress reports: small enough that
// a writer can start writing the pieces out while the next ones are copied.
constexpr uint64_t kCopyPiece = uint64_t{1} << 20;

enum BlockState : uint8_t { kUnloaded = 0, kLoading = 1, kLoaded = 2 };

// What identifies the file as opened.
struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtime_sec = 0;
  int64_t mtime_nsec = 0;

  static Identity of(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  }
  bool operator==(const Identity&) const = default;
};

uint64_t page_size() {
  static const uint64_t size = [] {
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<uint64_t>(page) : uint64_t{4096};
  }();
  return size;
}

Error changed_error() { return Error::io("the file changed on disk"); }

// Reads the rest of the descriptor into one buffer, sized from `st` but read
// until EOF: the file may shrink or grow while it is read.
Result<SharedBytes> read_whole(int fd, const struct stat& st) {
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > SIZE_MAX / 2) {
    return Error::limit("file too large to read into memory");
  }
  std::vector<uint8_t> buffer;
  size_t filled = 0;
  try {
    buffer.resize(static_cast<size_t>(st.st_size));
    for (;;) {
      // A full buffer usually means EOF: a small probe finds out before the
      // buffer grows a step, so a small file costs its own size only.
      uint8_t probe[512];
      const bool full = filled == buffer.size();
      ssize_t got = full ? ::read(fd, probe, sizeof probe)
                         : ::read(fd, buffer.data() + filled, buffer.size() - filled);
      if (got < 0) {
        if (errno == EINTR) continue;
        return Error::io(errno);
      }
      if (got == 0) break;
      if (full) {
        buffer.resize(buffer.size() + kGrowStep);
        std::copy_n(probe, got, buffer.data() + filled);
      }
      filled += static_cast<size_t>(got);
    }
    buffer.resize(filled);
    buffer.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    return Error::limit("file too large to read into memory");
  }
  return SharedBytes::adopt(std::move(buffer));
}

}  // namespace

// The open descriptor, the reserved range and one state per block. A block's
// bytes are written only by the thread that moved its state from unloaded to
// loading, and read only after its state is loaded (release / acquire), so
// readers of loaded blocks take no lock.
class FileData::Lazy {
 public:
  Lazy(int fd, uint8_t* base, uint64_t reserved, const Identity& identity)
      : fd_(fd),
        base_(base),
        reserved_(reserved),
        size_(static_cast<uint64_t>(identity.size)),
        identity_(identity),
        block_count_((size_ + kBlockSize - 1) / kBlockSize),
        states_(new std::atomic<uint8_t>[block_count_]) {
    for (uint64_t i = 0; i < block_count_; ++i) states_[i].store(kUnloaded, std::memory_order_relaxed);
  }
  Lazy(const Lazy&) = delete;
  Lazy& operator=(const Lazy&) = delete;
  ~Lazy() {
    release_file_range(base_, reserved_);
    ::close(fd_);
  }

  uint64_t size() const { return size_; }
  const uint8_t* data() const { return base_; }
  uint64_t blocks_loaded() const { return loaded_.load(std::memory_order_relaxed); }

  bool changed_on_disk() const {
    if (changed_.load(std::memory_order_acquire)) return true;
    if (still_same()) return false;
    changed_.store(true, std::memory_order_release);
    return true;
  }

  // Loads every block that [begin, end) touches; begin < end <= size.
  Status ensure(uint64_t begin, uint64_t end) const {
    const uint64_t first = begin / kBlockSize;
    const uint64_t last = (end - 1) / kBlockSize;
    for (uint64_t b = first; b <= last;) {
      const uint8_t state = states_[b].load(std::memory_order_acquire);
      if (state == kLoaded) {
        ++b;
      } else if (state == kLoading) {
        states_[b].wait(kLoading, std::memory_order_acquire);
      } else {
        uint8_t expected = kUnloaded;
        if (!states_[b].compare_exchange_strong(expected, kLoading, std::memory_order_acquire)) continue;
        // Claim the unloaded neighbours too, so that one read covers them.
        uint64_t run_end = b + 1;
        while (run_end <= last && run_end - b < kMaxRunBlocks) {
          uint8_t next = kUnloaded;
          if (!states_[run_end].compare_exchange_strong(next, kLoading, std::memory_order_acquire)) break;
          ++run_end;
        }
        Status loaded = load_run(b, run_end);
        if (!loaded.ok()) note_failure(loaded.error());
        const uint8_t outcome = loaded.ok() ? kLoaded : kUnloaded;
        for (uint64_t i = b; i < run_end; ++i) {
          states_[i].store(outcome, std::memory_order_release);
          states_[i].notify_all();
        }
        if (!loaded.ok()) return loaded;
        loaded_.fetch_add(run_end - b, std::memory_order_relaxed);
        b = run_end;
      }
    }
    return {};
  }

  Result<uint64_t> copy_to(int out_fd, uint64_t from, const std::function<Status(uint64_t)>& copied) const {
    // A changed file is copied from what was loaded, as loads allow.
    if (from >= size_ || changed_on_disk()) return from;
    loff_t in = static_cast<loff_t>(from);
    while (static_cast<uint64_t>(in) < size_) {
      const auto piece = static_cast<size_t>(std::min(size_ - static_cast<uint64_t>(in), kCopyPiece));
      const ssize_t n = ::copy_file_range(fd_, &in, out_fd, nullptr, piece, 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        // Files this kernel cannot copy between: nothing was written.
        const bool unsupported = errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
        if (unsupported && static_cast<uint64_t>(in) == from) return from;
        return Error::io(errno);
      }
      // Checked after every piece, as after every load: a change in
      // between would mix old and new bytes.
      if (n == 0 || changed_on_disk()) {
        changed_.store(true, std::memory_order_release);
        return changed_error();
      }
      if (copied) KX_TRY(copied(static_cast<uint64_t>(in)));
    }
    return size_;
  }

  Status failed_load() const {
    if (!failed_.load(std::memory_order_acquire)) return {};
    std::lock_guard lock(failure_lock_);
    return *failure_;
  }

 private:
  void note_failure(const Error& error) const {
    std::lock_guard lock(failure_lock_);
    if (failure_) return;
    failure_ = error;
    failed_.store(true, std::memory_order_release);
  }

  bool still_same() const {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 && Identity::of(st) == identity_;
  }

  // Reads blocks [first, end) that this thread holds in the loading state.
  // The file is checked before and after the read: a change in between
  // would otherwise mix old and new bytes.
  Status load_run(uint64_t first, uint64_t end) const {
    if (changed_on_disk()) return changed_error();
    const uint64_t from = first * kBlockSize;
    const uint64_t to = std::min(size_, end * kBlockSize);
    commit_pages(from, to);
    for (uint64_t done = from; done < to;) {
      ssize_t got = ::pread(fd_, base_ + done, static_cast<size_t>(to - done), static_cast<off_t>(done));
      if (got < 0) {
        if (errno == EINTR) continue;
        return Error::io(errno);
      }
      if (got == 0) {
        changed_.store(true, std::memory_order_release);
        return changed_error();
      }
      done += static_cast<uint64_t>(got);
    }
    if (changed_on_disk()) return changed_error();
    return {};
  }

  // Gives [from, to) its pages in one call before the read fills them: a
  // read into untouched pages takes a fault per page, which costs more
  // than the copy. Kernels without the call leave the faults to the read.
  void commit_pages(uint64_t from, uint64_t to) const {
#ifdef MADV_POPULATE_WRITE
    const uint64_t page = page_size();
    const uint64_t begin = from / page * page;
    const uint64_t end = std::min(reserved_, (to + page - 1) / page * page);
    ::madvise(base_ + begin, static_cast<size_t>(end - begin), MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)to;
#endif
  }

  int fd_;
  uint8_t* base_;
  uint64_t reserved_;
  uint64_t size_;
  Identity identity_;
  uint64_t block_count_;
  std::unique_ptr<std::atomic<uint8_t>[]> states_;
  mutable std::atomic<uint64_t> loaded_{0};
  mutable std::atomic<bool> changed_{false};
  mutable std::atomic<bool> failed_{false};
  mutable std::mutex failure_lock_;
  mutable std::optional<Error> failure_;
};

Result<FileData> FileData::open(const std::string& path) {
  FdGuard fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (fd.fd < 0) return Error::io(errno);
  struct stat st {};
  if (::fstat(fd.fd, &st) != 0) return Error::io(errno);
  // Only a regular file keeps its bytes where they were; a pipe or a device
  // is read to its end now.
  if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > kLazyFloor &&
      static_cast<uint64_t>(st.st_size) <= SIZE_MAX / 2) {
    const uint64_t page = page_size();
    const uint64_t reserved = (static_cast<uint64_t>(st.st_size) + page - 1) / page * page;
    // A new range is reserved, not committed: a page takes memory once a
    // block is read into it.
    if (uint8_t* base = reserve_file_range(reserved)) {
      try {
        auto lazy = std::make_shared<const Lazy>(fd.fd, base, reserved, Identity::of(st));
        fd.release();
        return FileData(std::move(lazy));
      } catch (const std::bad_alloc&) {
        ::munmap(base, static_cast<size_t>(reserved));
      }
    }
  }
  KX_TRY_ASSIGN(SharedBytes whole, read_whole(fd.fd, st));
  return FileData(std::move(whole));
}

uint64_t FileData::size() const { return lazy_ ? lazy_->size() : bytes_.size(); }

Result<Bytes> FileData::view(uint64_t begin, uint64_t end) const {
  const uint64_t total = size();
  end = std::min(end, total);
  if (!lazy_) return Bytes(bytes_.data(), static_cast<size_t>(end));
  if (begin < end) KX_TRY(lazy_->ensure(begin, end));
  return Bytes(lazy_->data(), static_cast<size_t>(end));
}

Result<Bytes> FileData::range(uint64_t offset, uint64_t length) const {
  const uint64_t total = size();
  offset = std::min(offset, total);
  const uint64_t end = offset + std::min(length, total - offset);
  KX_TRY_ASSIGN(Bytes upto, view(offset, end));
  return upto.subspan(static_cast<size_t>(offset));
}

Result<SharedBytes> FileData::copy_range(uint64_t start, uint64_t length) const {
  KX_TRY_ASSIGN(Bytes bytes, range(start, length));
  return SharedBytes::copy_of(bytes);
}

// A range of the file's bytes, holding what owns them.
struct FileData::SharedRange : SharedBytes::Run {
  SharedRange(Bytes bytes, SharedBytes whole_file, std::shared_ptr<const Lazy> lazy_file)
      : whole(std::move(whole_file)), lazy(std::move(lazy_file)) {
    data = bytes.data();
    size = bytes.size();
  }
  SharedBytes whole;
  std::shared_ptr<const Lazy> lazy;
};

Result<SharedBytes> FileData::share_range(uint64_t start, uint64_t length) const {
  KX_TRY_ASSIGN(Bytes bytes, range(start, length));
  return SharedBytes::over(std::make_shared<const SharedRange>(bytes, bytes_, lazy_));
}

uint64_t FileData::blocks_loaded() const {
  return lazy_ ? lazy_->blocks_loaded() : (bytes_.size() + kBlockSize - 1) / kBlockSize;
}

bool FileData::changed_on_disk() const { return lazy_ && lazy_->changed_on_disk(); }

Result<uint64_t> next_structure_keyword_end(const FileData& file, uint64_t from) {
  static constexpr std::string_view kKeywords[] = {"obj", "stream", "xref", "trailer"};
  constexpr uint64_t kLongest = 7;
  const uint64_t size = file.size();
  for (uint64_t chunk = FileData::kBlockSize; from < size; chunk = std::min(chunk * 2, uint64_t{16} << 20)) {
    const uint64_t end = size - from > chunk + kLongest ? from + chunk + kLongest : size;
    KX_TRY_ASSIGN(Bytes view, file.view(from, end));
    std::optional<uint64_t> first;
    for (std::string_view keyword : kKeywords) {
      if (auto at = find_bytes(view, from, keyword); at && (!first || *at + keyword.size() < *first)) {
        first = *at + keyword.size();
      }
    }
    if (first) return *first;
    if (end == size) break;
    from = end - kLongest;
  }
  return size;
}

Result<uint64_t> FileData::copy_to_descriptor(int out_fd, uint64_t from,
                                              const std::function<Status(uint64_t)>& copied) const {
  if (!lazy_) return from;
  return lazy_->copy_to(out_fd, from, copied);
}

Status FileData::failed_load() const { return lazy_ ? lazy_->failed_load() : Status{}; }

}  // namespace kx
