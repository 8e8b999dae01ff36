// Text stamped on many pages at once, each call one undo step: page numbers
// at one of six places, and a turned, see-through watermark across the
// centre. The font is resolved and the text measured once; writeText draws.

#include <QMutexLocker>
#include <QtMath>

#include "base/engine_handles.h"
#include "pdf_document.h"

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

// An older failure's reason goes; a text of blanks alone has one of its own.
QString blankTextReason(const QString& text) {
  return text.trimmed().isEmpty() ? PdfDocument::tr("넣을 문구가 없습니다.") : QString();
}

// writeText sets its reason on the paths a stamp can reach; the rest get
// a plain one.
QString notWrittenReason(const QString& given) {
  return given.isEmpty() ? PdfDocument::tr("문구를 쓰지 못했습니다.") : given;
}

// A stop abandons the whole step and tells no reason.
bool stopped(PdfDocument::EditScope& scope) {
  scope.failed = true;
  return false;
}

}  // namespace

QRectF PdfDocument::readPageBox(int page) const {
  if (layoutComplete() || page < 0 || page >= pageCount())
    return pageBox(page);
  const KxRect box = enginePageBox(m_handle.get(), page);
  return QRectF(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

bool PdfDocument::addPageNumbers(const QString& format, int position, double fontSize, int startAt,
                                 const KeepGoing& keepGoing) {
  {
    QMutexLocker lock(&m_engineMutex);
    m_lastError = blankTextReason(format);
    if (!m_lastError.isEmpty())
      return false;
  }
  EditScope scope(this, QT_TRANSLATE_NOOP("Undo", "페이지 번호"));
  if (!scope.active) {
    m_lastError = scope.whyNotBegun();
    return false;
  }
  scope.relayout = true;
  KxFont* const font = fontFor(QStringLiteral("auto"), format, false);
  if (!font) {
    m_lastError = tr("글을 쓸 글꼴을 찾지 못했습니다.");
    scope.failed = true;
    return false;
  }
  const int count = pageCount();
  const QString total = QString::number(startAt + count - 1);
  const QColor gray(60, 60, 60);
  for (int i = 0; i < count; ++i) {
    if (keepGoing && !keepGoing(i, count))
      return stopped(scope);
    QString text = format;
    text.replace(QLatin1String("{n}"), QString::number(startAt + i));
    text.replace(QLatin1String("{total}"), total);
    const double width = lineWidths(font, text, float(fontSize), 0).value(0);
    const QPointF origin = numberOrigin(readPageBox(i), position, width, fontSize);
    if (!writeText(i, origin, text, float(fontSize), gray, font, 1, 0, 0, nullptr, 0, false)) {
      m_lastError = notWrittenReason(m_lastError);
      scope.failed = true;
      return false;
    }
  }
  return true;
}

bool PdfDocument::addWatermark(const QString& text, double fontSize, const QColor& color, double opacity,
                               double angle, const QList<int>& pages, const KeepGoing& keepGoing) {
  {
    QMutexLocker lock(&m_engineMutex);
    m_lastError = blankTextReason(text);
    if (!m_lastError.isEmpty())
      return false;
  }
  EditScope scope(this, QT_TRANSLATE_NOOP("Undo", "워터마크"));
  if (!scope.active) {
    m_lastError = scope.whyNotBegun();
    return false;
  }
  scope.relayout = true;
  KxFont* const font = fontFor(QStringLiteral("auto"), text, true);
  if (!font) {
    m_lastError = tr("글을 쓸 글꼴을 찾지 못했습니다.");
    scope.failed = true;
    return false;
  }
  QList<int> targets = pages;
  if (targets.isEmpty())
    for (int i = 0; i < pageCount(); ++i)
      targets.append(i);
  const double width = lineWidths(font, text, float(fontSize), 0).value(0);
  // Negated: y grows downwards, so this turns the text counter-clockwise as
  // seen. The baseline is moved across by k so that the middle of the
  // letters, not the baseline, passes through the centre.
  const double t = -qDegreesToRadians(angle);
  const double k = 0.35 * fontSize;
  for (qsizetype done = 0; done < targets.size(); ++done) {
    if (keepGoing && !keepGoing(int(done), int(targets.size())))
      return stopped(scope);
    const int page = targets[done];
    const QPointF c = readPageBox(page).center();
    const QPointF origin(c.x() - width / 2 * std::cos(t) - k * std::sin(t),
                         c.y() - width / 2 * std::sin(t) + k * std::cos(t));
    if (!writeText(page, origin, text, float(fontSize), color, font, float(opacity), float(-angle), 0, nullptr, 0,
                   false)) {
      m_lastError = notWrittenReason(m_lastError);
      scope.failed = true;
      return false;
    }
  }
  return true;
}
