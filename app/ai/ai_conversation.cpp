// One conversation's rows: added, streamed into, finished, applied and
// undone, removed.

#include "ai_conversation.h"

#include <QCoreApplication>

#include <algorithm>

#include "ai/ai_service.h"
#include "editor/editor_document.h"

namespace {

// Holds the messages of a conversation as model rows and tells the views what changed in them. A
// question is a user row followed by an assistant row; updateLast replaces the text of that last
// row while it streams, and finishLast settles it. Streamed changes are stored at once but
// announced through m_dirtyRow and m_flush, so whatever moves or removes rows has to settle that
// pending notice first. The split text and the bubble's body are cached in each row and made again
// after derivedMade is cleared. Applied action sets are tied to a document's history by position,
// serial and id, and follow its undo and redo.
const QString kUser = QStringLiteral("user");
const QString kAssistant = QStringLiteral("assistant");

// What a streamed change can touch; the rest changes only at the end.
const QList<int> kStreamedRoles{AiConversation::TextRole, AiConversation::CleanRole, AiConversation::PendingRole,
                                AiConversation::BodyRole, AiConversation::MarkdownRole};

}  // namespace

AiConversation::AiConversation(QObject* parent) : QAbstractListModel(parent) {
  m_flush.setSingleShot(true);
  m_flush.setTimerType(Qt::PreciseTimer);
  connect(&m_flush, &QTimer::timeout, this, &AiConversation::flushStream);
}

int AiConversation::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QHash<int, QByteArray> AiConversation::roleNames() const {
  return {{RoleRole, "role"},         {TextRole, "text"},
          {StreamingRole, "streaming"}, {FinishedRole, "finished"},
          {ErrorRole, "error"},       {FailedRole, "failed"},
          {ModelRole, "modelName"},   {ActionsRole, "actions"},
          {AppliedRole, "applied"},   {ResultsRole, "results"},
          {UndoFromRole, "undoFrom"}, {UndoToRole, "undoTo"},
          {UndoSerialRole, "undoSerial"}, {UndoDocIdRole, "undoDocId"},
          {ReqRole, "req"},           {CleanRole, "clean"},
          {PendingRole, "pending"},   {BodyRole, "body"},
          {MarkdownRole, "markdown"}, {NoticeRole, "notice"}};
}

// Fills the cache on first use, so chunks that no view reads cost no parsing. The body is built
// from the split, which must therefore come first. Code that changes text, error or streaming has
// to clear derivedMade, or the views go on reading the old body.
const AiConversation::Message& AiConversation::derived(const Message& m) const {
  if (!m.derivedMade) {
    if (m.role == kAssistant) {
      m.split = AiAnswerText::splitActions(m.text);
    } else {
      m.split = {};
      m.split.clean = m.text;
    }
    m.body = bubbleBody(m);
    m.derivedMade = true;
  }
  return m;
}

// User rows and failed answers as plain text (a failed one without text as
// its error); an answer with text as safe Markdown with its citations linked,
// then the italic line of an open action block or the cursor of a growing
// answer; an answer without text yet as "" (the panel shows the service's
// status there).
QString AiConversation::bubbleBody(const Message& m) {
  if (m.role != kAssistant)
    return m.text;
  if (!m.error.isEmpty())
    return m.text.isEmpty() ? QStringLiteral("\u26A0 ") + m.error : m.text;
  if (m.text.isEmpty())
    return {};
  // Already filled: derived() makes the split just before it calls this. An open action block
  // takes precedence over the cursor, so the two are never shown together.
  const AiAnswerText::Split& split = m.split;
  QString body = AiAnswerText::safeMarkdown(AiAnswerText::linkify(split.clean));
  if (split.pending)
    body += QStringLiteral("\n\n_") + QCoreApplication::translate("AiPanel", "문서에 적용할 작업을 준비하는 중…") +
            QLatin1Char('_');
  else if (m.streaming)
    body += QStringLiteral(" \u258D");
  return body;
}

