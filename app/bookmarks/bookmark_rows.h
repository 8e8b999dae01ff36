#pragma once
// The outline as a bookmark edit changes it: the rows the engine handed
// out, each with its zoom and the item it was read from, and the few helpers
// the edits share (bookmarks_edits.cpp runs the edits).

#include <kxengine.h>

#include <QByteArray>
#include <QString>
#include <cmath>
#include <vector>

#include "document_bookmarks.h"

// Row indexes out of range, this literal text as the other edits of the
// outline give it.
inline QString badBookmark() { return QStringLiteral("bookmark"); }

// The editable copy: rows, one zoom (0 for none) and one source item (0 for
// a new row) each, moved together.
struct DocumentBookmarks::BookmarkRows {
  std::vector<KxOutlineItem> rows;
  std::vector<float> zooms;
  std::vector<int> sources;
  // The one new title an edit brings; rows point into it.
  QByteArray newTitle;
  // The titles of an edit that brings a whole new outline; rows point into
  // them, so they are all made before the rows take their data.
  std::vector<QByteArray> newTitles;
  // Why the change refused, for lastError.
  QString error;

  int size() const { return int(rows.size()); }
  bool holds(int node) const { return node >= 0 && node < size(); }

  // True when the row exists; else the error names the bad row.
  bool known(int node) {
    if (holds(node))
      return true;
    error = badBookmark();
    return false;
  }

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
