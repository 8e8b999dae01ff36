// Form field properties: the property map of one field, its change in one
// undoable edit, the page's fields in tab order, the field under a point and
// further widgets of a field on other pages.

#include <QMutexLocker>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "document/annotations.h"
#include "base/engine_handles.h"
#include "document/edit_scope.h"
#include "document_forms.h"

namespace {

// Queries lock the engine mutex, read the widget and its field dictionary, and return plain Qt
// values. Edits open an EditScope instead: a step that fails stores an error text and sets
// scope.failed, so the steps before it are reverted too, while success marks the changed pages
// with touch and asks for a relayout. fieldProperties builds the map whose editable keys
// setFieldProperties takes back. A property may sit on the widget or on its field, so the helpers
// first decide which one to read and which to write.
constexpr int kReadOnly = 1;
// These are bits of a field's /Ff entry, so they are combined and tested as masks: a required,
// read-only field holds 2 | 1 = 3.
constexpr int kRequired = 2;
constexpr int kMultiline = 4096;
constexpr int kPassword = 8192;
constexpr int kComb = 16777216;

constexpr float kMaxFontSize = 200;

bool ok(int status) { return status == KX_OK; }

// Rules out a null pointer and the PDF null object, but does not check the type; formFields adds
// kx_obj_is_dict where it needs a real dictionary.
bool isDict(const KxObjPtr& obj) { return obj && !kx_obj_is_null(obj.get()); }

// The field's own name: what follows the last period of the full name.
QString partialName(const QString& fullName) { return fullName.mid(fullName.lastIndexOf(QLatin1Char('.')) + 1); }

// Inherited flags; the engine's failure reads as none.
int fieldFlags(KxDocument* doc, int page, int id) { return std::max(kx_widget_field_flags(doc, page, id), 0); }

// Touches the one bit and keeps the others: withFlag(3, kRequired, false) gives 1, so read-only
// survives.
int withFlag(int flags, int bit, bool on) { return on ? flags | bit : flags & ~bit; }

QString fullName(KxDocument* doc, int page, int id) {
  return takeEngineText(kx_widget_field_name(doc, page, id));
}

QString dictText(const KxObjPtr& dict, const char* key) {
  return isDict(dict) ? takeEngineText(kx_dict_get_text_string(dict.get(), key)) : QString();
}

// The widget's own /Q when it has one of 0 or more, else the field's.
int alignment(KxDocument* doc, int page, int id, const KxObjPtr& field) {
  const KxObjPtr widget(kx_annot_obj(doc, page, id));
  // The default of -1 tells a missing /Q from a real 0 (left). A widget without /Q on a field with
  // /Q 1 gives 1; a stored 7 is brought down to 2.
  qint64 q = widget ? kx_dict_get_int(widget.get(), "Q", -1) : -1;
  if (q < 0)
    q = isDict(field) ? kx_dict_get_int(field.get(), "Q", 0) : 0;
  return int(std::clamp<qint64>(q, 0, 2));
}

bool isChoice(int kind) { return kind == KX_WIDGET_COMBOBOX || kind == KX_WIDGET_LISTBOX; }

QStringList optionTexts(KxDocument* doc, int page, int id) {
  QStringList options;
  const int count = kx_widget_option_count(doc, page, id);
  for (int i = 0; i < count; ++i)
    options.append(takeEngineText(kx_widget_option(doc, page, id, i)));
  return options;
}

// An [export display] pair of a choice field's /Opt, copied free of the
// dictionary so that replacing /Opt leaves it readable.
struct OptionPair {
  QString display;
  KxObjPtr item;
};

std::vector<OptionPair> optionPairs(const KxObjPtr& field) {
  std::vector<OptionPair> pairs;
  // /Opt may be inherited from a parent field, so the lookup climbs. Entries that are plain texts
  // are skipped: they have no separate export value to save, and writeOptions can make them again
  // from the text.
  const KxObjPtr opt(kx_dict_get_inheritable(field.get(), "Opt"));
  const int count = opt ? kx_array_len(opt.get()) : 0;
  for (int i = 0; i < count; ++i) {
    const KxObjPtr item(kx_array_get(opt.get(), i));
    if (!item || !kx_obj_is_array(item.get()) || kx_array_len(item.get()) < 2)
      continue;
    // Index 0 is the export value and index 1 the text the user sees, which is what the edited
    // list is matched against.
    const KxObjPtr display(kx_array_get(item.get(), 1));
    pairs.push_back({takeEngineText(kx_obj_to_text_string(display.get())), KxObjPtr(kx_obj_copy(item.get()))});
  }
  return pairs;
}

// Writes /Opt anew from the listed texts: a text still shown by a pair keeps
// that pair, so the export values the field's /V names stay; other texts
// become plain text strings. Empty texts are left out.
bool writeOptions(const KxObjPtr& field, const QStringList& texts) {
  // The pairs must be read before the next statement, which puts a new array in place of the old
  // /Opt. With [kr, Korea] and [jp, Japan] stored, the texts "Japan", "" and "France" give [jp,
  // Japan] followed by the plain text "France".
  std::vector<OptionPair> pairs = optionPairs(field);
  const KxObjPtr opt(kx_dict_put_array(field.get(), "Opt"));
  if (!opt)
    return false;
  for (const QString& raw : texts) {
    const QString text = raw.trimmed();
    if (text.isEmpty())
      continue;
    // A pair already used has had its item moved out, so the p.item test passes over it. Two
    // options with the same display text therefore take their own pairs in stored order, and a
    // further repeat becomes a plain text.
    const auto pair = std::find_if(pairs.begin(), pairs.end(),
                                   [&](const OptionPair& p) { return p.item && p.display == text; });
    KxObjPtr item;
    if (pair != pairs.end())
      item = std::move(pair->item);
    else
      item.reset(kx_obj_new_text_string(text.toUtf8().constData()));
    // A refusal here leaves /Opt partly written; the caller must fail its scope to get the old
    // list back, as setFieldProperties does.
    if (!item || !ok(kx_array_push(opt.get(), item.get())))
      return false;
  }
  return true;
}

// Stores a text entry, or removes it for an empty text (a failed removal
// changes nothing the user sees).
bool putOrRemove(const KxObjPtr& dict, const char* key, const QString& text) {
  if (text.isEmpty()) {
    kx_dict_del(dict.get(), key);
    return true;
  }
  return ok(kx_dict_put_text_string(dict.get(), key, text.toUtf8().constData()));
}

// Writes the widget's default appearance with the size given (or the one it
// has), keeping its font and colour; Helv and black where it names none.
bool writeAppearance(KxDocument* doc, int page, int id, const QVariantMap& props) {
  char* fontText = nullptr;
  float size = 0;
  int n = 0;
  float color[4] = {0, 0, 0, 0};
  // When the engine cannot tell the appearance, size and colour count go back to zero, so nothing
  // half-read is used and the defaults below apply.
  if (!ok(kx_annot_default_appearance(doc, page, id, &fontText, &size, &n, color))) {
    size = 0;
    n = 0;
  }
  QString font = takeEngineText(fontText);
  if (font.isEmpty())
    font = QStringLiteral("Helv");
  // A size of 0 means automatic sizing in a PDF appearance string, so it is a valid result. 500
  // becomes 200, -3 becomes 0, and infinity or NaN also becomes 0. Without the key the size just
  // read is written back, as happens when align alone changes.
  if (props.contains(QStringLiteral("fontSize"))) {
    const float wanted = props.value(QStringLiteral("fontSize")).toFloat();
    size = std::isfinite(wanted) ? std::clamp(wanted, 0.0f, kMaxFontSize) : 0;
  }
  // One colour component means grey, and grey 0 is black. A count of zero would leave the text
  // without a colour of its own.
  if (n <= 0) {
    n = 1;
    color[0] = 0;
  }
  return ok(kx_annot_set_default_appearance(doc, page, id, font.toUtf8().constData(), size, n, color));
}

}  // namespace

