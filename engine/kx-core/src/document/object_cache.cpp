#include <mutex>
#include <shared_mutex>

#include "kx/core/source.h"

namespace kx {

std::optional<Object> ObjectCache::get(uint32_t num) const {
  const Shard& shard = shards_[num & 15];
  std::shared_lock lock(shard.lock);
  auto it = shard.objects.find(num);
  if (it == shard.objects.end()) return std::nullopt;
  return it->second;
}

void ObjectCache::insert(uint32_t num, Object obj) {
  Shard& shard = shards_[num & 15];
  Object old;
  {
    std::unique_lock lock(shard.lock);
    auto [it, inserted] = shard.objects.try_emplace(num, std::move(obj));
    if (!inserted) {
      old = std::move(it->second);  // released after the lock
      it->second = std::move(obj);
    }
  }
}

void ObjectCache::clear() {
  for (Shard& shard : shards_) {
    std::unordered_map<uint32_t, Object> old;
    std::unique_lock lock(shard.lock);
    old.swap(shard.objects);
    lock.unlock();
  }
}

size_t ObjectCache::size() const {
  size_t n = 0;
  for (const Shard& shard : shards_) {
    std::shared_lock lock(shard.lock);
    n += shard.objects.size();
  }
  return n;
}

}  // namespace kx
