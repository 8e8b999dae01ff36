#pragma once
// The document's image-text family: words that are only a picture read and
// measured for the image-text dialog, written anew over their picture as
// one undo step, and the edits kept as objects of their page (looked up
// under a point, taken off again, their background previewed). Made and
// owned by its PdfDocument, which QML reaches as `doc.imageText`; it
// reaches the engine only through the document's public members. Failures
// leave their reason in the document's lastError.

#include <QColor>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <utility>

#include "document/pdf_document.h"

class DocumentImageText : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Image text belongs to its document")
  Q_DISABLE_COPY_MOVE(DocumentImageText)

public:
  explicit DocumentImageText(PdfDocument* document);

  // ---- Image-text analysis (image_text_analysis.cpp, image_text_measure.*) ----
  // The words of a region that is only a picture and how they look, for the
  // image-text dialog: "text" (the recognised lines, one a line), "rect" (the
  // ink's box), "fontSize", "lineHeight" (points), "color" and "background"
  // (opaque), and where strokes were met "stroke" (their width over the
  // font size) and "strokePixels" (the font size in the pixels measured;
  // weightForPictureStroke takes both). A drag under 4 points either way
  // stands for the recognised lines grown by 8. Empty with lastError saying
  // why when nothing was found. Any thread: recognises, then renders the
  // region once at 3 pixels a point, less where that would pass 16 million
  // pixels. Blocks the caller for the recognition, so the window asks
  // PdfTools::analyzeImageArea. cancel as for ocrLines (an empty map with
  // "취소했습니다.").
  Q_INVOKABLE QVariantMap analyzeImageText(int page, QRectF rect) { return analyzeImageText(page, rect, nullptr); }
  QVariantMap analyzeImageText(int page, QRectF rect, int* cancel, QString* error = nullptr);

  // ---- Image-text edits (image_text_edits.cpp; records in image_edit_records.*) ----
  // Words of a picture covered and written anew: each edit's drawing is one
  // marked section "/KestrelEdit <</Id (id)>> BDC" … "EMC" of the page
  // content, and its record (the style it was applied with, "id", "text",
  // "box", "extent", "color", "background") one JSON string of the page's
  // "KestrelImageEdits" array.
  // The page's records in stored order, read once per page stamp.
  QList<QVariantMap> imageEdits(int page);
  // The newest record the rectangle hits (a click under 4 x 4 points: its
  // centre within the extent grown by 2; a drag: over 30 % of the extent
  // covered), with "editId", "rect", "color", "background" (colours) and
  // "weightValue" (40 when none was stored); empty for none.
  Q_INVOKABLE QVariantMap imageEditAt(int page, QRectF rect);
  // Inside the caller's scope: the edit's section cut out of the page
  // content and its record dropped; the pictures it drew stay in the
  // resources, which another page may share (a full save drops what nothing
  // draws). False with "고친 글자를 찾지 못했습니다." when the section is
  // not there, else with the engine's reason.
  bool removeEditMarkup(int page, const QString& id);
  // Replaces the page's records inside the caller's scope (none: the key
  // removed).
  bool storeImageEdits(int page, const QList<QVariantMap>& records);
  // The rectangle's background rebuilt from its surroundings at 2 pixels a
  // point as a PNG data URL; empty when nothing could be rebuilt.
  Q_INVOKABLE QString blendPreview(int page, QRectF rect);
  // One undoable step "이미지 글자 다시 고치기": removeEditMarkup. False
  // without a message for a page outside the document.
  Q_INVOKABLE bool removeImageEdit(int page, const QString& id);

  // ---- Image-text replacement (image_text_replace.cpp; the style in image_text_style.*) ----
  // One undoable step "이미지 글자 고치기": the box covered (paper colour, or
  // rebuilt from its surroundings with "fill" "blend"), the text written in
  // the style's font, size, weight, colours and effects (a blur above 0.05
  // points draws it as a picture), all in one marked section, and the
  // edit's record stored; "replaceId" names an earlier edit of the page
  // removed in the same step. False with lastError ("PDF로 바꾼 뒤에 고칠 수
  // 있습니다." for a document that is not a PDF); a failure leaves the page
  // as it was.
  Q_INVOKABLE bool replaceImageTextStyled(int page, QRectF box, const QString& text, const QVariantMap& style);
  // The same from separate values; weight 0 or less is regular (40), 1 bold
  // (70), 2 or more extra bold (95).
  Q_INVOKABLE bool replaceImageText(int page, QRectF box, const QString& text, double fontSize, double lineHeight,
                                    const QColor& color, const QColor& background, const QString& fontKey = QString(),
                                    int weight = 0, bool italic = false, bool underline = false);

private:
  PdfDocument* const m_document;
  // imageEdits' records by page with the stamp they were read at, under
  // imageEditsMutex, which never waits for the engine, so a hover over an
  // edit read before is answered at once; filled only outside edit scopes,
  // whose changes may be taken back without a new stamp.
  QMutex m_imageEditsMutex;
  QHash<int, std::pair<qint64, QList<QVariantMap>>> m_imageEdits;
  // The cover, words and underline of an image-text edit inside its scope.
  struct ImageTextLayout;
  bool drawImageTextRaster(int page, const ImageTextLayout& layout, const QRectF& extent);
  bool drawImageTextVector(int page, const ImageTextLayout& layout);
};