QString DocumentForms::fieldTypeName(int kind) {
  // Indexed by the engine's widget kind, so the order must follow its numbering; kind 0 and values
  // outside the table are reported as unknown.
  static const char* const names[] = {"unknown", "button", "checkbox", "combo",
                                      "list",    "radio",  "signature", "text"};
  if (kind < 1 || kind >= int(std::size(names)))
    return QStringLiteral("unknown");
  return QString::fromLatin1(names[kind]);
}

// Returns an empty map when no document is open, the page is out of range or the page has no such
// widget. The keys id, page, type, fullName and value are for display: setFieldProperties does not
// read them.
QVariantMap DocumentForms::fieldProperties(int page, int id) const {
  QMutexLocker lock(&m_document->engineMutex());
  KxDocument* doc = m_document->handle();
  // The id is tested for being positive before the cast to unsigned, which would turn a negative
  // id into a large one.
  if (!doc || page < 0 || page >= m_document->pageCount() || id <= 0 || !pageWidgetIds(doc, page).contains(unsigned(id)))
    return {};
  const int kind = kx_widget_type(doc, page, id);
  const int flags = fieldFlags(doc, page, id);
  const QString name = fullName(doc, page, id);
  const KxObjPtr field(kx_widget_field(doc, page, id));
  float size = 0;
  if (!ok(kx_annot_default_appearance(doc, page, id, nullptr, &size, nullptr, nullptr)))
    size = 0;
  return {
      {QStringLiteral("id"), id},
      {QStringLiteral("page"), page},
      {QStringLiteral("type"), fieldTypeName(kind)},
      {QStringLiteral("fullName"), name},
      {QStringLiteral("name"), partialName(name)},
      {QStringLiteral("required"), bool(flags & kRequired)},
      {QStringLiteral("readOnly"), bool(flags & kReadOnly)},
      {QStringLiteral("multiline"), bool(flags & kMultiline)},
      {QStringLiteral("comb"), bool(flags & kComb)},
      {QStringLiteral("tooltip"), dictText(field, "TU")},
      {QStringLiteral("defaultValue"), dictText(field, "DV")},
      {QStringLiteral("maxLength"), isDict(field) ? int(kx_dict_get_int(field.get(), "MaxLen", 0)) : 0},
      {QStringLiteral("fontSize"), double(size)},
      {QStringLiteral("align"), alignment(doc, page, id, field)},
      {QStringLiteral("options"), isChoice(kind) ? optionTexts(doc, page, id) : QStringList()},
      {QStringLiteral("value"), takeEngineText(kx_widget_value(doc, page, id))},
  };
}

