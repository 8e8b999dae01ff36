// Small helpers shared by the form, pattern and group code of the
// interpreter: the identity of content against recursion, and the blend
// mode an item draws with.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "kx/core/object.h"
#include "kx/render/display_item.h"

namespace kx::recording {

// A form's or pattern's key against recursion as text: its reference, or its payload.
inline std::string content_key_text(const Object& entry) {
  if (auto ref = entry.as_ref()) {
    return "Ref(ObjRef { num: " + std::to_string(ref->num) + ", gen: " + std::to_string(ref->gen) + " })";
  }
  return "Ptr(" + std::to_string(reinterpret_cast<uintptr_t>(entry.payload_id())) + ")";
}

// The same referenced object, or the same direct payload.
inline bool same_content(const Object& a, const Object& b) {
  if (a.as_ref() || b.as_ref()) return a.as_ref() == b.as_ref();
  return a.payload_id() != nullptr && a.payload_id() == b.payload_id();
}

inline BlendMode item_blend_mode(const DisplayItem& item) {
  switch (item.kind()) {
    case DisplayItem::Kind::Fill: return std::get<DisplayItem::Fill>(item.value).record->blend_mode;
    case DisplayItem::Kind::Glyph: return std::get<DisplayItem::Glyph>(item.value).blend_mode;
    case DisplayItem::Kind::BeginGroup: return std::get<DisplayItem::BeginGroup>(item.value).group->blend_mode;
    case DisplayItem::Kind::Mesh: return std::get<DisplayItem::Mesh>(item.value).mesh->blend_mode;
    default: return BlendMode::Normal;
  }
}

// An alpha as the opacity byte of an item.
inline uint8_t opacity_byte(float alpha) {
  return static_cast<uint8_t>(std::clamp(std::min(1.0f, alpha) * 255.0f + 0.5f, 0.0f, 255.0f));
}

}  // namespace kx::recording
