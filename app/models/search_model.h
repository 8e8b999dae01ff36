#pragma once
// The hits of one search through a document (a document's `search`): one
// row per hit, listed while a worker on Qt's global pool reads the pages in
// order and hands its hits over in batches. Plain text goes through the
// engine's search; a regular expression is matched against each text line.
// A page's text, lower-cased and without white space, is kept so that a
// later plain search reads again only the pages that may hold its text; the
// last search's hits per page are kept for the same search again.

#include "document/text_page.h"

#include <QAbstractListModel>
#include <QColor>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <atomic>

class PdfDocument;

class SearchModel : public QAbstractListModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(SearchModel)
  Q_PROPERTY(QString query READ query NOTIFY queryChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
  Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentChanged)
  Q_PROPERTY(bool matchCase READ matchCase WRITE setMatchCase NOTIFY optionsChanged)
  Q_PROPERTY(bool wholeWord READ wholeWord WRITE setWholeWord NOTIFY optionsChanged)
  Q_PROPERTY(bool regex READ regex WRITE setRegex NOTIFY optionsChanged)
  Q_PROPERTY(bool highlightAll READ highlightAll WRITE setHighlightAll NOTIFY optionsChanged)
  Q_PROPERTY(QString error READ error NOTIFY queryChanged)
  Q_PROPERTY(bool capped READ capped NOTIFY countChanged)

public:
  enum Role { PageRole = Qt::UserRole + 1, ContextRole, HitIndexRole, MatchStartRole, MatchLengthRole };

  struct Hit {
    int page = -1;
    QList<QRectF> rects;  // page points
    // The hit's line, white space as spaces and trimmed, and where the hit
    // lies in it (matchStart -1 when it has no place there).
    QString context;
    int matchStart = -1;
    int matchLength = 0;
    void setContext(const QString& text, int start, int length);
  };

  // The engine lists at most this many hits of a page, with at most kQuads
  // rectangles among them; an expression at most kRegexHitsPerPage.
  static constexpr int kPlainHitsPerPage = 256;
  static constexpr int kQuads = 1024;
  static constexpr int kRegexHitsPerPage = 1000;
  // A search ends once it holds this many hits (a single letter would
  // otherwise list millions in a long book); `capped` then says so.
  static constexpr int kHitsPerDocument = 10000;

  explicit SearchModel(PdfDocument* document);
  ~SearchModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QString query() const { return m_query; }
  int count() const { return int(m_hits.size()); }
  bool searching() const { return m_searching; }
  double progress() const { return m_progress; }
  int currentIndex() const { return m_currentIndex; }
  void setCurrentIndex(int index);
  bool matchCase() const { return m_matchCase; }
  void setMatchCase(bool on);
  bool wholeWord() const { return m_wholeWord; }
  void setWholeWord(bool on);
  bool regex() const { return m_regex; }
  void setRegex(bool on);
  bool highlightAll() const { return m_highlightAll; }
  void setHighlightAll(bool on);
  QString error() const { return m_error; }
  bool capped() const { return m_capped; }

  // fromPage: the page the reader is on; the first hit at or after it
  // becomes current (the first hit of all when none lies there).
  Q_INVOKABLE void start(const QString& query, int fromPage = 0);
  Q_INVOKABLE void cancel();
  Q_INVOKABLE void clear();
  Q_INVOKABLE void next();
  Q_INVOKABLE void previous();

  // For the page view (GUI thread, or the render thread while it waits).
  Hit currentHit() const;
  QList<QRectF> highlightRects(int page) const;
  const QList<Hit>& hits() const { return m_hits; }

  // Stops the worker and waits for it; the document calls it before it
  // closes its engine document.
  void shutdown();

  // A hit's line as styled text: the line escaped, and the match (at start
  // for length, else the query's first place regardless of case) in bold in
  // color, after at most 30 characters (a leading "…" when more were cut)
  // and before at most 60.
  static QString snippet(const QString& context, int start, int length, const QString& query, const QColor& color);

  // The page's text as the cache keeps it: no white space, lower case.
  static QString normalizeForSearch(const QString& text);
  static QList<Hit> searchPlain(KxTextPage* textPage, int page, const QString& query, int flags);
  static QList<Hit> searchRegex(KxTextPage* textPage, int page, const QRegularExpression& expression);

signals:
  void queryChanged();
  void countChanged();
  void searchingChanged();
  void progressChanged();
  void currentChanged();
  void resultsChanged();
  void optionsChanged();

private:
  // What a worker reads: the values of its start, never the model's fields.
  struct Job {
    PdfDocument* document = nullptr;
    int generation = 0;
    int pageCount = 0;
    QString query;
    QString normalizedQuery;
    bool regex = false;
    int flags = 0;  // the engine's: 1 match case, 2 whole words
    QRegularExpression expression;
    QString cacheKey;        // the query with its options
    QFuture<void> previous;  // the worker to wait for first
  };
  static void runSearch(SearchModel* model, const Job& job);
  static QList<Hit> pageHits(SearchModel* model, const Job& job, int page);
  // Hands a batch, or the end, to the GUI thread; dropped there when the
  // search is no longer current.
  static void post(SearchModel* model, int generation, QList<Hit>& batch, double progress);
  void receiveBatch(int generation, QList<Hit> batch, double progress);
  void receiveEnd(int generation, bool capped);
  void appendBatch(QList<Hit> batch);
  void pickCurrent(int index);
  void stopWorker();
  void resetRows();
  void forgetPages(const QList<int>& pages);

  PdfDocument* const m_document;
  QString m_query;
  QList<Hit> m_hits;
  QHash<int, QList<int>> m_pageHits;
  bool m_searching = false;
  double m_progress = 0;
  int m_currentIndex = -1;
  std::atomic<int> m_generation{0};
  bool m_currentPicked = false;
  int m_fromPage = 0;
  bool m_matchCase = false;
  bool m_wholeWord = false;
  bool m_regex = false;
  bool m_highlightAll = true;
  QString m_error;
  bool m_capped = false;
  QFuture<void> m_future;
  // The layout the hits belong to: its page count and first page's stamp.
  int m_layoutPages = 0;
  qint64 m_layoutFirstStamp = 0;
  // Under cacheMutex: each page's normalised text, and each page's hits of
  // the last query with its options (so the same search again reads no
  // page). The epoch moves on with every eviction, so that a page read
  // before an edit is not cached after the edit evicted it.
  mutable QMutex m_cacheMutex;
  QHash<int, QString> m_textCache;
  QString m_hitCacheKey;
  QHash<int, QList<Hit>> m_hitCache;
  quint64 m_cacheEpoch = 0;
};
