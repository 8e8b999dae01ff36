#pragma once
// The document's annotations family: the questions the view and the panels
// ask of a page's annotations, their edits, comment threads, new
// annotations from the tools, measurements, text-box styles and the
// appearances the program draws itself. Made and owned by its PdfDocument,
// which QML reaches as `doc.annots` (`doc.annotations` is the comment list
// model); it reaches the engine only through the document's public members,
// so each edit is one undo step of the document and each failure leaves its
// reason in the document's lastError.

#include <kxengine.h>

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <utility>

#include "base/engine_handles.h"
#include "document/pdf_document.h"

class DocumentAnnotations : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Annotations belong to their document")
  Q_DISABLE_COPY_MOVE(DocumentAnnotations)

public:
  explicit DocumentAnnotations(PdfDocument* document);

  // ---- Queries, edits and appearances (annots_queries.cpp, annots_edit.cpp,
  // annots_appearance.cpp) ----
  // Addressed by page and engine id; positions in page points. Queries
  // (any thread) change nothing and leave lastError alone: the topmost
  // annotation within 2 points of the point (links, pop-ups, widgets and
  // hidden ones never), or -1; its bounds or a null rectangle; an image
  // stamp's picture or a null image; the property map the interface shows,
  // empty for a link, pop-up, widget or an id not on the page.
  int annotAt(int page, const QPointF& point) const;
  QRectF annotBounds(int page, int id) const;
  QImage annotImage(int page, int id) const;
  Q_INVOKABLE QVariantMap annotInfo(int page, int id) const;
  // Whether the annotation is a Stamp showing an image (engineMutex held):
  // a reference to the image, its width / height and the angle it was last
  // drawn at (KestrelRot, 0 when never turned), for the outputs given.
  bool imageStampInfo(int page, int id, KxObjPtr* image, double* aspect, double* rotation) const;
  // An image stamp that carries its angle.
  bool isRotatedImageStamp(int page, int id, KxObjPtr* image) const;
  // Edits, each one undoable step; false with lastError (the engine's
  // reason) and the document as before.
  bool moveAnnot(int page, int id, QPointF delta);
  bool resizeAnnot(int page, int id, QRectF rect);
  // "color", "fill" (transparent removes it), "opacity", "width",
  // "contents"; other names change nothing and succeed.
  Q_INVOKABLE bool setAnnotProperty(int page, int id, const QString& name, const QVariant& value);
  // Image stamps only: the picture drawn turned by the angle (degrees,
  // clockwise as shown) about its centre, its size kept.
  Q_INVOKABLE bool setAnnotRotation(int page, int id, double degrees);
  Q_INVOKABLE bool deleteAnnot(int page, int id);
  // Every annotation drawn into its page, except form widgets, links and
  // Redact marks; the document is laid out anew whether it worked or not.
  Q_INVOKABLE bool flattenAnnotations();
  // The review, date, cloud, measurement and text-box style values of the
  // property map (engineMutex held); `type` is the engine's type code.
  void annotReviewInfo(int page, int id, int type, QVariantMap& info) const;
  // For setAnnotProperty, inside its scope: the properties that need more
  // than one engine call ("cloud", "state", and a text box's style: "color",
  // "fontSize", "contents", "fontFamily", "bold", "italic", "underline",
  // "align", "background" or "fill", "borderColor", "borderWidth" or
  // "width", "lineSpacing"). 1 applied, 0 failed (lastError
  // holds the engine's reason, empty for a cloud on a type without one), -1
  // none of them.
  int setAnnotStyleProperty(int page, int id, int type, const QString& name, const QVariant& value);
  // A text box's style property changed through freeTextStyle and
  // applyFreeTextStyle; "fontSize" scales the box with the text.
  int setFreeTextStyleProperty(int page, int id, const QString& name, const QVariant& value);

  // ---- Comment threads (annots_replies.cpp) ----
  // The direct replies of an annotation, oldest first, as maps of "id",
  // "page", "author", "contents", "date" and "replyCount" (any thread; takes
  // engineMutex for the whole list); empty for a page outside the document
  // or an id below 1.
  Q_INVOKABLE QVariantList replies(int page, int parentId) const;
  QList<unsigned> replyIds(int page, int parentId) const;
  // Each one undoable step: a reply by the default author (its id, or -1;
  // a text of white space only adds nothing and sets no error), and a
  // review state 0 none, 1 accepted, 2 rejected, 3 cancelled, 4 completed.
  Q_INVOKABLE int addReply(int page, int parentId, const QString& text);
  Q_INVOKABLE bool setReviewState(int page, int id, int state);

  // Draws a Stamp as the image of the upright size turned about the centre
  // and stores the angle (inside the caller's scope); false with lastError.
  bool drawRotatedImageStamp(int page, int id, KxObj* image, QSizeF size, QPointF centre, double degrees);
  // The program's own appearance of a note (a speech bubble) or of a text
  // box: a styled one through applyRichFreeText, else one holding
  // characters past U+00FF in an embedded font; drawn anew inside the
  // caller's scope; other types, and any step that fails, keep the engine's
  // appearance.
  void refreshAppearance(int page, int id);

  // ---- Annotation creation (annots_create.cpp) ----
  // Each one undoable step: the new annotation's id, or -1 with lastError
  // (the engine's reason) and the document as before. Colours go to the
  // engine without their alpha. Kinds: "highlight", "underline", "strikeout",
  // "squiggly" (any other a highlight); "line", "arrow", "square", "circle",
  // "cloud" (any other a square).
  int createFreeText(int page, QRectF rect, const QString& text, float fontSize, const QColor& color);
  int createImage(int page, QRectF rect, const QImage& image, const QString& label);
  int createInk(int page, const QList<QList<QPointF>>& strokes, const QColor& color, float width, float opacity);
  int createMarkup(int page, const QString& kind, const QList<QRectF>& rects, const QColor& color, float opacity);
  int createNote(int page, QPointF at, const QString& text, const QColor& color);
  // A yellow sticky note holding text near the page's top right corner.
  Q_INVOKABLE bool createNoteAt(int page, const QString& text);
  // One quad per rectangle of rects, or rect when there are none.
  int createRedaction(int page, QRectF rect, const QList<QRectF>& rects);
  int createShape(int page, const QString& kind, QPointF from, QPointF to, const QColor& stroke, const QColor& fill,
                  float width, float opacity);

  // ---- Measurements (annots_measure.cpp) ----
  // A length line from from to to labelled label, each one undoable step
  // "길이 측정"; with a unit and a finite factor above 0 (units per point)
  // it carries the measurement settings (ratio text, unit, factor) other
  // readers measure on. The annotation id, -1 on failure (lastError).
  int createMeasureLine(int page, QPointF from, QPointF to, const QString& label, const QColor& color,
                        const QString& ratio, const QString& unit, double factor);
  // An area (closed polygon, at least 3 points, "면적 측정") or perimeter
  // (open polyline, at least 2, "둘레 측정") over points in page space;
  // fewer points: -1 with no step and no message.
  int createMeasurePoly(int page, const QList<QPointF>& points, bool area, const QString& contents,
                        const QColor& color, const QString& ratio, const QString& unit, double factor);
  // The measured value in the annotation's unit (points without settings):
  // a line's length or a polygon's area, or with perimeter the outline's
  // length; -1 for no document, a page out of range or no measurement.
  Q_INVOKABLE double measureValue(int page, int id, bool perimeter);

  // ---- Free-text styles (annots_free_text_style.cpp) ----
  // The look of a text box as /DA, /Q, /IC, the border, /DS and /RC hold it.
  struct FreeTextStyle {
    QString family = QStringLiteral("auto");  // a key of the alias table, a family name or "auto"
    float size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    int align = 0;  // 0 left, 1 centre, 2 right
    QColor background = Qt::transparent;
    QColor borderColor = Qt::transparent;
    float borderWidth = 0;
    float lineSpacing = 1.35f;
  };
  // The text box's style; the defaults where nothing can be read.
  FreeTextStyle freeTextStyle(int page, int id) const;
  // Writes the style into the text box inside the caller's scope; false
  // with lastError the engine's reason (left alone when the annotation has
  // no dictionary), what was written before staying.
  bool applyFreeTextStyle(int page, int id, const FreeTextStyle& style);

  // ---- Styled text box appearances (annots_rich_free_text.cpp) ----
  // The text box's appearance drawn from its style (freeTextStyle) inside
  // the caller's scope: the text wrapped to the box in the style's font
  // with Pretendard for what it lacks, the box grown to fit, background,
  // border, clipped text, faked bold and italic and underlines, the fonts
  // embedded. False, without error text, when no appearance was set (the
  // rectangle may have grown).
  bool applyRichFreeText(int page, int annotId);

