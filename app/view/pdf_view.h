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

#include "editor/editor_document.h"
#include "forms/document_forms.h"
#include "links/document_links.h"
#include "textedit/document_text.h"
#include "tile_key.h"

#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <array>

class InkOverlay;
class QPainter;
class QSGNode;
class QSGTexture;

class PdfView : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_DISABLE_COPY_MOVE(PdfView)
  Q_PROPERTY(EditorDocument* document READ document WRITE setDocument NOTIFY documentChanged)
  Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
  Q_PROPERTY(int zoomMode READ zoomMode WRITE setZoomMode NOTIFY zoomChanged)
  Q_PROPERTY(int layoutMode READ layoutMode WRITE setLayoutMode NOTIFY layoutModeChanged)
  Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
  Q_PROPERTY(double contentX READ contentX WRITE setContentX NOTIFY viewportChanged)
  Q_PROPERTY(double contentY READ contentY WRITE setContentY NOTIFY viewportChanged)
  Q_PROPERTY(double contentWidth READ contentWidth NOTIFY contentSizeChanged)
  Q_PROPERTY(double contentHeight READ contentHeight NOTIFY contentSizeChanged)
  // Pixels along the right edge that a panel laid over the view covers. The
  // pages can be scrolled out from under it, but the layout and the fits
  // ignore it, so a panel coming and going never moves or rescales a page.
  Q_PROPERTY(double coveredRight READ coveredRight WRITE setCoveredRight NOTIFY coveredRightChanged)
  // No change signal on purpose: QML reads it when it evaluates.
  Q_PROPERTY(int readingPage READ readingPage)
  // The active tool; the interface chooses it. The view acts on "select"
  // (annotations, text selection), "hand", the text markups and the drawing
  // tools (see README.md).
  Q_PROPERTY(QString tool READ tool WRITE setTool NOTIFY toolChanged)
  // The style new annotations and new text are drawn with.
  Q_PROPERTY(QColor toolColor MEMBER m_toolColor NOTIFY toolStyleChanged)
  Q_PROPERTY(QColor toolFill MEMBER m_toolFill NOTIFY toolStyleChanged)
  Q_PROPERTY(double toolWidth MEMBER m_toolWidth NOTIFY toolStyleChanged)
  Q_PROPERTY(double toolOpacity MEMBER m_toolOpacity NOTIFY toolStyleChanged)
  Q_PROPERTY(double fontSize MEMBER m_fontSize NOTIFY toolStyleChanged)
  Q_PROPERTY(QString fontKey MEMBER m_fontKey NOTIFY toolStyleChanged)
  Q_PROPERTY(bool darkPages READ darkPages WRITE setDarkPages NOTIFY darkPagesChanged)
  Q_PROPERTY(QColor accentColor MEMBER m_accentColor NOTIFY toolStyleChanged)
  Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
  Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged)
  Q_PROPERTY(QRectF selectionBounds READ selectionBounds NOTIFY overlayGeometryChanged)
  // The open text input box (the interface shows its editor over inputRect).
  Q_PROPERTY(QRectF inputRect READ inputRect NOTIFY overlayGeometryChanged)
  Q_PROPERTY(QString inputKind READ inputKind NOTIFY inputStyleChanged)
  Q_PROPERTY(double inputFontSize READ inputFontSize WRITE setInputFontSize NOTIFY inputStyleChanged)
  Q_PROPERTY(QColor inputColor READ inputColor WRITE setInputColor NOTIFY inputStyleChanged)
  Q_PROPERTY(QString inputFont READ inputFont WRITE setInputFont NOTIFY inputStyleChanged)
  Q_PROPERTY(bool inputReplaces READ inputReplaces NOTIFY inputStyleChanged)
  // The selected annotation's properties (empty without one) and its live
  // bounds in view pixels (null without one).
  Q_PROPERTY(QVariantMap selectedAnnot READ selectedAnnot NOTIFY annotSelectionChanged)
  Q_PROPERTY(QRectF selectedAnnotBounds READ selectedAnnotBounds NOTIFY overlayGeometryChanged)
  Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
  // Measurement labels: one page millimetre is measureScale real ones.
  Q_PROPERTY(double measureScale MEMBER m_measureScale NOTIFY toolStyleChanged)
  Q_PROPERTY(QString measureUnit MEMBER m_measureUnit NOTIFY toolStyleChanged)
  Q_PROPERTY(QString measureRatio MEMBER m_measureRatio NOTIFY toolStyleChanged)
  // Fixed points of the area or perimeter being clicked.
  Q_PROPERTY(int polyPointCount READ polyPointCount NOTIFY overlayGeometryChanged)
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY navHistoryChanged)
  Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY navHistoryChanged)
  // What the link under the pointer leads to ("select" tool): its address,
  // or the page it goes to; empty off links.
  Q_PROPERTY(QString hoverLink READ hoverLink NOTIFY hoverLinkChanged)
  // The earlier edit of words in a picture under the pointer ("select"
  // tool): its page (-1 for none) and the area it covers (page points).
  Q_PROPERTY(int imageEditHintPage READ imageEditHintPage NOTIFY imageEditHintChanged)
  Q_PROPERTY(QRectF imageEditHintRect READ imageEditHintRect NOTIFY imageEditHintChanged)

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

  EditorDocument* document() const { return m_document.data(); }
  void setDocument(EditorDocument* document);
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
  double coveredRight() const { return m_coveredRight; }
  void setCoveredRight(double pixels);
  int readingPage() const { return m_readingPage; }
  QString tool() const { return m_tool; }
  void setTool(const QString& tool);
  bool darkPages() const { return m_darkPages; }
  void setDarkPages(bool dark);
  bool animating() const { return animationTimer.isActive(); }
  bool canGoBack() const { return !backStack.isEmpty(); }
  bool canGoForward() const { return !forwardStack.isEmpty(); }
  QString hoverLink() const { return m_hoverLink; }
  int imageEditHintPage() const { return m_imageEditHintPage; }
  QRectF imageEditHintRect() const { return m_imageEditHintRect; }
  bool hasSelection() const { return !selectedRects.isEmpty(); }
  QString selectedText() const;
  QRectF selectionBounds() const;
  QRectF inputRect() const;
  QString inputKind() const { return textInput.kind; }
  double inputFontSize() const { return textInput.fontSize; }
  void setInputFontSize(double size);
  QColor inputColor() const { return textInput.color; }
  void setInputColor(const QColor& color);
  QString inputFont() const { return textInput.fontKey; }
  void setInputFont(const QString& key);
  bool inputReplaces() const { return textInput.replaceIndex >= 0; }
  QVariantMap selectedAnnot() const { return m_selectedAnnot; }
  QRectF selectedAnnotBounds() const;
  int polyPointCount() const { return int(polyPoints.size()); }

  Q_INVOKABLE QRectF pageRectToView(int page, const QRectF& rect) const;
  Q_INVOKABLE void goToPage(int page, double pageY = -1.0, bool smooth = true);
  Q_INVOKABLE void jumpTo(int page, double pageY = -1.0, double zoom = 0.0);
  Q_INVOKABLE void recordHistory();
  Q_INVOKABLE void goBack();
  Q_INVOKABLE void goForward();
  Q_INVOKABLE QVariantMap currentLocation() const;
  Q_INVOKABLE void nextPage();
  Q_INVOKABLE void previousPage();
  // The top of the first page, and the bottom of the last; the way back is
  // recorded.
  Q_INVOKABLE void goToStart();
  Q_INVOKABLE void goToEnd();
  Q_INVOKABLE void zoomIn();
  Q_INVOKABLE void zoomOut();
  Q_INVOKABLE void zoomTo(double z, bool animate = true);
  // A side panel opening or closing changes the view's width: a fitting
  // zoom is held through that (the page keeps its size and the place read)
  // until the window's own size changes or a zoom is chosen.
  Q_INVOKABLE void holdZoom();
  Q_INVOKABLE void releaseZoom();
  Q_INVOKABLE void scrollBy(double dx, double dy, bool smooth = true);
  // Puts the selected text on the clipboard; false, the clipboard left
  // alone, when there is none.
  Q_INVOKABLE bool copySelection();
  Q_INVOKABLE void clearSelection();
  // Every character of a page: the current page when page is negative;
  // nothing for a page the document does not have.
  Q_INVOKABLE void selectAllOnPage(int page = -1);
  // The text input box: committing or dropping what the interface's editor
  // holds, moving and sizing it (view pixels).
  Q_INVOKABLE void commitTextInput(const QString& text);
  Q_INVOKABLE void cancelTextInput();
  Q_INVOKABLE void moveInputTo(double x, double y);
  Q_INVOKABLE void setInputViewSize(double width, double height);
  // Writes the option chosen for the open "choice" input (a combo or list
  // box); nothing without one.
  Q_INVOKABLE void commitChoice(const QString& value);
  // Hands the keys from the field that has them to the next fillable one in
  // the page's tab order (backward: the one before), on to the next page
  // after a page's last and round from the last to the first: a text field
  // opens its input, any other field is outlined for Space or Enter. False
  // when no field has the keys.
  Q_INVOKABLE bool stepField(bool backward);
  // The picture the "place" tool puts down, from a file, a file URL or a
  // data URL; or fitted straight into a page area.
  Q_INVOKABLE bool setPlacementImage(const QString& source, const QString& label = QString());
  Q_INVOKABLE bool placeClipboardImage();
  Q_INVOKABLE bool placeImageIn(const QString& source, const QString& label, int page, const QRectF& area);
  // Opens an added-text input centred on the area with the text measured.
  Q_INVOKABLE void beginTextAt(int page, const QRectF& area, const QString& text, double fontSize, const QColor& color);
  // Turns the selected text into a markup of the type ("highlight",
  // "underline", "strikeout", "squiggly"), or into redaction marks; one undo
  // step per page. A markup takes the colour given, else the tool's colour
  // when the type is the current tool, else the type's own.
  Q_INVOKABLE void markSelection(const QString& type, const QColor& color = QColor());
  Q_INVOKABLE void redactSelection();
  // The one selected annotation: chosen, dropped, deleted, restyled and
  // turned (image stamps only). A restyle gives the document's result
  // (false without a selection), so its caller can report a failed edit.
  Q_INVOKABLE void deselectAnnot();
  Q_INVOKABLE void deleteSelectedAnnot();
  Q_INVOKABLE bool setSelectedAnnotProperty(const QString& name, const QVariant& value);
  Q_INVOKABLE void selectAnnot(int page, int id, bool scrollTo = true);
  Q_INVOKABLE void setSelectedAnnotRotation(double degrees);
  Q_INVOKABLE void rotateSelectedAnnot(double delta);
  Q_INVOKABLE void showSearchResult();
  Q_INVOKABLE void setReadingMark(int page, const QVariantList& rects);
  Q_INVOKABLE void clearReadingMark();
  Q_INVOKABLE QPointF pagePointAt(double x, double y) const;
  Q_INVOKABLE int pageAtViewPoint(double x, double y) const;
  // Writes the pen strokes in progress as one ink annotation.
  Q_INVOKABLE void commitInk();
  // The area or perimeter being clicked: measured and written as one
  // annotation (dropped when too few points), or dropped.
  Q_INVOKABLE void finishPoly();
  Q_INVOKABLE void cancelPoly();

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
  // the render scale is cached and that scale is the zoom's own, not one a
  // pending settle is about to replace (polled by the scripted run mode).
  bool renderComplete() const;
  // Replaces the text selection: from the anchor to the focus (page points)
  // at a granularity (0 characters, 1 words, 2 lines), over at most 41 pages.
  void setSelection(int anchorPage, const QPointF& anchor, int focusPage, const QPointF& focus, int granularity);
  // The selection's rectangles (page points) by page; only pages with any.
  const QMap<int, QList<QRectF>>& selectionRects() const { return selectedRects; }

  // ---- Drawing tools, text input box, image placement (pdf_view_ink.cpp,
  // pdf_view_area_tools.cpp, pdf_view_text_input.cpp,
  // pdf_view_place_image.cpp, pdf_view_measure.cpp, ink_overlay.*) ----
  // The one open text input of the view; an empty kind means none.
  struct TextInput {
    QString kind;
    int page = -1;
    QRectF rect;  // page points
    int annotId = -1;
    int widgetId = -1;  // kinds "widget" and "choice"
    double fontSize = 0;  // 0: unset
    QColor color;         // invalid: unset
    QString fontKey;
    int replaceIndex = -1;
    PageTextLine line;    // kind "edittext"
    DocumentText::TextBlock block;  // kind "editblock"
  };
  // A text written with the "addtext" tool, as it was written.
  struct AddedText {
    int page = -1;
    QRectF box;
    double x = 0;
    double y = 0;
    QString text;
    double size = 0;
    QColor color;
    QString fontKey;
  };
  const TextInput& currentTextInput() const { return textInput; }
  const QList<AddedText>& addedTexts() const { return m_addedTexts; }
  // Opens the contents of a note or text box for editing (a double click).
  void editAnnotContents(int page, int id);
  // Measurement labels and units (millimetres per unit from a fixed table).
  QString measureUnitFor(double millimetres) const;
  double unitsPerPoint(const QString& unit) const;
  QString measureLengthLabel(double points) const;
  // In the unit the outline's longest extent gets as a length (its side
  // when none is given: a square's), so an area and its sides measured
  // alone read in one unit.
  QString measureAreaLabel(double squarePoints, double extentPoints = -1) const;
  // The area tools' rectangle from the press to a view point, clamped into
  // the press page; a drag under 4 x 4 gives defaultSize at the press point.
  QRectF dragRect(const QPointF& viewPoint, const QSizeF& defaultSize) const;
  // The size a click of an area tool picks; (-1, -1) for a name without one.
  static QSizeF areaToolDefaultSize(const QString& tool);

