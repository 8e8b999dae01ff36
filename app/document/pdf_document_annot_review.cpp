// What the properties panel and the comment list read of an annotation
// beyond its general values (reply, review state, date, cloudy border,
// measurement), and the properties that take more than one engine call to
// change (cloudy border, review state).

#include <QDateTime>
#include <QMutexLocker>

#include "annotations.h"
#include "engine_handles.h"
#include "pdf_document.h"

namespace {

// Gates both the reading of the cloud keys and the setting of "cloud", so the two stay in step; a
// polygon passes this test and measurable() alike.
bool takesCloud(int type) { return type == KX_ANNOT_SQUARE || type == KX_ANNOT_CIRCLE || type == KX_ANNOT_POLYGON; }

bool measurable(int type) { return type == KX_ANNOT_LINE || type == KX_ANNOT_POLYGON || type == KX_ANNOT_POLY_LINE; }

}  // namespace

// Any code outside 1 to 4, zero and negative results included, reads as "none".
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

// A time of zero or less counts as missing: 0 and 500 give second 500, while 0 and 0 give an
// invalid QDateTime.
QDateTime annotDate(qint64 preferred, qint64 fallback) {
  const qint64 seconds = preferred > 0 ? preferred : fallback;
  return seconds > 0 ? QDateTime::fromSecsSinceEpoch(seconds) : QDateTime();
}

// Passes no buffer, since just the returned count is wanted; a negative result becomes 0.
int annotReplyCount(KxDocument* document, int page, int id) {
  return std::max(0, kx_annot_replies(document, page, id, nullptr, 0));
}

// Adds to the map without clearing it. The cloud and measure keys are inserted only where they
// apply, so readers must allow for their absence.
void PdfDocument::annotReviewInfo(int page, int id, int type, QVariantMap& info) const {
  KxDocument* doc = m_handle.get();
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
  // "hasCloud" says that the type can take a cloudy border; a plain square has it too, with
  // "cloud" at 0.
  if (takesCloud(type)) {
    info.insert(QStringLiteral("hasCloud"), true);
    info.insert(QStringLiteral("cloud"), std::max(0.0f, kx_annot_border_effect(doc, page, id)));
  }
  // Both start null because the type test can skip the engine call, and the else branch frees them
  // in either case.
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
}

// Returns 1 when set, 0 when refused or failed, and -1 when the name is not handled here.
int PdfDocument::setAnnotStyleProperty(int page, int id, int type, const QString& name, const QVariant& value) {
  KxDocument* doc = m_handle.get();
  if (name == QLatin1String("cloud")) {
    // Only these types draw a cloudy border; the refusal has no text.
    if (!takesCloud(type))
      return 0;
    if (kx_annot_set_border_effect(doc, page, id, value.toFloat()) != KX_OK) {
      m_lastError = engineErrorText();
      return 0;
    }
    return 1;
  }
  if (name == QLatin1String("state")) {
    // Success is a positive result here, not KX_OK. The value is the numeric code: a name such as
    // "accepted" would convert to 0.
    if (kx_annot_set_state(doc, page, id, value.toInt(), authorName().toUtf8().constData()) <= 0) {
      m_lastError = engineErrorText();
      return 0;
    }
    return 1;
  }
  return -1;
}
