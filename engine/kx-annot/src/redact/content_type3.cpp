// Type 3 fonts under redaction: a glyph's procedure is content drawn at
// every place the glyph is shown. Once the content is read, a Type 3 font
// shown here is drawn from a copy when it lost something: the procedures
// no kept glyph draws are emptied, so that a removed glyph's drawing stays
// nowhere, and a kept glyph's procedure loses the text and the images it
// puts under the areas (an image wholly under them) at any of its places;
// its outlines and the pictures partly outside stay: they are the glyph,
// kept whole as every kept glyph is, and every place of it shares them.
#include <algorithm>
#include <array>

#include "content_rewrite.h"
#include "kx/render/render_interpreter.h"

namespace kx {
namespace {

// Area quads one procedure's places may bring together; past that the
// text of the procedure goes whole.
constexpr size_t kMaxGlyphQuads = 100000;

// Glyph names by code from /Encoding /Differences (the one way a Type 3
// font names its procedures).
std::array<std::string, 256> glyph_names(const DocProvider& provider, const Dict& font) {
  std::array<std::string, 256> names;
  const std::optional<Dict> encoding = provider.get_dict(font, "Encoding");
  if (!encoding) return names;
  const Object differences = provider.get_resolved(*encoding, "Differences");
  const Array* items = differences.as_array();
  if (items == nullptr) return names;
  int64_t code = -1;
  for (const Object& item : *items) {
    if (const std::optional<int64_t> n = item.as_int()) {
      code = *n;
    } else if (const std::optional<std::string_view> name = item.as_name()) {
      if (code >= 0 && code < 256) names[static_cast<size_t>(code)] = std::string(*name);
      if (code >= 0) ++code;
    }
  }
  return names;
}

// The entries `rewritten` holds that `into` (else `original`) lacks, added.
void merge_resources(const DocProvider& provider, std::optional<Dict>& into, const Dict& original,
                     const Dict& rewritten) {
  if (!into) into = original;
  for (const DictEntry& category : rewritten) {
    const std::optional<Dict> entries = provider.get_dict(rewritten, category.key.view());
    if (!entries) continue;
    Dict merged = provider.get_dict(*into, category.key.view()).value_or(Dict());
    for (const DictEntry& entry : *entries) {
      if (merged.get(entry.key.view()) == nullptr) merged.set(entry.key.view(), entry.value);
    }
    into->set(category.key.view(), Object::from_dict(std::move(merged)));
  }
}

// Whether a procedure may show text or an image: most draw an outline and
// need no reading.
bool may_show_text(const std::vector<uint8_t>& data) {
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  for (std::string_view op : {"Tj", "TJ", "'", "\"", "Do", "BI"}) {
    if (text.find(op) != std::string_view::npos) return true;
  }
  return false;
}

Quad transformed(const Matrix& m, const Quad& q) {
  return Quad{m.transform_point(q.p1), m.transform_point(q.p2), m.transform_point(q.p3), m.transform_point(q.p4)};
}

}  // namespace

Status ContentRewriter::show_text(std::string_view op, const std::vector<Object>& operands) {
  const Matrix text_before = text_matrix_;
  const Matrix line_before = line_matrix_;
  const bool type3 = state_.text.font && state_.text.font->has_font_matrix && !state_.paint.font_name.empty();
  std::vector<Type3Glyph> glyphs;
  std::vector<Type3Glyph>* outer = std::exchange(context_.type3_glyphs, type3 ? &glyphs : nullptr);
  Status status = rewrite_text_operator(context_, state_, text_matrix_, line_matrix_, op, operands, out_);
  context_.type3_glyphs = outer;
  if (!status.ok()) return status;
  note_text_paint(text_before, line_before);
  if (type3 && !glyphs.empty()) {
    Type3Use& use = type3_uses_[state_.paint.font_name];
    for (const Type3Glyph& glyph : glyphs) {
      if (glyph.removed) {
        use.removed.insert(glyph.code);
      } else {
        use.kept[glyph.code].push_back(glyph.rendering);
      }
    }
  }
  return ok_status();
}

Status ContentRewriter::finish_type3() {
  const DocProvider& provider = context_.provider;
  const std::optional<Dict> fonts = type3_uses_.empty() ? std::nullopt : provider.get_dict(resources(), "Font");
  for (const auto& [font_name, use] : type3_uses_) {
    if (use.tf_lines.empty() || (use.removed.empty() && use.kept.empty())) continue;
    const Object* entry = fonts ? fonts->get(font_name) : nullptr;
    if (entry == nullptr) continue;
    Result<Object> resolved = provider.resolve(*entry);
    const Dict* font = resolved.ok() ? resolved->as_dict() : nullptr;
    if (font == nullptr) continue;
    std::optional<Dict> procs = provider.get_dict(*font, "CharProcs");
    if (!procs) continue;
    const std::optional<ObjRef> font_ref = entry->as_ref();
    const uint32_t font_number = font_ref ? font_ref->num : 0;
    if (font_number != 0 &&
        std::find(context_.forms.begin(), context_.forms.end(), font_number) != context_.forms.end()) {
      continue;  // a glyph drawing its own font: the renderer draws nothing there
    }
    const std::array<std::string, 256> names = glyph_names(provider, *font);
    const Matrix font_matrix = provider.get_resolved(*font, "FontMatrix").as_matrix().value_or(
        Matrix{0.001f, 0, 0, 0.001f, 0, 0});

    // Every place of each kept procedure.
    std::map<std::string, std::vector<Matrix>> kept;
    for (const auto& [code, places] : use.kept) {
      const std::string& name = names[code & 255];
      if (name.empty()) continue;
      std::vector<Matrix>& all = kept[name];
      for (const Matrix& rendering : places) all.push_back(Matrix::concat(font_matrix, rendering));
    }
    bool changed = false;
    std::optional<ObjRef> empty_proc;
    for (const uint32_t code : use.removed) {
      const std::string& name = names[code & 255];
      if (name.empty() || kept.contains(name) || procs->get(name) == nullptr) continue;
      if (!empty_proc) {
        KX_TRY_ASSIGN(empty_proc, provider.add_stream(Dict(), as_bytes(std::string_view("0 0 d0\n")), false));
      }
      procs->set(name, Object::from_ref(*empty_proc));
      changed = true;
    }

    const std::optional<Dict> own_resources = provider.get_dict(*font, "Resources");
    const Dict& glyph_resources = own_resources ? *own_resources : resources();
    // What the procedures' rewrites add, gathered for the copy; nothing is
    // taken out, as other procedures may name it.
    std::optional<Dict> added_resources;
    for (const auto& [name, places] : kept) {
      const Object* proc_entry = procs->get(name);
      if (proc_entry == nullptr) continue;
      Result<Object> proc = provider.resolve(*proc_entry);
      if (!proc.ok() || !proc->is_stream()) continue;
      // A procedure that does not decode draws nothing.
      Result<std::vector<uint8_t>> data = provider.stream_data_whole(*proc->as_stream());
      if (!data.ok() || !may_show_text(*data)) continue;
      // The areas as the first place sees them: each place's page areas
      // brought back through its own matrix.
      const Matrix& first = places.front();
      std::vector<Quad> quads;
      for (const Matrix& place : places) {
        const std::optional<Matrix> inverse = place.invert();
        if (!inverse) continue;
        const Matrix to_first = Matrix::concat(*inverse, first);
        for (const Quad& q : context_.areas.quads) quads.push_back(transformed(to_first, q));
        if (quads.size() > kMaxGlyphQuads) break;
      }
      if (quads.size() > kMaxGlyphQuads) {
        constexpr float far = 1e30f;
        quads = {Quad{{-far, far}, {far, far}, {-far, -far}, {far, -far}}};
      }
      if (quads.empty() || !first.is_finite()) continue;
      if (context_.forms.size() > RenderInterpreter::kMaxNestingDepth ||
          context_.saved_states >= RenderInterpreter::kMaxSavedStates) {
        return content_too_complex_error();
      }
      ChildRedaction child(context_, RedactionAreas::from_quads(std::move(quads)), redact_flags::kTextOnly, first,
                           font_number);
      child.context.images_wholly_under = true;
      ContentRewriter nested(child.context, glyph_resources, first);
      KX_TRY_ASSIGN(ContentRewrite rewritten, nested.run(*data));
      if (child.context.removed_total() == 0) continue;
      if (++child.context.form_copies > kMaxRedactedFormCopies) return content_too_complex_error();
      if (rewritten.resources) merge_resources(provider, added_resources, glyph_resources, *rewritten.resources);
      KX_TRY_ASSIGN(const ObjRef added, provider.add_stream(Dict(), as_bytes(rewritten.bytes), true));
      procs->set(name, Object::from_ref(added));
      changed = true;
    }
    if (!changed) continue;

    Dict copy = *font;
    copy.set("CharProcs", Object::from_dict(std::move(*procs)));
    if (added_resources) copy.set("Resources", Object::from_dict(std::move(*added_resources)));
    KX_TRY_ASSIGN(const ObjRef added, provider.add_object(Object::from_dict(std::move(copy))));
    KX_TRY_ASSIGN(const std::string name,
                  add_resource("Font", font_name + "_r" + std::to_string(added.num), Object::from_ref(added)));
    dropped_names_.emplace("Font", font_name);
    for (const TfLine& line : use.tf_lines) {
      std::vector<Object> operands = line.operands;
      operands[0] = Object::new_name(name);
      Patch patch{line.start, line.end, {}};
      KX_TRY(write_operator(patch.text, operands, "Tf"));
      patches_.push_back(std::move(patch));
    }
  }
  return ok_status();
}

}  // namespace kx
