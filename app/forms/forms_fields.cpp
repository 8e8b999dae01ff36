// Fields and links the user draws on a page, and edits of the whole form:
// flattening, resetting and counting its fields. Each edit is one undoable
// step; a failure reverts all of it, so no half-made field stays.

#include <QMutexLocker>

#include <algorithm>
#include <vector>

#include "document/annotations.h"
#include "base/engine_handles.h"
#include "document/edit_scope.h"
#include "document_forms.h"
#include "document/text_page.h"

namespace {

bool ok(int status) { return status == KX_OK; }

// /AcroForm /NeedAppearances true.
bool asksForAppearances(KxDocument* doc) {
  const KxObjPtr trailer(kx_doc_trailer(doc));
  const KxObjPtr flag(trailer ? kx_dict_getp(trailer.get(), "Root/AcroForm/NeedAppearances") : nullptr);
  return flag && kx_obj_is_bool(flag.get()) && kx_obj_to_bool(flag.get()) != 0;
}

// Every widget's appearance drawn anew from its value; false at the first
// refusal.
bool redrawWidgets(KxDocument* doc) {
  const int pages = kx_doc_page_count(doc);
  for (int page = 0; page < pages; ++page)
    for (unsigned id : pageWidgetIds(doc, page))
      if (!ok(kx_annot_update(doc, page, int(id), 1)))
        return false;
  return true;
}

struct FieldKind {
  int kind;
  int flags;
};

FieldKind fieldKind(const QString& type) {
  if (type == QLatin1String("signature"))
    return {KX_WIDGET_SIGNATURE, 0};
  if (type == QLatin1String("checkbox"))
    return {KX_WIDGET_CHECKBOX, 0};
  if (type == QLatin1String("combo"))
    return {KX_WIDGET_COMBOBOX, 0};
  if (type == QLatin1String("list"))
    return {KX_WIDGET_LISTBOX, 0};
  if (type == QLatin1String("multiline"))
    return {KX_WIDGET_TEXT, KX_FIELD_MULTILINE};
  return {KX_WIDGET_TEXT, 0};
}

// A grey border and the default text style; a check box shows the check
// mark of ZapfDingbats. The values are hints for the appearance the engine
// draws next, so a put the engine refuses is not an error.
void setDefaultLook(KxObj* widget, bool checkbox) {
  KxObjPtr mk(kx_dict_get(widget, "MK"));
  if (!mk || !kx_obj_is_dict(mk.get()))
    mk.reset(kx_dict_put_dict(widget, "MK"));
  if (mk && kx_obj_is_dict(mk.get())) {
    const KxObjPtr border(kx_dict_put_array(mk.get(), "BC"));
    for (int i = 0; border && i < 3; ++i)
      kx_array_push_real(border.get(), 0.55);
    if (checkbox)
      kx_dict_put_text_string(mk.get(), "CA", "4");
  }
  kx_dict_put_text_string(widget, "DA", checkbox ? "/ZaDb 0 Tf 0 g" : "/Helv 11 Tf 0 g");
}

// What a link typed as text leads to: a number is a page of the document,
// a text with a scheme or a "#" destination goes as it is, anything else is
// taken for a web address.
QString linkTarget(const QString& typed, int pageCount) {
  const QString target = typed.trimmed();
  bool isNumber = false;
  const qlonglong page = target.toLongLong(&isNumber, 10);
  if (isNumber)
    return QStringLiteral("#page=%1").arg(std::clamp<qlonglong>(page, 1, std::max(pageCount, 1)));
  if (target.contains(QLatin1Char(':')) || target.startsWith(QLatin1Char('#')))
    return target;
  return QStringLiteral("https://") + target;
}

// The rules a field name follows, without the fallback word or the
// suffixes that keep it unique.
QString cleanedName(const QString& text) {
  static const QString removed = QStringLiteral("()[]<>{}/%#\\");
  QString name = text.simplified();
  name.replace(QLatin1Char('.'), QLatin1Char('_'));
  name.removeIf([](QChar c) { return removed.contains(c); });
  return name.left(30).trimmed();
}

}  // namespace

