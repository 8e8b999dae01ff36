#pragma once
// The outline an outlined-text item strokes: every line of a text turned into
// glyph outlines at its own baseline, aligned inside the item's margins.

#include <QFont>
#include <QPainterPath>
#include <QString>

struct StrokedTextPlacement {
  double itemWidth = 0;
  double firstBaseline = 0;  // from the top margin to the first baseline
  double lineStep = 0;       // from one baseline to the next
  int alignment = 0;         // 1 centre, 2 right, anything else left
  double inset = 0;          // margin on every side

  bool operator==(const StrokedTextPlacement&) const = default;
};

// The share of a line's free width left of it: 0.5 centred (1), 1 right
// (2), 0 left (anything else).
double lineAlignmentShare(int alignment);

// One path of all lines of `text` ("\n" separates them; empty lines keep
// their place and add nothing).
QPainterPath strokedTextOutline(const QString& text, const QFont& font, const StrokedTextPlacement& placement);
