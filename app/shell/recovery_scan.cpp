// The records an earlier run left in the recovery folder: found, offered,
// turned back into open documents or deleted. A record is touched only
// while this process holds its lock, so a record another window holds, or
// one this process wrote, is left alone.

#include "recovery_manager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <algorithm>

#include "app_controller.h"
#include "editor/editor_document.h"

namespace {

// Tells two failures apart. A file that cannot be opened sets opened to false; text that is not a
// JSON object leaves it true and gives an empty object. scan() deletes a record of the second kind
// but not of the first.
QJsonObject readRecord(const QString& path, bool* opened) {
  QFile file(path);
  *opened = file.open(QIODevice::ReadOnly);
  return *opened ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// Removes the first entry with this id. The result says whether the list changed, so that
// restore() can signal the change only when there was one.
bool takeOut(QVariantList* pending, const QString& id) {
  for (qsizetype i = 0; i < pending->size(); ++i)
    if (pending->at(i).toMap().value(QStringLiteral("id")).toString() == id) {
      pending->removeAt(i);
      return true;
    }
  return false;
}

}  // namespace

void RecoveryManager::check() {
  if (!scan().isEmpty())
    emit available();
}

// Builds the offer anew from the folder and replaces m_pending with it. On the way it deletes
// records whose PDF copy is gone or whose JSON gives nothing.
QVariantList RecoveryManager::scan() {
  QVariantList found;
  const QDir dir(directory());
  const QStringList names = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
  for (const QString& name : names) {
    // Takes off ".json", five characters, which leaves the id.
    const QString id = name.chopped(5);
    if (!isRecordId(id) || isOwn(id))
      continue;
    // Held by a running process: its record, not ours to list or delete.
    const int lock = takeLock(id);
    if (lock < 0)
      continue;
    // The lock is wanted only for this look at the record, so each way out below closes the
    // descriptor.
    bool opened = false;
    const QJsonObject record = readRecord(filePath(id, ".json"), &opened);
    const QFileInfo copy(filePath(id, ".pdf"));
    if (!opened) {
      ::close(lock);
      continue;
    }
    if (copy.isFile() && !record.isEmpty()) {
      // An absent or malformed time gives an invalid QDateTime. Such a record is still offered, at
      // the end of the list.
      QDateTime time = QDateTime::fromString(record.value(QStringLiteral("time")).toString(), Qt::ISODate);
      if (time.isValid())
        time = time.toLocalTime();
      found.append(QVariantMap{
          {QStringLiteral("id"), id},
          {QStringLiteral("original"), record.value(QStringLiteral("original")).toString()},
          {QStringLiteral("name"), record.value(QStringLiteral("name")).toString()},
          {QStringLiteral("time"), time},
          {QStringLiteral("page"), record.value(QStringLiteral("page")).toInt()},
          {QStringLiteral("zoom"), record.value(QStringLiteral("zoom")).toDouble()},
          {QStringLiteral("encrypted"), record.value(QStringLiteral("encrypted")).toBool()},
          {QStringLiteral("pages"), record.value(QStringLiteral("pages")).toInt()},
          {QStringLiteral("size"), qint64(copy.size())},
      });
    } else {
      // Broken: nothing it could restore.
      removeRecordFiles(id);
    }
    ::close(lock);
  }
  // Newest first, entries without a valid time last. Two entries without one compare as equal,
  // which keeps the ordering strict and leaves them in folder order.
  std::stable_sort(found.begin(), found.end(), [](const QVariant& a, const QVariant& b) {
    const QDateTime ta = a.toMap().value(QStringLiteral("time")).toDateTime();
    const QDateTime tb = b.toMap().value(QStringLiteral("time")).toDateTime();
    if (ta.isValid() != tb.isValid())
      return ta.isValid();
    return ta.isValid() && ta > tb;
  });
  m_pending = found;
  emit pendingChanged();
  return m_pending;
}

// Returns 0 when the document is open, 1 when a password is needed and 2 after a failure it has
// reported. After 1 the entry is still in m_pending and the lock is free again, so the call can be
// repeated with a password.
int RecoveryManager::restore(const QString& id, const QString& password) {
  const QString notFound = tr("복구 정보를 찾을 수 없습니다.");
  if (!isRecordId(id) || isOwn(id)) {
    emit errorMessage(notFound);
    return 2;
  }
  if (!holdLock(id)) {
    // Another window restored it (or wrote it): it is no longer on offer.
    if (takeOut(&m_pending, id))
      emit pendingChanged();
    emit errorMessage(tr("다른 창에서 이미 열린 복구 문서입니다."));
    return 2;
  }
  bool opened = false;
  const QJsonObject record = readRecord(filePath(id, ".json"), &opened);
  if (!opened) {
    releaseLock(id);
    QFile::remove(filePath(id, ".lock"));
    emit errorMessage(notFound);
    return 2;
  }
  const QString original = QDir::fromNativeSeparators(record.value(QStringLiteral("original")).toString());
  auto* doc = new EditorDocument(m_app);
  QString reason;
  const int result = doc->openRecovered(filePath(id, ".pdf"), original, password, &reason);
  if (result != PdfDocument::Opened) {
    // Deleted before the lock is let go, so this process is done with the PDF copy by the time
    // another window can take the record.
    delete doc;
    releaseLock(id);
    if (result == PdfDocument::PasswordNeeded)
      return 1;
    emit errorMessage(tr("'%1'을(를) 복구하지 못했습니다.\n%2").arg(record.value(QStringLiteral("name")).toString(), reason));
    return 2;
  }
  // The lock is not released on success: the record now stands for this open document and is
  // written again from its state.
  track(doc, id);
  m_liveIds.insert(id);
  writeRecord(id, recordOf(doc, id));
  m_app->addDocument(doc);
  takeOut(&m_pending, id);
  emit pendingChanged();
  emit restored(doc, record.value(QStringLiteral("page")).toInt(), record.value(QStringLiteral("zoom")).toDouble());
  return 0;
}

void RecoveryManager::discard(const QString& id) {
  // Only a record of the folder that no running process holds.
  if (!isRecordId(id) || isOwn(id))
    return;
  // Without the lock the files stay for their holder, but the entry leaves the list either way.
  if (holdLock(id))
    removeFiles(id);
  takeOut(&m_pending, id);
  emit pendingChanged();
}

void RecoveryManager::discardAll() {
  // Entries whose lock is refused keep their files; the list is emptied all the same.
  for (const QVariant& entry : std::as_const(m_pending)) {
    const QString id = entry.toMap().value(QStringLiteral("id")).toString();
    if (isRecordId(id) && !isOwn(id) && holdLock(id))
      removeFiles(id);
  }
  m_pending.clear();
  emit pendingChanged();
}