// Where the reader of a long answer ends: why it failed, after its text, and
// the notice of the service's reply.
QString AiConversation::endLines(const Message& m) {
  QStringList lines;
  // A failed answer without text has the error as its body already; it is left out here so that it
  // does not appear twice.
  if (!m.error.isEmpty() && !m.text.isEmpty())
    lines.append(QStringLiteral("\u26A0 ") + m.error);
  for (const QString& line : m.notice.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    lines.append(QStringLiteral("\u26A0 ") + line);
  return lines.join(QLatin1Char('\n'));
}

QVariant AiConversation::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !valid(index.row()))
    return {};
  const Message& m = m_rows.at(index.row());
  switch (role) {
  case RoleRole:
    return m.role;
  case TextRole:
    return m.text;
  case StreamingRole:
    return m.streaming;
  case FinishedRole:
    return m.finished;
  case ErrorRole:
    return m.error;
  case FailedRole:
    return !m.error.isEmpty();
  case ModelRole:
    return m.model;
  case ActionsRole:
    return m.actions;
  case AppliedRole:
    return m.applied;
  case ResultsRole:
    // The results stay in the row while undone, so that a redo can show them again without
    // applying anything.
    return m.undone ? QVariantList() : m.results;
  case UndoFromRole:
    return m.undoFrom;
  case UndoToRole:
    return m.undoTo;
  case UndoSerialRole:
    return m.undoSerial;
  case UndoDocIdRole:
    return m.undoDocId;
  case ReqRole:
    return m.req;
  case CleanRole:
    return derived(m).split.clean;
  case PendingRole:
    return derived(m).split.pending;
  case BodyRole:
    return derived(m).body;
  case MarkdownRole:
    // Has to match the branches of bubbleBody: exactly the rows that get past its early returns
    // hold Markdown. Otherwise plain text would be rendered as Markdown, or the reverse.
    return m.role == kAssistant && m.error.isEmpty() && !m.text.isEmpty();
  case NoticeRole:
    return m.role == kAssistant ? endLines(m) : QString();
  default:
    return {};
  }
}

int AiConversation::append(Message message) {
  // The pending notice is for the row that is last now; it goes out before another row takes that
  // place.
  flushStream();
  const int row = count();
  beginInsertRows({}, row, row);
  m_rows.append(std::move(message));
  endInsertRows();
  emit countChanged();
  return row;
}

int AiConversation::addUser(const QString& label) {
  Message m;
  m.role = kUser;
  m.text = label;
  return append(std::move(m));
}

int AiConversation::addAssistant(const QVariantMap& request) {
  Message m;
  m.role = kAssistant;
  m.streaming = true;
  m.req = request;
  return append(std::move(m));
}

// Takes the whole answer so far, not the added part, so a skipped notice loses nothing. With the
// default 16 ms and a last notice 5 ms ago, the timer is set to 11; before any notice the elapsed
// time counts as the full interval and the view hears at once.
void AiConversation::updateLast(const QString& text) {
  if (m_rows.isEmpty() || m_rows.last().role != kAssistant || m_rows.last().text == text)
    return;
  Message& last = m_rows.last();
  last.text = text;
  last.derivedMade = false;
  m_dirtyRow = count() - 1;
  // The timer already running will announce the text just stored.
  if (m_flush.isActive())
    return;
  const qint64 since = m_sinceNotice.isValid() ? m_sinceNotice.elapsed() : m_coalesceMs;
  if (since >= m_coalesceMs)
    flushStream();
  else
    m_flush.start(static_cast<int>(m_coalesceMs - since));
}

// Announces the pending row, if there is one; with m_dirtyRow at -1 it merely stops the timer, so
// it can be called before any change of the rows.
void AiConversation::flushStream() {
  m_flush.stop();
  if (!valid(m_dirtyRow)) {
    m_dirtyRow = -1;
    return;
  }
  const QModelIndex at = index(m_dirtyRow);
  // Cleared before the signal, so that a slot calling back into this object finds nothing pending
  // and does not announce the row again.
  m_dirtyRow = -1;
  m_sinceNotice.start();
  emit dataChanged(at, at, kStreamedRoles);
}

