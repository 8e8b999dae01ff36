#pragma once
// The assistant's proposed changes done as ordinary edits of the document:
// the action kinds, a set of them as one undo step, and text written onto
// new pages. Made and owned by the document, which QML reaches as
// `doc.assistant`; the actions fill forms, add bookmarks, replace text and
// insert pages through those families.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class EditorDocument;

class DocumentAssistant : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The assistant's changes belong to their document")
  Q_DISABLE_COPY_MOVE(DocumentAssistant)

public:
  explicit DocumentAssistant(EditorDocument* document);

  // One proposed action ("action" names the kind, "currentPage" the page in
  // view from 0) done through the ordinary edits, each leaving its own undo
  // steps. The map says "ok", and "message" and "page" (from 0) where the
  // kind gives them. A page number the document lacks, or one that is no
  // number, refuses the action before anything changes.
  Q_INVOKABLE QVariantMap applyAiAction(const QVariantMap& action);
  // The actions in order as one undo step "AI 작업": refused ones are skipped,
  // an engine failure in any takes back the whole set. "ok" (the step landed,
  // or there was nothing to do), "applied", "results" (the map of each action
  // tried), "page" (the first page changed, when any) and "message".
  Q_INVOKABLE QVariantMap applyAiActions(const QVariantList& actions);
  // New pages inserted at `at` (clamped to the document) holding the title
  // on the first and the body across all of them, each page one step of its
  // own after its insertion; the pages made, at most 201, 0 for none.
  Q_INVOKABLE int addTextPages(int at, const QString& title, const QString& body);

private:
  EditorDocument* const m_document;
};