signals:
  void documentChanged();
  void zoomChanged();
  void layoutModeChanged();
  void currentPageChanged();
  void viewportChanged();
  void contentSizeChanged();
  void coveredRightChanged();
  void toolChanged();
  void toolStyleChanged();
  void darkPagesChanged();
  void selectionChanged();
  void overlayGeometryChanged();
  void inputStyleChanged();
  void annotSelectionChanged();
  void animatingChanged();
  void navHistoryChanged();
  void hoverLinkChanged();
  // A click on a link to an address; the interface decides whether it opens.
  void linkActivated(const QString& uri);
  // A double click with "select", or a click with "edittext", on words
  // changed earlier in a picture: edit is that change's stored record.
  void imageEditRequested(int page, const QVariantMap& edit);
  void imageEditHintChanged();
  // The interface opens its editor for the text input box.
  void textInputRequested(const QString& kind, const QString& text, double fontPixelSize, const QColor& color,
                          bool multiline, bool bold);
  // The interface offers a clicked combo or list box's options under
  // inputRect, the current value checked; commitChoice or cancelTextInput
  // ends it.
  void choiceRequested(const QStringList& options, const QString& current);
  // A right press: where, and whether it was on the text selection or on an
  // annotation (which it then selected).
  void contextMenuRequested(double x, double y, bool onSelection, bool onAnnot);
  // A message for the user (a failed edit's reason, a hint).
  void notice(const QString& message);
  // A one-shot tool ended; the interface returns to "select".
  void toolFinished();
  // An area tool whose work the interface does picked a rectangle (page points).
  void areaPicked(const QString& tool, int page, const QRectF& rect);
  // The text input box wrote new text into a page; rect bounds it (page points).
  void textWritten(int page, const QRectF& rect);

