#pragma once
// The recently opened files the start page shows as cards (App.recent): at
// most 40, pinned ones in front, the rest newest first, kept in the settings
// store. A file is known by its identity (file_identity.h), so two names that
// differ only in letter case are two files.

#include <QAbstractListModel>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSet>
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
  // Writes the image as the file's thumbnail (the card's row learns it); a
  // null image does nothing.
  void storeThumbnail(const QString& path, const QImage& image);
  // The file's thumbnail in the cache folder, which is made when missing.
  static QString thumbnailPath(const QString& path);
  // The card's label for when a file was opened, seen at `now`.
  static QString openedLabel(const QDateTime& opened, const QDateTime& now);

  // Writes queued so far have reached the settings store when this returns.
  void waitForSaved();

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
  // per file and run, whatever the outcome: a file that fails to open or
  // render is not tried again until the program restarts.
  void makeThumbnail(const QString& path) const;

  QList<Entry> m_entries;

  // The last time touch stamped, so that each stamp is later.
  QDateTime m_lastOpened;
  QThreadPool m_savePool;
  mutable QSet<QString> m_thumbnailsTried;
  mutable ThumbnailRenders m_thumbnailRenders{this};
};
