#pragma once
// The natural-voice pack: its folder, whether it is installed, where its
// files are and its removal. The folder is the user's own data folder's
// "Kestrel/voices" (or KESTREL_VOICE_DIR): a library loaded from a folder
// other accounts can write would run their code, so no shared folder is
// ever taken, and a pack counts as installed only when its marker vouches
// for every file (pack_files.h).

#include "pack_files.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class VoicePack : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(VoicePack)
  Q_PROPERTY(bool installed READ installed NOTIFY changed FINAL)
  Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged FINAL)
  Q_PROPERTY(QString status READ status NOTIFY progressChanged FINAL)
  Q_PROPERTY(QString error READ error NOTIFY changed FINAL)
  Q_PROPERTY(qlonglong downloadBytes READ downloadBytes CONSTANT FINAL)
  Q_PROPERTY(qlonglong diskBytes READ diskBytes NOTIFY changed FINAL)

 public:
  // One archive of the pack.
  struct Source {
    QString fileName;
    QUrl url;
    QByteArray sha256;  // 64 lower-case hexadecimal digits
    qint64 size = 0;
    QString subdir;
    QStringList keep;  // wildcard patterns of the members unpacked
  };

  explicit VoicePack(QObject* parent = nullptr);
  ~VoicePack() override;

  bool installed() const;
  bool busy() const { return m_busy; }
  double progress() const { return m_progress; }
  QString status() const { return m_status; }
  QString error() const { return m_error; }
  qlonglong downloadBytes() const;
  qlonglong diskBytes() const;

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
  // Makes the pack folder when missing, for its user only (0700); false
  // when it cannot be made or is not the user's own private folder.
  bool makeDir() const;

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
  // Each read of installed looks at the disk; the digests of files
  // unchanged since are not worked out again.
  mutable pack_files::DigestCache m_digests;
};
