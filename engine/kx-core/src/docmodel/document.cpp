// Making documents (from a source, the built-in empty file, snapshots),
// switching a document to a newly written file, and dropping its caches.
#include <string_view>
#include <utility>

#include "kx/core/document.h"

namespace kx {
namespace {

// Ids are never reused within a process; caches of derived data key on them.
std::atomic<uint64_t> next_document_id{1};

// A catalog and an empty page tree; the offsets in the table are those of
// "1 0 obj", "2 0 obj" and "xref".
constexpr std::string_view kEmptyFile =
    "%PDF-1.7\n"
    "%\xE2\xE3\xCF\xD3\n"
    "1 0 obj\n"
    "<</Type/Catalog/Pages 2 0 R>>\n"
    "endobj\n"
    "2 0 obj\n"
    "<</Type/Pages/Kids[]/Count 0>>\n"
    "endobj\n"
    "xref\n"
    "0 3\n"
    "0000000000 65535 f\r\n"
    "0000000015 00000 n\r\n"
    "0000000060 00000 n\r\n"
    "trailer\n"
    "<</Size 3/Root 1 0 R>>\n"
    "startxref\n"
    "106\n"
    "%%EOF\n";
static_assert(kEmptyFile.size() == 226);

}  // namespace

Document::Document(Private, std::shared_ptr<const Source> source)
    : source_(source.get()),
      source_owner_(std::move(source)),
      id_(next_document_id.fetch_add(1, std::memory_order_relaxed)) {
  page_caches_.untyped_page_numbers = std::make_shared<const std::unordered_set<uint32_t>>();
}

Document::~Document() = default;

DocPtr Document::make(std::shared_ptr<const Source> source) {
  return std::make_shared<Document>(Private{}, std::move(source));
}

DocPtr Document::from_source(std::unique_ptr<Source> source) {
  return make(std::shared_ptr<const Source>(std::move(source)));
}

DocPtr Document::from_source(std::shared_ptr<const Source> source) { return make(std::move(source)); }

Result<DocPtr> Document::new_empty(const Limits& limits) {
  auto source = Source::open(FileData::from_shared(SharedBytes::copy_of(kEmptyFile)), "", limits, false);
  if (!source.ok()) {
    return Error::internal("built-in empty document failed to parse: " + source.error().to_string());
  }
  return from_source(std::move(source).value());
}

Result<DocPtr> Document::snapshot() const {
  std::unordered_map<uint32_t, OverlayEntry> overlay;
  std::optional<Dict> trailer;
  uint32_t next_number = 0;
  std::shared_ptr<const Source> shared;
  uint64_t revision_now = 0;
  bool redacted = false;
  {
    std::shared_lock lock(edit_lock_);
    if (edit_.op_depth != 0) return Error::invalid_argument("cannot take a snapshot while an operation is open");
    overlay = edit_.overlay;
    trailer = edit_.edited_trailer;
    next_number = edit_.next_object_number;
    redacted = edit_.redactions_applied;
    shared = source_shared();
    revision_now = revision();
  }
  DocPtr copy = make(std::move(shared));
  copy->edit_.overlay = std::move(overlay);
  copy->edit_.edited_trailer = std::move(trailer);
  copy->edit_.next_object_number = next_number;
  copy->edit_.redactions_applied = redacted;
  copy->revision_.store(revision_now, std::memory_order_release);
  copy->modified_.store(copy->edit_.has_edits(), std::memory_order_release);
  return copy;
}

void Document::mark_redactions_applied() const {
  std::unique_lock lock(edit_lock_);
  edit_.redactions_applied = true;
}

bool Document::holds_applied_redactions() const {
  std::shared_lock lock(edit_lock_);
  return edit_.redactions_applied;
}

std::shared_ptr<const Source> Document::source_shared() const {
  std::lock_guard owner(source_owner_lock_);
  return source_owner_;
}

void Document::replace_source(std::unique_ptr<Source> source) {
  std::shared_ptr<const Source> next(std::move(source));
  std::unique_lock lock(edit_lock_);
  const Source* next_raw = next.get();
  std::shared_ptr<const Source> previous;
  {
    std::lock_guard owner(source_owner_lock_);
    previous = std::exchange(source_owner_, std::move(next));
  }
  source_.store(next_raw, std::memory_order_release);
  // The file's bytes are held in memory rather than mapped, so there are
  // no mapped pages to hand back; the retired source keeps them readable
  // for whoever took them before the switch.
  {
    std::lock_guard retired(retired_lock_);
    retired_sources_.push_back(std::move(previous));
  }
  EditState fresh;
  fresh.stamp_counter = edit_.stamp_counter + 1;
  fresh.global_epoch = fresh.stamp_counter;
  std::swap(edit_, fresh);
  modified_.store(false, std::memory_order_release);
  bump_revision();
  invalidate_page_tree();
  lock.unlock();
  // `fresh` now holds the old edits; they are released here, outside the lock.
}

void Document::drop_caches() const { source().drop_caches(); }

}  // namespace kx
