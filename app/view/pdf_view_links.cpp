// PdfView's links: the hand and the tip over them with the select tool, and
// following the one a click was on: a page of the document with the way
// back recorded, or an address handed to the interface.

#include "pdf_view.h"

#include <QCursor>

QList<DocumentLinks::Link> PdfView::linksOf(int page) const {
  // The links family keeps each page's links at its stamp, so an edited
  // page is read again and the others are not.
  return m_document ? m_document->links()->onPage(page) : QList<DocumentLinks::Link>();
}

namespace {

int indexOfLinkAt(const QList<DocumentLinks::Link>& links, const QPointF& pagePoint) {
  for (qsizetype i = 0; i < links.size(); ++i) {
    if (links[i].rect.contains(pagePoint))
      return int(i);
  }
  return -1;
}

}  // namespace

int PdfView::linkAt(int page, const QPointF& pagePoint) const {
  return indexOfLinkAt(linksOf(page), pagePoint);
}

bool PdfView::hoverOverLink(int page, const QPointF& pagePoint) {
  // The links as read ahead for the pages in view: a first read of a dense
  // page takes milliseconds, which the pointer does not wait for. Until they
  // arrive the page shows no link; their arrival hovers again.
  const std::optional<QList<DocumentLinks::Link>> ready = m_document->links()->readyOnPage(page);
  if (!ready) {
    m_document->links()->prepare(page);
    setHoverLink({});
    return false;
  }
  const QList<DocumentLinks::Link>& links = *ready;
  const int index = indexOfLinkAt(links, pagePoint);
  if (index < 0) {
    setHoverLink({});
    return false;
  }
  const DocumentLinks::Link& link = links.at(index);
  setCursor(QCursor(Qt::PointingHandCursor));
  setHoverLink(link.isUri ? link.uri : tr("%1쪽으로 이동").arg(link.page + 1));
  return true;
}

void PdfView::setHoverLink(const QString& text) {
  if (text == m_hoverLink)
    return;
  m_hoverLink = text;
  emit hoverLinkChanged();
}

void PdfView::followPressedLink() {
  if (!m_document || pressedLink < 0 || pressPage < 0)
    return;
  const QList<DocumentLinks::Link> links = linksOf(pressPage);
  // The page may have changed under the press.
  if (pressedLink >= links.size())
    return;
  const DocumentLinks::Link link = links.at(pressedLink);
  pressedLink = -1;
  if (link.isUri) {
    emit linkActivated(link.uri);
  } else if (link.page >= 0) {
    recordHistory();
    // A link that leaves the height as it is, or names the very top, shows
    // the page from its top.
    goToPage(link.page, link.y > 0 ? link.y : -1.0, true);
  }
}

void PdfView::hoverLeaveEvent(QHoverEvent* event) {
  // The tip belongs to the pointer: it goes when the pointer leaves.
  m_hovering = false;
  setHoverLink({});
  forgetHoveredLine();
  QQuickItem::hoverLeaveEvent(event);
}
