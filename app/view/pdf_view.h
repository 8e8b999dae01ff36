#pragma once
// PdfView: the item that shows one open document. It lays the pages out in
// one of four layouts, maps between page points and its own pixels, zooms
// (fit width, fit page or free, animated about a point), scrolls, keeps a
// back and forward history of reading positions, selects text by pointer and
// keys, and draws the pages from images the process-wide render queue
// renders off the GUI thread.
//
// Coordinates: page space is PDF points of one page from the top-left of its
// box (y downwards); content space is pixels of the whole laid-out document
// at the current zoom (one point is zoom x 96 / 72 pixels); view space is the
// item's pixels, content minus (contentX, contentY).

#include "document/pdf_document.h"
#include "tile_key.h"

#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <array>

class QPainter;
class QSGNode;
class QSGTexture;

class PdfView : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_DISABLE_COPY_MOVE(PdfView)
  Q_PROPERTY(PdfDocument* document READ document WRITE setDocument NOTIFY documentChanged)
  Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
  Q_PROPERTY(int zoomMode READ zoomMode WRITE setZoomMode NOTIFY zoomChanged)
  Q_PROPERTY(int layoutMode READ layoutMode WRITE setLayoutMode NOTIFY layoutModeChanged)
  Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
  Q_PROPERTY(double contentX READ contentX WRITE setContentX NOTIFY viewportChanged)
  Q_PROPERTY(double contentY READ contentY WRITE setContentY NOTIFY viewportChanged)
  Q_PROPERTY(double contentWidth READ contentWidth NOTIFY contentSizeChanged)
  Q_PROPERTY(double contentHeight READ contentHeight NOTIFY contentSizeChanged)
  // No change signal on purpose: QML reads it when it evaluates.
  Q_PROPERTY(int readingPage READ readingPage)
  // The active tool; the interface chooses it. The view acts on "select"
  // (annotations, text selection), "hand" and the four text markups.
  Q_PROPERTY(QString tool READ tool WRITE setTool NOTIFY toolChanged)
  // The colour and opacity of new text markups.
  Q_PROPERTY(QColor toolColor MEMBER m_toolColor NOTIFY toolStyleChanged)
  Q_PROPERTY(double toolOpacity MEMBER m_toolOpacity NOTIFY toolStyleChanged)
  Q_PROPERTY(bool darkPages READ darkPages WRITE setDarkPages NOTIFY darkPagesChanged)
  Q_PROPERTY(QColor accentColor MEMBER m_accentColor NOTIFY toolStyleChanged)
  Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
  Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged)
  Q_PROPERTY(QRectF selectionBounds READ selectionBounds NOTIFY overlayGeometryChanged)
  // The selected annotation's properties (empty without one) and its live
  // bounds in view pixels (null without one).
  Q_PROPERTY(QVariantMap selectedAnnot READ selectedAnnot NOTIFY annotSelectionChanged)
  Q_PROPERTY(QRectF selectedAnnotBounds READ selectedAnnotBounds NOTIFY overlayGeometryChanged)
  Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY navHistoryChanged)
  Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY navHistoryChanged)

