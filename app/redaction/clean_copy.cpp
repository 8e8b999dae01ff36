// The copy without hidden information: document information, metadata,
// scripts and automatic actions, thumbnails, application data and XFA
// removed (and, on request, comments and attachments), saved under a new
// name with the engine's own clean-up and read back from there.

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>

#include <unordered_set>
#include <vector>

#include "base/engine_handles.h"
#include "document/file_identity.h"
#include "document_redaction.h"

namespace {

// Action chains, outlines and field trees of a hostile file can be endless
// or huge: past this many nodes the removal gives up rather than write a
// copy that leaves some of them unread.
constexpr int kMaxWalkedNodes = 1 << 20;

bool isDict(KxObj* obj) { return obj && kx_obj_is_dict(obj) > 0; }
bool isArray(KxObj* obj) { return obj && kx_obj_is_array(obj) > 0; }

bool nameIs(KxObj* dict, const char* key, const char* name) {
  const KxObjPtr value(kx_dict_get(dict, key));
  return value && kx_obj_name_eq(value.get(), name) > 0;
}

bool hasEntry(KxObj* dict, const char* key) {
  const KxObjPtr value(kx_dict_get(dict, key));
  return value && kx_obj_is_null(value.get()) <= 0;
}

// Actions that run code, start programs, or send or read data. A rendition
// that carries a script counts too.
bool isUnsafeAction(KxObj* action) {
  static constexpr const char* kUnsafe[] = {"JavaScript", "Launch", "SubmitForm", "ImportData"};
  for (const char* kind : kUnsafe)
    if (nameIs(action, "S", kind))
      return true;
  return hasEntry(action, "JS");
}

// A handle that keeps naming the same value when its place changes: one on
// an indirect object already does; a nested value is copied out.
KxObjPtr detached(KxObjPtr handle) {
  if (!handle || kx_obj_num(handle.get()) > 0)
    return handle;
  return KxObjPtr(kx_obj_copy(handle.get()));
}

int objectNumber(KxObj* obj) { return obj ? kx_obj_num(obj) : 0; }

// The deletions and walks of one removal. The first failure stops it and
// keeps its message; the caller then drops the copy it worked on.
class Sweep {
public:
  bool ok() const { return !m_failed; }
  const QString& error() const { return m_error; }

  void fail(const QString& message) {
    if (!m_failed)
      m_error = message;
    m_failed = true;
  }

  bool del(KxObj* dict, const char* key) {
    if (ok() && kx_dict_del(dict, key) != KX_OK)
      fail(engineErrorText());
    return ok();
  }

  bool deleteItem(KxObj* array, int index) {
    if (ok() && kx_array_delete(array, index) != KX_OK)
      fail(engineErrorText());
    return ok();
  }

  // The action at owner[key]: removed with everything chained to it when
  // it is unsafe, else kept with its unsafe successors cut out.
  void sweepAction(KxObj* owner, const char* key) {
    KxObjPtr action(kx_dict_get(owner, key));
    if (!ok() || !isDict(action.get()))
      return;
    if (isUnsafeAction(action.get())) {
      del(owner, key);
      return;
    }
    if (firstVisit(action.get())) {
      m_pending.push_back(std::move(action));
      drainPending();
    }
  }

  // Every outline item's action, siblings and children alike.
  void sweepOutline(KxObj* catalog) {
    const KxObjPtr outlines(kx_dict_get(catalog, "Outlines"));
    if (!isDict(outlines.get()))
      return;
    std::vector<KxObjPtr> items;
    items.emplace_back(kx_dict_get(outlines.get(), "First"));
    while (!items.empty() && ok()) {
      const KxObjPtr item = std::move(items.back());
      items.pop_back();
      if (!isDict(item.get()) || !firstVisit(item.get()) || !count())
        continue;
      sweepAction(item.get(), "A");
      items.emplace_back(kx_dict_get(item.get(), "Next"));
      items.emplace_back(kx_dict_get(item.get(), "First"));
    }
  }

  // Every field of the form, kids included: a parent field's triggers are
  // on no page's annotation list.
  void sweepFields(KxObj* form) {
    std::vector<KxObjPtr> fields;
    const auto pushItems = [&](KxObj* holder, const char* key) {
      const KxObjPtr list(kx_dict_get(holder, key));
      if (!isArray(list.get()))
        return;
      for (int i = kx_array_len(list.get()) - 1; i >= 0; --i)
        fields.emplace_back(kx_array_get(list.get(), i));
    };
    pushItems(form, "Fields");
    while (!fields.empty() && ok()) {
      const KxObjPtr field = std::move(fields.back());
      fields.pop_back();
      if (!isDict(field.get()) || !firstVisit(field.get()) || !count())
        continue;
      if (del(field.get(), "AA"))
        sweepAction(field.get(), "A");
      pushItems(field.get(), "Kids");
    }
  }

private:
  bool firstVisit(KxObj* obj) {
    const int number = objectNumber(obj);
    return number <= 0 || m_visited.insert(number).second;
  }

