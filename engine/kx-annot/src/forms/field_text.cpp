#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "kx/annot/annot_type.h"
#include "kx/annot/appearance_font.h"
#include "kx/annot/default_appearance.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/form_text.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/widget_appearance.h"

namespace kx {

namespace {

// The field's /Q, else the form's, in 0..2.
int field_quadding(const DocProvider& provider, const Dict& field, const std::optional<AcroForm>& form) {
  std::optional<int64_t> q = inherited_entry(provider, field, "Q").to_integer();
  if (!q && form) q = provider.get_resolved(form->dict, "Q").to_integer();
  return int(std::clamp<int64_t>(q.value_or(0), 0, 2));
}

// The standard font the field's text is drawn in: the form's resource of
// that name when its /BaseFont is a standard font (a subset tag dropped),
// else the font the short resource names stand for, else Helvetica.
std::string base_font_name(const DocProvider& provider, const std::optional<AcroForm>& form,
                           std::string_view resource) {
  if (form) {
    if (const std::optional<Dict> dr = provider.get_dict(form->dict, "DR")) {
      if (const std::optional<Dict> fonts = provider.get_dict(*dr, "Font")) {
        if (const std::optional<Dict> font = provider.get_dict(*fonts, resource)) {
          if (const std::optional<std::string_view> base = provider.get_resolved(*font, "BaseFont").as_name()) {
            const size_t plus = base->find('+');
            const std::string_view name = plus == std::string_view::npos ? *base : base->substr(plus + 1);
            if (const std::optional<AppearanceFont> standard = AppearanceFont::standard(name)) {
              return std::string(standard->base_font());
            }
          }
        }
      }
    }
  }
  constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kShortNames = {{
      {"TiRo", "Times-Roman"},
      {"TiBo", "Times-Bold"},
      {"Cour", "Courier"},
      {"HeBo", "Helvetica-Bold"},
      {"ZaDb", "ZapfDingbats"},
      {"Symb", "Symbol"},
  }};
  for (const auto& [short_name, full] : kShortNames) {
    if (resource == short_name) return std::string(full);
  }
  return "Helvetica";
}

void comb_text(ContentWriter& w, const AppearanceFont& font, std::string_view resource, const DefaultAppearance& da,
               std::string_view text, const Rect& rect, int32_t cells) {
  const float cell = std::max(rect.x1 - rect.x0, 0.0f) / float(cells);
  const float height = std::max(rect.y1 - rect.y0, 0.0f);
  const float size = da.size > 0 ? da.size : std::min(std::clamp(0.7f * height, 4.0f, 24.0f), 1.5f * cell);
  const float y = (rect.y0 + rect.y1) / 2 - (font.ascent() + font.descent()) * size / 2;
  w.raw_line("BT");
  w.fill_color(da.color);
  w.name(resource);
  w.operand(size);
  w.raw_line("Tf");
  const std::u32string scalars = utf8_scalars(text);
  const size_t shown = std::min(scalars.size(), size_t(cells));
  for (size_t i = 0; i < shown; ++i) {
    const float advance = font.char_width(scalars[i]);
    const float x = rect.x0 + float(i) * cell + (cell - advance * size) / 2;
    for (const float v : {1.0f, 0.0f, 0.0f, 1.0f, x, y}) w.operand(v);
    w.raw_line("Tm");
    font.write_text(w, scalars_utf8(std::u32string_view(&scalars[i], 1)));
    w.raw_line("Tj");
  }
  w.raw_line("ET");
}

// The font a resource made before under one of the names stands for: the
// fallback under KxCJK, else the standard font under the field's name.
std::optional<AppearanceFont> chosen_before(const Dict& fonts, std::string_view standard_name,
                                            const std::string& base) {
  const auto subtype = [&](std::string_view name) -> std::optional<std::string_view> {
    const Object* font = fonts.get(name);
    const Dict* dict = font != nullptr ? font->as_dict() : nullptr;
    return dict != nullptr ? dict->get_name("Subtype") : std::nullopt;
  };
  if (subtype("KxCJK") == "Type0") {
    if (FontProgramPtr program = appearance_fallback_program()) return AppearanceFont::embedded(std::move(program));
  }
  if (subtype(standard_name) == "Type1") return AppearanceFont::standard_or_helvetica(base);
  return std::nullopt;
}

}  // namespace

bool draw_field_text(const DocProvider& provider, const Dict& field, ContentWriter& w, Dict& resources,
                     std::string_view text, const Rect& rect, bool multiline, bool comb, int32_t cells,
                     std::string_view font_text) {
  const DefaultAppearance da = field_default_appearance(provider, field);
  const std::optional<AcroForm> form = acroform_dict(provider);
  const int quadding = field_quadding(provider, field, form);
  const std::string_view covered = font_text.empty() ? text : font_text;
  const std::string base = base_font_name(provider, form, da.font);
  Dict fonts = provider.get_dict(resources, "Font").value_or(Dict());
  // The rows of a list share their font text, so the font the first row
  // chose and made serves the rest: choosing it again read all the rows'
  // text once a row, and making it again cut a subset of all their glyphs.
  const std::optional<AppearanceFont> earlier =
      font_text.empty() ? std::nullopt : chosen_before(fonts, da.font.empty() ? "Helv" : da.font, base);
  const AppearanceFont font = earlier ? *earlier : select_appearance_font(base, covered);
  const std::string resource_name = font.is_embedded() ? "KxCJK" : da.font.empty() ? "Helv" : da.font;
  if (!earlier) {
    Result<Object> resource = embed_appearance_font(font, covered);
    if (!resource.ok()) return false;
    fonts.set(resource_name, std::move(resource).value());
    resources.set("Font", Object::from_dict(std::move(fonts)));
  }

  w.raw_line("q");
  w.rect(rect);
  w.raw_line("W");
  w.raw_line("n");
  if (comb && !multiline && cells > 0) {
    comb_text(w, font, resource_name, da, text, rect, cells);
  } else {
    TextLayout layout;
    layout.font = &font;
    layout.resource_name = resource_name;
    layout.text = text;
    layout.size = da.size;
    layout.color = da.color;
    layout.box = rect;
    layout.alignment = quadding;
    layout.multiline = multiline;
    layout.centre_vertically = !multiline;
    layout_text(w, layout);
  }
  w.raw_line("Q");
  return true;
}

}  // namespace kx
