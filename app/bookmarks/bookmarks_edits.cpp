// Bookmark edits. The engine hands the outline out whole, as rows in
// document order with a level each, so every edit reads it, changes the rows
// and writes them all back in one step, on a worker thread: on a long
// outline that takes the engine tens of milliseconds. Each row carries the item it was read
// from: rows the edit leaves alone keep their destinations, actions (named,
// script, remote) and structure elements as stored instead of being written
// anew as page destinations.

#include <cmath>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThreadPool>

#include "base/engine_handles.h"
#include "bookmark_rows.h"
#include "document/document_leases.h"
#include "document/edit_scope.h"
#include "document_bookmarks.h"
#include "outline_model.h"

namespace {

// The outline as the engine handed it out; the edited rows borrow its texts
// until the write-back returns.
struct ReadOutline {
  KxOutlineItem* items = nullptr;
  int count = 0;
  ReadOutline() = default;
  ~ReadOutline() { kx_free_outline(items, count); }
  Q_DISABLE_COPY_MOVE(ReadOutline)
};

}  // namespace

// One edit from the call to the rows shown: what it asks, and what the
// worker read, wrote and met. The rows borrow the read outline's texts, so
// both live as long as the edit.
struct DocumentBookmarks::BookmarkJob {
  const char* label = nullptr;
  BookmarkChange change;
  // The outline's epoch when the edit was asked for: its row numbers name
  // those rows only while it holds.
  quint64 epoch = 0;
  ReadOutline read;
  BookmarkRows edit;
  std::vector<float> readZooms;
  bool readRows = false;
  bool ok = false;
  int reveal = -1;
  // Empty when there is nothing to tell (the document closed meanwhile).
  QString error;
};

namespace {

QString outlineChangedText() {
  return QCoreApplication::translate("DocumentBookmarks", "책갈피 목록이 바뀌었습니다. 다시 시도하세요.");
}

}  // namespace

void DocumentBookmarks::runBookmarkJob(BookmarkJob& job) {
  QMutexLocker lock(&m_document->engineMutex());
  if (!m_document->handle())
    return;
  if (m_document->outlineEpoch() != job.epoch) {
    job.error = outlineChangedText();
    m_document->setLastError(job.error);
    return;
  }
  BookmarkRows& edit = job.edit;
  ReadOutline& read = job.read;
  {
    EditScope scope(m_document, job.label);
    if (!scope.active) {
      job.error = engineErrorText();
      m_document->setLastError(job.error);
      return;
    }
    KxDocument* doc = m_document->handle();
    job.ok = job.readRows = kx_doc_outline(doc, &read.items, &read.count) == KX_OK;
    if (job.ok) {
      edit.rows.assign(read.items, read.items + read.count);
      edit.zooms.assign(size_t(read.count), 0.0f);
      edit.sources.assign(size_t(read.count), 0);
      // Without its zoom or its item a row would be written anew and lose
      // what it leads to, so a failed read fails the edit.
      job.ok = read.count == 0 || (kx_doc_outline_zooms(doc, edit.zooms.data(), read.count) >= 0 &&
                                   kx_doc_outline_sources(doc, edit.sources.data(), read.count) >= 0);
      job.readZooms = edit.zooms;
    }
    if (!job.ok) {
      job.error = engineErrorText();
    } else if (!(job.ok = job.change(edit, job.reveal))) {
      job.error = edit.error;
    } else if (!(job.ok = kx_doc_set_outline_ex(doc, edit.rows.data(), edit.zooms.data(), edit.sources.data(),
                                                edit.size()) == KX_OK)) {
      job.error = engineErrorText();
    }
    // Closing the scope abandons a failed step whole; the outline touches no
    // page.
    scope.failed = !job.ok;
    scope.keepsPages = true;
  }
  if (!job.ok)
    m_document->setLastError(job.error);
}

void DocumentBookmarks::finishBookmarkJob(BookmarkJob& job) {
  if (m_bookmarkJob.get() == &job)
    m_bookmarkJob.reset();
  // An undo, reload or page edit since the edit ran already reads the
  // outline again; rows shown now would hide what it finds.
  const bool current = m_document->handle() && job.epoch == m_document->outlineEpoch();
  OutlineModel* const outline = m_outline;
  const int pages = m_document->pageCount();
  // The rows are shown as written, or as read when nothing changed, without
  // reading the outline once more on this thread. The placed bookmark is
  // revealed in the rows just shown, where its node is found.
  if (current && job.ok) {
    outline->adoptWritten(job.edit.rows.data(), job.edit.zooms.data(), job.edit.size(), pages);
    if (job.reveal >= 0)
      outline->reveal(job.reveal);
  } else if (current && job.readRows) {
    outline->adoptWritten(job.read.items, job.readZooms.data(), job.read.count, pages);
  } else {
    outline->rebuildLater(m_document);
  }
  emit outlineEdited(current && job.ok ? job.reveal : -1);
  if (!job.ok && !job.error.isEmpty())
    emit bookmarkEditFailed(job.error);
}

