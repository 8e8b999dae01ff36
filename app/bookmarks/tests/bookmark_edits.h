#pragma once
// One bookmark edit named by a test table's row ("add", "addAt", "delete",
// "move", "rename", "style") with that row's arguments, as the document
// runs it, waited for until it ends.

#include <QColor>
#include <QSignalSpy>
#include <QString>
#include <QVariantList>

#include "bookmarks/tests/bookmarks_document.h"
#include "bookmarks/document_bookmarks.h"
#include "document/pdf_document.h"
#include "tests/test_time.h"

// Starts an edit through start and waits for its end: whether it began and
// worked.
template <typename Start>
bool awaitEdit(BookmarksDocument& doc, Start&& start) {
  QSignalSpy ended(doc.bookmarks(), &DocumentBookmarks::outlineEdited);
  QSignalSpy failed(doc.bookmarks(), &DocumentBookmarks::bookmarkEditFailed);
  if (!start())
    return false;
  if (ended.isEmpty() && !ended.wait(TestTime::ms(20000)))
    return false;
  return failed.isEmpty();
}

inline bool startEdit(BookmarksDocument& doc, const QString& op, const QVariantList& a) {
  if (op == "add")
    return doc.bookmarks()->addBookmark(a.value(0).toString(), a.value(1).toInt());
  if (op == "addAt")
    return doc.bookmarks()->addBookmarkAt(a.value(0).toString(), a.value(1).toInt(), a.value(2).toDouble(),
                                          a.value(3).toDouble());
  if (op == "delete")
    return doc.bookmarks()->deleteBookmark(a.value(0).toInt());
  if (op == "move")
    return doc.bookmarks()->moveBookmark(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
  if (op == "rename")
    return doc.bookmarks()->renameBookmark(a.value(0).toInt(), a.value(1).toString());
  if (op == "style")
    return doc.bookmarks()->setBookmarkStyle(a.value(0).toInt(), a.value(1).value<QColor>(), a.value(2).toBool(),
                                             a.value(3).toBool());
  qFatal("unknown edit");
}

inline bool runEdit(BookmarksDocument& doc, const QString& op, const QVariantList& a) {
  return awaitEdit(doc, [&] { return startEdit(doc, op, a); });
}