// Keys missing from props leave their property as it is. The order matters: renaming comes before
// the name-based refresh at the end, and the flags are settled before the length check that
// depends on comb.
bool DocumentForms::setFieldProperties(int page, int id, const QVariantMap& props) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "양식 필드 속성"));
  if (!scope.active)
    return false;
  KxDocument* doc = m_document->handle();
  // Returns false so that a step can report, fail the scope and leave in one statement.
  const auto fail = [&](const QString& message) {
    m_document->setLastError(message);
    scope.failed = true;
    return false;
  };
  // Separates a missing key from an empty value: no tooltip key keeps /TU, an empty tooltip
  // removes it.
  const auto given = [&](const char* key) { return props.contains(QLatin1String(key)); };
  const auto value = [&](const char* key) { return props.value(QLatin1String(key)); };

  if (id <= 0 || !pageWidgetIds(doc, page).contains(unsigned(id)))
    return fail(tr("양식 필드를 찾을 수 없습니다."));
  QString name = fullName(doc, page, id);
  const int kind = kx_widget_type(doc, page, id);
  const bool isText = kind == KX_WIDGET_TEXT;

  if (given("name")) {
    const QString wanted = value("name").toString().trimmed();
    // Compares with the last part of the name, so a field "home.city" given the name "city" is not
    // renamed.
    if (wanted != partialName(name)) {
      // The message is chosen from the wanted text, not from the engine's status: an empty name or
      // one with a period gets the first text, any other refusal the one about a name in use.
      if (!ok(kx_widget_set_field_name(doc, page, id, wanted.toUtf8().constData())))
        return fail(wanted.isEmpty() || wanted.contains(QLatin1Char('.'))
                        ? tr("필드 이름이 비어 있거나 마침표(.)가 들어 있습니다.")
                        : tr("같은 이름의 필드가 이미 있습니다: %1").arg(wanted));
      // The refresh loop finds the field's other widgets by full name; with the old name it would
      // miss them after a rename.
      name = fullName(doc, page, id);
    }
  }

  const KxObjPtr field(kx_widget_field(doc, page, id));
  if (!isDict(field))
    return fail(engineErrorText());

  if (given("tooltip") && !putOrRemove(field, "TU", value("tooltip").toString()))
    return fail(engineErrorText());

  // Starting from the inherited flags keeps the kind's bits (Combo, Edit,
  // Radio) that a parent holds; /Ff is written only when a bit changes.
  const int oldFlags = fieldFlags(doc, page, id);
  int flags = oldFlags;
  if (given("required"))
    flags = withFlag(flags, kRequired, value("required").toBool());
  if (given("readOnly"))
    flags = withFlag(flags, kReadOnly, value("readOnly").toBool());
  if (isText) {
    if (given("multiline"))
      flags = withFlag(flags, kMultiline, value("multiline").toBool());
    if (given("comb"))
      flags = withFlag(flags, kComb, value("comb").toBool());
    // Comb has no meaning together with multiline or password, so comb wins, also when it was set
    // before this edit. Old flags 4096 with comb switched on become 4096 + 16777216, then 16777216
    // once multiline is cleared.
    if (flags & kComb)
      flags &= ~(kMultiline | kPassword);
  }
  if (flags != oldFlags && !ok(kx_dict_put_int(field.get(), "Ff", flags)))
    return fail(engineErrorText());

  if (isText && given("maxLength")) {
    const int maxLength = value("maxLength").toInt();
    // Zero, a negative number or a value that is not a number removes the limit, matching the 0
    // that fieldProperties reports for a field without /MaxLen.
    if (maxLength < 1)
      kx_dict_del(field.get(), "MaxLen");
    else if (!ok(kx_dict_put_int(field.get(), "MaxLen", maxLength)))
      return fail(engineErrorText());
    // Comb divides the box into /MaxLen cells, so it cannot go without a limit. The flags tested
    // are the new ones: taking comb off and removing the limit in one call passes.
    if ((flags & kComb) && maxLength < 1)
      return fail(tr("칸 나누기(comb)에는 최대 글자 수가 필요합니다."));
  }

  // Check boxes and radio buttons are left out because their /DV is the name of an appearance
  // state, and putOrRemove would store a text string.
  if (given("defaultValue") && kind != KX_WIDGET_CHECKBOX && kind != KX_WIDGET_RADIOBUTTON &&
      !putOrRemove(field, "DV", value("defaultValue").toString()))
    return fail(engineErrorText());

  if (isChoice(kind) && given("options") && !writeOptions(field, value("options").toStringList()))
    return fail(engineErrorText());

  if (given("fontSize") || given("align")) {
    if (!writeAppearance(doc, page, id, props))
      return fail(engineErrorText());
  }
  if (given("align")) {
    const int q = std::clamp(value("align").toInt(), 0, 2);
    // alignment() prefers the widget's own /Q, so it must be written there to take effect; the
    // copy on the field reaches sibling widgets that have no /Q of their own.
    const KxObjPtr widget(kx_annot_obj(doc, page, id));
    if (!widget || !ok(kx_dict_put_int(widget.get(), "Q", q)))
      return fail(engineErrorText());
    kx_dict_put_int(field.get(), "Q", q);
  }

  // Every widget of the field shows the new settings, on its own page too:
  // radio buttons and repeated widgets share the field's flags and /Q.
  for (int p = 0; p < m_document->pageCount(); ++p) {
    bool refreshed = false;
    for (unsigned widget : pageWidgetIds(doc, p)) {
      const int other = int(widget);
      // The test for an empty name keeps unnamed widgets from counting as one field; then just the
      // edited widget matches, by page and id.
      const bool same = (p == page && other == id) || (!name.isEmpty() && fullName(doc, p, other) == name);
      if (!same)
        continue;
      if (!ok(kx_annot_update(doc, p, other, 1)))
        return fail(engineErrorText());
      refreshed = true;
    }
    if (refreshed)
      scope.touch(p);
  }
  scope.touch(page);
  scope.relayout = true;
  return true;
}

