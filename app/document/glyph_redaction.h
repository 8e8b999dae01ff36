#pragma once
// Taking glyphs out of a page's content for retyped text: a text-only
// Redact mark applied at once over the characters' boxes, shrunk so that
// neighbours whose boxes overlap them (kerned pairs, the line above or
// below) keep their glyphs; pictures and paths under them stay.

#include <kxengine.h>

#include <QRectF>
#include <vector>

inline KxQuad shrunkQuad(const QRectF& box) {
  constexpr double kShrinkSide = 0.10;
  constexpr double kShrinkTopBottom = 0.15;
  const QRectF r = box.normalized();
  const double dx = r.width() * kShrinkSide;
  const double dy = r.height() * kShrinkTopBottom;
  const float left = float(r.left() + dx);
  const float right = float(r.right() - dx);
  const float top = float(r.top() + dy);
  const float bottom = float(r.bottom() - dy);
  return KxQuad{{left, top}, {right, top}, {left, bottom}, {right, bottom}};
}

inline bool redactGlyphs(KxDocument* document, int page, const std::vector<KxQuad>& quads) {
  const int mark = kx_annot_create(document, page, KX_ANNOT_REDACT);
  return mark > 0 && kx_annot_set_quads(document, page, mark, quads.data(), int(quads.size())) == KX_OK &&
         kx_annot_apply_redaction(document, page, mark, KX_REDACT_TEXT_ONLY) == KX_OK;
}
