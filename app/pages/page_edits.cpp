// Page operations: deleting, duplicating, moving, rotating, cropping and
// splitting pages, blank pages, and extracting pages into a new file. Each
// edit is one scope that lays the document out again, whether it worked or
// not; a failed one is reverted whole.

#include <QDir>
#include <QMutexLocker>
#include <algorithm>

#include "base/engine_handles.h"
#include "base/engine_setup.h"
#include "document/document_leases.h"
#include "document/edit_scope.h"
#include "document/file_identity.h"
#include "document_pages.h"

namespace {

// Pages smaller than this after a crop are left as they were.
constexpr double kSmallestCroppedSide = 10;
// Page boxes come from the engine as floats, so a side that a crop leaves
// exactly at the smallest may read a few millionths of a point short.
constexpr double kBoxSlack = 1e-3;

QList<int> sortedUnique(QList<int> pages) {
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  return pages;
}

bool present(const KxObjPtr& obj) { return obj && !kx_obj_is_null(obj.get()); }

KxRect toEngine(const QRectF& rect) {
  return KxRect{float(rect.left()), float(rect.top()), float(rect.right()), float(rect.bottom())};
}

// A display-space rectangle as a box in the page's own space.
KxRect pageSpaceBox(const KxMatrix& transform, const QRectF& rect) {
  const KxRect display = toEngine(rect);
  return kx_transform_rect(&transform, &display);
}

}  // namespace

bool DocumentPages::deletePages(const QList<int>& pages) {
  if (pages.isEmpty() || pages.size() >= m_document->pageCount()) {
    m_document->setLastError(tr("모든 페이지를 삭제할 수는 없습니다."));
    return false;
  }
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "페이지 삭제"));
  if (!scope.active)
    return false;
  scope.relayout = true;
  QList<int> order = sortedUnique(pages);
  std::reverse(order.begin(), order.end());
  m_document->textPages().discard();
  // Highest first, so the lower indexes stay valid.
  for (int page : std::as_const(order)) {
    if (kx_doc_delete_page(m_document->handle(), page) != KX_OK) {
      m_document->setLastError(engineErrorText());
      scope.failed = true;
      break;
    }
  }
  return !scope.failed;
}

bool DocumentPages::duplicatePages(const QList<int>& pages) {
  if (pages.isEmpty())
    return false;
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "페이지 복제"));
  if (!scope.active)
    return false;
  scope.relayout = true;
  QList<int> order = pages;
  std::sort(order.begin(), order.end());
  // The copies land right after their page: from the highest index down the
  // lower indexes stay valid, and a repeated page is copied again.
  for (qsizetype i = order.size() - 1; i >= 0; --i) {
    const int page = order[i];
    if (page < 0 || page >= kx_doc_page_count(m_document->handle()))
      continue;
    if (!duplicatePage(page)) {
      m_document->setLastError(engineErrorText());
      scope.failed = true;
      break;
    }
  }
  return !scope.failed;
}

