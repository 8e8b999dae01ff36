#include "file_reservation.h"

#include <sys/mman.h>

#include <mutex>
#include <utility>

#include "kx/core/file_data.h"

namespace kx {
namespace {

struct Spare {
  uint8_t* base = nullptr;
  uint64_t size = 0;
};

std::mutex& spare_lock() {
  static std::mutex lock;
  return lock;
}

Spare& spare() {
  static Spare range;
  return range;
}

Spare take_spare() {
  std::lock_guard lock(spare_lock());
  return std::exchange(spare(), Spare{});
}

// The spare range brought to `size`, or null (the spare is then gone).
uint8_t* resize(Spare taken, uint64_t size) {
  if (taken.size >= size) {
    if (taken.size > size) ::munmap(taken.base + size, static_cast<size_t>(taken.size - size));
    return taken.base;
  }
  void* grown = ::mremap(taken.base, static_cast<size_t>(taken.size), static_cast<size_t>(size), MREMAP_MAYMOVE);
  if (grown != MAP_FAILED) return static_cast<uint8_t*>(grown);
  ::munmap(taken.base, static_cast<size_t>(taken.size));
  return nullptr;
}

}  // namespace

uint8_t* reserve_file_range(uint64_t size) {
  if (const Spare taken = take_spare(); taken.base) {
    if (uint8_t* base = resize(taken, size)) return base;
  }
  void* base = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return base == MAP_FAILED ? nullptr : static_cast<uint8_t*>(base);
}

void release_file_range(uint8_t* base, uint64_t size) {
  if (size > kMaxSpareFileRange) {
    ::munmap(base, static_cast<size_t>(size));
    return;
  }
#ifdef MADV_FREE
  ::madvise(base, static_cast<size_t>(size), MADV_FREE);
#endif
  Spare older;
  {
    std::lock_guard lock(spare_lock());
    older = std::exchange(spare(), Spare{base, size});
  }
  if (older.base) ::munmap(older.base, static_cast<size_t>(older.size));
}

void drop_spare_file_range() {
  if (const Spare taken = take_spare(); taken.base) ::munmap(taken.base, static_cast<size_t>(taken.size));
}

uint64_t spare_file_range_bytes() {
  std::lock_guard lock(spare_lock());
  return spare().size;
}

}  // namespace kx
