// Autosave: copies of documents with unsaved edits and their records,
// written off the GUI thread from engine snapshots, and deleted again when
// the document is saved, closed or the program ends normally.

#include "recovery_manager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QPromise>
#include <QSaveFile>
#include <QSettings>
#include <QThreadPool>
#include <QUuid>

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "app_controller.h"
#include "editor/editor_document.h"
#include "kxengine.h"

namespace {

const QString kEnabled = QStringLiteral("autosave");
const QString kMinutes = QStringLiteral("autosaveMinutes");
const QString kEdits = QStringLiteral("autosaveEdits");
constexpr int kMaxMinutes = 120;
constexpr int kMaxEdits = 10000;

int storedNumber(const QString& key, int fallback, int top) {
  return qBound(1, QSettings().value(key, fallback).toInt(), top);
}

void keepPrivate(const QString& path) {
  ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);
}

}  // namespace

RecoveryManager::RecoveryManager(AppController* app) : QObject(app), m_app(app) {
  m_timer.setTimerType(Qt::VeryCoarseTimer);
  connect(&m_timer, &QTimer::timeout, this, &RecoveryManager::autosaveDirty);
  connect(app, &AppController::documentOpened, this, [this](EditorDocument* doc) { track(doc, QString()); });
  applyTimer();
}

RecoveryManager::~RecoveryManager() {
  // A copy being written at exit is completed, then deleted with the rest.
  for (QFuture<QString>& copy : m_copies)
    copy.waitForFinished();
  for (const Entry& entry : std::as_const(m_entries))
    removeFiles(entry.id);
  for (const QString& id : std::as_const(m_dropAfterWrite))
    removeFiles(id);
  for (const QString& id : m_locks.keys())
    releaseLock(id);
}

bool RecoveryManager::enabled() const { return QSettings().value(kEnabled, true).toBool(); }

void RecoveryManager::setEnabled(bool on) {
  QSettings().setValue(kEnabled, on);
  applyTimer();
  emit settingsChanged();
}

int RecoveryManager::minutes() const { return storedNumber(kMinutes, 3, kMaxMinutes); }

void RecoveryManager::setMinutes(int minutes) {
  QSettings().setValue(kMinutes, qBound(1, minutes, kMaxMinutes));
  applyTimer();
  emit settingsChanged();
}

int RecoveryManager::edits() const { return storedNumber(kEdits, 20, kMaxEdits); }

void RecoveryManager::setEdits(int edits) {
  QSettings().setValue(kEdits, qBound(1, edits, kMaxEdits));
  emit settingsChanged();
}

void RecoveryManager::applyTimer() {
  if (enabled())
    m_timer.start(minutes() * 60000);
  else
    m_timer.stop();
}

QString RecoveryManager::idOf(EditorDocument* doc) const {
  const auto it = m_entries.constFind(doc);
  return it == m_entries.cend() ? QString() : it->id;
}

bool RecoveryManager::writing(EditorDocument* doc) const {
  const auto it = m_entries.constFind(doc);
  return it != m_entries.cend() && it->writing;
}

bool RecoveryManager::isOwn(const QString& id) const {
  if (m_liveIds.contains(id))
    return true;
  for (const Entry& entry : m_entries)
    if (entry.id == id)
      return true;
  return false;
}

void RecoveryManager::track(EditorDocument* doc, const QString& id) {
  if (!doc)
    return;
  const auto it = m_entries.find(doc);
  if (it != m_entries.end()) {
    if (!id.isEmpty())
      it->id = id;
    return;
  }
  Entry entry;
  entry.id = id.isEmpty() ? QUuid::createUuid().toString(QUuid::Id128) : id;
  m_entries.insert(doc, entry);
  connect(doc, &PdfDocument::historyChanged, this, [this, doc] { noteEdit(doc); });
  connect(doc, &PdfDocument::modifiedChanged, this, [this, doc] { noteModified(doc); });
  connect(doc, &QObject::destroyed, this, [this, doc] { forget(doc); });
}

void RecoveryManager::noteEdit(EditorDocument* doc) {
  const auto it = m_entries.find(doc);
  if (it == m_entries.end() || !doc->modified())
    return;
  it->dirty = true;
  ++it->edits;
  if (it->edits >= edits())
    autosaveNow(doc);
}

void RecoveryManager::noteModified(EditorDocument* doc) {
  const auto it = m_entries.find(doc);
  if (it == m_entries.end() || doc->modified())
    return;
  it->dirty = false;
  it->edits = 0;
  // A copy being written is deleted when it ends.
  if (!it->writing)
    removeFiles(it->id);
}

void RecoveryManager::forget(EditorDocument* doc) {
  // Only the address is used: the document is gone.
  const auto it = m_entries.find(doc);
  if (it == m_entries.end())
    return;
  if (it->writing)
    m_dropAfterWrite.insert(it->id);
  else
    removeFiles(it->id);
  m_entries.erase(it);
}

void RecoveryManager::autosaveDirty() {
  const QList<EditorDocument*> documents = m_entries.keys();
  for (EditorDocument* doc : documents) {
    const auto it = m_entries.constFind(doc);
    if (it != m_entries.cend() && it->dirty)
      autosaveNow(doc);
  }
}

