// Personal data in the pages' text, found line by line with the table of
// sensitive patterns, and redaction marks over what was found.

#include "base/engine_handles.h"
#include "document/char_line.h"
#include "document/edit_scope.h"
#include "document/sensitive_patterns.h"
#include "document/text_page.h"
#include "document_redaction.h"

#include <algorithm>

namespace {

// The union of the boxes of the engine characters the units first..last
// came from; null when they map to no characters or those have no boxes.
QRectF unitsRect(const CharLine& line, qsizetype first, qsizetype last) {
  // A unit index outside charIndex yields -1, so a bad range ends in the null rectangle below
  // instead of an out-of-range read.
  const int from = line.charIndex.value(first, -1);
  const int to = line.charIndex.value(last, -1);
  if (from < 0 || to < from || to >= line.charBoxes.size())
    return {};
  // Uniting with a null rectangle gives the other one, so the empty start does not pull the result
  // towards the origin.
  QRectF rect;
  for (int i = from; i <= to; ++i)
    rect = rect.united(line.charBoxes[i]);
  return rect;
}

bool ok(int status) { return status == KX_OK; }

}  // namespace

DocumentRedaction::SensitiveFindings DocumentRedaction::searchSensitive(
    const QStringList& kinds, const std::function<bool(int done, int total)>& keepGoing) const {
  const SensitiveMatcher matcher(kinds);
  SensitiveFindings found;
  const int pages = m_document->pageCount();
  for (int page = 0; page < pages; ++page) {
    // An empty function means no one asks to stop. On a stop, the hits of the pages already
    // searched stay in the result.
    if (keepGoing && !keepGoing(page, pages)) {
      found.stopped = true;
      return found;
    }
    const TextPageRef textPage = m_document->textPages().textPage(page);
    const QList<CharLine> lines = pageCharLines(textPage.get());
    // Lines holding only white space count as no text, so such a page is reported rather than
    // passing as searched without findings.
    const bool hasText =
        std::any_of(lines.cbegin(), lines.cend(), [](const CharLine& line) { return !line.text.trimmed().isEmpty(); });
    if (!hasText) {
      found.pagesWithoutText.append(page);
      continue;
    }
    for (const CharLine& line : std::as_const(lines)) {
      matcher.matchLine(line.text, [&](const SensitivePattern& entry, qsizetype start, qsizetype end) {
        // end is exclusive: a match with start 4 and end 10 covers units 4 to 9, and mid(4, 6)
        // below takes the same six.
        const QRectF rect = unitsRect(line, start, end - 1);
        if (rect.isNull())
          return false;
        found.hits.append(QVariantMap{{QStringLiteral("page"), page},
                                      {QStringLiteral("kind"), entry.kind},
                                      {QStringLiteral("label"), sensitiveLabel(entry)},
                                      {QStringLiteral("text"), line.text.mid(start, end - start)},
                                      {QStringLiteral("rect"), rect}});
        return true;
      });
    }
  }
  return found;
}

QVariantList DocumentRedaction::findSensitive(const QStringList& kinds) const {
  return searchSensitive(kinds, {}).hits;
}

int DocumentRedaction::markSensitive(const QStringList& kinds) { return markFound(findSensitive(kinds)); }

int DocumentRedaction::markFound(const QVariantList& found) {
  QVariantList hits = found;
  const int pages = m_document->pageCount();
  // Hits can come from the caller, so each is checked against the present page count. A missing
  // page reads as -1 and a missing rectangle as empty; both drop out. isEmpty also drops a box
  // with no width or no height, which the search's isNull lets through.
  hits.removeIf([pages](const QVariant& hit) {
    const QVariantMap map = hit.toMap();
    const int page = map.value(QStringLiteral("page"), -1).toInt();
    return page < 0 || page >= pages || map.value(QStringLiteral("rect")).toRectF().isEmpty();
  });
  // Returning before the scope opens keeps a call with nothing to mark from starting an undo step.
  if (hits.isEmpty())
    return 0;
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "개인정보 가리기 표시"));
  if (!scope.active) {
    m_document->setLastError(engineErrorText());
    return -1;
  }
  KxDocument* const doc = m_document->handle();
  int marked = 0;
  for (const QVariant& value : std::as_const(hits)) {
    const QVariantMap hit = value.toMap();
    const int page = hit.value(QStringLiteral("page")).toInt();
    // Half a unit is added on each side: x from 100 to 150 becomes 99.5 to 150.5.
    const QRectF r = hit.value(QStringLiteral("rect")).toRectF().adjusted(-0.5, -0.5, 0.5, 0.5);
    // Corners go row by row, left before right, not around the outline.
    const KxQuad quad{{float(r.left()), float(r.top())},
                      {float(r.right()), float(r.top())},
                      {float(r.left()), float(r.bottom())},
                      {float(r.right()), float(r.bottom())}};
    // The mark carries the label of the kind, not the personal data found.
    const QByteArray label = hit.value(QStringLiteral("label")).toString().toUtf8();
    const int id = kx_annot_create(doc, page, KX_ANNOT_REDACT);
    // The chain stops at the first failure, so no later call gets an invalid id.
    if (id <= 0 || !ok(kx_annot_set_quads(doc, page, id, &quad, 1)) ||
        !ok(kx_annot_set_contents(doc, page, id, label.constData())) || !ok(kx_annot_update(doc, page, id, 0))) {
      // Every mark of this call goes back with the step.
      m_document->setLastError(engineErrorText());
      scope.failed = true;
      return -1;
    }
    scope.touch(page);
    ++marked;
  }
  return marked;
}
