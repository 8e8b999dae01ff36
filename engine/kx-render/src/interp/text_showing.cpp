// Tf and the string-showing operators: the current font found and cached,
// strings cut into codes, codes into glyphs, the eight rendering modes, and
// the text matrix advanced after every code.
#include <algorithm>
#include <cmath>

#include "kx/core/document.h"
#include "kx/render/font_cache.h"
#include "kx/render/render_interpreter.h"

namespace kx {

namespace {

FontKey font_key(const Object& entry) {
  if (entry.is_ref()) {
    const ObjRef r = *entry.as_ref();
    return {(uint64_t{r.num} << 16 | r.gen) + 1, nullptr};
  }
  return {0, entry.payload_id()};
}

TextParams text_params(const GraphicsState& state) {
  return {state.font_size, state.char_spacing, state.word_spacing, state.horizontal_scale, state.rise};
}

}  // namespace

void RenderInterpreter::select_font(std::string_view name) {
  RenderFontPtr font = load_font(name);
  if (!font) {
    caches_->warn("missing or unusable font /" + Name::copy_of(name).to_string_lossy() + "; using Times-Roman");
    font = caches_->text.default_font(*doc_);
  }
  state_.font = std::move(font);
}

RenderFontPtr RenderInterpreter::load_font(std::string_view name) {
  std::optional<Object> entry = lookup_resource("Font", name);
  if (!entry) return nullptr;
  return load_resource_font(*doc_, *caches_, *entry);
}

namespace {

// The process-wide slot of a font resource of a snapshot, or null when the
// font is not one the snapshot fingerprinted.
std::shared_ptr<FontSlot> shared_resource_font_slot(const RenderCaches& caches, const Object& entry) {
  // Only fonts the snapshot fingerprinted are shared: a direct dictionary,
  // or a font of a plain renderer's live document, may change unseen.
  const std::optional<ObjRef> ref = entry.as_ref();
  const std::shared_ptr<const RenderCaches::SnapshotIdentities> ids = caches.snapshot_identities();
  if (!ref || !ids) return nullptr;
  const std::optional<uint64_t> fingerprint = ids->font_stamp(ref->num);
  if (!fingerprint) return nullptr;
  return font_cache_slot(FontCacheKey{ids->document, ids->source, ref->num, ref->gen, *fingerprint});
}

}  // namespace

RenderFontPtr load_resource_font(const Document& doc, RenderCaches& caches, const Object& entry) {
  if (!entry.is_ref() && !entry.is_array() && !entry.is_dict() && !entry.is_stream()) {
    return RenderFont::load_shared(doc, entry);
  }
  std::shared_ptr<FontSlot> slot =
      caches.text.font_slot(font_key(entry), [&] { return shared_resource_font_slot(caches, entry); });
  // A slot another thread is loading is waited for, not loaded twice.
  std::call_once(slot->loaded, [&] {
    slot->source = entry;
    slot->font = RenderFont::load_shared(doc, entry);
    slot->ready.store(true, std::memory_order_release);
  });
  return slot->font;
}

void RenderInterpreter::apply_tj_number(float n) {
  const float d = -n / 1000 * state_.font_size;
  if (state_.font && state_.font->vertical()) {
    text_matrix_.e += d * text_matrix_.c;
    text_matrix_.f += d * text_matrix_.d;
  } else {
    text_matrix_.e += d * state_.horizontal_scale * text_matrix_.a;
    text_matrix_.f += d * state_.horizontal_scale * text_matrix_.b;
  }
}

void RenderInterpreter::show_text(Bytes text) {
  const RenderFontPtr font = state_.font;  // held: a Type 3 glyph may change the state's font
  if (!font) return;
  if (state_.text_render_mode >= 4) start_text_clip();
  const TextParams params = text_params(state_);

  size_t pos = 0;
  for (size_t codes = 0; pos < text.size() && codes < kMaxCodesPerString; ++codes) {
    // One string may hold millions of codes: the caller's stop is heard within it.
    if (codes % kCodesPerStopLook == kCodesPerStopLook - 1 && stop_requested()) break;
    const ShownCode shown = next_shown_code(*font, text.subspan(pos));
    if (shown.bytes == 0) break;
    pos += shown.bytes;
    const uint32_t code = shown.code;
    const uint32_t cid = shown.cid;

    const GlyphChoice glyph = font->glyph(code, cid);
    const TextAdvance advance =
        text_advance(params, glyph.advance, shown.is_space, cid_vertical_metrics(*font, cid, glyph.advance));

    if (hidden_depth_ == 0 && !stopped_) {
      const GlyphPlacement placement = glyph_device_matrix(params, text_matrix_, state_.ctm, advance.origin_offset);
      if (sink_) {
        // Reported in every rendering mode, invisible text included; nothing drawn.
        report_char(font, code, glyph, placement, advance);
      } else if (font->type3()) {
        if (state_.text_render_mode != 3 && type3_depth_ < kMaxType3Depth) {
          show_type3_glyph(*font, code, placement.device);
        }
      } else {
        show_program_glyph(*font, code, glyph, placement);
      }
    }
    advance_text_matrix(text_matrix_, advance.tx, advance.ty);
  }
}

void RenderInterpreter::show_program_glyph(const RenderFont& font, uint32_t code, const GlyphChoice& glyph,
                                           const GlyphPlacement& placement) {
  const uint8_t mode = state_.text_render_mode;
  if (mode == 3) return;
  const bool substitute = glyph.glyph & kSubstituteGlyphBit;
  const FontProgram* program = substitute ? font.substitute_program().get() : font.program().get();
  const uint32_t glyph_id = substitute ? glyph.glyph & ~kSubstituteGlyphBit : glyph.glyph;
  // Glyph 0 is .notdef, or no glyph at all: never drawn.
  if (!program || glyph_id == 0) return;

  const float s = font.simple() ? font.simple()->scales[code & 0xFF] : 1.0f;
  const Matrix& fm = program->font_matrix();
  const Matrix g{s * fm.a, s * fm.b, fm.c, fm.d, fm.e, fm.f};
  const Matrix device = Matrix::concat(g, placement.device);
  if (!device.is_finite()) return;

  const bool fills = mode == 0 || mode == 2 || mode == 4 || mode == 6;
  const bool strokes = mode == 1 || mode == 2 || mode == 5 || mode == 6;
  std::optional<DeviceShape> fill;
  if (fills) {
    GlyphRenderContext context{glyph_memo_, doc_->limits(), anti_alias_};
    const GlyphOutlineSource source{program, glyph_id, nullptr};
    if (batch_glyph_masks_ && !strokes && glyph_item_road()) {
      context.batch = &glyph_batch_;
      GlyphLookup found = find_glyph(context, program->id(), glyph_id, placement.pixel_size, source, device, s);
      if (found.waiting) {
        record_waiting_glyph(*found.waiting);
      } else if (found.missing) {
        record_missing_glyph(std::move(*found.missing));
      } else {
        fill = std::move(found.shape);
      }
    } else {
      fill = render_glyph(context, program->id(), glyph_id, placement.pixel_size, source, device, s);
    }
  }
  // Stroking and clipping need the outline itself, fetched once for both.
  std::shared_ptr<const Path> outline;
  if (strokes || mode >= 4) outline = program->glyph_path(glyph_id);
  std::optional<DeviceShape> stroke;
  if (strokes && outline) {
    const Matrix user = Matrix::concat(g, placement.user);
    if (user.is_finite()) stroke = stroke_outline(outline->transformed(user));
  }
  if (fills && strokes && fill_and_stroke_interact()) {
    fill_and_stroke_group(std::move(fill), std::move(stroke));
  } else {
    if (fill) fill_shape(std::move(*fill), false, state_.fill_alpha);
    if (stroke) fill_shape(std::move(*stroke), true, state_.stroke_alpha);
  }
  if (mode >= 4 && outline) add_text_clip_outline(*outline, device);
}

}  // namespace kx