QJsonObject RecoveryManager::recordOf(EditorDocument* doc, const QString& id) const {
  const QVariantMap position = m_app->storedPosition(doc->filePath());
  return {
      {QStringLiteral("version"), 1},
      {QStringLiteral("id"), id},
      {QStringLiteral("original"), doc->filePath()},
      {QStringLiteral("name"), doc->fileName()},
      {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
      {QStringLiteral("page"), position.value(QStringLiteral("page")).toInt()},
      {QStringLiteral("zoom"), position.value(QStringLiteral("zoom")).toDouble()},
      {QStringLiteral("pid"), QCoreApplication::applicationPid()},
      {QStringLiteral("encrypted"), doc->encrypted()},
      {QStringLiteral("pages"), doc->pageCount()},
  };
}

bool RecoveryManager::writeRecord(const QString& id, const QJsonObject& record) {
  if (!makeDirectory())
    return false;
  QSaveFile file(filePath(id, ".json"));
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(QJsonDocument(record).toJson(QJsonDocument::Indented));
  if (!file.commit())
    return false;
  keepPrivate(file.fileName());
  return true;
}

QString RecoveryManager::writeOrphanRecord(const QString& copyFrom, const QString& original, const QString& name,
                                           int pages, const QDateTime& time) {
  QFile source(copyFrom);
  if (!source.open(QIODevice::ReadOnly) || !makeDirectory())
    return QString();
  const QByteArray bytes = source.readAll();
  const QString id = QUuid::createUuid().toString(QUuid::Id128);
  QSaveFile copy(filePath(id, ".pdf"));
  if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit())
    return QString();
  keepPrivate(copy.fileName());
  const QJsonObject record{
      {QStringLiteral("version"), 1},
      {QStringLiteral("id"), id},
      {QStringLiteral("original"), original},
      {QStringLiteral("name"), name},
      {QStringLiteral("time"), time.toUTC().toString(Qt::ISODate)},
      {QStringLiteral("page"), 0},
      {QStringLiteral("zoom"), 1.0},
      {QStringLiteral("pid"), 0},
      {QStringLiteral("encrypted"), false},
      {QStringLiteral("pages"), pages},
  };
  if (!writeRecord(id, record)) {
    QFile::remove(copy.fileName());
    return QString();
  }
  return id;
}

bool RecoveryManager::autosaveNow(EditorDocument* doc) {
  const auto it = m_entries.find(doc);
  if (!enabled() || it == m_entries.end() || it->writing || !doc->modified())
    return false;
  KxDocument* snapshot = doc->snapshot();
  if (!snapshot)
    return false;
  // The lock first: a record is never this process's without it.
  if (!makeDirectory() || !holdLock(it->id)) {
    kx_close(snapshot);
    return false;
  }
  it->writing = true;
  it->dirty = false;
  it->edits = 0;
  m_liveIds.insert(it->id);
  const QString id = it->id;
  const QString target = filePath(id, ".pdf");
  // The record describes the snapshot, so its facts are taken now.
  const QJsonObject record = recordOf(doc, id);
  const QPointer<EditorDocument> guarded(doc);

  auto promise = std::make_shared<QPromise<QString>>();
  QFuture<QString> copy = promise->future();
  promise->start();
  m_copies.append(copy);
  QThreadPool::globalInstance()->start([this, promise, snapshot, target, guarded, id, record] {
    QString error = writeCopy(snapshot, target);
    // Only now that the copy is in place does the record describe it. It is
    // written here, as the copy is, so its sync to disk holds up no frame;
    // nothing deletes the record's files while its copy is being written,
    // so the handler still decides whether they stay. A record left behind
    // its copy counts as a failed write, so the next tick writes both again.
    if (error.isEmpty() && !writeRecord(id, record))
      error = QStringLiteral("the record could not be written");
    // Posted to this object: dropped when it is gone, which waits for the
    // copy and then stands in for the handler.
    QMetaObject::invokeMethod(
        this, [this, guarded, id, target, error] { copyFinished(guarded, id, target, error); }, Qt::QueuedConnection);
    promise->addResult(error);
    promise->finish();
  });
  return true;
}

QString RecoveryManager::writeCopy(KxDocument* snapshot, const QString& target) {
  // The engine writes a temporary beside the target and renames it, so a
  // crash or a full disk leaves the previous copy whole.
  QString error;
  // An update where the engine can make one; a rewrite could not keep
  // signatures valid, so it goes without them.
  if (kx_doc_save(snapshot, QFile::encodeName(target).constData(), "signatures=drop") != 0) {
    error = QString::fromUtf8(kx_last_error());
    if (error.isEmpty())
      error = QStringLiteral("save failed");
  } else {
    keepPrivate(target);
  }
  kx_close(snapshot);
  return error;
}

void RecoveryManager::copyFinished(const QPointer<EditorDocument>& doc, const QString& id, const QString& target,
                                   const QString& error) {
  m_copies.removeIf([](const QFuture<QString>& copy) { return copy.isFinished(); });
  auto it = doc ? m_entries.find(doc.data()) : m_entries.end();
  if (it != m_entries.end())
    it->writing = false;
  bool dropped = false;
  bool removed = false;
  if (m_dropAfterWrite.remove(id) || it == m_entries.end()) {
    removeFiles(id);
    dropped = removed = true;
  } else if (!doc->modified()) {
    // Saved while the copy was being written.
    removeFiles(id);
    removed = true;
  }
  if (!error.isEmpty()) {
    std::fprintf(stderr, "autosave of %s failed: %s\n", target.toLocal8Bit().constData(),
                 error.toLocal8Bit().constData());
    // The next tick tries again.
    if (it != m_entries.end() && !removed)
      it->dirty = true;
  }
  emit written(doc.data(), error.isEmpty() && !dropped, target);
}
