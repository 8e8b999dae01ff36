// The inspection: every live object loaded, every stream decoded, every page
// built and its content assembled; each problem recorded as a warning.
#include <string>
#include <unordered_set>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/page.h"
#include "kx/core/page_tree.h"

namespace kx {
namespace {

constexpr uint64_t kObjectProgressStep = 256;
constexpr uint64_t kPageProgressStep = 64;

// Counts problems and records each text once on the document's warnings.
class ProblemLog {
 public:
  explicit ProblemLog(const Document& doc) : doc_(doc) { refresh(); }

  void record(std::string text) {
    ++count_;
    if (known_.count(text)) return;
    // A loader may have recorded the same text meanwhile; look again, but
    // only while the list can still take warnings.
    if (known_.size() < Source::kMaxWarnings) refresh();
    if (known_.count(text)) return;
    known_.insert(text);
    doc_.warn(std::move(text));
  }
  uint64_t count() const { return count_; }

 private:
  void refresh() {
    for (auto& w : doc_.warnings()) known_.insert(std::move(w));
  }

  const Document& doc_;
  std::unordered_set<std::string> known_;
  uint64_t count_ = 0;
};

std::string ref_text(const ObjRef& r) { return std::to_string(r.num) + " " + std::to_string(r.gen); }

}  // namespace

uint64_t Document::inspect(const std::function<bool(uint64_t, uint64_t)>& progress) const {
  auto go_on = [&](uint64_t done, uint64_t total) { return !progress || progress(done, total); };
  const std::vector<ObjRef> live = live_object_numbers();
  const uint64_t pages = page_count();
  const uint64_t objects = live.size();
  const uint64_t total = objects + pages;
  ProblemLog log(*this);

  if (was_repaired()) log.record("the cross-reference table was damaged: the file was read by scanning it");

  for (uint64_t k = 0; k < objects; ++k) {
    if (k % kObjectProgressStep == 0 && !go_on(k, total)) return log.count();
    const ObjRef& r = live[k];
    auto obj = object_nocache(r.num);
    if (!obj.ok()) {
      log.record("object " + ref_text(r) + ": " + obj.error().to_string());
      continue;
    }
    if (const Stream* s = obj->as_stream()) {
      // Stopping in front of an image codec filter is no problem.
      auto decoded = decode_stream(*s);
      if (!decoded.ok()) log.record("stream " + ref_text(r) + ": " + decoded.error().to_string());
    }
  }

  std::shared_ptr<const PageList> list;
  for (uint64_t j = 0; j < pages; ++j) {
    if (j % kPageProgressStep == 0 && !go_on(j + objects, total)) return log.count();
    if (!list) list = page_list();
    const std::string number = std::to_string(j + 1);
    if (j >= list->size() || (*list)[j].is_placeholder) {
      log.record("page " + number + ": the page object could not be loaded");
      continue;
    }
    auto record = page(j);
    if (!record.ok()) {
      log.record("page " + number + ": " + record.error().to_string());
      continue;
    }
    auto content = page_content_bytes(*record);
    if (!content.ok()) log.record("page " + number + " content: " + content.error().to_string());
  }

  go_on(total, total);
  return log.count();
}

}  // namespace kx
