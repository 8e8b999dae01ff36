#pragma once
// The long document jobs of the interface (merging, pictures to PDF,
// splitting, image extraction, the document check, batch processing), run one at a
// time on Qt's global pool with progress, cancel and exactly one `finished`
// each. QML reaches the object as App.tools; the job bodies live in the
// pdf_tools_*.cpp files beside this one.

#include <kxengine.h>

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class EditorDocument;

class PdfTools : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PdfTools)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
  Q_PROPERTY(QString status READ status NOTIFY progressChanged)
  Q_PROPERTY(bool recognizing READ recognizing NOTIFY recognizingChanged)

public:
  explicit PdfTools(QObject* parent = nullptr);
  // Stops the running job at its next step and returns once every body has
  // ended; completions still queued are dropped with the object.
  ~PdfTools() override;

  bool busy() const { return m_busy; }
  double progress() const { return m_progress; }
  QString status() const { return m_status; }
  bool recognizing() const { return m_recognizing; }

  Q_INVOKABLE void mergeFiles(const QList<QUrl>& files, const QUrl& output);
  Q_INVOKABLE void imagesToPdf(const QList<QUrl>& files, const QUrl& output);
  Q_INVOKABLE void splitDocument(EditorDocument* doc, int everyPages, const QUrl& outputDir);
  Q_INVOKABLE void extractImages(EditorDocument* doc, const QUrl& outputDir);
  Q_INVOKABLE void inspectDocument(EditorDocument* doc);
  Q_INVOKABLE void splitByBookmarks(EditorDocument* doc, const QUrl& outputDir);
  Q_INVOKABLE void splitBySize(EditorDocument* doc, double maxMB, const QUrl& outputDir);
  Q_INVOKABLE void batchProcess(const QList<QUrl>& files, const QVariantMap& options, const QUrl& outputDir);
  // Scan enhancement of the document's pages (pdf_tools_scans.cpp): each
  // drawn, straightened and cleaned on the worker, then all stored as one
  // undo step; the arguments as DocumentRecognition::enhanceScans takes them.
  Q_INVOKABLE void enhanceScans(EditorDocument* doc, const QList<int>& pages, bool deskew, bool clean, bool onlyScans);
  // Exports of the open document (pdf_tools_export.cpp): "png" and "jpg"
  // page images at dpi, "txt", "html", "odt", "docx" and "ocr" (a
  // searchable PDF of 300-dpi page scans); a failed or cancelled single
  // file leaves no file of its own behind.
  Q_INVOKABLE void exportDocument(EditorDocument* doc, const QString& format, const QUrl& output, int dpi = 150);
  // The same with the trained OCR data folder given (empty: none).
  void exportDocument(EditorDocument* doc, const QString& format, const QUrl& output, int dpi,
                      const QString& ocrDataDir);
  // "xlsx": the document's tables as a workbook; any other format: the
  // pages as pictures on the slides of a presentation
  // (pdf_tools_office_export.cpp).
  Q_INVOKABLE void exportOffice(EditorDocument* doc, const QString& format, const QUrl& output);
  // A print copy whose text is drawn as outlines, so it needs no fonts.
  Q_INVOKABLE void exportOutlined(EditorDocument* doc, const QUrl& output);
  // A PDF/A-2b archive copy of a snapshot; closing the document does not
  // stop it, and the open file itself is refused at once.
  Q_INVOKABLE void exportPdfA(EditorDocument* doc, const QUrl& output);
  // Asks the running busy job to stop at its next step; emits nothing.
  Q_INVOKABLE void cancel();

  // Recognition jobs (pdf_tools_recognize.cpp), ignored without a document
  // or while one runs: the text of a page area for the OCR result dialog
  // (areaRecognized), and its analysis for the image-text dialog
  // (imageTextAnalyzed, not emitted once the document object is gone).
  Q_INVOKABLE void recognizeArea(EditorDocument* doc, int page, QRectF rect);
  Q_INVOKABLE void analyzeImageArea(EditorDocument* doc, int page, QRectF rect);
  // Stops the running recognition in the engine; its result is then empty
  // with the error "취소했습니다.". cancel() leaves recognitions alone.
  Q_INVOKABLE void cancelRecognition();
  // Whether any text recognition is at hand: the trained data the engine
  // reads, else the system's Korean recogniser.
  Q_INVOKABLE bool ocrAvailable() const;
  // The same with the trained data folder given (empty: none).
  static bool ocrAvailableIn(const QString& dataDir);

  // Closing a document: stops the running busy job when it works on that
  // document (id 0, the jobs without a document, is never stopped).
  void cancelForDocument(int docId);

  // One engine warning as the document check lists it (the warning itself when
  // no row of the table knows it).
  static QString warningText(const QString& warning);

  // Writes data to path as a whole or not at all: an existing file stays as
  // it was when the write fails, and no partial file is left. False with
  // *error set on failure.
  static bool writeFile(const QString& path, const QByteArray& data, QString* error);

  // A resources dictionary whose /XObject names `image` as `name`; null on
  // failure. The caller releases it.
  static KxObj* imageResources(KxDocument* doc, KxObj* image, const char* name);