bool DocumentBookmarks::bookmarkEdit(const char* label, BookmarkChange change) {
  if (!m_document->handle())
    return false;
  auto job = std::make_shared<BookmarkJob>();
  job->label = label;
  job->change = std::move(change);
  job->epoch = m_document->outlineEpoch();
  // A second edit would read the rows before the first one's are shown,
  // and its row numbers may name other bookmarks then.
  if (m_bookmarkJob) {
    emit bookmarkEditFailed(outlineChangedText());
    return false;
  }
  // Inside a step this thread holds open the edit joins it here: a worker
  // would wait for the lock this thread keeps.
  if (m_document->insideOpenStep()) {
    runBookmarkJob(*job);
    finishBookmarkJob(*job);
    return job->ok;
  }
  m_bookmarkJob = job;
  m_bookmarkPool->start([this, job] {
    // Held while the edit runs: a tab closed meanwhile deletes the document
    // once the edit ends, rather than the GUI thread waiting for it in the
    // destructor. A document closed before the edit began skips it.
    const DocumentLease lease(m_document, m_document->docId());
    if (!m_bookmarkStop.load() && lease.document())
      runBookmarkJob(*job);
    // Queued while the lease still holds the document; one deleted before
    // the call arrives drops it.
    QMetaObject::invokeMethod(this, [this, job] { finishBookmarkJob(*job); }, Qt::QueuedConnection);
  });
  return true;
}

bool DocumentBookmarks::addBookmark(const QString& title, int page) {
  return bookmarkEdit(QT_TRANSLATE_NOOP("Undo", "책갈피 추가"), [title, page](BookmarkRows& edit, int&) {
    edit.insertNew(title, page, std::nanf(""), 0);
    return true;
  });
}

bool DocumentBookmarks::addBookmarkAt(const QString& title, int page, double y, double zoom) {
  return bookmarkEdit(QT_TRANSLATE_NOOP("Undo", "책갈피 추가"), [this, title, page, y, zoom](BookmarkRows& edit, int& reveal) {
    if (page < 0 || page >= m_document->pageCount()) {
      // Named like the bad rows, so the window's toast says what was wrong.
      edit.error = QStringLiteral("page");
      return false;
    }
    const float at = std::isfinite(y) && y >= 0 ? float(y) : std::nanf("");
    const float scale = std::isfinite(zoom) && zoom > 0 ? float(zoom) : 0.0f;
    reveal = edit.insertNew(title, page, at, scale);
    return true;
  });
}

bool DocumentBookmarks::deleteBookmark(int node) {
  return bookmarkEdit(QT_TRANSLATE_NOOP("Undo", "책갈피 삭제"), [node](BookmarkRows& edit, int&) {
    if (!edit.known(node))
      return false;
    edit.erase(node, edit.subtreeEnd(node));
    return true;
  });
}

bool DocumentBookmarks::moveBookmark(int node, int target, int position) {
  return bookmarkEdit(QT_TRANSLATE_NOOP("Undo", "책갈피 옮기기"), [node, target, position](BookmarkRows& edit, int& reveal) {
    if (!edit.holds(node) || !edit.holds(target) || position < 0 || position > 2) {
      edit.error = badBookmark();
      return false;
    }
    const int end = edit.subtreeEnd(node);
    if (target >= node && target < end) {
      edit.error = QCoreApplication::translate("DocumentBookmarks", "책갈피를 자기 안으로 옮길 수 없습니다.");
      return false;
    }
    const int shift = edit.rows[size_t(target)].level + (position == 2 ? 1 : 0) - edit.rows[size_t(node)].level;
    std::vector<KxOutlineItem> rows(edit.rows.begin() + node, edit.rows.begin() + end);
    const std::vector<float> zooms(edit.zooms.begin() + node, edit.zooms.begin() + end);
    const std::vector<int> sources(edit.sources.begin() + node, edit.sources.begin() + end);
    for (KxOutlineItem& row : rows)
      row.level += shift;
    edit.erase(node, end);
    const int targetNow = node < target ? target - (end - node) : target;
    int at = targetNow;
    if (position >= 1) {
      if (position == 2)
        edit.rows[size_t(targetNow)].open = 1;
      at = edit.subtreeEnd(targetNow);
    }
    edit.rows.insert(edit.rows.begin() + at, rows.begin(), rows.end());
    edit.zooms.insert(edit.zooms.begin() + at, zooms.begin(), zooms.end());
    edit.sources.insert(edit.sources.begin() + at, sources.begin(), sources.end());
    reveal = at;
    return true;
  });
}

bool DocumentBookmarks::renameBookmark(int node, const QString& title) {
  return bookmarkEdit(QT_TRANSLATE_NOOP("Undo", "책갈피 이름 바꾸기"), [node, title](BookmarkRows& edit, int&) {
    if (!edit.known(node))
      return false;
    edit.newTitle = title.toUtf8();
    edit.rows[size_t(node)].title = edit.newTitle.data();
    return true;
  });
}

bool DocumentBookmarks::setBookmarkStyle(int node, const QColor& color, bool bold, bool italic) {
  return bookmarkEdit(QT_TRANSLATE_NOOP("Undo", "책갈피 모양"), [node, color, bold, italic](BookmarkRows& edit, int&) {
    if (!edit.known(node))
      return false;
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(Qt::black);
    KxOutlineItem& row = edit.rows[size_t(node)];
    row.r = float(rgb.redF());
    row.g = float(rgb.greenF());
    row.b = float(rgb.blueF());
    row.flags = (bold ? 2 : 0) + (italic ? 1 : 0);
    return true;
  });
}
