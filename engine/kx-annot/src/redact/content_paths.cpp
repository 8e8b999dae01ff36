// Paths under redaction: construction operators are held back until the
// path is painted, so that a painted path whose points meet the areas can be
// left out while its clip still applies.
#include <algorithm>
#include <limits>

#include "content_rewrite.h"

namespace kx {
namespace {

bool is_construction(std::string_view op) {
  return op == "m" || op == "l" || op == "c" || op == "v" || op == "y" || op == "re" || op == "h";
}

bool is_painting(std::string_view op) {
  return op == "B" || op == "B*" || op == "b" || op == "b*" || op == "f" || op == "f*" || op == "F" || op == "S" ||
         op == "s";
}

}  // namespace

void PathRedaction::reset() {
  pending_.clear();
  clip_.clear();
  has_points_ = false;
  constexpr float inf = std::numeric_limits<float>::infinity();
  // The box starts inside out, so the first point sets all four sides through min and max.
  box_ = Rect{inf, inf, -inf, -inf};
}

void PathRedaction::add_point(const Matrix& ctm, float x, float y) {
  if (!has_points_) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    box_ = Rect{inf, inf, -inf, -inf};
  }
  const Point p = ctm.transform_point({x, y});
  box_.x0 = std::min(box_.x0, p.x);
  box_.y0 = std::min(box_.y0, p.y);
  box_.x1 = std::max(box_.x1, p.x);
  box_.y1 = std::max(box_.y1, p.y);
  has_points_ = true;
}

// With kPathsInside the box has to lie within a single area; two areas that hold it only together
// do not count. Otherwise touching is enough, with 0.01 of slack: a box starting at 10.005 meets
// an area ending at 10, since 9.995 <= 10.
bool PathRedaction::covered() const {
  const bool inside_only = (context_.flags & redact_flags::kPathsInside) != 0;
  for (const Rect& r : context_.areas.rects) {
    if (inside_only) {
      if (box_.x0 >= r.x0 && box_.x1 <= r.x1 && box_.y0 >= r.y0 && box_.y1 <= r.y1) return true;
    } else if (box_.x0 - 0.01f <= r.x1 && box_.x1 + 0.01f >= r.x0 && box_.y0 - 0.01f <= r.y1 &&
               box_.y1 + 0.01f >= r.y0) {
      return true;
    }
  }
  return false;
}

Status PathRedaction::handle(const Matrix& ctm, std::string_view op, const std::vector<Object>& operands,
                             std::string& out, bool& handled) {
  handled = true;
  if (is_construction(op)) {
    if (op == "re") {
      const float x = number_operand(operands, 0);
      const float y = number_operand(operands, 1);
      const float w = number_operand(operands, 2);
      const float h = number_operand(operands, 3);
      if (operands.size() >= 2) {
        add_point(ctm, x, y);
        add_point(ctm, x + w, y);
        add_point(ctm, x, y + h);
        add_point(ctm, x + w, y + h);
      }
    } else if (op != "h") {
      // Control points of curves count like end points. A Bezier curve stays within the hull of
      // its points, so the box may be too large but does not miss part of the curve.
      for (size_t i = 0; i + 1 < operands.size(); i += 2) {
        add_point(ctm, number_operand(operands, i), number_operand(operands, i + 1));
      }
    }
    return write_operator(pending_, operands, op);
  }
  if (op == "W" || op == "W*") {
    // Held back, because the clip operator belongs after the construction and before the operator
    // that ends the path.
    clip_ = op;
    return ok_status();
  }
  if (op == "n") {
    out += pending_;
    if (!clip_.empty()) out += clip_ + "\n";
    out += "n\n";
    reset();
    return ok_status();
  }
  if (!is_painting(op)) {
    // Not a path operator: nothing is written here and the caller has to deal with it.
    handled = false;
    return ok_status();
  }
  if (has_points_ && covered()) {
    ++context_.counts.paths_removed;
    // The path is ended with n in place of its painting operator, so "re W f" becomes "re W n" and
    // later content is still clipped. Without a clip the whole path is dropped.
    if (!clip_.empty()) out += pending_ + clip_ + "\nn\n";
  } else {
    out += pending_;
    if (!clip_.empty()) out += clip_ + "\n";
    KX_TRY(write_operator(out, operands, op));
  }
  reset();
  return ok_status();
}

// Construction operators still pending when the content ends go out as they came.
void PathRedaction::finish(std::string& out) {
  out += pending_;
  reset();
}

}  // namespace kx
