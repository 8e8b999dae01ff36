/*
 * Collects the lines and skipped pages of a conversion under one mutex, so that threads may report
 * at the same time. Lines carry a zero-based page as their key, and finish puts them in page order
 * whatever order they came in.
 */
#include "kx/convert/conversion_report.h"

#include <algorithm>
#include <set>

namespace kx::conversion {

// Lines are compared by text alone, so a repeated text keeps the key it first came with.
void ConversionReport::add_line(uint64_t key, std::string text) {
  std::lock_guard lock(mutex_);
  const bool held = std::any_of(lines_.begin(), lines_.end(), [&](const auto& line) { return line.second == text; });
  if (!held) lines_.emplace_back(key, std::move(text));
}

void ConversionReport::add_note(std::string text) { add_line(0, std::move(text)); }

void ConversionReport::skip_page(uint64_t page, const Error& error) {
  std::string text = "page " + std::to_string(page + 1) + " skipped: " + error.to_string();
  std::lock_guard lock(mutex_);
  // Page lines are never merged: each skip is its own line.
  lines_.emplace_back(page, std::move(text));
  failed_pages_.push_back(page + 1);
  // Keeps the error of the lowest page, not of the first to report.
  if (!first_failure_ || first_failure_->first > page) first_failure_.emplace(page, error);
}

// A page skipped twice counts once: with 3 listed, skips of 1, 1 and 2 make two pages and no
// failure. The error is moved out, so a second call returns nothing.
std::optional<Error> ConversionReport::all_failed(uint64_t listed) {
  std::lock_guard lock(mutex_);
  const std::set<uint64_t> distinct(failed_pages_.begin(), failed_pages_.end());
  if (listed == 0 || distinct.size() < listed || !first_failure_) return std::nullopt;
  Error failure = std::move(first_failure_->second);
  first_failure_.reset();
  return failure;
}

FinishedReport ConversionReport::finish() {
  std::lock_guard lock(mutex_);
  // A stable sort keeps lines with equal keys in the order they were added.
  std::stable_sort(lines_.begin(), lines_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  FinishedReport out;
  out.lines.reserve(lines_.size());
  for (auto& line : lines_) out.lines.push_back(std::move(line.second));
  lines_.clear();
  out.skipped_pages = failed_pages_;
  std::sort(out.skipped_pages.begin(), out.skipped_pages.end());
  out.skipped_pages.erase(std::unique(out.skipped_pages.begin(), out.skipped_pages.end()), out.skipped_pages.end());
  return out;
}

}  // namespace kx::conversion
