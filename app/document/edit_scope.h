#pragma once
// One undoable edit of a document. The document keeps the state of the step
// its scopes hold open; the scope is its friend.

#include <QList>
#include <QString>

class PdfDocument;

// On the stack for the edit's duration; it holds
// engineMutex throughout. Scopes nest: only the outermost opens, commits or
// reverts the engine operation, and an inner scope that fails makes the
// outermost revert everything.
class EditScope {
public:
  EditScope(PdfDocument* document, const char* label);
  ~EditScope();
  Q_DISABLE_COPY_MOVE(EditScope)
  // The edit changed this page's content.
  void touch(int page);
  // Why the step did not begin (active false): the engine's reason, else
  // that no document is open or that it cannot be changed.
  QString whyNotBegun() const;

  PdfDocument* document;
  bool active = false;
  bool failed = false;
  bool relayout = false;  // the page set or page geometry changed
  // Set by an edit of document-level data only (the outline): when every
  // scope of the step says so and none touched a page, the step marks the
  // document modified without new page stamps, so pages, thumbnails, text
  // pages and a running search stay as they are.
  bool keepsPages = false;
  QList<int> pages;

private:
  bool m_outermost = false;
  // Where the history stood when the outermost began: a commit that
  // stored nothing adds no step and leaves it there.
  int m_positionBefore = 0;
};
