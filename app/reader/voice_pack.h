#pragma once
// The natural-voice pack: its folder, whether it is installed, where its
// files are and its removal. The folder is the user's own data folder's
// "Kestrel/voices" (or KESTREL_VOICE_DIR): a library loaded from a folder
// other accounts can write would run their code, so no shared folder is
// ever taken, and a pack counts as installed only when its marker vouches
// for every file (pack_files.h). That check reads every file of the pack
// (some 130 MB), so it runs on the pool: reads give the latest answer and
// changed() tells a new one.

#include "pack_files.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <functional>
#include <memory>

class PartWriter;
class QNetworkAccessManager;
class QNetworkReply;
class Sha256Stream;

class VoicePack : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The reader owns its voice pack")
  Q_DISABLE_COPY_MOVE(VoicePack)
  Q_PROPERTY(bool installed READ installed NOTIFY changed FINAL)
  Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged FINAL)
  Q_PROPERTY(QString status READ status NOTIFY progressChanged FINAL)
  Q_PROPERTY(QString error READ error NOTIFY changed FINAL)
  Q_PROPERTY(double downloadBytes READ downloadBytes NOTIFY changed FINAL)
  Q_PROPERTY(double diskBytes READ diskBytes NOTIFY changed FINAL)
  Q_PROPERTY(bool available READ available NOTIFY changed FINAL)
  Q_PROPERTY(bool known READ known NOTIFY changed FINAL)

 public:
  // One archive of the pack.
  struct Source {
    QString fileName;
    QUrl url;
    QByteArray sha256;  // 64 lower-case hexadecimal digits
    qint64 size = 0;
    QString subdir;
    QStringList keep;  // patterns of the members unpacked (pack_members::filter)
  };

  explicit VoicePack(QObject* parent = nullptr);
  ~VoicePack() override;

  // Each read asks for a fresh look at the disk unless one is under way
  // (then one more follows it), so they are not const. Until the first
  // look at the folder ends, installed reads false.
  bool installed();
  bool busy() const { return m_busy; }
  double progress() const { return m_progress; }
  QString status() const { return m_status; }
  QString error() const { return m_error; }
  qlonglong downloadBytes() const;
  qlonglong diskBytes();
  // Whether the answer installed gives is the folder's: a look at it has
  // ended since it was set, or its files are not all there at all.
  bool known() const;
  // Looks at the disk again (one look at a time, then one more): what
  // another program did to the folder is told by changed().
  Q_INVOKABLE void refresh();
  // Whether a look at the disk is under way.
  bool checking() const { return m_looking; }

  QString dir() const { return m_dir; }
  QString enginePath() const;
  QString modelDir() const;
  QString archivePath(const Source& source) const;
  QList<Source> sources() const { return m_sources; }
  void setDir(const QString& path);
  void setSources(const QList<Source>& sources);

  // The folder the constructor takes: KESTREL_VOICE_DIR cleaned, else the
  // writable generic data location's "Kestrel/voices".
  static QString defaultDir();
  // The built-in archives, at the release site of the setting "voicePackSite".
  static QList<Source> defaultSources();
  // Makes the pack folder when missing, for its user only (0700); false
  // when it cannot be made or is not the user's own private folder.
  bool makeDir() const;

  // Whether every archive has its published size and digest: nothing is
  // fetched that could not be vouched for.
  bool available() const;
  // Downloads (resuming a part left by an earlier run), verifies and
  // unpacks every archive, then writes the marker; nothing while a run is
  // under way. finished() comes once at the end of every run.
  Q_INVOKABLE void install();
  // Ends the run under way at once; its part and archives stay for the next.
  Q_INVOKABLE void cancel();
  // A download ends when no data arrive for this long.
  int transferTimeoutMs = 60000;

  // The pack reads as not installed from now on, so that nothing loads its
  // library again while the caller has it released before remove().
  void beginRemoval();
  // Deletes the pack folder with everything in it. The caller has released
  // the speech library loaded from it.
  Q_INVOKABLE void remove();

 signals:
  void changed();
  void progressChanged();
  void finished(bool ok);

 private:
  QList<Source> m_sources;
  QString m_dir;
  bool m_busy = false;
  double m_progress = 0;
  QString m_status;
  QString m_error;

  void setProgress(const QString& status, double progress);
  void advance();
  void startDownload(const Source& source);
  void sendRequest(const Source& source, qint64 offset, std::shared_ptr<Sha256Stream> digest);
  void takeData(QNetworkReply* reply, bool last);
  void writerNews(int run);
  void writeFailed();
  void closePart();
  void downloadFinished(const QByteArray& digest);
  void extract(const Source& source);
  void fail(const QString& message);
  // One step of the run on the pool that changes the pack's files: its
  // message (empty when it went well) reaches `done` only while the run
  // lasts, and a new run, remove() and the destructor wait for its end.
  void runStep(std::function<QString()> work, std::function<void(const QString&)> done);

  // The installation run. m_run counts runs, so that what an ended run's
  // download or tasks tell later is dropped.
  int m_run = 0;
  // install() came while a cancelled run's task was still stopping.
  bool m_installQueued = false;
  int m_current = -1;
  qint64 m_doneBytes = 0;
  QNetworkAccessManager* m_nam = nullptr;
  QPointer<QNetworkReply> m_reply;
  // The part until its writer takes it.
  int m_partFd = -1;
  qint64 m_offset = 0;
  qint64 m_received = 0;
  bool m_accepted = false;
  bool m_refused = false;
  // Why the reply did not bring the archive, told once its writer is done.
  QString m_replyFailure;
  // The digest of the part's first m_offset bytes, until its writer takes it.
  std::shared_ptr<Sha256Stream> m_digest;
  std::unique_ptr<PartWriter> m_writer;
  std::shared_ptr<std::atomic<bool>> m_cancelFlag;
  // The latest step that may still touch the pack's files: the writer, a
  // rename, the unpacking, the marker.
  QFuture<void> m_future;

  struct Look {
    bool installed = false;
    qlonglong diskBytes = 0;
  };
  static Look lookAt(const QString& dir, pack_files::DigestCache* digests);
  bool present() const;
  void looked(int serial, const Look& look);
  void forget();

  bool m_installed = false;
  qlonglong m_diskBytes = 0;
  bool m_looking = false;
  bool m_lookAgain = false;
  bool m_removing = false;
  // Counts the folder's changes (another folder, a removal): a look begun
  // before one tells nothing of the folder now.
  int m_serial = 0;
  int m_knownSerial = -1;
  // The digests of files unchanged since an earlier look are not worked out
  // again. Handed to one look at a time, which may outlive this object.
  std::shared_ptr<pack_files::DigestCache> m_digests = std::make_shared<pack_files::DigestCache>();
};