private:
  // One edit of an annotation that must be on the page, in its own scope;
  // the edit fails by returning false, with its reason or the engine's.
  bool annotEdit(int page, int id, const char* label, const std::function<bool(KxDocument*, QString& reason)>& edit);
  // The engine's appearance redrawn (false when that fails), then the
  // program's own.
  bool updateAnnotAppearance(int page, int id);
  bool drawTurnedStamp(int page, int id, KxObj* image, QSizeF size, QPointF centre, double degrees, QString& reason);
  // One creation in its own scope: the annotation of the type made on the
  // page and filled by fill, then its appearance refreshed; the id or -1.
  // before, when given, runs first in the scope.
  int annotCreate(int page, int type, const char* label, const std::function<bool(KxDocument*, int id)>& fill,
                  const std::function<bool(KxDocument*)>& before = {});
  // The embedded-font appearance of a text box with text past U+00FF.
  void drawFreeTextAppearance(int page, int id, const QString& text);

  PdfDocument* const m_document;
  // The annotations a press can pick on a page, in drawing order with their
  // bounds, as read at the page's stamp (engineMutex): a page of thousands
  // is read once, not at every press. Kept only outside edit scopes, whose
  // changes the stamp does not show until they end.
  struct PickableAnnot {
    int id = 0;
    KxRect bounds{};
  };
  QList<PickableAnnot> pickableAnnots(int page) const;
  mutable QHash<int, std::pair<qint64, QList<PickableAnnot>>> m_pickableAnnots;
};
