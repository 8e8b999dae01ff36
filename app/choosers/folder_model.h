#pragma once
// FolderModel: one folder's entries for the drawn file chooser, folders
// first, then the files its patterns match, each part in the locale's
// order with numbers by value. A folder is listed on a pool thread: a
// large one never holds the window up, and a listing outdone by a newer
// one is dropped. The rows chosen (one, or several where the chooser
// takes several files) are kept here.

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>

class FolderModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_DISABLE_COPY_MOVE(FolderModel)
  Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
  Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  // The folder could not be read (gone, or no permission).
  Q_PROPERTY(bool unreadable READ unreadable NOTIFY loadingChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)

public:
  enum Role { NameRole = Qt::UserRole + 1, PathRole, IsFolderRole, SizeTextRole, ModifiedTextRole, SelectedRole };

  struct Entry {
    QString name;
    QString path;
    bool isFolder = false;
    qint64 size = 0;
    QDateTime modified;
  };

  explicit FolderModel(QObject* parent = nullptr);
  ~FolderModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QString folder() const { return m_folder; }
  void setFolder(const QString& folder);
  QStringList nameFilters() const { return m_nameFilters; }
  void setNameFilters(const QStringList& patterns);
  bool loading() const { return m_loading; }
  bool unreadable() const { return m_unreadable; }
  int count() const { return int(m_entries.size()); }
  int selectedCount() const { return int(m_selected.size()); }

  // Lists the folder again (after a file was written there, say).
  Q_INVOKABLE void refresh();
  // Chooses a row: alone, or toggled (Ctrl), or the range from the last
  // row chosen alone or toggled (Shift). -1 chooses none.
  Q_INVOKABLE void choose(int row, bool toggle = false, bool extend = false);
  Q_INVOKABLE void chooseAll();
  // The paths of the rows chosen, in the list's order; files only.
  Q_INVOKABLE QStringList chosenFiles() const;
  // The name field's text for the rows chosen: one file's name, several
  // files' names each in quotes, nothing for folders alone.
  Q_INVOKABLE QString chosenText() const;
  Q_INVOKABLE int rowOf(const QString& name) const;
  // The path of the row when it is a folder, else empty.
  Q_INVOKABLE QString folderAt(int row) const;

  // The listing itself, as the pool thread does it (stop is checked between
  // entries); public for the tests.
  static QList<Entry> list(const QString& folder, const QStringList& patterns, const std::atomic<bool>* stop,
                           bool* readable);

signals:
  void folderChanged();
  void nameFiltersChanged();
  void loadingChanged();
  void countChanged();
  void selectionChanged();
  // A listing was adopted (also one with no rows).
  void listed();

private:
  struct Listing;
  void start();
  void adopt(int request, QList<Entry> entries, bool readable);
  void setChosen(QList<int> rows);

  QString m_folder;
  QStringList m_nameFilters{QStringLiteral("*")};
  QList<Entry> m_entries;
  QList<int> m_selected;
  int m_anchor = -1;
  int m_request = 0;
  bool m_loading = false;
  bool m_unreadable = false;
  std::shared_ptr<Listing> m_listing;
};