void AiConversation::streamFrom(QObject* service) {
  // The old connections go even when the new object is not an AiService: passing null ends the
  // following.
  QObject::disconnect(m_chunks);
  QObject::disconnect(m_streamEnd);
  auto* ai = qobject_cast<AiService*>(service);
  if (!ai)
    return;
  m_chunks = connect(ai, &AiService::chunk, this, &AiConversation::updateLast);
  // The service emits its last chunk before finished, so the complete text has arrived when both
  // connections are cut. Chunks of a later question then cannot reach this conversation unless
  // streamFrom is called again.
  m_streamEnd = connect(ai, &AiService::finished, this, [this] {
    QObject::disconnect(m_chunks);
    QObject::disconnect(m_streamEnd);
  });
}

void AiConversation::finishLast(const QString& answer, const QString& error, const QString& model,
                                const QString& notice) {
  if (m_rows.isEmpty() || m_rows.last().role != kAssistant)
    return;
  // The notice at the end covers all roles of the row, so a pending streamed one is dropped
  // instead of sent.
  m_flush.stop();
  m_dirtyRow = -1;
  Message& last = m_rows.last();
  last.text = answer;
  last.derivedMade = false;
  last.streaming = false;
  last.finished = true;
  last.error = error;
  last.notice = notice;
  last.model = model;
  // Must follow the changes to text, streaming and error: derived() caches the body here as well,
  // and with streaming still set the finished answer would keep its cursor. A failed answer offers
  // no actions, even if its text holds a block.
  last.actions = error.isEmpty() ? derived(last).split.actions : QVariantList();
  last.applied = false;
  const QModelIndex at = index(count() - 1);
  emit dataChanged(at, at);
}

// Reads the same fields as data(), with the model under "model" instead of "modelName". User rows
// give role and text alone.
QVariantMap AiConversation::get(int row) const {
  if (!valid(row))
    return {};
  const Message& m = m_rows.at(row);
  QVariantMap map{{QStringLiteral("role"), m.role}, {QStringLiteral("text"), m.text}};
  if (m.role != kAssistant)
    return map;
  map.insert(QStringLiteral("clean"), derived(m).split.clean);
  map.insert(QStringLiteral("streaming"), m.streaming);
  map.insert(QStringLiteral("finished"), m.finished);
  map.insert(QStringLiteral("req"), m.req);
  map.insert(QStringLiteral("error"), m.error);
  map.insert(QStringLiteral("model"), m.model);
  map.insert(QStringLiteral("actions"), m.actions);
  map.insert(QStringLiteral("applied"), m.applied);
  map.insert(QStringLiteral("results"), m.undone ? QVariantList() : m.results);
  map.insert(QStringLiteral("undoFrom"), m.undoFrom);
  map.insert(QStringLiteral("undoTo"), m.undoTo);
  map.insert(QStringLiteral("undoSerial"), m.undoSerial);
  map.insert(QStringLiteral("undoDocId"), m.undoDocId);
  return map;
}

// The text is sent with its action block, not the clean form. A failed answer is left out while
// its question stays, so two user entries can follow each other.
QVariantList AiConversation::history() const {
  QVariantList entries;
  for (const Message& m : m_rows) {
    if (m.error.isEmpty() && !m.text.isEmpty())
      entries.append(QVariantMap{{QStringLiteral("role"), m.role}, {QStringLiteral("text"), m.text}});
  }
  return entries;
}

// Removes two rows at once: for an answer at row 3, rows 2 and 3. Row 0 is refused because nothing
// stands before it.
bool AiConversation::removeExchange(int row) {
  if (!valid(row) || row < 1 || m_rows.at(row).role != kAssistant)
    return false;
  // Sent while the row numbers still hold; after the removal m_dirtyRow could point at another row
  // or past the end.
  flushStream();
  beginRemoveRows({}, row - 1, row);
  m_rows.remove(row - 1, 2);
  endRemoveRows();
  emit countChanged();
  return true;
}

