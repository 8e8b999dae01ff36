// Fields found on a flat page (underlines, empty table cells, drawn boxes)
// proposed, named and made in one step, and the tab order of a page's
// fields, set as arranged or sorted by position.

#include <QMutexLocker>

#include <algorithm>
#include <vector>

#include "document/annotations.h"
#include "base/engine_handles.h"
#include "document/edit_scope.h"
#include "field_geometry.h"
#include "document_forms.h"
#include "document/text_page.h"

namespace {

double area(const QRectF& r) { return r.width() * r.height(); }

// The engine's candidates, their labels released on every way out.
struct Candidates {
  std::vector<KxFormCandidate> items;
  ~Candidates() { kx_free_form_candidates(items.data(), int(items.size())); }
};

// The rectangles of the page's widgets that can be read (engineMutex held).
QList<QRectF> widgetRects(KxDocument* doc, int page) {
  QList<QRectF> rects;
  for (unsigned id : pageWidgetIds(doc, page)) {
    KxRect r{};
    if (kx_annot_rect(doc, page, int(id), &r) == KX_OK)
      rects.append(fromKxRect(r).normalized());
  }
  return rects;
}

// The document's full field names, none when the engine cannot list them
// (engineMutex held).
QSet<QString> fieldNames(KxDocument* doc) {
  QSet<QString> names;
  char** texts = nullptr;
  int count = 0;
  if (kx_doc_field_names(doc, &texts, &count) != KX_OK)
    return names;
  for (int i = 0; i < count; ++i)
    names.insert(fromEngineText(texts[i]));
  kx_free_text_array(texts, count);
  return names;
}

}  // namespace

bool fieldsOverlap(const QRectF& a, const QRectF& b) {
  const QRectF common = a.normalized().intersected(b.normalized());
  if (common.isEmpty())
    return false;
  return area(common) > 0.3 * std::min(area(a.normalized()), area(b.normalized()));
}

QList<int> positionalOrder(QList<PositionedWidget> widgets) {
  const auto centre = [](const PositionedWidget& w) { return w.rect.center().y(); };
  std::sort(widgets.begin(), widgets.end(),
            [&](const PositionedWidget& a, const PositionedWidget& b) { return centre(a) < centre(b); });
  // Each row is judged by its first widget, so a slanting line of fields
  // starts a new row once it has drifted far enough from where it began.
  QList<QList<PositionedWidget>> rows;
  for (const PositionedWidget& w : std::as_const(widgets)) {
    if (!rows.isEmpty()) {
      const PositionedWidget& first = rows.last().first();
      const double tolerance = std::max(std::min(w.rect.height(), first.rect.height()) / 2, 4.0);
      if (std::abs(centre(w) - centre(first)) <= tolerance) {
        rows.last().append(w);
        continue;
      }
    }
    rows.append({w});
  }
  QList<int> order;
  for (QList<PositionedWidget>& row : rows) {
    std::sort(row.begin(), row.end(),
              [](const PositionedWidget& a, const PositionedWidget& b) { return a.rect.left() < b.rect.left(); });
    for (const PositionedWidget& w : std::as_const(row))
      order.append(w.id);
  }
  return order;
}