protected:
  void timerEvent(QTimerEvent* event) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
  void releaseResources() override;
  void updatePolish() override;

private:
  friend class PdfViewTilesTest;
  friend class PdfViewPixelsTest;
  friend class PdfViewBench;  // the scroll benchmark reads the wanted tiles
  friend class PdfViewDrawTest;  // reads the strokes and the placement picture
  friend class PdfViewFormsTest;  // reads the field tints and the widget cache
  friend class PdfViewMeasureTest;  // reads the polygon's points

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
  void releaseKeptWidth();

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
  // The zoom or pixel ratio moved and the render scale has not followed yet:
  // the tiles shown are the old scale's, stretched.
  bool renderScaleLags() const;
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
  // The part of outer that inner does not cover, inner lying inside it.
  void addFrameNodes(QSGNode* root, const QRectF& outer, const QRectF& inner, const QColor& color) const;
  void addImageNode(QSGNode* root, QSGTexture* texture, const QRectF& rect) const;
  void addOutline(QSGNode* root, const QRectF& rect, const QColor& color, double lineWidth) const;
  void paintSelection(QSGNode* root, int page);

  // Pointer input and the text selection.
  void selectPress(QMouseEvent* event);
  void selectMove(const QPointF& position);
  void finishRelease(const QPointF& position);
  void updateHover(const QPointF& viewPoint);
  void forgetSelectionRects();
  // The selection made, as X11's primary selection.
  void offerSelection() const;

  // Links (pdf_view_links.cpp): the page's links, the first one holding a
  // page point (-1 for none), the tip shown for the one under the pointer,
  // and following the one the press was on.
  QList<DocumentLinks::Link> linksOf(int page) const;
  int linkAt(int page, const QPointF& pagePoint) const;
  // True when a link is under the point: the hand and its tip are shown.
  bool hoverOverLink(int page, const QPointF& pagePoint);
  void setHoverLink(const QString& text);
  void followPressedLink();
  bool selectionKey(QKeyEvent* event);

  // Earlier edits of words in pictures (pdf_view_image_edits.cpp): the
  // record under a page point (empty for none or outside a PDF), the hint
  // over the one under the pointer, and the request to edit it again.
  QVariantMap imageEditAt(int page, const QPointF& pagePoint) const;
  void setImageEditHint(int page, const QRectF& rect);
  void hoverImageEdit(int page, const QPointF& pagePoint);
  bool requestImageEdit(int page, const QPointF& pagePoint);

  // Drawing tools, text input and placement: one function per drag mode
  // step, called by the press, move and release dispatch.
  friend class InkOverlay;
  void pressDrawingTool();
  void pressInk();
  void moveInk(const QPointF& position);
  void releaseAreaTool(const QPointF& position);
  void releaseShape(const QPointF& position);
  void releaseTextTool(const QPointF& position);
  // The "edittext" release: the paragraph or line under the press opens.
  void releaseEditText();
  // The newest text added with "addtext" whose words still lie under the
  // page point, or -1; and reopening it for rewriting.
  int addedTextAt(int page, const QPointF& point) const;
  void editAddedText(int index);
  // The commits of added text and of a page's own lines and paragraphs;
  // each collects what the document says into *message.
  void commitAddedText(const TextInput& input, const QString& typed, double size, const QColor& color,
                       QString* message);
  void commitLineEdit(const TextInput& input, const QString& typed, double size, const QColor& color,
                      QString* message);
  void commitBlockEdit(const TextInput& input, const QString& typed, double size, const QColor& color,
                       QString* message);
  // The "edittext" tool's hover: the text line under the pointer, framed.
  void hoverEditText(const QPointF& viewPoint);
  void forgetHoveredLine();
  void paintHoveredLine(QSGNode* root, int page);
  void releasePlaceImage(const QPointF& position);
  // The "measure" release: a length line from the press to the release.
  void releaseMeasure(const QPointF& position);
  // The "area" and "perimeter" tools: a press adds a point (finish: the
  // press of a double click ends the shape instead); the rubber point
  // follows the pointer; Escape, Return, Enter and Backspace (true when used).
  bool isPolyTool() const;
  void addPolyPoint(int page, const QPointF& point, bool finish);
  void moveRubberPoint(const QPointF& viewPoint);
  bool polyKey(QKeyEvent* event);
  void openTextInput(const QString& kind, int page, const QRectF& rect);
  void requestTextInput(const QString& text, bool multiline, bool bold);
  bool setPlacement(QImage image, const QString& label, bool switchTool);
  void repaintOverlay();

  QPointer<EditorDocument> m_document;
  QList<QRectF> pageRects;
  double m_contentWidth = 0;
  double m_contentHeight = 0;
  double m_coveredRight = 0;
  // The content width of the layout alone, and the width kept after a cover
  // went so that the content does not move (0: none).
  double m_layoutWidth = 0;
  double m_keptWidth = 0;
  double m_contentX = 0;
  double m_contentY = 0;
  double m_zoom = 1.0;
  int m_zoomMode = 1;
  bool m_zoomHeld = false;
  // A zoom about a point lays the pages out before it moves the content back
  // under the point: the current page waits for both.
  bool m_holdCurrentPage = false;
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
  // Set when the textures were given back: the next frame makes its nodes
  // anew, since a new texture may take a freed one's address and a node kept
  // for it would not be drawn again.
  bool nodesOutlivedTextures = false;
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
  int selectedAnnotId() const { return m_selectedAnnotId; }

