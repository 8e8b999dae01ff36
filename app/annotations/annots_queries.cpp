// Read-only annotation questions: a page's annotation and widget ids, the
// annotation under a point, its bounds, an image stamp's picture and the
// property map the interface shows. None of them changes the document or
// its lastError.

#include <QCoreApplication>
#include <QHash>
#include <QMutexLocker>
#include <iterator>

#include "annotation_helpers.h"
#include "base/content_operators.h"
#include "base/engine_handles.h"
#include "document/annotations.h"
#include "document_annotations.h"

namespace {

// Slack around an annotation's bounds for the hit test, in points, so thin
// lines and markups can be picked.
constexpr float kHitSlack = 2;

bool hasFill(int type) { return type >= KX_ANNOT_LINE && type <= KX_ANNOT_POLY_LINE; }

bool hasWidth(int type) {
  return (type >= KX_ANNOT_FREE_TEXT && type <= KX_ANNOT_POLY_LINE) || type == KX_ANNOT_INK;
}

bool resizable(int type) {
  switch (type) {
  case KX_ANNOT_FREE_TEXT:
  case KX_ANNOT_SQUARE:
  case KX_ANNOT_CIRCLE:
  case KX_ANNOT_STAMP:
  case KX_ANNOT_CARET:
  case KX_ANNOT_3D:
    return true;
  default:
    return type >= KX_ANNOT_POPUP && type <= KX_ANNOT_WIDGET;
  }
}

bool isMarkup(int type) { return type >= KX_ANNOT_HIGHLIGHT && type <= KX_ANNOT_STRIKE_OUT; }

QRectF toQt(const KxRect& r) { return QRectF(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0); }

using ColorReader = int (*)(KxDocument*, int, int, int*, float*);

QColor annotColor(ColorReader read, KxDocument* doc, int page, int id) {
  int count = 0;
  float c[4] = {0, 0, 0, 0};
  if (read(doc, page, id, &count, c) != KX_OK)
    return QColor(0, 0, 0, 0);
  return colorFromComponents(count, c[0], c[1], c[2], c[3]);
}

bool onPage(KxDocument* doc, int page, int id) {
  return id > 0 && pageAnnotIds(doc, page).contains(unsigned(id));
}

// The picture of an image XObject as the engine decodes it (gray, RGB, or
// RGB with premultiplied alpha); a null image when it cannot.
QImage imagePixels(KxDocument* doc, KxObj* image) {
  KxPixmap pixmap{};
  if (kx_doc_image_pixmap(doc, image, &pixmap) != KX_OK)
    return {};
  const QImage::Format format = pixmap.channels == 1   ? QImage::Format_Grayscale8
                                : pixmap.channels == 3 ? QImage::Format_RGB888
                                : pixmap.channels == 4 ? QImage::Format_RGBA8888_Premultiplied
                                                       : QImage::Format_Invalid;
  QImage copy;
  if (format != QImage::Format_Invalid && pixmap.data)
    copy = QImage(pixmap.data, pixmap.width, pixmap.height, qsizetype(pixmap.stride), format).copy();
  kx_free_pixmap(&pixmap);
  return copy;
}

}  // namespace

QString annotTypeName(int type) {
  static const char* const names[] = {"note",      "other",     "freetext",  "line",      "square",
                                      "circle",    "polygon",   "polyline",  "highlight", "underline",
                                      "squiggly",  "strikeout", "redact",    "stamp",     "caret",
                                      "ink",       "other",     "attachment"};
  if (type < 0 || type >= int(std::size(names)))
    return QStringLiteral("other");
  return QString::fromLatin1(names[type]);
}

