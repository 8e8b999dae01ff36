#pragma once
// AiConversation: the messages of one document's conversation with the
// assistant, as rows of a list model whose roles are the message's fields.
// A streamed answer changes only its own (last) row, at most once per frame:
// a list rebuilt on every chunk built every bubble again and parsed its whole
// Markdown each time.

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "ai/ai_answer_text.h"

class EditorDocument;

class AiConversation : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A conversation comes from AiConversations.")
  Q_DISABLE_COPY_MOVE(AiConversation)
  Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
  enum Role {
    RoleRole = Qt::UserRole + 1,  // "user" or "assistant"
    TextRole,        // the label asked, or the whole answer so far (action block included)
    StreamingRole,   // the answer is still arriving
    FinishedRole,    // the service said the answer ended
    ErrorRole,       // why it failed or stopped; empty on success
    FailedRole,      // error is not empty
    ModelRole,       // the model that answered ("modelName": a delegate has its own "model")
    ActionsRole,     // the proposed actions (after the end, when it succeeded)
    AppliedRole,     // at least one action of the set landed and it is in effect (not undone)
    ResultsRole,     // one {ok, message} per action after applying; empty while undone
    UndoFromRole,    // the document's undo position before the set; -1 before the first apply
    UndoToRole,      // its undo position right after the set
    UndoSerialRole,  // its history serial right after the set
    UndoDocIdRole,   // the document the set went to
    ReqRole,         // the request {task, question, label, language}; empty for a user row
    CleanRole,       // the answer without its action block
    PendingRole,     // an action block has opened and not closed yet
    BodyRole,        // what the bubble shows (see bubbleBody)
    MarkdownRole,    // body is Markdown (else plain text)
    NoticeRole,      // the lines shown after the body: why an answer with text is not whole, and its notice
  };
  Q_ENUM(Role)

  // How long a streamed change waits at most before the view hears of it,
  // and the least time between two such notices (one frame).
  static constexpr int kDefaultCoalesceMs = 16;

  explicit AiConversation(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return static_cast<int>(m_rows.size()); }

  // A user row with the request's label; its row.
  Q_INVOKABLE int addUser(const QString& label);
  // A streaming assistant row for the request (task, question, label,
  // language); its row.
  Q_INVOKABLE int addAssistant(const QVariantMap& request);
  // The whole answer so far for the last row; the view hears of it within
  // one coalescing interval, never more often.
  Q_INVOKABLE void updateLast(const QString& text);
  // The answer the service streams (AiService's `chunk`) goes to updateLast
  // until that question ends (its `finished`), in C++: taken by a script,
  // each chunk's copy of the whole answer so far filled the script heap and
  // set its collector off (about 8 ms with this program's heap). A later
  // call replaces the service followed; other types are ignored.
  Q_INVOKABLE void streamFrom(QObject* service);
  // The end of the last row's answer: its whole (or partial) text, the error,
  // the model and the notice (AiService's `finished`); a successful answer
  // keeps the actions of its block.
  Q_INVOKABLE void finishLast(const QString& answer, const QString& error, const QString& model,
                              const QString& notice = QString());
  // A row's fields as a map, as the panel's functions read them (an
  // answer's also with "clean"); empty for no row.
  Q_INVOKABLE QVariantMap get(int row) const;
  // role and text of the rows that did not fail and hold text: the earlier
  // turns sent with the next question.
  Q_INVOKABLE QVariantList history() const;
  // Retry: the answer at row and its question before it go.
  Q_INVOKABLE bool removeExchange(int row);
  Q_INVOKABLE void clear();
  // After applying a row's set: the results, and where the document stood
  // before and after it (undo position, history serial, document id).
  Q_INVOKABLE void setApplied(int row, const QVariantList& results, int undoFrom, int undoTo, int undoSerial,
                              int docId);
  // After undoing a row's set: not applied, its results hidden until a redo
  // brings it back (see followHistory); undoFrom is kept.
  Q_INVOKABLE void setUndone(int row);
  // The rows whose set landed on this document as one step follow its
  // history from now on (a later call for the same document changes
  // nothing): undone by any means the set shows as not applied, redone as
  // applied again with its results; once a later step has replaced it, only
  // applying it anew brings it back, and once the history is dropped while
  // it is in effect it stays applied. Other types are ignored.
  Q_INVOKABLE void followHistory(QObject* document);
  // Whether the row's set can be undone in one step: applied, and that
  // document stands exactly where the set left it.
  Q_INVOKABLE bool canUndoSet(int row, int docId, int undoPosition, int historySerial) const;

  void setCoalesceInterval(int ms) { m_coalesceMs = ms; }

signals:
  void countChanged();

private:
  struct Message {
    QString role;
    QString text;
    bool streaming = false;
    bool finished = false;
    QString error;
    QString model;
    QVariantList actions;
    bool applied = false;
    // The set landed and was undone since: its results are kept for a redo.
    bool undone = false;
    QVariantList results;
    // The document's historySerial right after the set's step landed, which
    // names that step while it may come back; -1 without one.
    int stepSerial = -1;
    int undoFrom = -1;
    int undoTo = -1;
    int undoSerial = -1;
    int undoDocId = 0;
    QVariantMap req;
    QString notice;
    // The split of text and the bubble's body, made when first asked for
    // after a change.
    mutable bool derivedMade = false;
    mutable AiAnswerText::Split split;
    mutable QString body;
  };

  const Message& derived(const Message& m) const;
  static QString bubbleBody(const Message& m);
  static QString endLines(const Message& m);
  // A followed document's history moved: its rows' sets follow it.
  void historyMoved(EditorDocument* document);
  int append(Message message);
  void flushStream();
  bool valid(int row) const { return row >= 0 && row < m_rows.size(); }

  QList<Message> m_rows;
  int m_coalesceMs = kDefaultCoalesceMs;
  // The row whose streamed text the view has not heard of yet; -1 for none.
  int m_dirtyRow = -1;
  QTimer m_flush;
  QElapsedTimer m_sinceNotice;
  // The followed service's chunk and its end.
  QMetaObject::Connection m_chunks;
  QMetaObject::Connection m_streamEnd;
  QList<QPointer<EditorDocument>> m_followed;
};
