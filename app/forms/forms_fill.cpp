// Filling in an existing form: a page's widgets as the view sees them (a
// list box's rows placed as the engine draws them), the widget and the list
// row under a point, and the three fills (text, a choice, a toggle), each
// one undoable step whose keystroke, format and calculation actions the
// engine runs. The engine's format and range refusals are turned into the
// user's words.

#include <QMutexLocker>
#include <QRegularExpression>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

#include "document/annotations.h"
#include "base/engine_handles.h"
#include "document/edit_scope.h"
#include "document_forms.h"

namespace {

constexpr int kReadOnlyFlag = KX_FIELD_READ_ONLY;
constexpr int kMultilineFlag = KX_FIELD_MULTILINE;

bool hasWidget(KxDocument* doc, int page, int id) {
  return id > 0 && pageWidgetIds(doc, page).contains(unsigned(id));
}

// Whether a field of the tree under node has a calculate trigger; the walk
// stops at a depth no real form reaches, so a cyclic /Kids ends.
bool calculatesBelow(KxObj* node, int depth) {
  if (depth > 32)
    return false;
  if (const KxObjPtr trigger(kx_dict_getp(node, "AA/C")); trigger && !kx_obj_is_null(trigger.get()))
    return true;
  const KxObjPtr kids(kx_dict_get(node, "Kids"));
  const int count = kids ? kx_array_len(kids.get()) : 0;
  for (int i = 0; i < count; ++i)
    if (const KxObjPtr kid(kx_array_get(kids.get(), i)); kid && kx_obj_is_dict(kid.get()) && calculatesBelow(kid.get(), depth + 1))
      return true;
  return false;
}

// Calculated fields may lie on any page: the engine recalculates those of
// the calculation order and every other field with a calculate trigger.
bool hasCalculationOrder(KxDocument* doc) {
  const KxObjPtr trailer(kx_doc_trailer(doc));
  if (!trailer)
    return false;
  if (const KxObjPtr order(kx_dict_getp(trailer.get(), "Root/AcroForm/CO")); order && kx_array_len(order.get()) > 0)
    return true;
  const KxObjPtr fields(kx_dict_getp(trailer.get(), "Root/AcroForm/Fields"));
  const int count = fields ? kx_array_len(fields.get()) : 0;
  for (int i = 0; i < count; ++i)
    if (const KxObjPtr field(kx_array_get(fields.get(), i)); field && kx_obj_is_dict(field.get()) && calculatesBelow(field.get(), 0))
      return true;
  return false;
}

QRectF rectOf(const KxRect& r) { return QRectF(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0); }

// The engine's list rows: 1.15 font sizes apart, at 12 points when the
// default appearance gives no size.
constexpr double kRowPitch = 1.15;
constexpr double kDefaultListSize = 12;

// The size of the widget's default appearance (its own, inherited, else the
// form's), the operand of its last Tf.
double listFontSize(KxDocument* doc, KxObj* annot) {
  KxObjPtr da(kx_dict_get_inheritable(annot, "DA"));
  if (!da || kx_obj_is_null(da.get())) {
    const KxObjPtr trailer(kx_doc_trailer(doc));
    da.reset(trailer ? kx_dict_getp(trailer.get(), "Root/AcroForm/DA") : nullptr);
  }
  const QString text = da && !kx_obj_is_null(da.get()) ? takeEngineText(kx_obj_to_text_string(da.get())) : QString();
  static const QRegularExpression font(QStringLiteral("(\\S+)\\s+Tf(?!\\S)"));
  double size = 0;
  for (QRegularExpressionMatchIterator it = font.globalMatch(text); it.hasNext();)
    size = it.next().captured(1).toDouble();
  return size > 0 && std::isfinite(size) ? size : kDefaultListSize;
}

// The frame the rows lie inside: the border, drawn only with a border
// colour, twice over when bevelled or inset.
double frameInset(KxDocument* doc, int page, int id, KxObj* annot) {
  const KxObjPtr colour(kx_dict_getp(annot, "MK/BC"));
  if (!colour || kx_array_len(colour.get()) <= 0)
    return 0;
  const double width = std::max(double(kx_annot_border_width(doc, page, id)), 0.0);
  const KxObjPtr style(kx_dict_getp(annot, "BS/S"));
  const QString name = style && !kx_obj_is_null(style.get()) ? takeEngineText(kx_obj_to_name(style.get())) : QString();
  return name.startsWith(QLatin1Char('B')) || name.startsWith(QLatin1Char('I')) ? 2 * width : width;
}

// The rows run down the shown page when the box's own turn undoes the
// page's; any other turn leaves them unknown.
void readListRows(KxDocument* doc, int page, DocumentForms::Widget& widget) {
  const KxObjPtr annot(kx_annot_obj(doc, page, widget.id));
  if (!annot)
    return;
  const KxObjPtr turnEntry(kx_dict_getp(annot.get(), "MK/R"));
  const int64_t raw = turnEntry && !kx_obj_is_null(turnEntry.get()) ? kx_obj_to_int(turnEntry.get()) : 0;
  // /R turns the box counter-clockwise by whole quarter turns, the page's
  // rotation turns it clockwise.
  const int turn = int((raw % 360 + 360) % 360) / 90 * 90;
  if ((turn - kx_doc_page_rotation(doc, page) + 360) % 360 != 0)
    return;
  widget.topIndex = int(std::max<int64_t>(kx_dict_get_int(annot.get(), "TI", 0), 0));
  widget.rowHeight = kRowPitch * listFontSize(doc, annot.get());
  widget.rowInset = frameInset(doc, page, widget.id, annot.get());
}

DocumentForms::Widget readWidget(KxDocument* doc, int page, int id) {
  DocumentForms::Widget widget;
  widget.id = id;
  widget.type = kx_widget_type(doc, page, id);
  KxRect bounds{};
  if (kx_annot_bounds(doc, page, id, &bounds) == KX_OK)
    widget.rect = rectOf(bounds);
  widget.value = takeEngineText(kx_widget_value(doc, page, id));
  // The engine answers 0 on failure, so only a positive answer says anything.
  const int flags = kx_widget_field_flags(doc, page, id);
  if (flags > 0) {
    widget.readOnly = (flags & kReadOnlyFlag) != 0;
    widget.multiline = (flags & kMultilineFlag) != 0;
  }
  widget.checked = !widget.value.isEmpty() && widget.value != QLatin1String("Off");
  widget.hidden = hiddenFromView(kx_annot_flags(doc, page, id));
  if (widget.type == KX_WIDGET_COMBOBOX || widget.type == KX_WIDGET_LISTBOX) {
    const int count = kx_widget_option_count(doc, page, id);
    for (int i = 0; i < count; ++i)
      widget.options.append(takeEngineText(kx_widget_option(doc, page, id, i)));
  }
  if (widget.type == KX_WIDGET_LISTBOX)
    readListRows(doc, page, widget);
  return widget;
}

using FillCall = int (*)(KxDocument*, int, int, const char*);

// One text or choice fill of a widget of the page and its new appearance,
// inside the caller's scope; false with the reason in the user's words.
bool applyFill(EditScope& scope, int page, int id, FillCall fill, const QString& value,
               QString& error) {
  KxDocument* doc = scope.document->handle();
  if (hasWidget(doc, page, id) && fill(doc, page, id, value.toUtf8().constData()) == KX_OK &&
      kx_annot_update(doc, page, id, 0) == KX_OK) {
    // The engine recalculated the form: with a calculation order, fields on
    // other pages may have changed.
    if (hasCalculationOrder(doc))
      scope.relayout = true;
    else
      scope.touch(page);
    return true;
  }
  error = DocumentForms::translateFormError(engineErrorText());
  scope.failed = true;
  return false;
}

}  // namespace