  bool count() {
    if (++m_nodes > kMaxWalkedNodes)
      fail(DocumentRedaction::tr("문서의 동작과 항목이 너무 많아 모두 검사할 수 없습니다."));
    return ok();
  }

  // Kept actions whose /Next still has to be looked at.
  void drainPending() {
    while (!m_pending.empty() && ok()) {
      const KxObjPtr action = std::move(m_pending.back());
      m_pending.pop_back();
      if (count())
        cutUnsafeSuccessors(action.get());
    }
  }

  // An unsafe /Next gives way to its own /Next until a safe one, a list or
  // nothing stands there; a loop of unsafe actions is cut off whole.
  void cutUnsafeSuccessors(KxObj* action) {
    std::unordered_set<int> cut;
    while (ok()) {
      KxObjPtr next(kx_dict_get(action, "Next"));
      if (isArray(next.get())) {
        cutUnsafeItems(next.get());
        return;
      }
      if (!isDict(next.get()))
        return;
      if (!isUnsafeAction(next.get())) {
        if (firstVisit(next.get()))
          m_pending.push_back(std::move(next));
        return;
      }
      const int number = objectNumber(next.get());
      const KxObjPtr after = detached(KxObjPtr(kx_dict_get(next.get(), "Next")));
      if (!count())
        return;
      if ((number > 0 && !cut.insert(number).second) || !after || kx_obj_is_null(after.get()) > 0) {
        del(action, "Next");
        return;
      }
      if (kx_dict_put(action, "Next", after.get()) != KX_OK)
        fail(engineErrorText());
    }
  }

  // The same for a list of successors: an unsafe item is replaced by its
  // own successors, which are looked at in turn.
  void cutUnsafeItems(KxObj* list) {
    std::unordered_set<int> cut;
    int i = 0;
    while (ok() && i < kx_array_len(list) && count()) {
      KxObjPtr item(kx_array_get(list, i));
      if (!isDict(item.get())) {
        ++i;
        continue;
      }
      if (!isUnsafeAction(item.get())) {
        // Kept items never move: every change of the list lies behind
        // them, so their handles still name them when they are looked at.
        if (firstVisit(item.get()))
          m_pending.push_back(std::move(item));
        ++i;
        continue;
      }
      const int number = objectNumber(item.get());
      const bool loop = number > 0 && !cut.insert(number).second;
      // Successors go in behind the item first, so its handle still reads
      // it while they are copied.
      const KxObjPtr after(kx_dict_get(item.get(), "Next"));
      if (!loop && isDict(after.get())) {
        if (kx_array_insert(list, i + 1, after.get()) != KX_OK)
          fail(engineErrorText());
      } else if (!loop && isArray(after.get())) {
        const int n = kx_array_len(after.get());
        for (int k = 0; k < n && ok(); ++k) {
          const KxObjPtr successor(kx_array_get(after.get(), k));
          if (kx_array_insert(list, i + 1 + k, successor.get()) != KX_OK)
            fail(engineErrorText());
        }
      }
      deleteItem(list, i);
    }
  }

  bool m_failed = false;
  QString m_error;
  std::unordered_set<int> m_visited;
  std::vector<KxObjPtr> m_pending;
  int m_nodes = 0;
};

bool isComment(KxObj* annot) { return !nameIs(annot, "Subtype", "Widget") && !nameIs(annot, "Subtype", "Link"); }

// One page's own entries and annotations. Pop-ups of removed annotations
// go with them.
void sweepPage(Sweep& sweep, KxObj* page, bool comments, bool attachments) {
  for (const char* key : {"Thumb", "PieceInfo", "AA", "Metadata"})
    sweep.del(page, key);
  if (attachments)
    sweep.del(page, "AF");
  const KxObjPtr annots(kx_dict_get(page, "Annots"));
  if (!sweep.ok() || !isArray(annots.get()))
    return;
  QSet<int> removed;
  for (int i = kx_array_len(annots.get()) - 1; i >= 0 && sweep.ok(); --i) {
    const KxObjPtr annot(kx_array_get(annots.get(), i));
    if (!isDict(annot.get()))
      continue;
    if (!sweep.del(annot.get(), "AA"))
      return;
    sweep.sweepAction(annot.get(), "A");
    const bool drop = (attachments && nameIs(annot.get(), "Subtype", "FileAttachment")) ||
                      (comments && isComment(annot.get()));
    if (drop) {
      removed.insert(objectNumber(annot.get()));
      sweep.deleteItem(annots.get(), i);
    }
  }
  removed.remove(0);
  for (int i = kx_array_len(annots.get()) - 1; i >= 0 && sweep.ok() && !removed.isEmpty(); --i) {
    const KxObjPtr annot(kx_array_get(annots.get(), i));
    const KxObjPtr parent(isDict(annot.get()) ? kx_dict_get(annot.get(), "Parent") : nullptr);
    if (nameIs(annot.get(), "Subtype", "Popup") && removed.contains(objectNumber(parent.get())))
      sweep.deleteItem(annots.get(), i);
  }
}

// Catalog-level entries, the outline and the form.
void sweepDocument(Sweep& sweep, KxObj* trailer, KxObj* catalog, bool attachments) {
  sweep.del(trailer, "Info");
  for (const char* key : {"Metadata", "PieceInfo", "AA"})
    sweep.del(catalog, key);
  // A go-to open action and an explicit destination only show a page.
  const KxObjPtr open(kx_dict_get(catalog, "OpenAction"));
  if (isDict(open.get()) && !nameIs(open.get(), "S", "GoTo"))
    sweep.del(catalog, "OpenAction");
  else
    sweep.sweepAction(catalog, "OpenAction");
  const KxObjPtr names(kx_dict_get(catalog, "Names"));
  if (isDict(names.get())) {
    sweep.del(names.get(), "JavaScript");
    if (attachments)
      sweep.del(names.get(), "EmbeddedFiles");
  }
  if (attachments) {
    // Associated files and the portfolio view that shows the attachments.
    sweep.del(catalog, "AF");
    sweep.del(catalog, "Collection");
  }
  const KxObjPtr form(kx_dict_get(catalog, "AcroForm"));
  if (isDict(form.get()) && sweep.del(form.get(), "XFA"))
    sweep.sweepFields(form.get());
  sweep.sweepOutline(catalog);
}

}  // namespace

