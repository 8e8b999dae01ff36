// Text stamped on many pages at once, each call one undo step: page numbers
// at one of six places, and a turned, see-through watermark across the
// centre. The font is resolved and the text measured once; writeText draws.

#include <QtMath>

#include "document/edit_scope.h"
#include "document_stamps.h"

namespace {

// Points between the page box's edge and a page number.
constexpr double kNumberMargin = 28;

// Where a number of the given width starts on its baseline: the position's
// remainder by 3 picks right (1), left (2) or centre (0), values above 2 put
// it at the top.
QPointF numberOrigin(const QRectF& box, int position, double width, double size) {
  double x = box.center().x() - width / 2;
  if (position % 3 == 1)
    x = box.right() - kNumberMargin - width;
  else if (position % 3 == 2)
    x = box.left() + kNumberMargin;
  const double y = position > 2 ? box.top() + kNumberMargin + size : box.bottom() - kNumberMargin;
  return {x, y};
}

// Every false answer of the two stamps carries its reason, since the
// dialogs toast lastError: never empty, never an older failure's.

// A text of blanks alone is refused before any step, with a reason of its
// own; otherwise an older failure's reason goes.
bool refusedAsBlank(PdfDocument* document, const QString& text) {
  const bool blank = text.trimmed().isEmpty();
  document->setLastError(blank ? DocumentStamps::tr("넣을 문구가 없습니다.") : QString());
  return blank;
}

// The font the text is written in, inside the begun step; null with the
// reason when the step did not begin or no font has the text, the step
// then failed.
KxFont* stampFont(EditScope& scope, const QString& text, bool bold) {
  PdfDocument* const document = scope.document;
  if (!scope.active) {
    document->setLastError(scope.whyNotBegun());
    return nullptr;
  }
  scope.relayout = true;
  KxFont* const font = document->fonts().fontFor(QStringLiteral("auto"), text, bold);
  if (!font) {
    document->setLastError(DocumentStamps::tr("글을 쓸 글꼴을 찾지 못했습니다."));
    scope.failed = true;
  }
  return font;
}

// writeText sets its reason on the paths a stamp can reach; the rest get
// a plain one.
QString notWrittenReason(const QString& given) {
  return given.isEmpty() ? DocumentStamps::tr("문구를 쓰지 못했습니다.") : given;
}

// A stop abandons the whole step and tells no reason.
bool stopped(EditScope& scope) {
  scope.failed = true;
  return false;
}

}  // namespace

bool DocumentStamps::addPageNumbers(const QString& format, int position, double fontSize, int startAt,
                                    const KeepGoing& keepGoing) {
  if (refusedAsBlank(m_document, format))
    return false;
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "페이지 번호"));
  KxFont* const font = stampFont(scope, format, false);
  if (!font)
    return false;
  const int count = m_document->pageCount();
  const QString total = QString::number(startAt + count - 1);
  const QColor gray(60, 60, 60);
  for (int i = 0; i < count; ++i) {
    if (keepGoing && !keepGoing(i, count))
      return stopped(scope);
    QString text = format;
    text.replace(QLatin1String("{n}"), QString::number(startAt + i));
    text.replace(QLatin1String("{total}"), total);
    const double width = m_document->fonts().lineWidths(font, text, float(fontSize), 0).value(0);
    const QPointF origin = numberOrigin(m_document->readPageBox(i), position, width, fontSize);
    if (!m_document->fonts().writeText(i, origin, text, float(fontSize), gray, font, 1, 0, 0, nullptr, 0, false)) {
      m_document->setLastError(notWrittenReason(m_document->lastError()));
      scope.failed = true;
      return false;
    }
  }
  return true;
}

bool DocumentStamps::addWatermark(const QString& text, double fontSize, const QColor& color, double opacity,
                                  double angle, const QList<int>& pages, const KeepGoing& keepGoing) {
  if (refusedAsBlank(m_document, text))
    return false;
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "워터마크"));
  KxFont* const font = stampFont(scope, text, true);
  if (!font)
    return false;
  QList<int> targets = pages;
  if (targets.isEmpty())
    for (int i = 0; i < m_document->pageCount(); ++i)
      targets.append(i);
  const double width = m_document->fonts().lineWidths(font, text, float(fontSize), 0).value(0);
  // Negated: y grows downwards, so this turns the text counter-clockwise as
  // seen. The baseline is moved across by k so that the middle of the
  // letters, not the baseline, passes through the centre.
  const double t = -qDegreesToRadians(angle);
  const double k = 0.35 * fontSize;
  for (qsizetype done = 0; done < targets.size(); ++done) {
    if (keepGoing && !keepGoing(int(done), int(targets.size())))
      return stopped(scope);
    const int page = targets[done];
    const QPointF c = m_document->readPageBox(page).center();
    const QPointF origin(c.x() - width / 2 * std::cos(t) - k * std::sin(t),
                         c.y() - width / 2 * std::sin(t) + k * std::cos(t));
    if (!m_document->fonts().writeText(page, origin, text, float(fontSize), color, font, float(opacity), float(-angle),
                                       0, nullptr, 0, false)) {
      m_document->setLastError(notWrittenReason(m_document->lastError()));
      scope.failed = true;
      return false;
    }
  }
  return true;
}
