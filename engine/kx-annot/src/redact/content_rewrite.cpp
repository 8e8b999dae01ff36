// One content stream rewritten operator by operator without what lies under
// the areas. The state follows the renderer's rules (its saved-state and
// form-nesting limits, a non-finite cm ignored), so that what is tested is
// what is drawn.
#include "content_rewrite.h"

#include <algorithm>

#include "kx/render/content_values.h"
#include "kx/render/render_interpreter.h"

namespace kx {
namespace {

// Marked-content properties that may repeat the text or describe the
// figure a sequence draws.
constexpr std::string_view kTextualProperties[] = {"ActualText", "Alt", "E"};

// Presence alone counts: an entry with an empty string still makes the list textual.
bool names_textual_property(const Dict& properties) {
  return std::any_of(std::begin(kTextualProperties), std::end(kTextualProperties),
                     [&](std::string_view key) { return properties.get(key) != nullptr; });
}

// The value is read through the provider's resolving lookup, and nullopt stands for anything
// `as_int` does not yield. Callers can therefore treat an absent entry and a non-integer one
// alike.
std::optional<int64_t> integer_entry(const DocProvider& provider, const Dict& dict, std::string_view key) {
  const Object value = provider.get_resolved(dict, key);
  if (const std::optional<int64_t> n = value.as_int()) return *n;
  return std::nullopt;
}

}  // namespace

ContentRewriter::ContentRewriter(RedactionContext& context, const Dict& resources, const Matrix& ctm)
    : context_(context), resources_(resources), paths_(context), initial_ctm_(ctm) {
  state_.ctm = ctm;
  // Marked-content ids count in the page's tree, or in a form's of its own.
  if (context_.forms.empty()) {
    // `forms` lists the forms being rewritten, so an empty list means this is the page's own
    // content.
    struct_parents_ = context_.page_struct_parents;
  } else if (context_.forms.back() != 0) {
    // A direct stream, entered as 0, has no object to look up. `struct_parents_` then stays unset
    // and `end_marked` records no lost ids for it.
    if (const std::optional<Dict> form = context_.provider.object_dict(context_.forms.back(), 0)) {
      struct_parents_ = integer_entry(context_.provider, *form, "StructParents");
    }
  }
}

// What is left in `saved_` are the q operators no Q matched, each still counted in the shared
// total. Without giving them back, an unbalanced form would use up the limit for the rest of the
// page. Early error returns from `run` pass through here too.
ContentRewriter::~ContentRewriter() { context_.saved_states -= saved_.size(); }

// Output goes to `out_` in a single pass, while decisions that need the whole stream are kept as
// byte ranges of it. The closing steps depend on their order: ending the open sequences fills the
// lists `clean_shared_properties` reads, that step settles which names are used or dropped before
// `prune_dropped`, and `patched` comes last because the ranges refer to the unpatched text.
Result<ContentRewrite> ContentRewriter::run(Bytes content) {
  out_.reserve(content.size() + 64);
  ContentParser parser(content);
  std::vector<Object> operands;
  // True only with kPaths set and kTextOnly clear: text-only mode overrides path redaction.
  const bool redact_paths = (context_.flags & (redact_flags::kPaths | redact_flags::kTextOnly)) == redact_flags::kPaths;
  for (;;) {
    ContentOp item = parser.next_op(operands);
    if (item.is_end()) break;
    // The counter lives in the shared context, so nested forms draw on the same budget. The
    // operator that brings it to the limit still passes, and the next one fails the rewrite.
    if (++context_.operators > kMaxRedactedOperators) return content_too_long_error();
    if (item.is_inline_image()) {
      const Object* mask = item.image.dict.get_first({"IM", "ImageMask"});
      if (mask != nullptr && mask->as_bool().value_or(false)) {
        // A stencil mask is painted in the current fill colour, which may be a pattern, so it
        // counts as a fill of the unit square under the CTM.
        note_paint(true, false, state_.ctm.transform_rect(Rect{0, 0, 1, 1}));
      }
      KX_TRY(inline_image(item.image));
      continue;
    }
    // Has to precede the path redaction, whose `continue` would otherwise hide the operators it
    // handles from the pattern tracking.
    note_path(item.op, operands);
    if (redact_paths) {
      bool handled = false;
      KX_TRY(paths_.handle(state_.ctm, item.op, operands, out_, handled));
      if (handled) continue;
    }
    KX_TRY(apply_operator(item.op, operands));
  }
  // Pending path text must reach `out_` before the stream is closed, or it would be lost.
  paths_.finish(out_);
  // A sequence the content leaves open ends with it.
  while (!marked_.empty()) KX_TRY(end_marked());
  KX_TRY(finish_patterns());
  KX_TRY(finish_type3());
  KX_TRY(clean_shared_properties());
  prune_dropped();
  ContentRewrite result;
  result.bytes = patched(std::move(out_));
  result.resources = std::move(new_resources_);
  return result;
}

// Updates the tracked state, then writes the operator back. Branches that return early bypass the
// shared write at the end and leave the output to the method they call or to their own write.
Status ContentRewriter::apply_operator(std::string_view op, const std::vector<Object>& operands) {
  TextState& text = state_.text;
  if (op == "q") {
    // At the limit the q is still written but nothing is pushed, so the Q meant for it pops the
    // state of an earlier q.
    if (context_.saved_states < RenderInterpreter::kMaxSavedStates) {
      saved_.push_back(state_);
      ++context_.saved_states;
    }
  } else if (op == "Q") {
    // An unmatched Q leaves the state alone. As `saved_` belongs to this rewriter, a form cannot
    // pop a state its caller saved.
    if (!saved_.empty()) {
      state_ = std::move(saved_.back());
      saved_.pop_back();
      --context_.saved_states;
    }
  } else if (op == "cm") {
    if (operands.size() >= 6) {
      // As the renderer reads it: a matrix whose product is not finite
      // (an operand out of range among them) changes nothing.
      const auto raw = [&](size_t i) { return operand_f32(operands, i); };
      const Matrix m{raw(0), raw(1), raw(2), raw(3), raw(4), raw(5)};
      const Matrix product = Matrix::concat(m, state_.ctm);
      if (product.is_finite()) state_.ctm = product;
    }
  } else if (op == "BT") {
    text_matrix_ = line_matrix_ = Matrix::identity();
  } else if (op == "Tf") {
    // Cleared even when operands are missing, in which case size and font keep their old values.
    // With two operands but no font found, the font is null.
    state_.paint.font_name.clear();
    if (operands.size() >= 2) {
      text.size = number_operand(operands, 1);
      text.font = nullptr;
      if (const std::optional<std::string_view> name = operands[0].as_name()) {
        if (auto font = context_.fonts.font_for_resource(resources(), *name)) text.font = std::move(*font);
        state_.paint.font_name = *name;
      }
    }
    // Written here rather than at the end because the line's byte range is needed, so that a Type
    // 3 font's Tf can be replaced later.
    const size_t start = out_.size();
    KX_TRY(write_operator(out_, operands, op));
    if (text.font && text.font->has_font_matrix && !state_.paint.font_name.empty()) {
      type3_uses_[state_.paint.font_name].tf_lines.push_back({start, out_.size(), operands});
    }
    return ok_status();
  } else if (op == "Tr") {
    // Clamping comes before the cast because converting an out-of-range float to int is undefined.
    // Modes run from 0 to 7, so -1 and 8 keep an invalid operand recognisable: 1000 becomes 8.
    state_.paint.render_mode = static_cast<int>(std::clamp(number_operand(operands, 0), -1.0f, 8.0f));
  } else if (op == "w") {
    state_.paint.line_width = number_operand(operands, 0);
  } else if (op == "cs" || op == "CS" || op == "sc" || op == "SC" || op == "scn" || op == "SCN" || op == "g" ||
             op == "G" || op == "rg" || op == "RG" || op == "k" || op == "K") {
    return set_colour(op, operands);
  } else if (op == "Tc") {
    text.char_spacing = number_operand(operands, 0);
  } else if (op == "Tw") {
    text.word_spacing = number_operand(operands, 0);
  } else if (op == "TL") {
    text.leading = number_operand(operands, 0);
  } else if (op == "Ts") {
    text.rise = number_operand(operands, 0);
  } else if (op == "Tz") {
    text.scale = number_operand(operands, 0) / 100;
  } else if (op == "Td" || op == "TD") {
    const float ty = number_operand(operands, 1);
    line_matrix_ = Matrix::concat(Matrix::translate(number_operand(operands, 0), ty), line_matrix_);
    text_matrix_ = line_matrix_;
    // The leading is the negated offset: "0 -14 TD" sets it to 14, and a following T* moves down
    // 14 again.
    if (op == "TD") text.leading = -ty;
  } else if (op == "T*") {
    line_matrix_ = Matrix::concat(Matrix::translate(0, -text.leading), line_matrix_);
    text_matrix_ = line_matrix_;
  } else if (op == "Tm") {
    if (operands.size() >= 6) {
      text_matrix_ = line_matrix_ = Matrix{number_operand(operands, 0), number_operand(operands, 1),
                                           number_operand(operands, 2), number_operand(operands, 3),
                                           number_operand(operands, 4), number_operand(operands, 5)};
    }
  } else if (op == "Tj" || op == "TJ" || op == "'" || op == "\"") {
    return show_text(op, operands);
  } else if (op == "Do") {
    note_xobject_paint(operands);
    return draw_xobject(operands);
  } else if (op == "BDC" || op == "BMC") {
    return begin_marked(op, operands);
  } else if (op == "EMC") {
    KX_TRY(write_operator(out_, operands, op));
    return end_marked();
  }
  return write_operator(out_, operands, op);
}

// Takes a snapshot of the removal total for `end_marked` to compare with. BMC and malformed BDC
// are pushed as well, so that each EMC closes the right sequence.
Status ContentRewriter::begin_marked(std::string_view op, const std::vector<Object>& operands) {
  MarkedSequence sequence;
  sequence.removed_before = context_.removed_total();
  sequence.line_start = out_.size();
  if (op == "BDC" && operands.size() >= 2) {
    std::optional<Dict> properties;
    if (const Dict* inline_dict = operands[1].as_dict()) {
      properties = *inline_dict;
    } else if (const std::optional<std::string_view> name = operands[1].as_name()) {
      if (const std::optional<Dict> all = context_.provider.get_dict(resources(), "Properties")) {
        properties = context_.provider.get_dict(*all, *name);
      }
    }
    if (properties) sequence.mcid = integer_entry(context_.provider, *properties, "MCID");
    // A named list with alternate text is not marked as used yet, since its name may still be
    // replaced. Other names are settled at once.
    if (properties && names_textual_property(*properties)) {
      sequence.operands = operands;
      sequence.properties = std::move(properties);
    } else if (const std::optional<std::string_view> name = operands[1].as_name()) {
      used_names_.emplace("Properties", *name);
    }
  }
  KX_TRY(write_operator(out_, operands, op));
  sequence.line_end = out_.size();
  marked_.push_back(std::move(sequence));
  return ok_status();
}

Status ContentRewriter::end_marked() {
  if (marked_.empty()) return ok_status();
  MarkedSequence sequence = std::move(marked_.back());
  marked_.pop_back();
  const std::optional<std::string_view> named =
      sequence.operands.size() >= 2 ? sequence.operands[1].as_name() : std::nullopt;
  // The total is cumulative, so a loss in an inner sequence also counts for those around it. If
  // both open at 5 and one glyph goes inside, both see 6 and are treated as having lost content.
  const bool lost = context_.removed_total() != sequence.removed_before;
  if (lost && sequence.mcid && struct_parents_) context_.lost_mcids.emplace(*struct_parents_, *sequence.mcid);
  if (!sequence.properties) return ok_status();
  if (!lost) {
    // Decided once the content is read: another use of the same list may
    // still lose what its alternate text repeats.
    if (named) {
      kept_marked_.push_back(
          {sequence.line_start, sequence.line_end, std::move(sequence.operands), std::move(*sequence.properties)});
    }
    return ok_status();
  }
  if (named) {
    dropped_names_.emplace("Properties", *named);
    cleaned_property_names_.emplace(*named);
    if (const std::optional<Dict> all = context_.provider.get_dict(resources(), "Properties")) {
      if (const Object* entry = all->get(*named); entry != nullptr && entry->as_ref()) {
        // The object number is shared through the context, so the list is recognised under another
        // name or in a stream that finishes later.
        context_.cleaned_properties.insert(entry->as_ref()->num);
      }
    }
  }
  // The sequence lost what it draws: its alternate texts would keep it.
  Dict cleaned = *sequence.properties;
  for (std::string_view key : kTextualProperties) cleaned.remove(key);
  std::vector<Object> operands = sequence.operands;
  KX_TRY_ASSIGN(Object replaced, properties_operand(operands[1], std::move(cleaned)));
  operands[1] = std::move(replaced);
  // The line is replaced later, not edited in place: a change of length now would shift the
  // offsets already recorded for other lines.
  Patch patch{sequence.line_start, sequence.line_end, {}};
  KX_TRY(write_operator(patch.text, operands, "BDC"));
  patches_.push_back(std::move(patch));
  return ok_status();
}

// Second look at sequences that lost nothing. If two sequences name /P0 and only the second loses
// a glyph, the first was queued with its text intact and is cleaned here. Lists match by name
// within this stream or by object number across the context.
Status ContentRewriter::clean_shared_properties() {
  std::optional<Dict> all;
  if (!kept_marked_.empty()) all = context_.provider.get_dict(resources(), "Properties");
  for (KeptSequence& sequence : kept_marked_) {
    const std::string name(sequence.operands[1].as_name().value_or(""));
    const Object* entry = all ? all->get(name) : nullptr;
    const bool shared_ref = entry != nullptr && entry->as_ref() &&
                            context_.cleaned_properties.contains(entry->as_ref()->num);
    if (!cleaned_property_names_.contains(name) && !shared_ref) {
      // Marking the name as used keeps its entry, which this line still refers to, from being
      // pruned.
      used_names_.emplace("Properties", name);
      continue;
    }
    dropped_names_.emplace("Properties", name);
    Dict cleaned = std::move(sequence.properties);
    for (std::string_view key : kTextualProperties) cleaned.remove(key);
    KX_TRY_ASSIGN(Object replaced, properties_operand(sequence.operands[1], std::move(cleaned)));
    sequence.operands[1] = std::move(replaced);
    Patch patch{sequence.line_start, sequence.line_end, {}};
    KX_TRY(write_operator(patch.text, sequence.operands, "BDC"));
    patches_.push_back(std::move(patch));
  }
  return ok_status();
}

// Copies the text between patches and puts each replacement in place of its range. With
// "AAAABBBBCCCC" and a patch of 4 to 8 holding "xy", the result is "AAAAxyCCCC". Ranges must not
// overlap, or the unsigned `start - at` would wrap.
std::string ContentRewriter::patched(std::string bytes) const {
  if (patches_.empty()) return bytes;
  std::vector<const Patch*> order;
  order.reserve(patches_.size());
  for (const Patch& p : patches_) order.push_back(&p);
  // Patches arrive in the order sequences close, so an inner one precedes the outer one whose line
  // comes first.
  std::sort(order.begin(), order.end(), [](const Patch* a, const Patch* b) { return a->start < b->start; });
  std::string result;
  result.reserve(bytes.size());
  size_t at = 0;
  for (const Patch* p : order) {
    result.append(bytes, at, p->start - at);
    result += p->text;
    at = p->end;
  }
  result.append(bytes, at, std::string::npos);
  return result;
}

Result<ContentRewrite> rewrite_content(RedactionContext& context, Bytes content, const Dict& resources,
                                       const Matrix& ctm) {
  // The rewriter holds references to the context and resources, so both must outlive this call.
  // Its destructor settles the saved-state count on success and on error.
  ContentRewriter rewriter(context, resources, ctm);
  return rewriter.run(content);
}

}  // namespace kx