QVariantList DocumentForms::pageFields(int page) const {
  QMutexLocker lock(&m_document->engineMutex());
  KxDocument* doc = m_document->handle();
  if (!doc || page < 0 || page >= m_document->pageCount())
    return {};
  QVariantList fields;
  int order = 0;
  for (unsigned widget : pageWidgetIds(doc, page)) {
    const int id = int(widget);
    KxRect r{};
    // If the engine gives no rectangle, the field is still listed, with an empty one, so the order
    // numbers keep matching the page's widgets.
    QRectF rect(0, 0, 0, 0);
    // Corners may be stored in either order. Taking the smaller and larger values turns x0 = 200,
    // x1 = 50 into a left edge of 50 and a right edge of 200.
    if (ok(kx_annot_rect(doc, page, id, &r)))
      rect = QRectF(QPointF(std::min(r.x0, r.x1), std::min(r.y0, r.y1)),
                    QPointF(std::max(r.x0, r.x1), std::max(r.y0, r.y1)));
    fields.append(QVariantMap{
        {QStringLiteral("id"), id},
        {QStringLiteral("order"), ++order},
        {QStringLiteral("name"), fullName(doc, page, id)},
        {QStringLiteral("type"), fieldTypeName(kx_widget_type(doc, page, id))},
        {QStringLiteral("rect"), rect},
    });
  }
  return fields;
}

