// Everything the interpreter reaches outside the current content: form and
// image XObjects, inline images, ExtGState fonts, and marked content with
// its optional-content hiding and /ActualText replacement.
#include <algorithm>
#include <cmath>

#include "kx/core/document.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/text_string.h"
#include "kx/text/font_descriptor.h"
#include "kx/text/text_interpreter.h"

namespace kx::text {

// Runs or records what content refers to by name, and tracks marked content around the glyphs
// being drawn. do_xobject finds its entry through resource_entry, sends forms through run_content
// and hands images to add_image, with loaded forms cached by reference. Marked content forms a
// stack: begin_marked_content notes where the glyph list stands, and close_marked_entry later
// replaces everything drawn since then. hidden_depth_ ties the parts together, since it counts
// open hidden entries and add_image records nothing while it is above zero.
std::optional<FormContentPtr> FormContent::load(const Document& doc, const HiddenOcgSet& hidden, const Object& stream,
                                                VisibilityMemo* memo) {
  const Stream* s = stream.as_stream();
  if (!s) return std::nullopt;
  Result<DecodedStream> decoded = doc.decode_stream_shared(*s);
  // When the decoder reports an image filter, the data is not taken as content and the load fails,
  // just as it does on a decoding error.
  if (!decoded || decoded->image_filter) return std::nullopt;
  auto form = std::make_shared<FormContent>();
  form->data = std::move(decoded->data).take_shared();
  form->resources = doc.get_dict(s->dict, "Resources");
  if (Result<Object> matrix = doc.get_resolved(s->dict, "Matrix")) {
    // A malformed or non-finite matrix leaves the form's default in place.
    if (const std::optional<Matrix> m = matrix->as_matrix(); m && m->is_finite()) form->matrix = *m;
  }
  // Visibility is settled once here and travels with the cached form, so later uses do not
  // evaluate it again.
  if (const Object* oc = s->dict.get("OC")) form->visible = hidden.is_visible(doc, *oc, memo);
  return form;
}

// Returns the entry unresolved, so a caller can still see whether it is a reference. do_xobject
// needs that for its cache key and its recursion check.
std::optional<Object> TextInterpreter::resource_entry(std::string_view category, std::string_view name) const {
  if (!resources_) return std::nullopt;
  // The category is looked at in place: a copy of a page's font dictionary
  // for every Tf cost more than the rest of the operator on pages that
  // switch among dozens of subset fonts.
  const Result<Object> category_dict = doc_->get_resolved(*resources_, category);
  if (!category_dict) return std::nullopt;
  const Dict* dict = category_dict->dict_like();
  if (!dict) return std::nullopt;
  const Object* entry = dict->get(name);
  if (!entry) return std::nullopt;
  return *entry;
}

void TextInterpreter::do_xobject(std::string_view name, uint32_t depth) {
  if (aborted_) return;
  const std::optional<Object> entry = resource_entry("XObject", name);
  if (!entry) return;
  const Dict& resources = *resources_;
  if (const std::optional<ObjRef> ref = entry->as_ref()) {
    // A form already running is not entered again. If A draws B and B draws A, the second A
    // returns here, which ends the cycle.
    if (std::find(active_forms_.begin(), active_forms_.end(), *ref) != active_forms_.end()) return;
    if (const auto it = xobject_cache_.find(*ref); it != xobject_cache_.end()) {
      // Copied, not referenced: the form may itself draw XObjects and clear the cache, and the
      // copy's shared pointer keeps the content alive meanwhile.
      const XObjectEntry cached = it->second;
      if (cached.kind == XObjectKind::Form) {
        run_form(*cached.form, *ref, depth);
      } else if (cached.kind == XObjectKind::Image) {
        // The cache stores only the kind of an image, so its dictionary is fetched again for the
        // visibility test in add_image.
        Result<std::optional<Dict>> dict = doc_->object_dict(ref->num);
        add_image(*ref, dict && *dict ? &**dict : nullptr);
      }
      return;
    }
    XObjectEntry made;
    // The dictionary alone settles images, unusable subtypes and objects without a dictionary.
    // Only a form, or a failed dictionary lookup, goes on to resolve the whole object below.
    bool decided = false;
    Result<std::optional<Dict>> dict = doc_->object_dict(ref->num);
    if (dict) {
      if (!*dict) {
        decided = true;
      } else if ((*dict)->get_name("Subtype") == std::optional<std::string_view>("Image")) {
        add_image(*ref, &**dict);
        made.kind = XObjectKind::Image;
        decided = true;
      } else if ((*dict)->get_name("Subtype") != std::optional<std::string_view>("Form")) {
        decided = true;
      }
    }
    if (!decided) {
      Result<Object> resolved = doc_->resolve(*entry);
      const Stream* stream = resolved ? resolved->as_stream() : nullptr;
      if (stream && stream->dict.get_name("Subtype") == std::optional<std::string_view>("Form")) {
        if (std::optional<FormContentPtr> form = FormContent::load(*doc_, *hidden_, *resolved, &visibility_memo_)) {
          made.kind = XObjectKind::Form;
          made.form = std::move(*form);
        }
      } else if (stream && stream->dict.get_name("Subtype") == std::optional<std::string_view>("Image")) {
        add_image(*ref, &stream->dict);
        made.kind = XObjectKind::Image;
      }
    }
    // Both the number of entries and the decoded bytes they hold are bounded.
    const uint64_t bytes = made.form ? made.form->data.size() : 0;
    if (xobject_cache_.size() > kMaxXObjectEntries || xobject_cache_bytes_ + bytes > kMaxFormCacheBytes) {
      // The cache is emptied as a whole, not entry by entry, and the byte count must restart with
      // it.
      xobject_cache_.clear();
      xobject_cache_bytes_ = 0;
    }
    xobject_cache_bytes_ += bytes;
    // Entries that are neither form nor image are stored too, with the default kind, so a repeated
    // use returns early without another lookup of the object.
    xobject_cache_[*ref] = made;
    // Runs from the local entry, because a nested XObject can clear the map and invalidate any
    // reference into it.
    if (made.kind == XObjectKind::Form) run_form(*made.form, *ref, depth);
    (void)resources;
    return;
  }
  // A direct object has no reference to serve as a key, so it is resolved anew on each use and its
  // image is recorded without a source.
  Result<Object> resolved = doc_->resolve(*entry);
  const Stream* stream = resolved ? resolved->as_stream() : nullptr;
  if (!stream) return;
  if (stream->dict.get_name("Subtype") == std::optional<std::string_view>("Form")) {
    if (std::optional<FormContentPtr> form = FormContent::load(*doc_, *hidden_, *resolved, &visibility_memo_)) {
      run_content(**form, resources, depth);
    }
  } else if (stream->dict.get_name("Subtype") == std::optional<std::string_view>("Image")) {
    add_image(std::nullopt, &stream->dict);
  }
}

// Keeps the reference on active_forms_ for exactly as long as the content runs. The push and pop
// must stay paired, or do_xobject would go on refusing a form that has finished.
void TextInterpreter::run_form(const FormContent& form, std::optional<ObjRef> ref, uint32_t depth) {
  // The form's content is held here: the cache may drop it while it runs.
  if (ref) active_forms_.push_back(*ref);
  run_content(form, *resources_, depth);
  if (ref) active_forms_.pop_back();
}

void TextInterpreter::add_image(std::optional<ObjRef> source, const Dict* dict) {
  if (!collect_images || hidden_depth_ > 0 || images_.size() >= kMaxImages) return;
  if (dict) {
    if (const Object* oc = dict->get("OC"); oc && !hidden_->is_visible(*doc_, *oc, &visibility_memo_)) return;
  }
  const Matrix& ctm = gstate_.ctm;
  if (!ctm.is_finite()) return;
  // An image fills the unit square of its own space, so the matrix alone gives its place. Scaling
  // by 200 and 100 with an offset of (50, 60) yields the box {50, 60, 250, 160}.
  const Rect box = ctm.transform_rect({0, 0, 1, 1});
  if (!meets_clip(box)) return;
  // The sequence number advances only for images that are recorded.
  images_.push_back({source, ctm, box, sequence_++});
}

// Takes only the Font pair from the dictionary. Every failure up to loading the font returns
// before the state is touched, so the old font and size stay together.
void TextInterpreter::set_ext_gstate(std::string_view name) {
  const std::optional<Object> entry = resource_entry("ExtGState", name);
  if (!entry) return;
  Result<Object> resolved = doc_->resolve(*entry);
  if (!resolved) return;
  const Dict* gs = resolved->dict_like();
  if (!gs) return;
  Result<Object> font = doc_->get_resolved(*gs, "Font");
  if (!font || !font->is_array() || font->as_array()->size() < 2) return;
  const Array& pair = *font->as_array();
  std::optional<LoadedFontPtr> loaded = font_cache_->font_for_object(*doc_, pair[0]);
  if (!loaded) return;
  gstate_.font = std::move(*loaded);
  // Once the font is replaced, a size that is no number or not finite as a float becomes 0; the
  // previous size is not kept.
  float size = 0;
  if (Result<Object> s = doc_->resolve(pair[1])) {
    if (const auto i = s->as_int()) {
      size = static_cast<float>(*i);
    } else if (const auto r = s->as_real()) {
      const auto f = static_cast<float>(*r);
      if (std::isfinite(*r) && std::isfinite(f)) size = f;
    }
  }
  gstate_.font_size = size;
}

bool TextInterpreter::marked_content_visible(const Object& properties) {
  if (!properties.is_name()) return hidden_->is_visible(*doc_, properties, &visibility_memo_);
  const std::optional<Object> entry = resource_entry("Properties", *properties.as_name());
  // A name missing from the Properties resources hides nothing.
  if (!entry) return true;
  return hidden_->is_visible(*doc_, *entry, &visibility_memo_);
}

// Null means there is no replacement, while an empty string is a real replacement that deletes the
// glyphs it covers. close_marked_entry depends on this difference.
std::shared_ptr<const std::u32string> TextInterpreter::marked_content_actual_text(const Object& properties) {
  Object dict_obj;
  if (const auto name = properties.as_name()) {
    const std::optional<Object> entry = resource_entry("Properties", *name);
    if (!entry) return nullptr;
    Result<Object> resolved = doc_->resolve(*entry);
    if (!resolved || !resolved->dict_like()) return nullptr;
    dict_obj = std::move(*resolved);
  } else if (properties.dict_like()) {
    dict_obj = properties;
  } else {
    return nullptr;
  }
  // Each properties dictionary's /ActualText is decoded once per page
  // build; the cache holds the dictionary, so its identity stays unique.
  const void* key = dict_obj.payload_id();
  if (const auto it = actual_text_cache_.find(key); it != actual_text_cache_.end()) return it->second.second;
  std::shared_ptr<const std::u32string> text;
  const Dict& dict = *dict_obj.dict_like();
  if (dict.get("ActualText")) {
    Result<Object> value = doc_->get_resolved(dict, "ActualText");
    if (value && value->is_string()) {
      std::u32string scalars = utf8_to_scalars(decode_text_string(*value->as_string()));
      std::erase(scalars, U'\0');
      if (scalars.size() > kMaxActualTextChars) scalars.resize(kMaxActualTextChars);
      text = std::make_shared<const std::u32string>(std::move(scalars));
    }
  }
  // Clearing does not disturb open marked content, since each entry shares ownership of its text.
  // Dictionaries without usable text are cached as null and not examined again.
  if (actual_text_cache_.size() >= 1024) actual_text_cache_.clear();
  actual_text_cache_.emplace(key, std::make_pair(std::move(dict_obj), text));
  return text;
}

void TextInterpreter::begin_marked_content(std::span<const Object> operands, bool with_properties) {
  if (marked_content_.size() - run_marked_base_ >= kMaxMarkedDepth || marked_content_.size() >= 16 * kMaxMarkedDepth) {
    // Too deep: counted so that the matching EMC finds it, never kept.
    ++marked_overflow_;
    return;
  }
  MarkedContentEntry entry;
  if (with_properties && operands.size() >= 2) {
    entry.hidden = operands[0].is_name("OC") && !marked_content_visible(operands[1]);
    entry.actual_text = marked_content_actual_text(operands[1]);
  }
  if (entry.hidden) ++hidden_depth_;
  // Marks the first glyph this entry covers; the range runs to the end of glyphs_ when the entry
  // closes.
  entry.glyph_start = glyphs_.size();
  marked_content_.push_back(std::move(entry));
}

void TextInterpreter::end_marked_content() {
  // The entries that were too deep are the innermost ones, so their end operators arrive first and
  // must be used up before a stored entry is popped.
  if (marked_overflow_ > 0) {
    --marked_overflow_;
    return;
  }
  // Entries at or below the base of the current run stay open, so an unmatched end operator cannot
  // close them.
  if (marked_content_.size() <= run_marked_base_) return;
  const MarkedContentEntry entry = std::move(marked_content_.back());
  marked_content_.pop_back();
  close_marked_entry(entry);
}

// Ends hiding first, then swaps the covered glyphs for the replacement text. Nested entries close
// from the inside out, so an outer replacement also covers glyphs an inner one has just produced.
void TextInterpreter::close_marked_entry(const MarkedContentEntry& entry) {
  if (entry.hidden && hidden_depth_ > 0) --hidden_depth_;
  if (!entry.actual_text) return;
  const size_t s = entry.glyph_start;
  const size_t n = glyphs_.size();
  // With no glyph drawn there is no position to give the text, so it is dropped.
  if (s >= n) return;
  // Nested entries can walk the same glyphs again and again, so the work is summed over all
  // replacements. Past the budget the original glyphs stay.
  const uint64_t work = (n - s) + entry.actual_text->size();
  if (actual_text_work_ + work > kMaxActualTextWork) {
    warn("replacement text (/ActualText) beyond the page's budget ignored");
    return;
  }
  actual_text_work_ += work;
  // Starts inverted so that the first usable edge replaces each bound; NaN edges are passed over.
  Rect box{3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
  float total = 0;
  for (size_t i = s; i < n; ++i) {
    const Rect& b = glyphs_[i].box;
    if (!std::isnan(b.x0)) box.x0 = std::min(box.x0, b.x0);
    if (!std::isnan(b.y0)) box.y0 = std::min(box.y0, b.y0);
    if (!std::isnan(b.x1)) box.x1 = std::max(box.x1, b.x1);
    if (!std::isnan(b.y1)) box.y1 = std::max(box.y1, b.y1);
    total += glyphs_[i].advance;
  }
  // Both records are copied before the lists are cut back, because they serve as the template for
  // each new glyph.
  const GlyphRecord first = glyphs_[s];
  const GlyphDetail detail = s < details_.size() ? details_[s] : GlyphDetail{};
  glyphs_.resize(s);
  if (text_.size() > first.text_start) text_.resize(first.text_start);
  if (details_.size() >= s) details_.resize(s);
  const std::u32string& chars = *entry.actual_text;
  if (chars.empty()) return;
  const auto c = static_cast<float>(chars.size());
  const float step = total / c;
  for (size_t j = 0; j < chars.size(); ++j) {
    // The replacement glyphs count against the page's glyph and text caps.
    if (glyphs_.size() >= kMaxGlyphs || text_.size() >= kMaxCodePoints) {
      warn("replacement text beyond the glyph cap dropped");
      break;
    }
    const auto fj = static_cast<float>(j);
    GlyphRecord rec = first;
    // Box and advance are split evenly. Three characters over a box from 10 to 40 with a total
    // advance of 30 get boxes 10 to 20, 20 to 30 and 30 to 40, and origins 10 apart along the
    // direction.
    rec.box = {box.x0 + (box.x1 - box.x0) * fj / c, box.y0, box.x0 + (box.x1 - box.x0) * (fj + 1) / c, box.y1};
    rec.origin = {first.origin.x + first.direction.x * step * fj, first.origin.y + first.direction.y * step * fj};
    rec.text_start = static_cast<uint32_t>(text_.size());
    rec.advance = step;
    rec.char_count = 1;
    text_.push_back(chars[j]);
    if (record_details) details_.push_back(detail);
    glyphs_.push_back(rec);
  }
}

}  // namespace kx::text