bool DocumentPages::duplicatePage(int page) {
  KxDocument* doc = m_document->handle();
  if (!doc || page < 0 || page >= kx_doc_page_count(doc))
    return false;
  const KxObjPtr source(kx_doc_page_obj(doc, page));
  const KxObjPtr copy(kx_obj_copy(source.get()));
  if (!source || !copy)
    return false;
  // The copy leaves the page tree's node, so what it inherited becomes its
  // own; references keep contents and resources shared with the source.
  for (const char* key : {"Resources", "MediaBox", "CropBox", "Rotate"}) {
    if (present(KxObjPtr(kx_dict_get(copy.get(), key))))
      continue;
    const KxObjPtr inherited(kx_dict_get_inheritable(source.get(), key));
    if (present(inherited) && kx_dict_put(copy.get(), key, inherited.get()) != KX_OK)
      return false;
  }
  for (const char* key : {"Parent", "StructParents", "Annots"})
    if (kx_dict_del(copy.get(), key) != KX_OK)
      return false;
  const KxObjPtr added(kx_doc_add_object(doc, copy.get()));
  if (!added)
    return false;
  const KxObjPtr annots(kx_dict_get(source.get(), "Annots"));
  if (kx_obj_is_array(annots.get())) {
    const KxObjPtr newAnnots(kx_dict_put_array(added.get(), "Annots"));
    if (!newAnnots)
      return false;
    const int count = kx_array_len(annots.get());
    for (int i = 0; i < count; ++i) {
      const KxObjPtr annot(kx_array_get(annots.get(), i));
      if (!kx_obj_is_dict(annot.get()))
        continue;
      const QByteArray subtype(KxTextPtr(kx_dict_get_name(annot.get(), "Subtype")).get());
      // A widget belongs to one field and one page; a pop-up to its comment.
      if (subtype == "Widget" || subtype == "Popup")
        continue;
      const KxObjPtr annotCopy(kx_obj_copy(annot.get()));
      if (!annotCopy || kx_dict_del(annotCopy.get(), "Popup") != KX_OK ||
          kx_dict_del(annotCopy.get(), "IRT") != KX_OK || kx_dict_put(annotCopy.get(), "P", added.get()) != KX_OK)
        return false;
      const KxObjPtr stored(kx_doc_add_object(doc, annotCopy.get()));
      if (!stored)
        return false;
      const KxObjPtr ref(kx_obj_new_ref(doc, kx_obj_num(stored.get()), kx_obj_gen(stored.get())));
      if (!ref || kx_array_push(newAnnots.get(), ref.get()) != KX_OK)
        return false;
    }
  }
  return kx_doc_insert_page(doc, page + 1, added.get()) == KX_OK;
}

bool DocumentPages::movePages(const QList<int>& pages, int to) {
  const int count = m_document->pageCount();
  const QList<int> moved = sortedUnique(pages);
  if (moved.isEmpty())
    return false;
  QList<int> order;
  int movedBelowTo = 0;
  for (int page = 0; page < count; ++page) {
    if (!moved.contains(page))
      order.append(page);
    else if (page < to)
      ++movedBelowTo;
  }
  const int at = std::clamp(to - movedBelowTo, 0, int(order.size()));
  // Indexes outside the document go along: the engine refuses them.
  for (qsizetype i = 0; i < moved.size(); ++i)
    order.insert(at + i, moved[i]);
  bool unchanged = order.size() == count;
  for (int k = 0; unchanged && k < count; ++k)
    unchanged = order[k] == k;
  if (unchanged)
    return true;
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "페이지 이동"));
  if (!scope.active)
    return false;
  scope.relayout = true;
  m_document->textPages().discard();
  if (kx_doc_rearrange_pages(m_document->handle(), order.constData(), int(order.size())) != KX_OK) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
  }
  return !scope.failed;
}

bool DocumentPages::rotatePages(const QList<int>& pages, int delta) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "페이지 회전"));
  if (!scope.active)
    return false;
  scope.relayout = true;
  for (int page : pages) {
    const int current = std::max(0, kx_doc_page_rotation(m_document->handle(), page));
    const int rotation = ((current + delta) % 360 + 360) % 360;
    if (kx_doc_set_page_rotation(m_document->handle(), page, rotation) != KX_OK) {
      m_document->setLastError(engineErrorText());
      scope.failed = true;
      break;
    }
  }
  return !scope.failed;
}

bool DocumentPages::cropPages(const QList<int>& pages, double left, double top, double right, double bottom) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "페이지 자르기"));
  if (!scope.active)
    return false;
  scope.relayout = true;
  for (int page : pages) {
    const QRectF cropped = m_document->readPageBox(page).adjusted(left, top, -right, -bottom);
    if (cropped.width() < kSmallestCroppedSide - kBoxSlack || cropped.height() < kSmallestCroppedSide - kBoxSlack)
      continue;
    const KxRect box = pageSpaceBox(m_document->pageTransform(page), cropped);
    if (kx_doc_set_page_box(m_document->handle(), page, 1, &box) != KX_OK) {
      m_document->setLastError(engineErrorText());
      scope.failed = true;
      break;
    }
  }
  return !scope.failed;
}