public:
  // A reading position: page, page-space y of the reading line (-1 for the
  // top of the page), zoom and zoom mode.
  struct Location {
    int page = 0;
    double y = -1;
    double zoom = 1.0;
    int zoomMode = 1;
  };
  // What the current press started.
  enum class DragMode {
    None = 0,
    Pan = 1,
    SelectText = 2,
    Ink = 3,
    AreaDrag = 4,
    MoveAnnot = 6,
    ResizeAnnot = 7,
    RotateAnnot = 8,
    PlaceImage = 9,
    MarkupDrag = 10
  };
  // First and last page of a visible range; last < first when empty.
  struct PageRange {
    int first = 0;
    int last = -1;
  };

  // The steps of zoomIn and zoomOut, in increasing order.
  static constexpr std::array<double, 26> zoomSteps = {0.1, 0.125, 0.25, 0.33, 0.5,  0.67, 0.75, 0.9, 1.0,
                                                        1.1, 1.25,  1.5,  1.75, 2.0,  2.5,  3.0,  4.0, 5.0,
                                                        6.0, 8.0,   12.0, 16.0, 24.0, 32.0, 48.0, 64.0};
  static constexpr double minZoom = 0.08;
  static constexpr double maxZoom = 64.0;

  explicit PdfView(QQuickItem* parent = nullptr);
  ~PdfView() override;

  PdfDocument* document() const { return m_document.data(); }
  void setDocument(PdfDocument* document);
  double zoom() const { return m_zoom; }
  void setZoom(double z);
  int zoomMode() const { return m_zoomMode; }
  void setZoomMode(int mode);
  int layoutMode() const { return m_layoutMode; }
  void setLayoutMode(int mode);
  int currentPage() const { return m_currentPage; }
  double contentX() const { return m_contentX; }
  void setContentX(double x);
  double contentY() const { return m_contentY; }
  void setContentY(double y);
  double contentWidth() const { return m_contentWidth; }
  double contentHeight() const { return m_contentHeight; }
  int readingPage() const { return m_readingPage; }
  QString tool() const { return m_tool; }
  void setTool(const QString& tool);
  bool darkPages() const { return m_darkPages; }
  void setDarkPages(bool dark);
  bool animating() const { return animationTimer.isActive(); }
  bool canGoBack() const { return !backStack.isEmpty(); }
  bool canGoForward() const { return !forwardStack.isEmpty(); }
  bool hasSelection() const { return !selectedRects.isEmpty(); }
  QString selectedText() const;
  QRectF selectionBounds() const;
  QVariantMap selectedAnnot() const { return m_selectedAnnot; }
  QRectF selectedAnnotBounds() const;

  Q_INVOKABLE QRectF pageRectToView(int page, const QRectF& rect) const;
  Q_INVOKABLE void goToPage(int page, double pageY = -1.0, bool smooth = true);
  Q_INVOKABLE void jumpTo(int page, double pageY = -1.0, double zoom = 0.0);
  Q_INVOKABLE void recordHistory();
  Q_INVOKABLE void goBack();
  Q_INVOKABLE void goForward();
  Q_INVOKABLE QVariantMap currentLocation() const;
  Q_INVOKABLE void nextPage();
  Q_INVOKABLE void previousPage();
  Q_INVOKABLE void zoomIn();
  Q_INVOKABLE void zoomOut();
  Q_INVOKABLE void zoomTo(double z, bool animate = true);
  Q_INVOKABLE void scrollBy(double dx, double dy, bool smooth = true);
  Q_INVOKABLE void copySelection();
  Q_INVOKABLE void clearSelection();
  Q_INVOKABLE void selectAllOnPage();
  // Turns the selected text into a markup of the type ("highlight",
  // "underline", "strikeout", "squiggly"), or into redaction marks; one undo
  // step per page.
  Q_INVOKABLE void markSelection(const QString& type);
  Q_INVOKABLE void redactSelection();
  // The one selected annotation: chosen, dropped, deleted, restyled and
  // turned (image stamps only).
  Q_INVOKABLE void deselectAnnot();
  Q_INVOKABLE void deleteSelectedAnnot();
  Q_INVOKABLE void setSelectedAnnotProperty(const QString& name, const QVariant& value);
  Q_INVOKABLE void selectAnnot(int page, int id, bool scrollTo = true);
  Q_INVOKABLE void setSelectedAnnotRotation(double degrees);
  Q_INVOKABLE void rotateSelectedAnnot(double delta);
  Q_INVOKABLE void showSearchResult();
  Q_INVOKABLE void setReadingMark(int page, const QVariantList& rects);
  Q_INVOKABLE void clearReadingMark();
  Q_INVOKABLE QPointF pagePointAt(double x, double y) const;
  Q_INVOKABLE int pageAtViewPoint(double x, double y) const;

  // Mappings between a page's points and view pixels; (0, 0) without a
  // document or for a page outside the layout.
  QPointF pageToView(int page, const QPointF& point) const;
  QPointF viewToPage(int page, const QPointF& point) const;
  // The visible page holding the point; with nearest, the visible page
  // closest to it (else the current page) instead of -1.
  int pageAt(const QPointF& point, bool nearest) const;
  // Pages meeting the viewport grown by margin pixels above and below.
  PageRange visibleRange(double margin) const;
  Location readingLocation() const;
  // True when every tile covering the visible part of the visible pages at
  // the render scale is cached (polled by the scripted run mode).
  bool renderComplete() const;
  // Replaces the text selection: from the anchor to the focus (page points)
  // at a granularity (0 characters, 1 words, 2 lines), over at most 41 pages.
  void setSelection(int anchorPage, const QPointF& anchor, int focusPage, const QPointF& focus, int granularity);
  // The selection's rectangles (page points) by page; only pages with any.
  const QMap<int, QList<QRectF>>& selectionRects() const { return selectedRects; }

