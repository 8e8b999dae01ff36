/*
 * Runs content streams: each run opens a frame of resources, hands its source to run_content_loop
 * with this object as the handler, then unwinds to where it began. Before an operator is carried
 * out, may_continue updates the byte and operator counts, which together decide whether the page
 * goes on. Runs can nest, so the state they share (resource frames, saved states, marked content,
 * start byte) is put back at the end of each.
 */
#include <string>

#include "kx/core/document.h"
#include "kx/render/render_interpreter.h"

namespace kx {

RenderInterpreter::RenderInterpreter(std::shared_ptr<const Document> doc, std::shared_ptr<RenderCaches> caches,
                                     const Matrix& device, const IRect& device_rect, uint64_t page_index,
                                     RenderContentSink* sink)
    : doc_(std::move(doc)),
      caches_(std::move(caches)),
      sink_(sink),
      state_(device, to_rect(device_rect)),
      base_matrix_(device),
      device_rect_(device_rect),
      page_index_(page_index),
      calculator_left_(doc_->limits().calculator_budget) {}

RenderInterpreter::RunMarks RenderInterpreter::begin_run(const Object& resources) {
  // Null stands in for resources that are no dictionary: end_run still has a frame to pop, and
  // lookups find nothing instead of reaching the outer frame.
  resources_.push_back(resources.dict_like() ? resources : Object::null());
  budget_ = operator_budget(content_bytes_, doc_->limits().operator_limit);
  return {saved_states_.size(), marked_content_.size()};
}

void RenderInterpreter::end_run(const RunMarks& marks) {
  // Every q the stream left open is undone, with its clips.
  while (saved_states_.size() > marks.saved_depth) restore_state();
  // Marked content the stream left open is closed here, so its hidden depth does not leak into the
  // content that follows the run.
  while (marked_content_.size() > marks.marked_depth) {
    if (marked_content_.back() == 1 && hidden_depth_ > 0) --hidden_depth_;
    marked_content_.pop_back();
  }
  resources_.pop_back();
}

void RenderInterpreter::run_content(ContentSource source, const Object& resources) {
  const RunMarks marks = begin_run(resources);
  const uint64_t outer_start = run_start_bytes_;
  run_start_bytes_ = content_bytes_;
  run_content_loop(source, *this);
  run_start_bytes_ = outer_start;
  end_run(marks);
}

void RenderInterpreter::run_stream(Bytes content, const Object& resources, bool count_bytes) {
  if (count_bytes) content_bytes_ += content.size();
  const RunMarks marks = begin_run(resources);
  const uint64_t outer_start = run_start_bytes_;
  // The loop adds the whole length back as it reads (unsigned arithmetic:
  // for an uncounted run the two cancel).
  run_start_bytes_ = content_bytes_ - content.size();
  ContentSource source = ContentSource::from_memory(content);
  run_content_loop(source, *this);
  run_start_bytes_ = outer_start;
  end_run(marks);
}

bool RenderInterpreter::may_continue(uint64_t delivered) {
  content_bytes_ = run_start_bytes_ + delivered;
  if (stopped_) return false;
  ++operator_count_;
  if (operator_count_ > budget_) {
    // The budget was set from the bytes known earlier, so it is worked out again from those
    // delivered since before the page is given up.
    budget_ = operator_budget(content_bytes_, doc_->limits().operator_limit);
    if (operator_count_ > budget_) {
      stop_page("page " + std::to_string(page_index_ + 1) + ": operator budget exhausted (" +
                std::to_string(operator_count_) + " operators); the rest of the page is not drawn");
      return false;
    }
  }
  if (flush_due()) flush_items();
  if (++operators_since_poll_ >= kOperatorsPerPoll) {
    operators_since_poll_ = 0;
    if (monitor_ && monitor_->should_stop()) {
      aborted_ = true;
      stopped_ = true;
      return false;
    }
  }
  return true;
}

void RenderInterpreter::on_operator(std::string_view op, std::span<const Object> operands) {
  run_operator(op, operands);
}

void RenderInterpreter::on_inline_image(InlineImage& image, std::span<const Object>) {
  // Hidden content skips the decode; a content sink hears of the image instead.
  if (hidden_depth_ != 0) return;
  if (sink_) return report_image(std::nullopt);
  inline_image(image.dict, image.data);
}

std::optional<Object> RenderInterpreter::lookup_resource(std::string_view category, std::string_view name) const {
  if (resources_.empty()) return std::nullopt;
  const Dict* frame = resources_.back().dict_like();
  if (!frame) return std::nullopt;
  // Only the innermost frame is searched. The category is resolved but the entry is returned as
  // stored, because callers need its reference to identify XObjects and layers.
  Result<Object> entries = doc_->get_resolved(*frame, category);
  if (!entries) return std::nullopt;
  const Dict* dict = entries->dict_like();
  if (!dict) return std::nullopt;
  const Object* entry = dict->get(name);
  if (!entry) return std::nullopt;
  return *entry;
}

}  // namespace kx
