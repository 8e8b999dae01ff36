/*
 * Builds the linked dictionaries of a composite PDF font: the Type0 font refers to the CID font,
 * which refers to the descriptor, which refers to the embedded TrueType program. Each function
 * takes references, so the objects they point to need their numbers first. The font name is the
 * same in all three and in the program's own name table.
 */
#include "kx/writer/invisible_font_dicts.h"

namespace kx {
namespace {

Object name(std::string_view n) { return Object::new_name(n); }

}  // namespace

Dict invisible_font_descriptor(ObjRef font_file, int32_t descent) {
  Dict descriptor;
  descriptor.set("Type", name("FontDescriptor"));
  descriptor.set("FontName", name("KxInvisible"));
  descriptor.set("Flags", Object::from_int(4));
  // The box and Ascent follow from a zero or negative descent: -200 gives a box from -200 to 800,
  // which stays 1000 units tall.
  descriptor.set("FontBBox", Object::from_array({Object::from_int(0), Object::from_int(descent), Object::from_int(500),
                                                 Object::from_int(1000 + descent)}));
  descriptor.set("ItalicAngle", Object::from_int(0));
  descriptor.set("Ascent", Object::from_int(1000 + descent));
  descriptor.set("Descent", Object::from_int(descent));
  descriptor.set("CapHeight", Object::from_int(700));
  descriptor.set("StemV", Object::from_int(80));
  descriptor.set("FontFile2", Object::from_ref(font_file));
  return descriptor;
}

Dict invisible_cid_font(ObjRef descriptor, ObjRef cid_to_gid_map) {
  Dict system_info;
  system_info.set("Registry", Object::new_string("Adobe"));
  system_info.set("Ordering", Object::new_string("Identity"));
  system_info.set("Supplement", Object::from_int(0));
  Dict descendant;
  descendant.set("Type", name("Font"));
  descendant.set("Subtype", name("CIDFontType2"));
  descendant.set("BaseFont", name("KxInvisible"));
  descendant.set("CIDSystemInfo", Object::from_dict(std::move(system_info)));
  descendant.set("FontDescriptor", Object::from_ref(descriptor));
  // No W array is set, so this default width covers all CIDs; it equals the advance in the
  // program's hmtx table.
  descendant.set("DW", Object::from_int(500));
  descendant.set("CIDToGIDMap", Object::from_ref(cid_to_gid_map));
  return descendant;
}

Dict invisible_type0_font(ObjRef descendant, ObjRef to_unicode) {
  Dict type0;
  type0.set("Type", name("Font"));
  type0.set("Subtype", name("Type0"));
  type0.set("BaseFont", name("KxInvisible"));
  type0.set("Encoding", name("Identity-H"));
  type0.set("DescendantFonts", Object::from_array({Object::from_ref(descendant)}));
  type0.set("ToUnicode", Object::from_ref(to_unicode));
  return type0;
}

}  // namespace kx