QVariantList DocumentForms::detectFormFields(int page) const {
  // The text page is shared and never changes: it is read without the
  // engine lock.
  const TextPageRef textPage = m_document->textPages().textPage(page);
  if (!textPage)
    return {};
  const int asked = kx_textpage_form_candidates(textPage.get(), nullptr, 0);
  if (asked <= 0)
    return {};
  Candidates found;
  found.items.resize(size_t(asked));
  const int got = kx_textpage_form_candidates(textPage.get(), found.items.data(), asked);
  const int count = std::clamp(got, 0, asked);

  QList<QRectF> existing;
  QSet<QString> used;
  {
    QMutexLocker lock(&m_document->engineMutex());
    if (!m_document->handle())
      return {};
    existing = widgetRects(m_document->handle(), page);
    used = fieldNames(m_document->handle());
  }

  QVariantList proposals;
  for (int i = 0; i < count; ++i) {
    const KxFormCandidate& candidate = found.items[size_t(i)];
    const QRectF rect(candidate.rect.x0, candidate.rect.y0, candidate.rect.x1 - candidate.rect.x0,
                      candidate.rect.y1 - candidate.rect.y0);
    if (std::any_of(existing.cbegin(), existing.cend(), [&](const QRectF& w) { return fieldsOverlap(rect, w); }))
      continue;
    const QString label = fromEngineText(candidate.label);
    proposals.append(QVariantMap{{"rect", rect},
                                 {"kind", candidate.kind == 1 ? QStringLiteral("checkbox") : QStringLiteral("text")},
                                 {"label", label},
                                 {"name", fieldNameFromLabel(label, used)},
                                 {"selected", true}});
  }
  return proposals;
}

int DocumentForms::createDetectedFields(int page, const QVariantList& items) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "양식 칸 자동 만들기"));
  if (!scope.active)
    return -1;
  int made = 0;
  for (const QVariant& value : items) {
    const QVariantMap item = value.toMap();
    if (item.contains(QStringLiteral("selected")) && !item.value(QStringLiteral("selected")).toBool())
      continue;
    const QString type = item.value(QStringLiteral("kind")).toString() == QLatin1String("checkbox")
                             ? QStringLiteral("checkbox")
                             : QStringLiteral("text");
    const int id = createField(page, type, item.value(QStringLiteral("rect")).toRectF(),
                               item.value(QStringLiteral("name")).toString(), {});
    if (id < 1) {
      // createField left its reason; the whole call is taken back.
      scope.failed = true;
      return -1;
    }
    const QString label = item.value(QStringLiteral("label")).toString();
    if (!label.isEmpty()) {
      // The label shows as the field's tooltip; a field without one is
      // still a field.
      const KxObjPtr field(kx_widget_field(m_document->handle(), page, id));
      if (field && !kx_obj_is_null(field.get()))
        kx_dict_put_text_string(field.get(), "TU", label.toUtf8().constData());
    }
    ++made;
  }
  scope.touch(page);
  scope.relayout = true;
  return made;
}

bool DocumentForms::setTabOrder(int page, const QList<int>& ids) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "탭 순서"));
  if (!scope.active)
    return false;
  // The engine puts widgets a list leaves out after the listed ones; a list
  // read before a widget came or went would then reorder silently, so every
  // widget of the page must be named once.
  const QList<unsigned> onPage = pageWidgetIds(m_document->handle(), page);
  QList<unsigned> given(ids.begin(), ids.end());
  const bool onlyWidgets = std::all_of(given.begin(), given.end(), [&](unsigned id) { return onPage.contains(id); });
  QList<unsigned> expected = onPage;
  std::sort(given.begin(), given.end());
  std::sort(expected.begin(), expected.end());
  if (onlyWidgets && given != expected) {
    m_document->setLastError(tr("탭 순서에는 이 쪽의 양식 칸이 모두 한 번씩 들어가야 합니다."));
    scope.failed = true;
    return false;
  }
  if (kx_page_set_widget_order(m_document->handle(), page, ids.constData(), int(ids.size())) != KX_OK) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
    return false;
  }
  scope.touch(page);
  return true;
}

bool DocumentForms::sortTabOrderByPosition(int page) {
  // pageFields takes the engine lock for its read; setTabOrder takes it
  // again for the edit.
  QList<PositionedWidget> widgets;
  for (const QVariant& entry : pageFields(page)) {
    const QVariantMap field = entry.toMap();
    widgets.append({field.value(QStringLiteral("id")).toInt(), field.value(QStringLiteral("rect")).toRectF()});
  }
  return setTabOrder(page, positionalOrder(widgets));
}
