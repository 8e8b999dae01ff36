#pragma once
// Autosave copies of unsaved documents and their records in a per-user
// recovery folder, and, at the next start, the records a run that ended
// abnormally left behind: found, offered, restored or discarded.

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantList>

class AppController;
class EditorDocument;
struct KxDocument;

class RecoveryManager : public QObject {
  Q_OBJECT
  Q_MOC_INCLUDE("editor/editor_document.h")
  Q_DISABLE_COPY_MOVE(RecoveryManager)
  Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY settingsChanged)
  Q_PROPERTY(int minutes READ minutes WRITE setMinutes NOTIFY settingsChanged)
  Q_PROPERTY(int edits READ edits WRITE setEdits NOTIFY settingsChanged)
  Q_PROPERTY(QVariantList pending READ pending NOTIFY pendingChanged)

public:
  explicit RecoveryManager(AppController* app);
  ~RecoveryManager() override;

  bool enabled() const;
  void setEnabled(bool on);
  int minutes() const;
  void setMinutes(int minutes);
  int edits() const;
  void setEdits(int edits);
  QVariantList pending() const { return m_pending; }

  // The recovery folder: $XDG_STATE_HOME (else ~/.local/state), the
  // application name, "recovery".
  static QString directory();
  // Scans and tells available when something can be restored.
  void check();
  // Whether text can name a record: 32 lower-case hexadecimal digits.
  static bool isRecordId(const QString& id);
  // A record as a run that ended abnormally leaves it, of a copy of the
  // file at copyFrom, for a document that was at original: a fresh id, the
  // record's every key, no owner (pid 0) and no lock held, written as the
  // manager writes its own. The id, or empty when nothing was kept.
  static QString writeOrphanRecord(const QString& copyFrom, const QString& original, const QString& name, int pages,
                                   const QDateTime& time);

  // The interval timer's work: a copy of every document changed since its
  // last copy started (or whose last copy failed).
  void autosaveDirty();

  Q_INVOKABLE QString idOf(EditorDocument* doc) const;
  Q_INVOKABLE bool autosaveNow(EditorDocument* doc);
  Q_INVOKABLE bool writing(EditorDocument* doc) const;
  Q_INVOKABLE QVariantList scan();
  Q_INVOKABLE int restore(const QString& id, const QString& password);
  Q_INVOKABLE int restore(const QString& id) { return restore(id, QString()); }
  Q_INVOKABLE void discard(const QString& id);
  Q_INVOKABLE void discardAll();

signals:
  void settingsChanged();
  void pendingChanged();
  void available();
  void written(EditorDocument* doc, bool ok, const QString& path);
  void restored(EditorDocument* doc, int page, double zoom);
  void errorMessage(const QString& message);

private:
  struct Entry {
    QString id;
    int edits = 0;
    bool dirty = false;
    bool writing = false;
  };

  // Records and autosave (recovery_manager.cpp).
  void applyTimer();
  void track(EditorDocument* doc, const QString& id);
  void noteEdit(EditorDocument* doc);
  void noteModified(EditorDocument* doc);
  void forget(EditorDocument* doc);
  // The record of the document as it is now (page and zoom without using
  // up a favourite's jump).
  QJsonObject recordOf(EditorDocument* doc, const QString& id) const;
  static bool writeRecord(const QString& id, const QJsonObject& record);
  static QString writeCopy(KxDocument* snapshot, const QString& target);
  void copyFinished(const QPointer<EditorDocument>& doc, const QString& id, const QString& target, const QString& error);
  bool isOwn(const QString& id) const;

  // The folder, file modes and locks (recovery_folder.cpp).
  static QString filePath(const QString& id, const char* suffix);
  static bool makeDirectory();
  // A descriptor holding the exclusive lock of the record's lock file, or
  // -1 when another process holds it (or it cannot be made).
  static int takeLock(const QString& id);
  // Keeps this process's hold on the record; false when another has it.
  bool holdLock(const QString& id);
  void releaseLock(const QString& id);
  // Deletes the record's files and lets its lock go.
  void removeFiles(const QString& id);
  static void removeRecordFiles(const QString& id);

  AppController* m_app;
  QHash<EditorDocument*, Entry> m_entries;
  QSet<QString> m_dropAfterWrite;
  QSet<QString> m_liveIds;
  QList<QFuture<QString>> m_copies;
  QVariantList m_pending;
  QTimer m_timer;
  // The lock descriptors of the records this process holds, by id.
  QHash<QString, int> m_locks;
};