bool DocumentPages::splitPagesInHalf(const QList<int>& pages, bool sideBySide, bool rightFirst) {
  if (pages.isEmpty())
    return false;
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "페이지 반으로 나누기"));
  if (!scope.active)
    return false;
  scope.relayout = true;
  const QList<int> order = sortedUnique(pages);
  const int count = kx_doc_page_count(m_document->handle());
  // From the highest down: the cached boxes of the lower pages stay theirs.
  for (qsizetype i = order.size() - 1; i >= 0; --i) {
    const int page = order[i];
    if (page < 0 || page >= count)
      continue;
    const QRectF box = m_document->readPageBox(page);
    QRectF first = box;
    QRectF second = box;
    if (sideBySide) {
      first.setRight(box.center().x());
      second.setLeft(box.center().x());
      if (rightFirst)
        std::swap(first, second);
    } else {
      first.setBottom(box.center().y());
      second.setTop(box.center().y());
    }
    const KxMatrix transform = m_document->pageTransform(page);
    const KxRect firstBox = pageSpaceBox(transform, first);
    const KxRect secondBox = pageSpaceBox(transform, second);
    if (!duplicatePage(page) || kx_doc_set_page_box(m_document->handle(), page, 1, &firstBox) != KX_OK ||
        kx_doc_set_page_box(m_document->handle(), page + 1, 1, &secondBox) != KX_OK) {
      m_document->setLastError(engineErrorText());
      scope.failed = true;
      break;
    }
  }
  return !scope.failed;
}

bool DocumentPages::insertBlankPage(int at) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "빈 페이지 삽입"));
  if (!scope.active)
    return false;
  scope.relayout = true;
  const int count = m_document->pageCount();
  // The page before the insertion point, within the document.
  const QSizeF size = m_document->pageSize(std::min(std::max(at - 1, 0), std::max(count - 1, 0)));
  const KxObjPtr resources(kx_obj_new_dict());
  const KxObjPtr page(kx_doc_new_page(m_document->handle(), float(size.width()), float(size.height()),
                                      resources.get(), nullptr, 0));
  if (!page || kx_doc_insert_page(m_document->handle(), std::clamp(at, 0, count), page.get()) != KX_OK) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
  }
  return !scope.failed;
}

bool DocumentPages::extractPages(const QList<int>& pages, const QString& outPath) {
  QMutexLocker lock(&m_document->engineMutex());
  if (!m_document->handle() || pages.isEmpty())
    return false;
  // The save replaces the target: a document still reading that file would
  // lose what it has not read yet.
  QStringList readPaths = openDocumentPaths();
  readPaths.append(m_document->filePath());
  for (const QString& read : std::as_const(readPaths)) {
    if (sameFileOnDisk(read, outPath)) {
      m_document->setLastError(openFileTargetRefused());
      return false;
    }
  }
  QString error;
  if (!writePages(m_document->handle(), pages, outPath, &error)) {
    m_document->setLastError(error);
    return false;
  }
  return true;
}

QString DocumentPages::openFileTargetRefused() {
  return tr("열려 있는 문서의 파일에는 쓸 수 없습니다. 다른 파일 이름을 고르세요.");
}

bool DocumentPages::writePages(KxDocument* source, const QList<int>& pages, const QString& outPath, QString* error) {
  KxDocument* created = nullptr;
  if (kx_doc_new(&created) != KX_OK) {
    *error = engineErrorText();
    return false;
  }
  const KxDocumentPtr extracted(created);
  if (kx_doc_begin_op(extracted.get(), "extract") != KX_OK) {
    *error = engineErrorText();
    return false;
  }
  // One map for every page, so what pages share is copied once.
  KxGraftMap* map = kx_graft_map_new(extracted.get(), source);
  bool copied = map != nullptr;
  for (qsizetype i = 0; copied && i < pages.size(); ++i)
    copied = graftPage(extracted.get(), -1, source, pages[i], map);
  if (!copied)
    *error = engineErrorText();
  kx_doc_end_op(extracted.get());
  kx_graft_map_free(map);
  if (!copied)
    return false;
  const QByteArray path = QDir::toNativeSeparators(outPath).toUtf8();
  // The extracted pages hold no signature that could still be valid.
  if (kx_doc_save(extracted.get(), path.constData(),
                  "garbage=yes,dedup=yes,compress=yes,object-streams=yes,signatures=drop") != KX_OK) {
    *error = engineErrorText();
    return false;
  }
  return true;
}