signals:
  void busyChanged();
  void progressChanged();
  void finished(bool ok, const QString& message, const QString& outputPath);
  void recognizingChanged();
  void busyRejected();
  void inspected(EditorDocument* doc, const QVariantMap& report);
  void areaRecognized(const QString& text, const QString& error);
  void imageTextAnalyzed(EditorDocument* doc, int page, const QVariantMap& result, const QString& error);

protected:
  // A job body: runs on a pool thread, fills the message and the path the
  // user is offered, and answers whether it succeeded.
  using Job = std::function<bool(QString& message, QString& outputPath)>;
  // Starts a busy job (or emits busyRejected while one runs). docId is the
  // document the job works on, 0 for none.
  // engineCancel, when given, is the engine cancel record the body hands
  // to the engine: cancel sets its first place.
  void startJob(int docId, const QString& status, Job job, std::shared_ptr<std::array<int, 5>> engineCancel = {});
  // A recognition job runs beside a busy job: at most one at a time, not
  // stopped by cancel or a close. The body returns what deliver is then
  // called with on the GUI thread (after recognizing turns false).
  using RecognitionBody = std::function<std::function<void()>()>;
  void startRecognition(RecognitionBody body);

  // Any thread: the progress fraction and, when text is not empty, the
  // status line.
  void postProgress(double fraction, const QString& text);
  bool cancelRequested() const { return m_cancelRequested.load(); }
  // Queues work onto the GUI thread; dropped when the object is gone.
  void onGuiThread(std::function<void()> work);

  // The local files the URLs name, in their order.
  static QStringList localPaths(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls)
      paths.append(url.toLocalFile());
    return paths;
  }

  // The progress reporters the bodies hand on: done of total as "%1 / %2",
  // and an engine callback forwarding to it (answers 0 once cancelled).
  void postCount(int done, int total);
  static int engineCountProgress(void* tools, int done, int total);
  // Page progress: "%1 / %2쪽" for the page being worked on. The engine
  // callback answers 0 once cancelled, as does pageProgress.
  static int enginePageProgress(void* tools, int done, int total);
  bool pageProgress(int done, int total);

private:
  void complete(bool ok, const QString& message, const QString& outputPath);
  // The latest posted progress, shown at most once per kProgressInterval
  // (GUI thread); apply shows it at once.
  void showPendingProgress();
  void applyPendingProgress();

  static constexpr qint64 kProgressInterval = 50;  // ms

  bool m_busy = false;
  double m_progress = 0.0;
  QString m_status;
  std::atomic<bool> m_cancelRequested{false};
  std::atomic<int> m_jobDocId{0};
  std::atomic<int> m_runningJobs{0};
  std::atomic<int> m_postedPermille{-1};  // the count progress last posted
  // The progress posted since the last one shown; `posted` while a showing
  // of it is queued.
  struct PendingProgress {
    double fraction = 0.0;
    QString status;
    bool posted = false;
  };
  std::mutex m_pendingMutex;
  PendingProgress m_pending;
  QElapsedTimer m_progressShown;  // since the last progress shown
  bool m_recognizing = false;
  // The engine cancel record of the running recognition (GUI thread; the
  // job holds it too).
  std::shared_ptr<std::array<int, 5>> m_recognitionCancel;
  // The running busy job's engine cancel record, if it has one (GUI thread).
  std::shared_ptr<std::array<int, 5>> m_jobCancel;
};