int DocumentForms::fieldAt(int page, double x, double y) const {
  // widgetAt calls widgets(), which locks the same mutex again on this thread, so the engine mutex
  // has to be recursive.
  QMutexLocker lock(&m_document->engineMutex());
  if (!m_document->handle() || page < 0 || page >= m_document->pageCount())
    return 0;
  // widgetAt answers -1 for no hit, which becomes 0 here. Signature fields are passed over there,
  // so a point on one gives 0 unless another widget lies under it.
  return std::max(widgetAt(page, QPointF(x, y)), 0);
}

// Returns the number of widgets added, 0 when no page qualified, or -1 on failure. From page 2 of
// a five-page document, the pages 1, 2 and 9 give 1: the source page and the missing one are
// skipped without an error.
int DocumentForms::duplicateField(int page, int id, const QList<int>& pages) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "필드 복제"));
  if (!scope.active)
    return -1;
  KxDocument* doc = m_document->handle();
  int added = 0;
  for (int target : pages) {
    if (target == page || target < 0 || target >= m_document->pageCount())
      continue;
    // One refusal gives up the whole edit, including widgets already placed on earlier targets.
    if (kx_widget_duplicate(doc, page, id, target) <= 0) {
      m_document->setLastError(engineErrorText());
      scope.failed = true;
      return -1;
    }
    ++added;
    scope.touch(target);
  }
  if (added == 0) {
    // Nothing to undo and nothing changed: the document stays unmodified.
    scope.failed = true;
    return 0;
  }
  scope.touch(page);
  scope.relayout = true;
  return added;
}

