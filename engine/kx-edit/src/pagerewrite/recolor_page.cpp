// A page turned gray, one step: its content, what its resources reach, its
// annotations' colours and appearances, and its transparency group.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "annotation_appearances.h"
#include "kx/core/document.h"
#include "kx/core/page_ops.h"
#include "kx/edit/kept_copies.h"
#include "kx/edit/page_content.h"
#include "kx/edit/page_rewrite.h"
#include "kx/edit/recolor.h"
#include "kx/render/appearance_synthesiser.h"
#include "kx/render/content_values.h"

namespace kx {
namespace {

constexpr std::string_view kRecolorCacheKey = "kx.edit.recolor_page";

// Gray copies an operation's pages share.
struct RecolorCopies {
  KeptObjectCopies objects;
  KeptObjectCopies appearances;
};

// A direct colour array of 3 (RGB) or 4 (CMYK) numbers as one gray; none
// for anything else, which stays as it is.
std::optional<Object> gray_colour_array(const Object* stored) {
  if (stored == nullptr || !stored->as_array()) return std::nullopt;
  const std::vector<float> c = operand_numbers(*stored->as_array());
  Rgb rgb;
  if (c.size() == 3) {
    rgb = Rgb{c[0], c[1], c[2]};
  } else if (c.size() == 4) {
    rgb = cmyk_to_rgb(c[0], c[1], c[2], c[3]);
  } else {
    return std::nullopt;
  }
  return Object::from_array(Array{Object::from_real(round_gray(gray_level(rgb)))});
}

// Sets each of the keys that holds a colour array to its gray; whether any
// changed.
bool gray_colours(Dict& dict, std::initializer_list<std::string_view> keys) {
  bool changed = false;
  for (const std::string_view key : keys) {
    std::optional<Object> gray = gray_colour_array(dict.get(key));
    if (!gray) continue;
    dict.set(key, std::move(*gray));
    changed = true;
  }
  return changed;
}

// An annotation drawn from an appearance the renderer makes up, without
// /C, is drawn in its kind's default colour: it gets that colour in gray.
bool gray_default_colour(const Document& doc, Dict& annotation) {
  if (annotation.get("C") || has_normal_appearance(doc, annotation)) return false;
  const Object* subtype = annotation.get("Subtype");
  const std::optional<std::string_view> name = subtype ? subtype->as_name() : std::nullopt;
  if (!name) return false;
  const std::optional<std::vector<float>> colour = synthesised_default_colour(*name);
  if (!colour) return false;
  Array components;
  for (const float v : *colour) components.push_back(Object::from_real(v));
  const Object stored = Object::from_array(std::move(components));
  std::optional<Object> gray = gray_colour_array(&stored);
  if (!gray) return false;
  annotation.set("C", std::move(*gray));
  return true;
}

// The words of a content fragment, one space between them.
std::string squeezed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
    if (!space) {
      out.push_back(c);
    } else if (!out.empty() && out.back() != ' ') {
      out.push_back(' ');
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The colours a viewer regenerates appearances from: a widget's border and
// background (/MK) and the default appearance's colour operators (/DA), so
// that regenerated appearances stay gray too.
Result<bool> gray_appearance_sources(RecolorContext& run, Dict& annotation) {
  bool changed = false;
  if (const Object* mk = annotation.get("MK")) {
    Result<Object> resolved = run.doc.resolve(*mk);
    if (resolved.ok() && resolved->as_dict()) {
      Dict characteristics = resolved->as_dict()->clone();
      if (gray_colours(characteristics, {"BC", "BG"})) {
        annotation.set("MK", Object::from_dict(std::move(characteristics)));
        changed = true;
      }
    }
  }
  if (const Object* da = annotation.get("DA")) {
    if (const std::optional<std::string_view> text = da->as_string()) {
      KX_TRY_ASSIGN(const std::string gray, recolor_content(run, as_bytes(*text), Dict()));
      // Written again only when a colour changed, not for its spacing.
      if (squeezed(gray) != squeezed(*text)) {
        annotation.set("DA", Object::new_string(squeezed(gray)));
        changed = true;
      }
    }
  }
  return changed;
}

// The page's transparency group blended in DeviceGray.
Status gray_page_group(const Document& doc, uint64_t index) {
  Result<PageDict> page = page_dict_at(doc, index);
  if (!page.ok()) return ok_status();
  const Object* group = page->dict.get("Group");
  if (group == nullptr) return ok_status();
  Result<Object> resolved = doc.resolve(*group);
  if (!resolved.ok() || !resolved->as_dict() || !resolved->as_dict()->get("CS")) return ok_status();
  Dict gray = resolved->as_dict()->clone();
  gray.set("CS", Object::from_name(Name::intern("DeviceGray")));
  page->dict.set("Group", Object::from_dict(std::move(gray)));
  return doc.set_object(page->ref.num, page->ref.gen, Object::from_dict(std::move(page->dict)));
}

// A distinct failure when a shading the renderer draws kept its colour:
// a gray page must not keep any.
Status no_shadings_left(const RecolorContext& run, uint64_t index) {
  if (run.shadings_left.empty()) return ok_status();
  std::string message = "page " + std::to_string(index + 1) + ": ";
  message += run.shadings_left.size() == 1 ? "a shading" : std::to_string(run.shadings_left.size()) + " shadings";
  message += " would stay in colour: ";
  for (size_t i = 0; i < run.shadings_left.size(); ++i) message += (i ? "; " : "") + run.shadings_left[i];
  return Error::unsupported(std::move(message));
}

}  // namespace

Status recolor_page_gray(const Document& doc, uint64_t index) {
  KX_TRY_ASSIGN(const Page page, doc.page(index));
  KX_TRY_ASSIGN(const std::vector<uint8_t> content, strict_page_content(doc, index));
  // A failure anywhere below takes back what the call stored.
  EditOpScope op(doc, kRecolorPageLabel);
  // Copies made for earlier pages of the caller's operation serve this one.
  OperationCache<RecolorCopies> kept(doc, kRecolorCacheKey);
  RecolorContext run(doc, std::shared_ptr<KeptObjectCopies>(kept.get(), &kept->objects));
  KX_TRY_ASSIGN(const std::string gray_content, recolor_content(run, content, page.resources));
  Dict resources = recolor_resources(run, page.resources, 0);
  KX_TRY(no_shadings_left(run, index));

  const AppearanceConverter recolor = [&](const Stream& stream) {
    return recolor_form(run, stream, page.resources, 1);
  };
  KX_TRY(set_page_content(doc, index, as_bytes(gray_content), std::move(resources), kRecolorPageLabel));
  KX_TRY(rewrite_page_annotations(doc, index, page, [&](Dict annotation) -> Result<std::optional<Dict>> {
    bool changed = gray_colours(annotation, {"C", "IC"});
    changed |= gray_default_colour(doc, annotation);
    KX_TRY_ASSIGN(const bool sources, gray_appearance_sources(run, annotation));
    KX_TRY_ASSIGN(std::optional<Dict> appearances,
                  converted_appearances(doc, annotation, page.resources, recolor, kept->appearances));
    if (appearances) annotation.set("AP", Object::from_dict(std::move(*appearances)));
    if (!changed && !sources && !appearances) return std::optional<Dict>();
    return std::optional<Dict>(std::move(annotation));
  }));
  // Annotation appearances reach shadings of their own.
  KX_TRY(no_shadings_left(run, index));
  KX_TRY(gray_page_group(doc, index));
  kept.finish();
  op.commit();
  return ok_status();
}

}  // namespace kx
