#pragma once
// A document's comments for the annotation panel (a document's
// `annotations`): one row per top-level annotation with its whole reply
// thread, its review state and its author, filtered by author, type and
// state. Collecting reads every annotation of every page, so it runs on Qt's
// global pool, only while the panel shows the model, and behind a debounce
// timer so that a burst of changes leads to one collection.

#include <QAbstractListModel>
#include <QColor>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <atomic>

class DocumentAnnotations;
class PdfDocument;

class AnnotationModel : public QAbstractListModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(AnnotationModel)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(QString filterAuthor READ filterAuthor WRITE setFilterAuthor NOTIFY filterChanged)
  Q_PROPERTY(QString filterType READ filterType WRITE setFilterType NOTIFY filterChanged)
  Q_PROPERTY(QString filterStatus READ filterStatus WRITE setFilterStatus NOTIFY filterChanged)
  Q_PROPERTY(QStringList authors READ authors NOTIFY countChanged)
  Q_PROPERTY(QStringList types READ types NOTIFY countChanged)
  Q_PROPERTY(int totalCount READ totalCount NOTIFY countChanged)

public:
  enum Role {
    PageRole = Qt::UserRole + 1,
    AnnotIdRole,
    TypeRole,
    LabelRole,
    ContentsRole,
    AuthorRole,
    AnnotColorRole,
    ReviewStateRole,
    RepliesRole,
    DateRole
  };

  // One thread: the annotation's own values and every reply under it, depth
  // first, each reply map with its "depth".
  struct Entry {
    int page = -1;
    int annotId = 0;
    QString type;
    QString label;
    QString contents;
    QString author;
    QColor annotColor;
    QString reviewState;
    QVariantList replies;
    QDateTime date;
  };

  // Replies deeper than this are left out of a thread.
  static constexpr int kMaxReplyDepth = 16;
  // The debounce of later requests, in milliseconds.
  static constexpr int kRebuildDelay = 250;

  // The list of the document's comments, read through its annotations family.
  AnnotationModel(PdfDocument* document, DocumentAnnotations* annots);
  ~AnnotationModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return int(m_entries.size()); }
  bool active() const { return m_active; }
  void setActive(bool on);
  bool loading() const { return m_loading; }
  QString filterAuthor() const { return m_filterAuthor; }
  void setFilterAuthor(const QString& author);
  QString filterType() const { return m_filterType; }
  void setFilterType(const QString& type);
  QString filterStatus() const { return m_filterStatus; }
  void setFilterStatus(const QString& status);
  // Every non-empty author of the threads and their replies, once each,
  // sorted without regard to case; every type in the order first seen.
  QStringList authors() const { return m_authors; }
  QStringList types() const { return m_types; }
  int totalCount() const { return int(m_allEntries.size()); }
  const QList<Entry>& entries() const { return m_entries; }

  // The document changed: collect again after the debounce when the panel
  // shows the model, else when it is next shown.
  void requestRebuild();

  // Texts being written in the panel's fields, kept here because a card or a
  // reply row is made anew when its row comes back after a filter, when its
  // thread's replies change, or when it scrolls back into view: the reply
  // field of a thread (replyId 0)
  // and the edit field of one of its replies. A draft exists while its field
  // is open, empty text included; one whose thread or reply is gone after a
  // rebuild is dropped.
  Q_INVOKABLE bool hasDraft(int page, int annotId, int replyId) const;
  Q_INVOKABLE QString draft(int page, int annotId, int replyId) const;
  Q_INVOKABLE void setDraft(int page, int annotId, int replyId, const QString& text);
  Q_INVOKABLE void dropDraft(int page, int annotId, int replyId);
  // Stops the running collection and waits for it; the document calls it
  // before it closes its engine document.
  void shutdown();

signals:
  void countChanged();
  // Before the rows change after a collection or a filter (then
  // countChanged): rows that stay keep their place and only announce what
  // changed in them.
  void rowsAboutToChange();
  void activeChanged();
  void loadingChanged();
  void filterChanged();

private:
  void rebuild();
  void setLoading(bool on);
  static void collectEntries(AnnotationModel* model, int generation, int pageCount, QFuture<void> previous);
  static void collectReplies(DocumentAnnotations* annots, int page, Entry& entry, int id, int depth);
  void receive(int generation, QList<Entry> entries);
  void applyFilter();
  void updateRows(QList<Entry> rows);
  static QList<int> changedRoles(const Entry& before, const Entry& after);
  void setFilter(QString& field, const QString& value);
  void dropOrphanDrafts();
  QStringList collectAuthors() const;
  QStringList collectTypes() const;

  PdfDocument* const m_document;
  DocumentAnnotations* const m_annots;
  QList<Entry> m_allEntries;
  QList<Entry> m_entries;
  QString m_filterAuthor;
  QString m_filterType;
  QString m_filterStatus;
  struct DraftKey {
    int page;
    int annotId;
    int replyId;
    friend bool operator==(const DraftKey&, const DraftKey&) = default;
    friend size_t qHash(const DraftKey& key, size_t seed = 0) {
      return qHashMulti(seed, key.page, key.annotId, key.replyId);
    }
  };
  QHash<DraftKey, QString> m_drafts;
  QStringList m_authors;
  QStringList m_types;
  bool m_active = false;
  bool m_dirty = true;
  bool m_loading = false;
  QTimer m_rebuildTimer;
  std::atomic<int> m_generation{0};
  QFuture<void> m_future;
};