QString annotTypeLabel(const QString& typeName) {
  // Translated at each call: the language may change while the program runs.
  static const QHash<QString, const char*> sources = [] {
    static const char* const table[][2] = {
        {"note", QT_TRANSLATE_NOOP("QObject", "메모")},
        {"freetext", QT_TRANSLATE_NOOP("QObject", "텍스트 상자")},
        {"line", QT_TRANSLATE_NOOP("QObject", "선")},
        {"square", QT_TRANSLATE_NOOP("QObject", "사각형")},
        {"circle", QT_TRANSLATE_NOOP("QObject", "원")},
        {"polygon", QT_TRANSLATE_NOOP("QObject", "다각형")},
        {"polyline", QT_TRANSLATE_NOOP("QObject", "꺾은선")},
        {"highlight", QT_TRANSLATE_NOOP("QObject", "형광펜")},
        {"underline", QT_TRANSLATE_NOOP("QObject", "밑줄")},
        {"squiggly", QT_TRANSLATE_NOOP("QObject", "물결 밑줄")},
        {"strikeout", QT_TRANSLATE_NOOP("QObject", "취소선")},
        {"redact", QT_TRANSLATE_NOOP("QObject", "가리기 표시")},
        {"stamp", QT_TRANSLATE_NOOP("QObject", "스탬프")},
        {"caret", QT_TRANSLATE_NOOP("QObject", "삽입 표시")},
        {"ink", QT_TRANSLATE_NOOP("QObject", "펜")},
        {"attachment", QT_TRANSLATE_NOOP("QObject", "첨부 파일")},
    };
    QHash<QString, const char*> built;
    for (const auto& row : table)
      built.insert(QString::fromLatin1(row[0]), row[1]);
    return built;
  }();
  return QCoreApplication::translate("QObject", sources.value(typeName, QT_TRANSLATE_NOOP("QObject", "주석")));
}

QList<DocumentAnnotations::PickableAnnot> DocumentAnnotations::pickableAnnots(int page) const {
  // Stamps are unique in the process and change with every edit of the
  // page (undo and redo too), so an entry of the current stamp is current.
  const qint64 stamp = m_document->pageRevision(page);
  auto found = m_pickableAnnots.find(page);
  if (found != m_pickableAnnots.end() && found->first == stamp)
    return found->second;
  constexpr qsizetype kPagesKept = 8;
  if (found == m_pickableAnnots.end() && m_pickableAnnots.size() >= kPagesKept)
    m_pickableAnnots.clear();
  QList<PickableAnnot> annots;
  KxDocument* doc = m_document->handle();
  for (unsigned id : pageAnnotIds(doc, page)) {
    const int annot = int(id);
    if (!isCommentType(kx_annot_type(doc, page, annot)) || hiddenFromView(kx_annot_flags(doc, page, annot)))
      continue;
    KxRect b{};
    if (kx_annot_bounds(doc, page, annot, &b) == KX_OK)
      annots.append({annot, b});
  }
  if (!m_document->insideOpenStep())
    m_pickableAnnots.insert(page, {stamp, annots});
  return annots;
}

int DocumentAnnotations::annotAt(int page, const QPointF& point) const {
  QMutexLocker lock(&m_document->engineMutex());
  if (!m_document->handle() || page < 0 || page >= m_document->pageCount())
    return -1;
  const QList<PickableAnnot> annots = pickableAnnots(page);
  // Later ids are drawn on top: the last match wins.
  for (auto annot = annots.crbegin(); annot != annots.crend(); ++annot) {
    const KxRect& b = annot->bounds;
    if (point.x() >= b.x0 - kHitSlack && point.x() <= b.x1 + kHitSlack && point.y() >= b.y0 - kHitSlack &&
        point.y() <= b.y1 + kHitSlack)
      return annot->id;
  }
  return -1;
}

QRectF DocumentAnnotations::annotBounds(int page, int id) const {
  QMutexLocker lock(&m_document->engineMutex());
  KxRect b{};
  if (!m_document->handle() || kx_annot_bounds(m_document->handle(), page, id, &b) != KX_OK)
    return {};
  return toQt(b);
}

bool DocumentAnnotations::imageStampInfo(int page, int id, KxObjPtr* image, double* aspect, double* rotation) const {
  KxDocument* doc = m_document->handle();
  if (!doc || kx_annot_type(doc, page, id) != KX_ANNOT_STAMP)
    return false;
  const KxObjPtr appearance(kx_annot_appearance(doc, page, id));
  if (!appearance || kx_obj_is_null(appearance.get()))
    return false;
  const KxObjPtr picture(kx_dict_getp(appearance.get(), "Resources/XObject/Im0"));
  if (!picture || kx_obj_is_null(picture.get()) || !kx_obj_is_stream(picture.get()))
    return false;
  const KxObjPtr dict(kx_stream_dict(picture.get()));
  const KxObjPtr subtype(kx_dict_get(dict.get(), "Subtype"));
  const int64_t width = kx_dict_get_int(dict.get(), "Width", 0);
  const int64_t height = kx_dict_get_int(dict.get(), "Height", 0);
  if (!kx_obj_name_eq(subtype.get(), "Image") || width <= 0 || height <= 0)
    return false;
  if (image) {
    KxObjPtr ref(kx_obj_new_ref(doc, kx_obj_num(picture.get()), kx_obj_gen(picture.get())));
    if (!ref || kx_obj_is_null(ref.get()))
      return false;
    *image = std::move(ref);
  }
  if (aspect)
    *aspect = double(width) / double(height);
  if (rotation) {
    const KxObjPtr annot(kx_annot_obj(doc, page, id));
    *rotation = annot ? kx_dict_get_real(annot.get(), "KestrelRot", 0) : 0;
  }
  return true;
}

