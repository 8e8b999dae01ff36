#include <vector>

#include "cmyk_colour_space_p.h"
#include "kx/convert/pdfa/device_cmyk_scan.h"
#include "kx/core/content_parser.h"

namespace kx::conversion {
namespace {

// A content stream's colour space names: DeviceCMYK itself, or a name of
// the resources' /ColorSpace map (read once, on first use).
class SpaceNames {
 public:
  SpaceNames(const Document* doc, const Dict* resources) : doc_(doc), resources_(resources) {}

  bool name_is_cmyk(const Object& name) {
    if (detail::colour_space_is_cmyk(nullptr, name)) return true;
    const std::optional<std::string_view> text = name.as_name();
    if (!text || !doc_ || !resources_) return false;
    if (!looked_up_) {
      looked_up_ = true;
      map_ = doc_->get_dict(*resources_, "ColorSpace");
    }
    if (!map_) return false;
    const Object* space = map_->get(*text);
    return space && detail::colour_space_is_cmyk(doc_, *space);
  }

  // An inline image's /CS: a name (abbreviated, in full or from the
  // resources) or a colour space array written in the image.
  bool image_is_cmyk(const Dict& image) {
    const Object* space = image.get_first({"CS", "ColorSpace"});
    if (!space) return false;
    if (space->is_name()) return name_is_cmyk(*space);
    return detail::colour_space_is_cmyk(doc_, *space);
  }

 private:
  const Document* doc_;
  const Dict* resources_;
  bool looked_up_ = false;
  std::optional<Dict> map_;
};

bool content_sets_cmyk(Bytes content, SpaceNames& names) {
  ContentParser parser(content);
  std::vector<Object> operands;
  for (;;) {
    const ContentOp op = parser.next_op(operands);
    if (op.is_end()) return false;
    if (op.is_inline_image()) {
      if (names.image_is_cmyk(op.image.dict)) return true;
      continue;
    }
    if (op.op == "k" || op.op == "K") return true;
    if ((op.op == "cs" || op.op == "CS") && !operands.empty() && names.name_is_cmyk(operands.front())) return true;
  }
}

}  // namespace

bool content_uses_device_cmyk(Bytes content) {
  SpaceNames names(nullptr, nullptr);
  return content_sets_cmyk(content, names);
}

bool content_uses_device_cmyk(const Document& doc, Bytes content, const Dict& resources) {
  SpaceNames names(&doc, &resources);
  return content_sets_cmyk(content, names);
}

}  // namespace kx::conversion
