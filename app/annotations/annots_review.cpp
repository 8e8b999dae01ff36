// What the properties panel and the comment list read of an annotation
// beyond its general values (reply, review state, date, cloudy border,
// measurement, a text box's style), and the properties that take more than
// one engine call to change (cloudy border, review state, a text box's
// style).

#include <QDateTime>
#include <QMutexLocker>
#include <QSet>
#include <algorithm>

#include "annotation_helpers.h"
#include "base/engine_handles.h"
#include "document/annotations.h"
#include "document_annotations.h"

namespace {

bool takesCloud(int type) { return type == KX_ANNOT_SQUARE || type == KX_ANNOT_CIRCLE || type == KX_ANNOT_POLYGON; }

bool measurable(int type) { return type == KX_ANNOT_LINE || type == KX_ANNOT_POLYGON || type == KX_ANNOT_POLY_LINE; }

// The names a text box's style answers to, built once.
bool isFreeTextStyleName(const QString& name) {
  static const QSet<QString> names{
      QStringLiteral("color"),      QStringLiteral("fontSize"),    QStringLiteral("contents"),
      QStringLiteral("fontFamily"), QStringLiteral("bold"),        QStringLiteral("italic"),
      QStringLiteral("underline"),  QStringLiteral("align"),       QStringLiteral("background"),
      QStringLiteral("fill"),       QStringLiteral("borderColor"), QStringLiteral("borderWidth"),
      QStringLiteral("width"),      QStringLiteral("lineSpacing")};
  return names.contains(name);
}

// A text box grown or shrunk with its font (page space, y down), kept
// clear of the page's right and bottom edges.
KxRect scaledTextBox(const KxRect& box, float oldSize, float newSize, const QRectF& page) {
  const float k = newSize / oldSize;
  const float height = std::max((box.y1 - box.y0) * k, 1.4f * newSize);
  KxRect r{box.x0, box.y0, box.x0 + std::max((box.x1 - box.x0) * k, 1.5f * newSize), box.y0 + height};
  const float right = float(page.right()) - 2;
  const float bottom = float(page.bottom()) - 2;
  if (r.x1 > right)
    r.x1 = std::max(right, box.x1);
  if (r.y1 > bottom) {
    r.y1 = std::max(bottom, height);
    r.y0 = r.y1 - height;
  }
  return r;
}

}  // namespace

QString reviewStateName(int code) {
  switch (code) {
  case 1:
    return QStringLiteral("accepted");
  case 2:
    return QStringLiteral("rejected");
  case 3:
    return QStringLiteral("cancelled");
  case 4:
    return QStringLiteral("completed");
  default:
    return QStringLiteral("none");
  }
}

QDateTime annotDate(qint64 preferred, qint64 fallback) {
  const qint64 seconds = preferred > 0 ? preferred : fallback;
  return seconds > 0 ? QDateTime::fromSecsSinceEpoch(seconds) : QDateTime();
}

int annotReplyCount(KxDocument* document, int page, int id) {
  return std::max(0, kx_annot_replies(document, page, id, nullptr, 0));
}

void DocumentAnnotations::annotReviewInfo(int page, int id, int type, QVariantMap& info) const {
  KxDocument* doc = m_document->handle();
  info.insert(QStringLiteral("inReplyTo"), std::max(0, kx_annot_in_reply_to(doc, page, id)));
  info.insert(QStringLiteral("isState"), kx_annot_is_state(doc, page, id) == 1);
  char* stateAuthor = nullptr;
  info.insert(QStringLiteral("state"), reviewStateName(kx_annot_state(doc, page, id, &stateAuthor)));
  info.insert(QStringLiteral("stateAuthor"), takeEngineText(stateAuthor));
  info.insert(QStringLiteral("replyCount"), annotReplyCount(doc, page, id));
  // The panel shows when the annotation was last changed.
  info.insert(QStringLiteral("date"), annotDate(kx_annot_modification_date(doc, page, id),
                                                kx_annot_creation_date(doc, page, id)));
  info.insert(QStringLiteral("flags"), kx_annot_flags(doc, page, id));
  if (takesCloud(type)) {
    info.insert(QStringLiteral("hasCloud"), true);
    info.insert(QStringLiteral("cloud"), std::max(0.0f, kx_annot_border_effect(doc, page, id)));
  }
  char* ratio = nullptr;
  char* unit = nullptr;
  if (measurable(type) && kx_annot_measure(doc, page, id, &ratio, &unit, nullptr) == 1) {
    info.insert(QStringLiteral("isMeasure"), true);
    info.insert(QStringLiteral("measureRatio"), takeEngineText(ratio));
    info.insert(QStringLiteral("measureUnit"), takeEngineText(unit));
    info.insert(QStringLiteral("measureValue"), kx_annot_measure_value(doc, page, id, 0));
    if (type == KX_ANNOT_POLYGON)
      info.insert(QStringLiteral("measurePerimeter"), kx_annot_measure_value(doc, page, id, 1));
  } else {
    kx_free_text(ratio);
    kx_free_text(unit);
  }
  if (type == KX_ANNOT_FREE_TEXT) {
    // The style wins over the /DA size and colour the general keys hold.
    const FreeTextStyle style = freeTextStyle(page, id);
    info.insert(QStringLiteral("fontFamily"), style.family);
    info.insert(QStringLiteral("fontSize"), style.size);
    info.insert(QStringLiteral("bold"), style.bold);
    info.insert(QStringLiteral("italic"), style.italic);
    info.insert(QStringLiteral("underline"), style.underline);
    info.insert(QStringLiteral("align"), style.align);
    info.insert(QStringLiteral("color"), style.color);
    info.insert(QStringLiteral("background"), style.background);
    info.insert(QStringLiteral("borderColor"), style.borderColor);
    info.insert(QStringLiteral("borderWidth"), style.borderWidth);
    info.insert(QStringLiteral("lineSpacing"), style.lineSpacing);
  }
}