QList<DocumentForms::Widget> DocumentForms::widgets(int page) const {
  QMutexLocker lock(&m_document->engineMutex());
  KxDocument* doc = m_document->handle();
  if (!doc || page < 0 || page >= m_document->pageCount())
    return {};
  QList<Widget> list;
  for (unsigned id : pageWidgetIds(doc, page))
    list.append(readWidget(doc, page, int(id)));
  return list;
}

std::optional<QList<DocumentForms::Widget>> DocumentForms::readyWidgets(int page) const {
  const qint64 stamp = m_document->pageRevision(page);
  QMutexLocker lock(&m_widgetMutex);
  const auto cached = m_widgetLists.constFind(page);
  if (cached != m_widgetLists.cend() && cached->first == stamp)
    return cached->second;
  return std::nullopt;
}

void DocumentForms::prepareWidgets(int page) {
  if (page < 0 || page >= m_document->pageCount())
    return;
  const qint64 current = m_document->pageRevision(page);
  {
    QMutexLocker lock(&m_widgetMutex);
    const auto cached = m_widgetLists.constFind(page);
    if ((cached != m_widgetLists.cend() && cached->first == current) || m_widgetReads.contains(page))
      return;
    m_widgetReads.insert(page);
  }
  m_document->startOnLinkThread([this, page] {
    if (!m_document->linkThreadStopped()) {
      // The stamp is read under the engine lock with the list, so an edit
      // landing meanwhile leaves a list under the old stamp, never used.
      QMutexLocker engine(&m_document->engineMutex());
      const qint64 stamp = m_document->pageRevision(page);
      QList<Widget> list = widgets(page);
      engine.unlock();
      QMutexLocker lock(&m_widgetMutex);
      m_widgetLists.insert(page, {stamp, std::move(list)});
    }
    {
      QMutexLocker lock(&m_widgetMutex);
      m_widgetReads.remove(page);
    }
    if (!m_document->linkThreadStopped())
      emit widgetsRead(page);
  });
}