bool DocumentRedaction::sanitizeTo(const QString& outPath, const QVariantMap& options) {
  const bool comments = options.value(QStringLiteral("comments"), false).toBool();
  const bool attachments = options.value(QStringLiteral("attachments"), true).toBool();
  QMutexLocker lock(&m_document->engineMutex());
  if (!m_document->handle()) {
    m_document->setLastError(tr("열린 문서가 없습니다."));
    return false;
  }
  // Removing comments would delete the marks and keep what they cover as
  // text: the copy would hold exactly what the user meant to hide.
  if (redactionCount() > 0) {
    m_document->setLastError(tr("적용하지 않은 가리기 표시가 있습니다. 먼저 가리기를 적용하세요."));
    return false;
  }
  // The removal is made on a copy of the document. The engine runs its
  // clean-up passes only with no operation open, so a removal in the open
  // document would have to be a committed step, and undoing it after a
  // failed save would still leave a redo step and a modified document.
  // Done this way, a failure leaves the document, its history and its
  // modified state untouched; a success makes the document the written
  // file, which drops the history either way.
  const KxDocumentPtr copy(kx_doc_snapshot(m_document->handle()));
  if (!copy || kx_doc_begin_op(copy.get(), QT_TRANSLATE_NOOP("Undo", "숨은 정보 제거")) != KX_OK) {
    m_document->setLastError(engineErrorText());
    return false;
  }
  Sweep sweep;
  {
    const KxObjPtr trailer(kx_doc_trailer(copy.get()));
    const KxObjPtr catalog(kx_doc_catalog(copy.get()));
    if (!trailer || !catalog)
      sweep.fail(engineErrorText());
    else
      sweepDocument(sweep, trailer.get(), catalog.get(), attachments);
  }
  const int pages = kx_doc_page_count(copy.get());
  for (int p = 0; p < pages && sweep.ok(); ++p) {
    const KxObjPtr page(kx_doc_page_obj(copy.get(), p));
    if (!page)
      sweep.fail(engineErrorText());
    else
      sweepPage(sweep, page.get(), comments, attachments);
  }
  if (!sweep.ok() || kx_doc_end_op(copy.get()) != KX_OK) {
    m_document->setLastError(sweep.ok() ? engineErrorText() : sweep.error());
    return false;
  }

  PdfDocument::SaveSettings settings;
  settings.sanitize = true;
  // The cleaned copy is written whole: its signatures could not stay valid.
  settings.dropSignatures = true;
  const QString absolute = QFileInfo(outPath).absoluteFilePath();
  const QByteArray target = QDir::toNativeSeparators(absolute).toUtf8();
  if (kx_doc_save(copy.get(), target.constData(), settings.engineOptions().constData()) != KX_OK) {
    QString error = engineErrorText();
    if (error.isEmpty())
      error = tr("파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.");
    m_document->setLastError(error);
    return false;
  }
  // Written over the document's own file by the copy, the file was not read
  // again for this document: reload must read it, not trust the save.
  if (sameFile(absolute, m_document->filePath()))
    m_document->markFileReplaced();
  QString reason;
  if (!m_document->reload(absolute, &reason)) {
    m_document->setLastError(
        tr("'%1'에 저장했지만 그 파일을 다시 읽지 못했습니다.\n%2").arg(QDir::toNativeSeparators(absolute), reason));
    return false;
  }
  return true;
}