namespace {

constexpr int kFieldListPages = 500;
constexpr int kFieldListEntries = 300;

// Coarser than fieldTypeName: combo and list boxes both become "choice", and an unknown kind reads
// as "button". Type strings from formFields and from fieldProperties are therefore not
// interchangeable.
QString formFieldTypeName(int kind) {
  switch (kind) {
  case KX_WIDGET_CHECKBOX:
    return QStringLiteral("checkbox");
  case KX_WIDGET_COMBOBOX:
  case KX_WIDGET_LISTBOX:
    return QStringLiteral("choice");
  case KX_WIDGET_RADIOBUTTON:
    return QStringLiteral("radio");
  case KX_WIDGET_SIGNATURE:
    return QStringLiteral("signature");
  case KX_WIDGET_TEXT:
    return QStringLiteral("text");
  default:
    return QStringLiteral("button");
  }
}

// The first appearance state other than Off, from the normal appearances and
// then the down ones; "Yes" when neither names one.
QString onStateOf(const KxObjPtr& widget) {
  // The on state is named by the form itself, so it has to be looked up: states "Off" and
  // "Choice1" under /AP /N give "Choice1", and /AP /D is consulted just when /N yields nothing.
  for (const char* path : {"AP/N", "AP/D"}) {
    const KxObjPtr states(kx_dict_getp(widget.get(), path));
    if (!states || !kx_obj_is_dict(states.get()))
      continue;
    const int count = kx_dict_len(states.get());
    for (int i = 0; i < count; ++i) {
      const QString state = takeEngineText(kx_obj_to_name(KxObjPtr(kx_dict_key(states.get(), i)).get()));
      if (!state.isEmpty() && state != QLatin1String("Off"))
        return state;
    }
  }
  return QStringLiteral("Yes");
}

}  // namespace

QVariantList DocumentForms::formFields() const {
  QMutexLocker lock(&m_document->engineMutex());
  KxDocument* doc = m_document->handle();
  if (!doc || !m_document->isPdf())
    return {};
  QVariantList fields;
  const int pages = std::min(m_document->pageCount(), kFieldListPages);
  // The entry limit is tested between pages, so a page once begun is listed in full: 299 entries
  // before a page with 20 widgets end as 319.
  for (int page = 0; page < pages && fields.size() < kFieldListEntries; ++page) {
    for (unsigned widgetId : pageWidgetIds(doc, page)) {
      const int id = int(widgetId);
      const int kind = kx_widget_type(doc, page, id);
      const KxObjPtr widget(kx_annot_obj(doc, page, id));
      const bool hasDict = isDict(widget) && kx_obj_is_dict(widget.get());
      // A kid widget's tooltip lives on its field.
      QString label = hasDict ? dictText(widget, "TU") : QString();
      // Looks at the field when the widget has no tooltip or an empty one; a label still empty
      // after that is returned as it is.
      if (label.isEmpty())
        label = dictText(KxObjPtr(kx_widget_field(doc, page, id)), "TU");
      QVariantMap entry{
          {QStringLiteral("name"), fullName(doc, page, id)},
          {QStringLiteral("label"), label},
          {QStringLiteral("type"), formFieldTypeName(kind)},
          {QStringLiteral("value"), takeEngineText(kx_widget_value(doc, page, id))},
          {QStringLiteral("page"), page},
          {QStringLiteral("id"), id},
          {QStringLiteral("readOnly"), (fieldFlags(doc, page, id) & kReadOnly) != 0},
      };
      if ((kind == KX_WIDGET_CHECKBOX || kind == KX_WIDGET_RADIOBUTTON) && hasDict)
        entry.insert(QStringLiteral("onState"), onStateOf(widget));
      if (isChoice(kind))
        entry.insert(QStringLiteral("options"), optionTexts(doc, page, id));
      fields.append(entry);
    }
  }
  return fields;
}