private:
  void refreshSelectedAnnot();
  // The select tool's press on a page that an annotation or its handles
  // takes (true), else false with the selection dropped.
  bool pressAnnot(QMouseEvent* event);
  void moveAnnotDrag(const QPointF& position, Qt::KeyboardModifiers modifiers);
  void releaseAnnotDrag(DragMode ended);
  void cancelAnnotDrag();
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

  // ---- Filling in forms (pdf_view_forms.cpp) ----
  // A page's widgets without reaching the engine: the list kept or read
  // ahead at the page's stamp, else none, and a read on the document's
  // thread is asked for (polish, which must not wait for the engine).
  std::optional<QList<DocumentForms::Widget>> widgetsFor(int page) const;
  // The select tool's press on a fillable widget: toggled, or its text or
  // option input opened (true); false for any other place, push buttons
  // and read-only fields, which the later rules take.
  bool pressWidget();
  // The tints of the fillable fields of the pages in view (polish).
  void collectFieldRects(const PageRange& visible);
  void paintFieldRects(QSGNode* root, int page);
  // Drops the widgets kept for the pages (every page for an empty list).
  void forgetWidgets(const QList<int>& pages);
  // Not read-only, and no push button or signature.
  static bool fillable(const DocumentForms::Widget& widget);
  // A text field's input, or a combo or list box's options, opened.
  void openWidgetInput(int page, const DocumentForms::Widget& widget);

  struct WidgetCacheEntry {
    qint64 revision = 0;
    QList<DocumentForms::Widget> widgets;
  };
  mutable QHash<int, WidgetCacheEntry> widgetCache;
  QHash<int, QList<QRectF>> fieldRects;  // page points; rebuilt at every polish

  // ---- The field that has the keys (pdf_view_field_keys.cpp) ----
  // The field a press or Tab reached last (page -1: none), its rectangle
  // (page points), and whether the keys brought it there, when it is
  // outlined while the view has the focus.
  struct FieldFocus {
    int page = -1;
    int id = -1;
    QRectF rect;
    bool outlined = false;
  };
  // What Tab stops at: what a press fills, on the screen.
  static bool tabStop(const DocumentForms::Widget& widget);
  void focusField(int page, const DocumentForms::Widget& widget, bool outlined);
  void dropFieldFocus();
  // The page's widgets now: those kept at its stamp, else read at once, as
  // a press reads them.
  QList<DocumentForms::Widget> widgetsNow(int page) const;
  // Tab and Shift+Tab, and Space, Return and Enter on the field with the
  // keys (a check box or radio button toggles, a text field or the options
  // of a choice field open); Escape lets the field go. True when used.
  bool fieldKey(QKeyEvent* event);
  bool actOnFocusedField();
  void paintFieldFocus(QSGNode* root, int page);

  FieldFocus fieldFocus;

  // ---- Tools (pdf_view_tools.cpp) ----
  // The tools that make something with a press (they show the cross), and
  // the four text markups among them.
  bool isDrawingTool() const;
  bool isMarkupTool() const;
  // The tool's own cursor: the open hand, the I-beam, the cross or the arrow.
  void setToolCursor();

  // ---- Text markups from the selection (pdf_view_markup.cpp) ----
  // (they take the drawing tools' m_toolColor and m_toolOpacity)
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
  // The link the select tool's press was on (an index of linksOf), or -1.
  int pressedLink = -1;
  QString m_hoverLink;
  int m_imageEditHintPage = -1;
  QRectF m_imageEditHintRect;
  // Where the pointer last hovered, while it is over the view: links read
  // ahead for its page hover there again when they arrive.
  QPointF m_hoverPoint;
  bool m_hovering = false;

  // The text selection.
  int selectionAnchorPage = -1;
  int selectionFocusPage = -1;
  QPointF selectionAnchor;
  QPointF selectionFocus;
  int selectionGranularity = 0;
  QMap<int, QList<QRectF>> selectedRects;
  QHash<int, SelectionPart> selectionParts;  // the pages setSelection walked last

  // ---- Drawing tools, text input box, image placement ----
  QColor m_toolColor{255, 214, 10, 255};
  QColor m_toolFill{Qt::transparent};
  double m_toolWidth = 2.0;
  double m_toolOpacity = 1.0;
  double m_fontSize = 14.0;
  QString m_fontKey = QStringLiteral("auto");
  double m_measureScale = 1.0;
  QString m_measureUnit;
  QString m_measureRatio;
  InkOverlay* overlay = nullptr;
  // Pen strokes not yet written; strokes on one page less than 1400 ms
  // apart make one annotation.
  int inkPage = -1;
  QList<QList<QPointF>> inkStrokes;
  QTimer inkTimer;
  TextInput textInput;
  QList<AddedText> m_addedTexts;
  // The text line under the pointer with "edittext" (not found: none).
  PageTextLine hoveredLine;
  int hoveredLinePage = -1;
  QImage placementImage;
  QString placementLabel;
  double placementWidth = 0;  // natural width (points) of a clipboard picture
  // The area or perimeter in progress: its page, fixed points and the
  // pointer's position after the last one (page points).
  int polyPage = -1;
  QList<QPointF> polyPoints;
  QPointF rubberPoint;
};
