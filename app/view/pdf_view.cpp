// PdfView's construction, destruction and attachment to a document, dark
// pages, and its answers to size and window changes.

#include "pdf_view.h"

#include "ink_overlay.h"
#include "models/search_model.h"
#include "render_queue.h"

PdfView::PdfView(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);
  setFlag(ItemIsFocusScope, false);
  setAcceptedMouseButtons(Qt::AllButtons);
  setAcceptHoverEvents(true);
  setActiveFocusOnTab(true);
  setClip(true);

  settleTimer.setSingleShot(true);
  settleTimer.setInterval(80);
  connect(&settleTimer, &QTimer::timeout, this, &PdfView::settle);
  trimTimer.setSingleShot(true);
  trimTimer.setInterval(1500);
  connect(&trimTimer, &QTimer::timeout, this, &PdfView::trimIdle);
  connect(RenderQueue::instance(), &RenderQueue::tileReady, this, &PdfView::tileArrived);
  m_contentWidth = 48;

  overlay = new InkOverlay(this);
  inkTimer.setSingleShot(true);
  inkTimer.setInterval(1400);
  connect(&inkTimer, &QTimer::timeout, this, &PdfView::commitInk);
  // Fields are tinted for the select tool alone, at the next polish.
  connect(this, &PdfView::toolChanged, this, [this] { polish(); });
  // Strokes in progress follow the pages when they scroll or zoom.
  connect(this, &PdfView::overlayGeometryChanged, this, [this] {
    if (!inkStrokes.isEmpty())
      repaintOverlay();
  });
}

PdfView::~PdfView() {
  RenderQueue::instance()->cancelUnwanted(this, {});
  releaseResources();
}

void PdfView::setDocument(EditorDocument* document) {
  if (document == m_document)
    return;
  // Strokes drawn on the old document are written into it; corners of an
  // unfinished area or perimeter belong to its pages, so they are dropped.
  commitInk();
  cancelPoly();
  if (m_document) {
    disconnect(m_document, nullptr, this, nullptr);
    disconnect(m_document->searchModel(), nullptr, this, nullptr);
    RenderQueue::instance()->cancelUnwanted(this, {});
  }
  m_document = document;
  dragMode = DragMode::None;
  pressedLink = -1;
  setHoverLink({});
  setImageEditHint(-1, {});
  clearSelection();
  textInput = TextInput{};
  m_addedTexts.clear();
  hoveredLine = {};
  hoveredLinePage = -1;
  widgetCache.clear();
  fieldRects.clear();
  fieldFocus = {};
  emit inputStyleChanged();
  m_selectedAnnotPage = m_selectedAnnotId = -1;
  m_selectedAnnot.clear();
  dragOffset = {};
  m_currentPage = 0;
  m_contentX = 0;
  m_contentY = 0;
  m_keptWidth = 0;
  backStack.clear();
  forwardStack.clear();
  emit navHistoryChanged();
  connectDocument();
  renderScale = 0;
  previousRenderScale = 0;
  if (m_zoomMode != 0)
    fitZoom();
  else
    relayout(false);
  // The old document's selection handle must not stay on the overlay.
  repaintOverlay();
  emit documentChanged();
  emit currentPageChanged();
  emit annotSelectionChanged();
  emit viewportChanged();
}

void PdfView::connectDocument() {
  if (!m_document)
    return;
  connect(m_document, &PdfDocument::layoutChanged, this, [this] {
    shownRevision.clear();
    forgetWidgets({});
    // The anchor stays; the rectangles were of the old page boxes.
    forgetSelectionRects();
    refreshSelectedAnnot();
    if (m_zoomMode != 0)
      fitZoom();
    else
      relayout(true);
  });
  connect(m_document, &PdfDocument::pagesChanged, this, [this](const QList<int>& pages) {
    forgetWidgets(pages);
    // An edited line moved or went: the frame follows the page's new text.
    if (hoveredLinePage >= 0 && (pages.isEmpty() || pages.contains(hoveredLinePage))) {
      forgetHoveredLine();
      if (m_hovering)
        updateHover(m_hoverPoint);
    }
    refreshSelectedAnnot();
    if (hasSelection())
      clearSelection();
    polish();
    update();
  });
  // Queued: a page's widgets read for its tint.
  connect(m_document->forms(), &DocumentForms::widgetsRead, this, [this] { polish(); update(); });
  // Queued: the links are read on the document's link thread.
  connect(m_document->links(), &DocumentLinks::linksRead, this, [this](int page) {
    if (m_hovering && pageAt(m_hoverPoint, false) == page)
      updateHover(m_hoverPoint);
  });
  SearchModel* search = m_document->searchModel();
  connect(search, &SearchModel::currentChanged, this, &PdfView::showSearchResult);
  connect(search, &SearchModel::resultsChanged, this, [this] { update(); });
}

void PdfView::setDarkPages(bool dark) {
  if (dark == m_darkPages)
    return;
  m_darkPages = dark;
  emit darkPagesChanged();
  polish();
  update();
}

void PdfView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  overlay->setSize(newGeometry.size());
  if ((qFuzzyCompare(newGeometry.width(), oldGeometry.width()) &&
       qFuzzyCompare(newGeometry.height(), oldGeometry.height())) ||
      !m_document)
    return;
  m_keptWidth = 0;
  if (m_zoomMode != 0 && !m_zoomHeld)
    fitZoom();
  else
    relayout(true);
}

void PdfView::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemSceneChange && !value.window)
    releaseResources();
  // A new pixel ratio is a new render scale: it settles as a zoom does.
  if (change == ItemDevicePixelRatioHasChanged)
    settleTimer.start();
  // The field with the keys is outlined only while the view has them.
  if (change == ItemActiveFocusHasChanged && fieldFocus.outlined)
    update();
  if (change == ItemVisibleHasChanged) {
    if (value.boolValue)
      polish();
    else
      RenderQueue::instance()->cancelUnwanted(this, {});
  }
  QQuickItem::itemChange(change, value);
}