bool DocumentAnnotations::isRotatedImageStamp(int page, int id, KxObjPtr* image) const {
  KxDocument* doc = m_document->handle();
  if (!doc || kx_annot_type(doc, page, id) != KX_ANNOT_STAMP)
    return false;
  const KxObjPtr annot(kx_annot_obj(doc, page, id));
  const KxObjPtr angle(annot ? kx_dict_get(annot.get(), "KestrelRot") : nullptr);
  return angle && !kx_obj_is_null(angle.get()) && imageStampInfo(page, id, image, nullptr, nullptr);
}

QImage DocumentAnnotations::annotImage(int page, int id) const {
  QMutexLocker lock(&m_document->engineMutex());
  KxDocument* doc = m_document->handle();
  if (!doc || page < 0 || page >= m_document->pageCount() || !onPage(doc, page, id))
    return {};
  KxObjPtr ref;
  if (!imageStampInfo(page, id, &ref, nullptr, nullptr))
    return {};
  return imagePixels(doc, ref.get());
}

QVariantMap DocumentAnnotations::annotInfo(int page, int id) const {
  QMutexLocker lock(&m_document->engineMutex());
  QVariantMap info;
  KxDocument* doc = m_document->handle();
  if (!doc || page < 0 || page >= m_document->pageCount() || id <= 0)
    return info;
  // The type's question also tells an id that is not on the page (it fails
  // with a reason, where an unknown subtype gives -1 without one) without
  // listing the page, which the comment list would do for every annotation.
  const int type = kx_annot_type(doc, page, id);
  if ((type < 0 && *kx_last_error() != '\0') || !isCommentType(type))
    return info;
  const QString name = annotTypeName(type);
  info.insert(QStringLiteral("id"), id);
  info.insert(QStringLiteral("page"), page);
  info.insert(QStringLiteral("type"), name);
  info.insert(QStringLiteral("label"), annotTypeLabel(name));
  KxRect b{};
  info.insert(QStringLiteral("rect"), kx_annot_bounds(doc, page, id, &b) == KX_OK ? toQt(b) : QRectF(0, 0, 0, 0));
  info.insert(QStringLiteral("color"), annotColor(kx_annot_color, doc, page, id));
  info.insert(QStringLiteral("hasFill"), hasFill(type));
  if (hasFill(type))
    info.insert(QStringLiteral("fill"), annotColor(kx_annot_interior_color, doc, page, id));
  info.insert(QStringLiteral("opacity"), kx_annot_opacity(doc, page, id));
  info.insert(QStringLiteral("hasWidth"), hasWidth(type));
  if (hasWidth(type))
    info.insert(QStringLiteral("width"), kx_annot_border_width(doc, page, id));
  info.insert(QStringLiteral("contents"), takeEngineText(kx_annot_contents(doc, page, id)));
  info.insert(QStringLiteral("author"), takeEngineText(kx_annot_author(doc, page, id)));
  info.insert(QStringLiteral("movable"), true);
  info.insert(QStringLiteral("resizable"), resizable(type));
  double aspect = 1;
  double rotation = 0;
  if (imageStampInfo(page, id, nullptr, &aspect, &rotation)) {
    info.insert(QStringLiteral("rotatable"), true);
    info.insert(QStringLiteral("rotation"), rotation);
    info.insert(QStringLiteral("aspect"), aspect);
  }
  info.insert(QStringLiteral("isMarkup"), isMarkup(type));
  annotReviewInfo(page, id, type, info);
  return info;
}
