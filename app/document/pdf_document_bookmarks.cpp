// Bookmark edits. The engine hands the outline out whole, as rows in
// document order with a level each, so every edit reads it, changes the rows
// and writes them all back in one step. Each row carries the item it was read
// from: rows the edit leaves alone keep their destinations, actions (named,
// script, remote) and structure elements as stored instead of being written
// anew as page destinations.

#include <cmath>
#include <vector>

#include <QCoreApplication>

#include "engine_handles.h"
#include "pdf_document.h"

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

// Row indexes out of range, this literal text as the other edits of the
// outline give it.
QString badBookmark() { return QStringLiteral("bookmark"); }

}  // namespace

// The editable copy: rows, one zoom (0 for none) and one source item (0 for
// a new row) each, moved together.
struct PdfDocument::BookmarkRows {
  std::vector<KxOutlineItem> rows;
  std::vector<float> zooms;
  std::vector<int> sources;
  // The one new title an edit brings; rows point into it.
  QByteArray newTitle;

  int size() const { return int(rows.size()); }
  bool holds(int node) const { return node >= 0 && node < size(); }

  // Row k and its descendants end at the first later row at its level or
  // above.
  int subtreeEnd(int k) const {
    int end = k + 1;
    while (end < size() && rows[size_t(end)].level > rows[size_t(k)].level)
      ++end;
    return end;
  }

  // A new top-level bookmark for the page goes before the first top-level
  // row that leads to a later page.
  int insertionFor(int page) const {
    for (int i = 0; i < size(); ++i) {
      const KxOutlineItem& row = rows[size_t(i)];
      if (row.level == 0 && row.page > page)
        return i;
    }
    return size();
  }

  // A new top-level row in black, closed, leading to the page (and y when
  // not NaN) without a source.
  int insertNew(const QString& title, int page, float y, float zoom) {
    newTitle = title.toUtf8();
    KxOutlineItem row{};
    row.level = 0;
    row.title = newTitle.data();
    row.page = page;
    row.x = std::nanf("");
    row.y = y;
    const int at = insertionFor(page);
    rows.insert(rows.begin() + at, row);
    zooms.insert(zooms.begin() + at, zoom);
    sources.insert(sources.begin() + at, 0);
    return at;
  }

  void erase(int from, int to) {
    rows.erase(rows.begin() + from, rows.begin() + to);
    zooms.erase(zooms.begin() + from, zooms.begin() + to);
    sources.erase(sources.begin() + from, sources.begin() + to);
  }
};

bool PdfDocument::knownRow(const BookmarkRows& edit, int node) {
  if (edit.holds(node))
    return true;
  m_lastError = badBookmark();
  return false;
}

bool PdfDocument::bookmarkEdit(const char* label, const std::function<bool(BookmarkRows&, int& reveal)>& change) {
  int reveal = -1;
  bool ok = false;
  // Kept past the step, for the rows shown afterwards.
  ReadOutline read;
  BookmarkRows edit;
  bool readRows = false;
  std::vector<float> readZooms;
  {
    EditScope scope(this, label);
    if (!scope.active)
      return false;
    KxDocument* doc = m_handle.get();
    ok = readRows = kx_doc_outline(doc, &read.items, &read.count) == KX_OK;
    if (ok) {
      edit.rows.assign(read.items, read.items + read.count);
      edit.zooms.assign(size_t(read.count), 0.0f);
      edit.sources.assign(size_t(read.count), 0);
      // Without its zoom or its item a row would be written anew and lose
      // what it leads to, so a failed read fails the edit.
      ok = read.count == 0 || (kx_doc_outline_zooms(doc, edit.zooms.data(), read.count) >= 0 &&
                               kx_doc_outline_sources(doc, edit.sources.data(), read.count) >= 0);
      readZooms = edit.zooms;
    }
    if (!ok) {
      m_lastError = engineErrorText();
    } else if ((ok = change(edit, reveal))) {
      ok = kx_doc_set_outline_ex(doc, edit.rows.data(), edit.zooms.data(), edit.sources.data(), edit.size()) ==
           KX_OK;
      if (!ok)
        m_lastError = engineErrorText();
    }
    // Closing the scope abandons a failed step whole; the outline touches no
    // page.
    scope.failed = !ok;
    scope.keepsPages = true;
  }
  // The rows are shown as written, or as read when nothing changed, without
  // reading the outline once more on this thread.
  // The placed bookmark is revealed in the rows just shown, where its node
  // is found.
  if (ok) {
    m_outlineModel->adoptWritten(edit.rows.data(), edit.zooms.data(), edit.size(), pageCount());
    if (reveal >= 0)
      m_outlineModel->reveal(reveal);
  } else if (readRows)
    m_outlineModel->adoptWritten(read.items, readZooms.data(), read.count, pageCount());
  else
    m_outlineModel->rebuildLater(this);
  emit outlineEdited(ok ? reveal : -1);
  return ok;
}

bool PdfDocument::addBookmark(const QString& title, int page) {
  return bookmarkEdit(QT_TRANSLATE_NOOP("Undo", "책갈피 추가"), [&](BookmarkRows& edit, int&) {
    edit.insertNew(title, page, std::nanf(""), 0);
    return true;
  });
}

bool PdfDocument::addBookmarkAt(const QString& title, int page, double y, double zoom) {
  return bookmarkEdit(QT_TRANSLATE_NOOP("Undo", "책갈피 추가"), [&](BookmarkRows& edit, int& reveal) {
    if (page < 0 || page >= pageCount()) {
      // Named like the bad rows, so the window's toast says what was wrong.
      m_lastError = QStringLiteral("page");
      return false;
    }
    const float at = std::isfinite(y) && y >= 0 ? float(y) : std::nanf("");
    const float scale = std::isfinite(zoom) && zoom > 0 ? float(zoom) : 0.0f;
    reveal = edit.insertNew(title, page, at, scale);
    return true;
  });
}

bool PdfDocument::deleteBookmark(int node) {
  return bookmarkEdit(QT_TRANSLATE_NOOP("Undo", "책갈피 삭제"), [&](BookmarkRows& edit, int&) {
    if (!knownRow(edit, node))
      return false;
    edit.erase(node, edit.subtreeEnd(node));
    return true;
  });
}

bool PdfDocument::moveBookmark(int node, int target, int position) {
  return bookmarkEdit(QT_TRANSLATE_NOOP("Undo", "책갈피 옮기기"), [&](BookmarkRows& edit, int& reveal) {
    if (!edit.holds(node) || !edit.holds(target) || position < 0 || position > 2) {
      m_lastError = badBookmark();
      return false;
    }
    const int end = edit.subtreeEnd(node);
    if (target >= node && target < end) {
      m_lastError = QCoreApplication::translate("PdfDocument", "책갈피를 자기 안으로 옮길 수 없습니다.");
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

bool PdfDocument::renameBookmark(int node, const QString& title) {
  return bookmarkEdit(QT_TRANSLATE_NOOP("Undo", "책갈피 이름 바꾸기"), [&](BookmarkRows& edit, int&) {
    if (!knownRow(edit, node))
      return false;
    edit.newTitle = title.toUtf8();
    edit.rows[size_t(node)].title = edit.newTitle.data();
    return true;
  });
}

bool PdfDocument::setBookmarkStyle(int node, const QColor& color, bool bold, bool italic) {
  return bookmarkEdit(QT_TRANSLATE_NOOP("Undo", "책갈피 모양"), [&](BookmarkRows& edit, int&) {
    if (!knownRow(edit, node))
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
