#include "kx/core/decode_budget.h"

#include <algorithm>
#include <string>

namespace kx {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

thread_local DecodeBudget::Scope* t_scope = nullptr;

}  // namespace

uint64_t DecodeBudget::held() const {
  std::lock_guard lock(lock_);
  return used_;
}

uint64_t DecodeBudget::peak() const {
  std::lock_guard lock(lock_);
  return peak_;
}

Status DecodeBudget::claim(Scope& scope, uint64_t bytes, bool may_wait) {
  std::unique_lock lock(lock_);
  for (;;) {
    const bool fits = bytes <= limit_ - std::min(used_, limit_);
    const bool oldest = holders_.empty() || (scope.held_ > 0 && *holders_.begin() == scope.since_);
    if (fits || oldest) break;
    if (!may_wait) {
      return Error::limit("decoded data of this document past " + std::to_string(limit_ / kMiB) +
                          " MiB held at once");
    }
    released_.wait(lock);
  }
  if (scope.held_ == 0) {
    scope.since_ = next_since_++;
    holders_.insert(scope.since_);
  }
  scope.held_ += bytes;
  used_ += bytes;
  peak_ = std::max(peak_, used_);
  return {};
}

void DecodeBudget::release(Scope& scope, uint64_t bytes) {
  {
    std::lock_guard lock(lock_);
    bytes = std::min(bytes, scope.held_);
    if (bytes == 0) return;
    scope.held_ -= bytes;
    used_ -= bytes;
    if (scope.held_ == 0) holders_.erase(scope.since_);
  }
  released_.notify_all();
}

DecodeBudget::Scope::Scope(DecodeBudget* budget) : budget_(budget), outer_(t_scope) { t_scope = this; }

DecodeBudget::Scope::~Scope() {
  if (budget_ && held_ > 0) budget_->release(*this, held_);
  t_scope = outer_;
}

Status DecodeBudget::Scope::claim(uint64_t bytes) {
  if (!budget_ || bytes == 0) return {};
  return budget_->claim(*this, bytes, outer_ == nullptr);
}

void DecodeBudget::Scope::release(uint64_t bytes) {
  if (budget_ && bytes > 0) budget_->release(*this, bytes);
}

DecodeCharge::DecodeCharge() : scope_(t_scope) {}

DecodeCharge::~DecodeCharge() {
  if (scope_) scope_->release(bytes_);
}

Status DecodeCharge::to(uint64_t bytes) {
  if (!scope_) return {};
  if (bytes > bytes_) {
    KX_TRY(scope_->claim(bytes - bytes_));
  } else {
    scope_->release(bytes_ - bytes);
  }
  bytes_ = bytes;
  return {};
}

}  // namespace kx
