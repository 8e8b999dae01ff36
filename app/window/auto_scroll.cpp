#include "auto_scroll.h"

#include "pdf_view.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<double, 6> kSteps = {0, 0.5, 1, 1.8, 3, 5};

}  // namespace

double AutoScroller::stepFor(int speed) {
  return speed >= 1 && speed < int(kSteps.size()) ? kSteps[size_t(speed)] : 0.0;
}

bool AutoScroller::step(PdfView* view, int speed) {
  const double delta = stepFor(speed);
  if (!view || delta <= 0)
    return false;
  const int page = view->currentPage();
  const double y = view->contentY();
  const bool fits = view->contentHeight() <= view->height() + 0.5;
  const int pages = view->document() ? view->document()->pageCount() : 0;
  if (view->layoutMode() == 1 && fits && page + 1 < pages) {
    if (m_view != view || m_page != page) {
      m_view = view;
      m_page = page;
      m_dwelt = 0;
    }
    m_dwelt += delta;
    if (m_dwelt < std::max(view->height(), 1.0))
      return true;
    m_dwelt = 0;
  }
  view->scrollBy(0, delta, false);
  return view->currentPage() != page || view->contentY() != y;
}