int DocumentAnnotations::setAnnotStyleProperty(int page, int id, int type, const QString& name, const QVariant& value) {
  KxDocument* doc = m_document->handle();
  if (name == QLatin1String("cloud")) {
    // Only these types draw a cloudy border; the refusal has no text.
    if (!takesCloud(type))
      return 0;
    if (kx_annot_set_border_effect(doc, page, id, value.toFloat()) != KX_OK) {
      m_document->setLastError(engineErrorText());
      return 0;
    }
    return 1;
  }
  if (name == QLatin1String("state")) {
    if (kx_annot_set_state(doc, page, id, value.toInt(), authorName().toUtf8().constData()) <= 0) {
      m_document->setLastError(engineErrorText());
      return 0;
    }
    return 1;
  }
  if (type != KX_ANNOT_FREE_TEXT || !isFreeTextStyleName(name))
    return -1;
  return setFreeTextStyleProperty(page, id, name, value);
}

int DocumentAnnotations::setFreeTextStyleProperty(int page, int id, const QString& name, const QVariant& value) {
  KxDocument* doc = m_document->handle();
  FreeTextStyle style = freeTextStyle(page, id);
  if (name == QLatin1String("contents")) {
    // The style stays; applying it again writes /RC with the new text.
    if (kx_annot_set_contents(doc, page, id, value.toString().toUtf8().constData()) != KX_OK) {
      m_document->setLastError(engineErrorText());
      return 0;
    }
  } else if (name == QLatin1String("color")) {
    style.color = value.value<QColor>();
  } else if (name == QLatin1String("fontSize")) {
    const float size = std::clamp(value.toFloat(), 4.0f, 400.0f);
    KxRect box{};
    if (style.size > 0 && std::abs(size - style.size) > 0.01f && kx_annot_rect(doc, page, id, &box) == KX_OK) {
      // The box keeps its text's proportions.
      const KxRect scaled = scaledTextBox(box, style.size, size, m_document->pageBox(page));
      if (kx_annot_set_rect(doc, page, id, &scaled) != KX_OK) {
        m_document->setLastError(engineErrorText());
        return 0;
      }
    }
    style.size = size;
  } else if (name == QLatin1String("fontFamily")) {
    style.family = value.toString().isEmpty() ? QStringLiteral("auto") : value.toString();
  } else if (name == QLatin1String("bold")) {
    style.bold = value.toBool();
  } else if (name == QLatin1String("italic")) {
    style.italic = value.toBool();
  } else if (name == QLatin1String("underline")) {
    style.underline = value.toBool();
  } else if (name == QLatin1String("align")) {
    style.align = std::clamp(value.toInt(), 0, 2);
  } else if (name == QLatin1String("background") || name == QLatin1String("fill")) {
    style.background = value.value<QColor>();
  } else if (name == QLatin1String("borderColor")) {
    // A border colour alone should show a border.
    style.borderColor = value.value<QColor>();
    if (style.borderColor.alpha() > 0 && style.borderWidth <= 0)
      style.borderWidth = 1;
  } else if (name == QLatin1String("borderWidth") || name == QLatin1String("width")) {
    style.borderWidth = std::clamp(value.toFloat(), 0.0f, 20.0f);
    if (style.borderWidth > 0 && style.borderColor.alpha() == 0)
      style.borderColor = style.color;
  } else if (name == QLatin1String("lineSpacing")) {
    style.lineSpacing = std::clamp(value.toFloat(), 0.8f, 4.0f);
  }
  return applyFreeTextStyle(page, id, style) ? 1 : 0;
}