int DocumentForms::widgetAt(int page, const QPointF& point, Widget* out) const {
  // Signatures are left to the signing tools.
  for (const Widget& widget : widgets(page)) {
    if (widget.type == KX_WIDGET_SIGNATURE || !widget.rect.contains(point))
      continue;
    if (out)
      *out = widget;
    return widget.id;
  }
  return -1;
}

int DocumentForms::listRowAt(const Widget& widget, const QPointF& point) {
  if (widget.type != KX_WIDGET_LISTBOX || !(widget.rowHeight > 0) || !widget.rect.contains(point))
    return -1;
  const double top = widget.rect.top() + widget.rowInset;
  if (point.y() < top || point.y() >= widget.rect.bottom() - widget.rowInset)
    return -1;
  const qint64 option = widget.topIndex + qint64((point.y() - top) / widget.rowHeight);
  return option < widget.options.size() ? int(option) : -1;
}

bool DocumentForms::setWidgetText(int page, int id, const QString& text) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "양식 입력"));
  if (!scope.active)
    return false;
  QString error;
  if (!applyFill(scope, page, id, kx_widget_set_text, text, error))
    m_document->setLastError(error);
  return !scope.failed;
}

bool DocumentForms::setWidgetChoice(int page, int id, const QString& value) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "양식 선택"));
  if (!scope.active)
    return false;
  QString error;
  if (!applyFill(scope, page, id, kx_widget_set_choice, value, error))
    m_document->setLastError(error);
  return !scope.failed;
}

bool DocumentForms::toggleWidget(int page, int id) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "양식 선택"));
  if (!scope.active)
    return false;
  // The other buttons of a radio group, on any page, change with it.
  scope.relayout = true;
  KxDocument* doc = m_document->handle();
  if (!hasWidget(doc, page, id) || kx_widget_toggle(doc, page, id) != KX_OK ||
      kx_annot_update(doc, page, id, 0) != KX_OK) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
  }
  return !scope.failed;
}

QString DocumentForms::translateFormError(const QString& message) {
  static const QRegularExpression format(
      QStringLiteral("the value \"(.*)\" does not match the format of field \"([^\"]*)\"(?: \\((.*)\\))?"));
  static const QRegularExpression range(QStringLiteral("the value of field \"([^\"]*)\" must be (.*)$"));
  static const QRegularExpression bounds(QStringLiteral(
      "greater than or equal to (\\S+)(?: and less than or equal to (\\S+))?|less than or equal to (\\S+)"));

  const QRegularExpressionMatch formatMatch = format.match(message);
  if (formatMatch.hasMatch()) {
    const QString value = formatMatch.captured(1);
    const QString field = formatMatch.captured(2);
    const QString detail = formatMatch.captured(3);
    if (detail == QLatin1String("a number is required"))
      return tr("'%1' 칸에는 숫자를 넣으세요. (입력한 값: %2)").arg(field, value);
    if (detail.isEmpty())
      return tr("'%1' 칸의 형식에 맞지 않습니다. (입력한 값: %2)").arg(field, value);
    return tr("'%1' 칸의 형식(%2)에 맞게 넣으세요. (입력한 값: %3)").arg(field, detail, value);
  }
  const QRegularExpressionMatch rangeMatch = range.match(message);
  if (!rangeMatch.hasMatch())
    return message;
  const QString field = rangeMatch.captured(1);
  const QRegularExpressionMatch limits = bounds.match(rangeMatch.captured(2));
  if (!limits.hasMatch())
    return message;
  if (limits.hasCaptured(1) && limits.hasCaptured(2))
    return tr("'%1' 칸에는 %2 이상 %3 이하의 값만 넣을 수 있습니다.")
        .arg(field, limits.captured(1), limits.captured(2));
  if (limits.hasCaptured(1))
    return tr("'%1' 칸에는 %2 이상의 값만 넣을 수 있습니다.").arg(field, limits.captured(1));
  return tr("'%1' 칸에는 %2 이하의 값만 넣을 수 있습니다.").arg(field, limits.captured(3));
}
