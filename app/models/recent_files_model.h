#pragma once
// The recently opened files the start page shows as cards (App.recent): at
// most 40, pinned ones in front, the rest newest first, kept in the settings
// store. A file is known by its identity (file_identity.h), so two names that
// differ only in letter case are two files. A card's picture shows the file as
// it is now (recent_file_pictures.h): the listed files are watched, and a
// card of a file that changed shows none until one of the new version is drawn.

#include <QAbstractListModel>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QImage>
#include <QList>
#include <QHash>
#include <QString>
#include <QThreadPool>

#include "first_page_thumbnail.h"

class RecentFilesModel : public QAbstractListModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(RecentFilesModel)
  Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
  struct Entry {
    QString path;
    int page = 0;
    int pages = 0;
    double zoom = 0;
    qint64 size = 0;
    QDateTime opened;
    bool pinned = false;
  };

  static constexpr int kMaxEntries = 40;

  explicit RecentFilesModel(QObject* parent = nullptr);
  // Waits until every queued settings write has finished.
  ~RecentFilesModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return int(m_entries.size()); }

  // After a document was opened or saved: moves its entry to the front of
  // its block (or adds it) with the page count, size and time of now.
  void touch(const QString& path, int pages, qint64 size);
  // Page and zoom last seen; a file not listed is ignored.
  void rememberPosition(const QString& path, int page, double zoom);
  // A copy of the file's entry, or an empty entry.
  Entry entry(const QString& path) const;
  // Writes the image as the thumbnail of that version of the file (see
  // recentFilePictures::versionOf; the card's row learns it); a null image
  // does nothing.
  void storeThumbnail(const QString& path, const QString& version, const QImage& image);
  // The second half of that, for renders that end on a worker, which
  // writes the PNG itself (recentFilePictures::store): the card learns it.
  void thumbnailWritten(const QString& path);
  // The thumbnail of the file as it is now, in the cache folder, which is
  // made when missing; empty when there is no such file.
  static QString thumbnailPath(const QString& path);
  // The card's label for when a file was opened, seen at `now`.
  static QString openedLabel(const QDateTime& opened, const QDateTime& now);

  // Writes queued so far have reached the settings store when this returns.
  void waitForSaved();

  // A listed file that did not open: its card would only lead to the same
  // message again, so it leaves the list, unless the user pinned it; a
  // pinned card stays, saying the file does not open until it changes.
  void refused(const QString& path);

  Q_INVOKABLE void remove(const QString& path);
  Q_INVOKABLE void togglePin(const QString& path);
  Q_INVOKABLE void clear();

signals:
  void countChanged();

private:
  void load();
  void save();
  void sortAndTrim();
  int indexOf(const QString& identity) const;
  // Draws a listed file's missing thumbnail in the background, at most once
  // per version of the file and run, whatever the outcome: a version that
  // fails to open or render is not tried again until the file changes or
  // the program restarts; one that does not open is marked unreadable.
  void makeThumbnail(const QString& path, const QString& version) const;
  void markUnreadable(const QString& path, const QString& version);
  // What keeps the card from showing the file: empty, or why.
  QString problemOf(const Entry& entry) const;
  void watch(const QString& path);
  // A file leaves the list: no watch, no pictures.
  void forget(const QString& path);
  void fileChanged(const QString& path);

  QList<Entry> m_entries;
  QFileSystemWatcher m_watcher;
  // The version of each file found not to open.
  QHash<QString, QString> m_unreadable;

  // The last time touch stamped, so that each stamp is later.
  QDateTime m_lastOpened;
  QThreadPool m_savePool;
  // The version of each file whose picture was last tried.
  mutable QHash<QString, QString> m_thumbnailsTried;
  mutable ThumbnailRenders m_thumbnailRenders{this};
};