void AiConversation::clear() {
  if (m_rows.isEmpty())
    return;
  // There is no row left to announce, and a timer left running could later report a row added
  // since.
  m_flush.stop();
  m_dirtyRow = -1;
  beginRemoveRows({}, 0, count() - 1);
  m_rows.clear();
  endRemoveRows();
  emit countChanged();
}

void AiConversation::setApplied(int row, const QVariantList& results, int undoFrom, int undoTo, int undoSerial,
                                int docId) {
  if (!valid(row))
    return;
  Message& m = m_rows[row];
  m.results = results;
  // One action that succeeded is enough for the set to count as applied; an empty list does not.
  m.applied = std::any_of(results.cbegin(), results.cend(),
                          [](const QVariant& r) { return r.toMap().value(QStringLiteral("ok")).toBool(); });
  m.undone = false;
  m.undoFrom = undoFrom;
  m.undoTo = undoTo;
  m.undoSerial = undoSerial;
  m.undoDocId = docId;
  // Only a set that landed as exactly one step can be followed: from 4 to 5 it keeps the serial,
  // from 4 to 6, or with no action done, it gets -1 and historyMoved passes it by.
  m.stepSerial = m.applied && undoTo == undoFrom + 1 ? undoSerial : -1;
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {AppliedRole, ResultsRole, UndoFromRole, UndoToRole, UndoSerialRole, UndoDocIdRole});
}

void AiConversation::setUndone(int row) {
  if (!valid(row))
    return;
  Message& m = m_rows[row];
  m.applied = false;
  m.undone = true;
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {AppliedRole, ResultsRole});
}

void AiConversation::followHistory(QObject* document) {
  auto* doc = qobject_cast<EditorDocument*>(document);
  // Documents destroyed since have become null pointers; they are dropped here so that the list
  // does not grow. The check after it prevents a second connection, which would handle every
  // change twice.
  m_followed.removeIf([](const QPointer<EditorDocument>& followed) { return followed.isNull(); });
  if (!doc || m_followed.contains(doc))
    return;
  m_followed.append(doc);
  connect(doc, &PdfDocument::historyChanged, this, [this, doc] { historyMoved(doc); });
}

// Brings each followed set of this document in line with its history. stepState gives 1 while the
// step is in effect, another non-negative value while it is undone, and a negative one once it is
// gone.
void AiConversation::historyMoved(EditorDocument* document) {
  const int docId = document->docId();
  for (int row = 0; row < count(); ++row) {
    Message& m = m_rows[row];
    if (m.stepSerial < 0 || m.undoDocId != docId)
      continue;
    // Asked by stepSerial, which keeps the value it had when the set landed; undoSerial may be
    // renewed by a redo below.
    const int state = document->stepState(m.stepSerial);
    // Replaced after its undo, or the history was dropped (the file read
    // anew): the set stays as it was last seen, for good.
    if (state < 0) {
      m.stepSerial = -1;
      continue;
    }
    const bool applied = state == 1;
    // Nothing to announce when both flags agree with the history already, as after setUndone and
    // the document's own signal for the same undo.
    if (applied == m.applied && applied != m.undone)
      continue;
    // Redone: the document stands where the set left it, and its card may
    // undo it again.
    if (applied && document->undoPosition() == m.undoTo)
      m.undoSerial = document->historySerial();
    m.applied = applied;
    m.undone = !applied;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {AppliedRole, ResultsRole, UndoSerialRole});
  }
}

// Position alone is not enough: after an undo and a new edit the document can stand at 5 again
// with other content, which the serial tells apart. At 6, one undo would take back a later edit
// instead of the set. Id 0 is the default of a row never applied and matches no document.
bool AiConversation::canUndoSet(int row, int docId, int undoPosition, int historySerial) const {
  if (!valid(row))
    return false;
  const Message& m = m_rows.at(row);
  return m.applied && m.undoDocId != 0 && m.undoDocId == docId && m.undoTo == undoPosition &&
         m.undoSerial == historySerial;
}
