#pragma once
// The document's bookmarks: edits of the outline (add, delete, move, rename,
// style), each one undo step run on the family's own worker thread, and the
// headings of the text found and written as a new outline. Made and owned by
// its PdfDocument, which QML reaches as `doc.bookmarks`; it reaches the
// engine only through the document's public members, and its outline model
// shows the rows an edit wrote. Failures leave their
// reason in the document's lastError.

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <functional>
#include <memory>

#include "document/pdf_document.h"

class OutlineModel;
class QThreadPool;

class DocumentBookmarks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Bookmarks belong to their document")
  Q_DISABLE_COPY_MOVE(DocumentBookmarks)

public:
  explicit DocumentBookmarks(PdfDocument* document);
  // Drops an edit not yet begun and waits for the one under way; the
  // document calls it as it goes away, before its engine document closes.
  void shutdown();
  // The outline as rows, read again whenever the document's lists go stale
  // and after each bookmark edit.
  OutlineModel* outline() const { return m_outline; }

  // ---- Bookmarks (bookmarks_edits.cpp) ----
  // Edits of the outline, each one undoable step under its label; GUI
  // thread. node and target are row indexes of the outline in document
  // order (the outline model's node numbers); position is 0 before the
  // target, 1 after the target and its subtree, 2 as its last child. Every
  // edit reads the whole outline and writes it back with each row's source
  // item, so rows it leaves alone keep their destination, action and
  // structure element as stored. The edit runs on a worker thread and the
  // call answers whether it began: false without a document (nothing
  // follows) or while another bookmark edit runs (bookmarkEditFailed says
  // so). One that began ends with outlineEdited on this thread; when it
  // failed, lastError says why, bookmarkEditFailed follows with the same
  // text and the document is as before. Row numbers taken before an undo,
  // reload or page edit that lands first fail the edit the same way. Inside
  // an edit scope this thread holds open, the edit runs in it at once and
  // the call answers whether it worked.
  Q_INVOKABLE bool addBookmark(const QString& title, int page);
  Q_INVOKABLE bool addBookmarkAt(const QString& title, int page, double y, double zoom);
  Q_INVOKABLE bool deleteBookmark(int node);
  Q_INVOKABLE bool moveBookmark(int node, int target, int position);
  Q_INVOKABLE bool renameBookmark(int node, const QString& title);
  Q_INVOKABLE bool setBookmarkStyle(int node, const QColor& color, bool bold, bool italic);

  // ---- Automatic bookmarks (bookmarks_headings.cpp) ----
  // A line that looks like a heading: its page, simplified text, mean size,
  // top (page points) and level 1 to 3.
  struct Heading {
    int page = 0;
    QString text;
    float size = 0;
    float top = 0;
    int level = 1;
  };
  // The headings of the document in order, found by size, weight and
  // numbering; running heads repeated 3 times or more dropped. Reads text
  // pages through the cache (any thread, under a lease); keepGoing is asked
  // before each page (a stop answers an empty list).
  QList<Heading> findHeadings(const PdfDocument::KeepGoing& keepGoing) const;
  // The headings written as the outline, closed, each leading 6 points
  // above its line, as one bookmark edit "목차 자동 만들기" (answers and
  // signals as the bookmark edits above). An outline that exists without
  // replaceExisting fails with "이미 목차가 있습니다."; no headings with
  // "제목으로 보이는 글자를 찾지 못했습니다." (false, nothing follows). A
  // written outline's outlineEdited reveals its first row (node 0).
  bool writeHeadingOutline(const QList<Heading>& headings, bool replaceExisting);
  // Both at once on this thread: the headings' number when their write
  // began, else 0 with lastError.
  Q_INVOKABLE int autoBookmarks(bool replaceExisting);

signals:
  // After a bookmark edit, successful or not, once the outline model shows
  // the rows the edit wrote (or read, when it failed): the model reveals
  // revealNode when it is 0 or more (the bookmark an addBookmarkAt or
  // moveBookmark placed).
  void outlineEdited(int revealNode);
  // After outlineEdited of a failed bookmark edit, or at once for one
  // refused because another still runs: the text the window shows.
  void bookmarkEditFailed(const QString& message);

private:
  // The automatic bookmarks as a page tool of the document's.
  void offerHeadingsTool();
  // One bookmark edit in its own scope: the outline read as rows, zooms and
  // source items, changed by change (false fails the edit; it may set the
  // row to reveal), written back; outlineEdited follows.
  struct BookmarkRows;
  using BookmarkChange = std::function<bool(BookmarkRows&, int& reveal)>;
  bool bookmarkEdit(const char* label, BookmarkChange change);
  // An edit from the call to its rows shown; at most one runs at a time.
  struct BookmarkJob;
  // On the worker: the read, the change and the write in one step.
  void runBookmarkJob(BookmarkJob& job);
  // On this object's thread: the rows shown and the signals.
  void finishBookmarkJob(BookmarkJob& job);

  PdfDocument* const m_document;
  OutlineModel* m_outline = nullptr;
  std::shared_ptr<BookmarkJob> m_bookmarkJob;
  // One thread, so that shutdown can wait for the edit under way.
  QThreadPool* m_bookmarkPool = nullptr;
  std::atomic<bool> m_bookmarkStop{false};
};