signals:
  void documentChanged();
  void zoomChanged();
  void layoutModeChanged();
  void currentPageChanged();
  void viewportChanged();
  void contentSizeChanged();
  void toolChanged();
  void toolStyleChanged();
  void darkPagesChanged();
  void selectionChanged();
  void overlayGeometryChanged();
  void annotSelectionChanged();
  void animatingChanged();
  void navHistoryChanged();
  // A right press: where, and whether it was on the text selection or on an
  // annotation (which it then selected).
  void contextMenuRequested(double x, double y, bool onSelection, bool onAnnot);
  // A message for the user (a failed edit's reason, a hint).
  void notice(const QString& message);
  // A one-shot tool ended; the interface returns to "select".
  void toolFinished();

protected:
  void timerEvent(QTimerEvent* event) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void hoverMoveEvent(QHoverEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
  void releaseResources() override;
  void updatePolish() override;

private:
  friend class PdfViewTilesTest;
  friend class PdfViewPixelsTest;
  friend class PdfViewBench;  // the scroll benchmark reads the wanted tiles

  // One page's share of the selection: its rectangles and text for the points
  // and granularity it was computed with at the page's stamp. A drag changes
  // only the focus page's share, so the other pages keep theirs.
  struct SelectionPart {
    qint64 stamp = 0;
    QPointF from;
    QPointF to;
    int granularity = 0;
    QList<QRectF> rects;
    QString text;
  };

  // One texture of the window and the frame that last drew it.
  struct TextureSlot {
    QSGTexture* texture = nullptr;
    quint64 lastFrame = 0;
  };

  // Layout and coordinates.
  void relayout(bool keepPosition);
  void fitZoom();
  void clampContent();
  void updateCurrentPage();
  double pixelsPerPoint() const { return m_zoom * 96.0 / 72.0; }
  QRectF pageViewRect(int page) const;
  int pageCount() const { return int(pageRects.size()); }
  void connectDocument();
  void moveContent(double& offset, double value, bool vertical);

  // Zoom, scrolling, animation and history.
  void zoomAround(double z, const QPointF& viewPoint);
  void animateZoomStep(double z);
  void startAnimation();
  void stopAnimation();
  void animationTick();
  bool easeTowards(double& target, const double& current, double c, void (PdfView::*set)(double));
  void goToLocation(const Location& location);
  void pushHistory(QList<Location>& stack, const Location& location);

  // Tiles and drawing (GUI thread unless noted).
  void settle();
  void trimIdle();
  void tileArrived(int docId, int page);
  void revealRect(int page, const QRectF& rect);
  double previewScale(int page) const;
  double targetRenderScale() const;
  QSGTexture* textureFor(const TileKey& key);  // render thread
  // One page of a frame, its tiles at one scale (true when none was
  // missing), its reading mark, and the textures the frame gives back.
  void paintPage(QSGNode* root, int page, const QRectF& rect);
  bool paintTiles(QSGNode* root, int page, const QRectF& rect, double scale, qint64 revision, qint64 shown);
  void paintSearchMarks(QSGNode* root, int page);
  void paintReadingMark(QSGNode* root, int page);
  // The document comparison's lines of the page, tinted in its colour.
  void paintCompareMarks(QSGNode* root, int page);
  void dropStaleTextures();
  void addRectNode(QSGNode* root, const QRectF& rect, const QColor& color) const;
  void addImageNode(QSGNode* root, QSGTexture* texture, const QRectF& rect) const;
  void addOutline(QSGNode* root, const QRectF& rect, const QColor& color, double lineWidth) const;
  void paintSelection(QSGNode* root, int page);

  // Pointer input and the text selection.
  void selectPress(QMouseEvent* event);
  void selectMove(const QPointF& position);
  void finishRelease(const QPointF& position);
  void updateHover(const QPointF& viewPoint);
  void forgetSelectionRects();
  bool selectionKey(QKeyEvent* event);

  QPointer<PdfDocument> m_document;
  QList<QRectF> pageRects;
  double m_contentWidth = 0;
  double m_contentHeight = 0;
  double m_contentX = 0;
  double m_contentY = 0;
  double m_zoom = 1.0;
  int m_zoomMode = 1;
  int m_layoutMode = 0;
  int m_currentPage = 0;
  bool m_darkPages = false;
  QString m_tool = QStringLiteral("select");

  // The one animation of scrolling and zooming.
  QBasicTimer animationTimer;
  QElapsedTimer animationClock;
  double targetX = 0;
  double targetY = 0;
  double targetZoom = 1.0;
  QPointF zoomAnchor;
  QTimer settleTimer;

  // Rendering and drawing.
  double renderScale = 0;
  double previousRenderScale = 0;
  QTimer trimTimer;
  QSet<TileKey> wantedTiles;
  bool purgeTextures = false;
  QHash<TileKey, TextureSlot> textures;  // render thread only
  quint64 frameCounter = 0;
  QHash<int, qint64> shownRevision;
  QColor m_accentColor{61, 90, 254, 255};
  int m_readingPage = -1;
  QList<QRectF> readingRects;

  QList<Location> backStack;
  QList<Location> forwardStack;

  // ---- Annotation selection and its direct manipulation
  // (pdf_view_annot_select.cpp, handles in pdf_view_annot_handles.cpp) ----
public:
  // A handle of the selected annotation: 0 top-left, 1 top, 2 top-right,
  // 3 right, 4 bottom-right, 5 bottom, 6 bottom-left, 7 left; the rotate
  // handle; none.
  static constexpr int kRotateHandle = 8;
  static constexpr int kNoHandle = -1;
  // The rectangle a resize handle makes when dragged to p (page points),
  // keeping the rectangle's proportions when asked; normalised.
  static QRectF resizedRect(const QRectF& rect, int handle, const QPointF& p, bool keepAspect);
  // A turn's angle from the raw one (degrees in [-180, 180)): Shift steps
  // 15 degrees, otherwise within 3 degrees of a right angle snaps to it.
  static double snappedRotation(double degrees, bool shift);
  // The angle label shown while turning: whole degrees within 0.05 of one,
  // else one decimal, then "°".
  static QString rotationLabel(double degrees);
  // The selected annotation's handle under a view point, or kNoHandle.
  int handleAt(const QPointF& viewPoint) const;
  // Where the rotate handle sits (view pixels).
  QPointF rotateHandlePos() const;
  bool selectedAnnotRotatable() const;
  // The overlay's share of the selection (the rotate handle, the turned
  // picture and its angle label), drawn by the ink overlay over the pages.
  void paintAnnotOverlay(QPainter* painter) const;
  int selectedAnnotPage() const { return m_selectedAnnotPage; }
  int selectedAnnotId() const { return m_selectedAnnotId; }

private:
  void refreshSelectedAnnot();
  // The select tool's press on a page that an annotation or its handles
  // takes (true), else false with the selection dropped.
  bool pressAnnot(QMouseEvent* event);
  void moveAnnotDrag(const QPointF& position, Qt::KeyboardModifiers modifiers);
  void releaseAnnotDrag(DragMode ended);
  void cancelAnnotDrag();
  void repaintOverlay();
  // A right press on a page: the selection or an annotation under it.
  void requestContextMenu(const QPointF& position);
  // Backspace, Delete and the rotation keys; true when used.
  bool annotKey(QKeyEvent* event);
  // The selected annotation's view rectangle grown by 3 pixels.
  QRectF handleFrame() const;
  void paintAnnotSelection(QSGNode* root);
  void setAnnotCursor(int handle);

  int m_selectedAnnotPage = -1;
  int m_selectedAnnotId = -1;
  QVariantMap m_selectedAnnot;
  QRectF annotRect;
  QPointF dragOffset;
  QRectF liveRect;
  int activeHandle = kNoHandle;
  double rotationAtPress = 0;
  double pressAngle = 0;
  double liveRotation = 0;
  QImage rotationSnapshot;

  // ---- Tools (pdf_view_tools.cpp) ----
  // The tools that make something with a press (they show the cross), and
  // the four text markups among them.
  bool isDrawingTool() const;
  bool isMarkupTool() const;
  // The tool's own cursor: the open hand, the I-beam, the cross or the arrow.
  void setToolCursor();

  // ---- Text markups from the selection (pdf_view_markup.cpp) ----
  QColor m_toolColor{255, 214, 10, 255};
  double m_toolOpacity = 1.0;
  void pressMarkup();
  void releaseMarkup(const QPointF& position);

  // Pointer input: what the press started, click counting, the press.
  DragMode dragMode = DragMode::None;
  int clickCount = 0;
  QElapsedTimer clickTimer;
  quint64 lastPressTimestamp = 0;
  QPointF lastPressPos;
  QPointF pressPos;
  QPointF lastMovePos;
  bool moved = false;
  int pressPage = -1;
  QPointF pressPagePos;

  // The text selection.
  int selectionAnchorPage = -1;
  int selectionFocusPage = -1;
  QPointF selectionAnchor;
  QPointF selectionFocus;
  int selectionGranularity = 0;
  QMap<int, QList<QRectF>> selectedRects;
  QHash<int, SelectionPart> selectionParts;  // the pages setSelection walked last
};