int DocumentForms::createField(int page, const QString& type, const QRectF& rect, const QString& name,
                               const QStringList& options) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "양식 필드 만들기"));
  if (!scope.active)
    return -1;
  scope.touch(page);
  KxDocument* doc = m_document->handle();
  const FieldKind kind = fieldKind(type);
  const bool choice = kind.kind == KX_WIDGET_COMBOBOX || kind.kind == KX_WIDGET_LISTBOX;
  std::vector<QByteArray> optionBytes;
  std::vector<const char*> optionTexts;
  if (choice) {
    for (const QString& option : options)
      optionBytes.push_back(option.toUtf8());
    for (const QByteArray& bytes : optionBytes)
      optionTexts.push_back(bytes.constData());
  }
  const QByteArray nameBytes = name.toUtf8();
  const KxRect r = toKxRect(rect.normalized());
  const int id =
      kx_widget_create(doc, page, kind.kind, &r, name.isEmpty() ? nullptr : nameBytes.constData(),
                       optionTexts.empty() ? nullptr : optionTexts.data(), int(optionTexts.size()), kind.flags);
  bool made = id > 0;
  if (made && kind.kind != KX_WIDGET_SIGNATURE) {
    // Printed, like the forms other programs make.
    made = ok(kx_annot_set_flags(doc, page, id, 4));
    if (made) {
      const KxObjPtr widget(kx_annot_obj(doc, page, id));
      if (widget && !kx_obj_is_null(widget.get()))
        setDefaultLook(widget.get(), kind.kind == KX_WIDGET_CHECKBOX);
      if (choice && !optionBytes.empty())
        made = ok(kx_widget_set_choice(doc, page, id, optionBytes.front().constData()));
    }
  }
  if (made)
    made = ok(kx_annot_update(doc, page, id, 1));
  if (!made) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
    return -1;
  }
  return id;
}

bool DocumentForms::createLink(int page, const QRectF& rect, const QString& target) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "링크 만들기"));
  if (!scope.active)
    return false;
  scope.touch(page);
  const KxRect r = toKxRect(rect.normalized());
  const QByteArray to = linkTarget(target, kx_doc_page_count(m_document->handle())).toUtf8();
  if (kx_page_add_link(m_document->handle(), page, &r, to.constData()) < 0) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
  }
  return !scope.failed;
}

bool DocumentForms::flattenForms() {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "양식 평면화"));
  if (!scope.active)
    return false;
  scope.relayout = true;
  // A form that asks viewers for new appearances may store empty or stale
  // ones; drawn in as they are, the values would be lost from the page.
  if (asksForAppearances(m_document->handle()) && !redrawWidgets(m_document->handle())) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
    return false;
  }
  if (!ok(kx_doc_bake(m_document->handle(), 0, 1))) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
  }
  return !scope.failed;
}

bool DocumentForms::resetForm() {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "양식 초기화"));
  if (!scope.active)
    return false;
  scope.relayout = true;
  if (!ok(kx_doc_reset_form(m_document->handle()))) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
  }
  return !scope.failed;
}

int DocumentForms::fieldCount() const {
  QMutexLocker lock(&m_document->engineMutex());
  if (!m_document->handle() || !m_document->isPdf())
    return 0;
  const KxObjPtr trailer(kx_doc_trailer(m_document->handle()));
  const KxObjPtr fields(trailer ? kx_dict_getp(trailer.get(), "Root/AcroForm/Fields") : nullptr);
  if (!fields || !kx_obj_is_array(fields.get()))
    return 0;
  return std::max(kx_array_len(fields.get()), 0);
}

QString DocumentForms::fieldNameFromLabel(const QString& label, QSet<QString>& used) {
  QString base = cleanedName(label);
  if (base.isEmpty())
    base = QObject::tr("필드");
  QString name = base;
  for (int n = 2; used.contains(name); ++n)
    name = base + QStringLiteral("_%1").arg(n);
  used.insert(name);
  return name;
}

QString DocumentForms::cleanFieldName(const QString& typed) const { return cleanedName(typed); }
