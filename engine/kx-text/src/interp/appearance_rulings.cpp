// Path-only annotation appearances: kept by the page pass instead of run,
// and run for their ruling lines when a reader of the lines first asks.
#include "kx/text/appearance_rulings.h"

#include <algorithm>
#include <stdexcept>

#include "kx/core/document.h"

namespace kx::text {

namespace {

// A path-only content reads nothing from its document; the interpreter that
// runs it later needs one all the same, and the limits of an empty one let
// it run whatever the page's budget let through.
std::shared_ptr<const Document> empty_document() {
  static const std::shared_ptr<const Document> empty = [] {
    Result<DocPtr> made = Document::new_empty();
    return made ? std::shared_ptr<const Document>(std::move(made).value()) : nullptr;
  }();
  if (!empty) throw std::runtime_error("no empty document for deferred appearances");
  return empty;
}

class AppearanceRulings final : public PendingRulings {
 public:
  explicit AppearanceRulings(std::vector<DeferredAppearance> deferred) : deferred_(std::move(deferred)) {}

  std::vector<Rect> merged_with(std::span<const Rect> known) const override {
    TextInterpreter interp(empty_document(), std::make_shared<FontCache>(), nullptr);
    std::vector<Rect> out;
    out.reserve(known.size());
    size_t next = 0;
    for (const DeferredAppearance& d : deferred_) {
      const size_t before = interp.rulings().size();
      interp.run_appearance(*d.content, d.ctm);
      const size_t at = std::clamp(d.at, next, known.size());
      out.insert(out.end(), known.begin() + static_cast<std::ptrdiff_t>(next),
                 known.begin() + static_cast<std::ptrdiff_t>(at));
      next = at;
      out.insert(out.end(), interp.rulings().begin() + static_cast<std::ptrdiff_t>(before), interp.rulings().end());
    }
    out.insert(out.end(), known.begin() + static_cast<std::ptrdiff_t>(next), known.end());
    // The page pass keeps the first lines up to its cap, in drawing order.
    if (out.size() > TextInterpreter::kMaxRulings) out.resize(TextInterpreter::kMaxRulings);
    return out;
  }

  uint64_t memory_estimate() const override {
    uint64_t bytes = deferred_.capacity() * (sizeof(DeferredAppearance) + sizeof(FormContent));
    for (const DeferredAppearance& d : deferred_) bytes += d.content->data.size();
    return bytes;
  }

 private:
  std::vector<DeferredAppearance> deferred_;
};

}  // namespace

std::shared_ptr<const PendingRulings> pending_appearance_rulings(std::vector<DeferredAppearance> deferred) {
  if (deferred.empty()) return nullptr;
  return std::make_shared<const AppearanceRulings>(std::move(deferred));
}

bool TextInterpreter::path_state_clear() const {
  return path_segments_.empty() && path_rects_.empty() && !path_bounds_ && !current_point_ && !subpath_start_ &&
         !clip_pending_;
}

bool TextInterpreter::defer_appearance(const FormContent& content, const Matrix& ctm) {
  // What run_content would refuse or skip runs as it always did, and so
  // does an appearance that would find a path begun before it or lines
  // hidden around it.
  if (!content.visible || aborted_ || hidden_depth_ != 0 || !path_state_clear()) return false;
  if (std::min<uint32_t>(doc_->limits().nesting_limit, kMaxNesting) == 0) return false;
  const std::optional<uint64_t> operators = path_only_operators(content.data.span());
  if (!operators) return false;
  // The very cost the run would count; one that would exhaust the budget
  // runs, to stop where it always stopped.
  const uint64_t cost = kNestedRunCost + content.data.size() / kBytesPerOperator + *operators;
  if (cost > op_budget_ || op_count_ > op_budget_ - cost) return false;
  op_count_ += cost;
  // Its own copy: the appearance may lie in the file's bytes, which the
  // layout must not hold on to.
  auto kept = std::make_shared<FormContent>();
  kept->data = SharedBytes::copy_of(content.data.span());
  kept->matrix = content.matrix;
  deferred_.push_back({std::move(kept), ctm, rulings_.size()});
  return true;
}

void TextInterpreter::run_annotation_appearance(const FormContentPtr& content, const Matrix& ctm) {
  if (defer_path_appearances && defer_appearance(*content, ctm)) return;
  run_appearance(*content, ctm);
}

}  // namespace kx::text
