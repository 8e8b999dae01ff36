// The bytes of an opened file. A large file on disk stays open and is loaded
// in blocks of 64 KiB, each read once the first time a range covering it is
// asked for, into one address range reserved for the whole file (a closed
// file's range, kept for the next one opened, where one is spare): views stay
// contiguous, and bytes once loaded never change or vanish while any copy of
// the FileData lives, whatever another process does to the file. Before a
// block is loaded the open descriptor is checked against the file as opened
// (device, inode, size, modification time); when the file changed in place,
// the load fails with "the file changed on disk" and what was loaded stays.
// Small files, files given as memory and files whose range cannot be
// reserved are held whole.
//
// Every reader asks for the range it is about to read; bytes outside the
// ranges asked for must not be read (they may not be loaded yet).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kx/core/shared_bytes.h"
#include "kx/result.h"

namespace kx {

// Unmaps the closed file's range kept for the next open, if one is kept:
// with no document open, nothing is worth keeping (the caches' emptying).
void drop_spare_file_range();

class FileData {
 public:
  static constexpr uint64_t kBlockSize = uint64_t{64} << 10;

  FileData() = default;

  // Opens the named file (see the header comment).
  static Result<FileData> open(const std::string& path);
  // Takes a copy of bytes held in memory.
  static FileData from_bytes(Bytes bytes) { return FileData(SharedBytes::copy_of(bytes)); }
  static FileData from_shared(SharedBytes bytes) { return FileData(std::move(bytes)); }

  uint64_t size() const;
  // [offset, offset + length) clamped to the file, loaded.
  Result<Bytes> range(uint64_t offset, uint64_t length) const;
  // The file's bytes up to `end` (clamped), of which [begin, end) are loaded:
  // positions in the view are file offsets. Nothing before `begin` may be read.
  Result<Bytes> view(uint64_t begin, uint64_t end) const;
  // The whole file, loaded.
  Result<Bytes> all() const { return view(0, size()); }
  // A new shared array holding [start, start + length) of the file, clamped
  // to the file.
  Result<SharedBytes> copy_range(uint64_t start, uint64_t length) const;
  // The same bytes in place, loaded: the result keeps the file's bytes
  // alive (and a large file's descriptor open) for as long as it lives,
  // after this FileData and its document are gone.
  Result<SharedBytes> share_range(uint64_t start, uint64_t length) const;

  // Copies the file's bytes from `from` to its end to `out_fd` (open for
  // writing, at its current offset) inside the kernel, without loading them
  // (copy_file_range: blocks shared where the file system can, no copy
  // through this process). `copied(done)` runs after each piece of 1 MiB;
  // an error it returns ends the copy. Returns the offset reached: `from`
  // when nothing could be copied that way (a file held whole, one that
  // changed on disk, a file system or kernel that cannot), for the caller
  // to write the rest from loaded bytes; the end when all was copied.
  Result<uint64_t> copy_to_descriptor(int out_fd, uint64_t from,
                                      const std::function<Status(uint64_t done)>& copied) const;

  // True when the file is loaded in blocks rather than held whole.
  bool lazy() const { return lazy_ != nullptr; }
  // Blocks read from disk so far (every block of a file held whole).
  uint64_t blocks_loaded() const;
  // True when the file on disk is no longer the one opened (checked now);
  // always false for memory.
  bool changed_on_disk() const;
  // The error of the first load that failed, once one did. A reader that
  // took bytes it could not load for damage may have left something out:
  // whatever copies the document whole asks here before it succeeds.
  Status failed_load() const;

 private:
  class Lazy;
  struct SharedRange;
  explicit FileData(SharedBytes bytes) : bytes_(std::move(bytes)) {}
  explicit FileData(std::shared_ptr<const Lazy> lazy) : lazy_(std::move(lazy)) {}

  SharedBytes bytes_;
  std::shared_ptr<const Lazy> lazy_;
};

// Where a parse that ran past its view can stop at the soonest: the end of
// the first "obj", "stream", "xref" or "trailer" at or after `from` (every
// keyword that ends an object, a stream's dictionary or a cross-reference
// section holds one of them); the file's size when none follows. Loads the
// bytes it searches, in views that double from one block.
Result<uint64_t> next_structure_keyword_end(const FileData& file, uint64_t from);

// Runs `parse(view, &stopped)` over views of `file` loaded from `begin` to
// a block's end at least 8 KiB after `offset`, for parsers that cannot know
// beforehand how far their object runs. The parse sets `stopped` to where it
// stopped reading; it may leave it unset on a failure that a longer view
// could mend. While the parse stops within 4 KiB of the view's end, or fails
// without saying where, the view grows until it reaches the end of the file:
// at least twice as far past `offset`, and on past the next keyword where
// the parse can stop, so that a long object is parsed again once rather than
// once for every doubling. Limit errors and load errors end the search.
template <class Parse>
auto parse_in_window(const FileData& file, uint64_t begin, uint64_t offset, Parse&& parse)
    -> decltype(parse(Bytes{}, static_cast<uint64_t*>(nullptr))) {
  constexpr uint64_t kBlock = FileData::kBlockSize;
  constexpr uint64_t kSlack = 4096;
  constexpr uint64_t kUnknown = UINT64_MAX;
  const uint64_t size = file.size();
  // The first view ends with the block that holds `offset` + 8 KiB.
  for (uint64_t window = (offset + 2 * kSlack) / kBlock * kBlock + kBlock - offset;;) {
    const uint64_t end = offset < size && window < size - offset ? offset + window : size;
    auto view = file.view(begin, end);
    if (!view.ok()) return std::move(view).error();
    uint64_t stopped = kUnknown;
    auto parsed = parse(*view, &stopped);
    if (end == size || (!parsed.ok() && parsed.error().kind() == ErrorKind::LimitExceeded)) return parsed;
    if (stopped != kUnknown && stopped + kSlack <= end) return parsed;
    auto keyword_end = next_structure_keyword_end(file, end - kSlack);
    if (!keyword_end.ok()) return std::move(keyword_end).error();
    window = std::max(window * 2, *keyword_end + 2 * kSlack - offset);
  }
}

}  // namespace kx
