#pragma once
// One open document: the engine handle, the file facts the interface shows,
// the page layout with a stamp per page, and the change notification that
// follows every edit. Every caller reaches the engine for this document
// through it; its members serialise their engine calls on engineMutex, so
// jobs on other threads may call them while they hold a lease.

#include <kxengine.h>

#include "base/engine_handles.h"
#include "document_fonts.h"
#include "document_text_pages.h"
#include "save_settings.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QObject>
#include <QReadWriteLock>
#include <QRecursiveMutex>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QColor>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <functional>
#include <memory>

class DocumentPageLabels;
class EditScope;
struct PageTool;
class QThreadPool;

class PdfDocument : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Documents are opened through App")
  Q_DISABLE_COPY_MOVE(PdfDocument)
  Q_PROPERTY(QString filePath READ filePath NOTIFY fileChanged)
  Q_PROPERTY(QString fileName READ fileName NOTIFY fileChanged)
  Q_PROPERTY(int pageCount READ pageCount NOTIFY layoutChanged)
  Q_PROPERTY(bool modified READ modified NOTIFY modifiedChanged)
  Q_PROPERTY(bool restoredFromRecovery READ restoredFromRecovery NOTIFY fileChanged)
  Q_PROPERTY(bool overprintPreview READ overprintPreview WRITE setOverprintPreview NOTIFY overprintPreviewChanged)
  Q_PROPERTY(bool canUndo READ canUndo NOTIFY historyChanged)
  Q_PROPERTY(bool canRedo READ canRedo NOTIFY historyChanged)
  Q_PROPERTY(QString undoLabel READ undoLabel NOTIFY historyChanged)
  Q_PROPERTY(int historySerial READ historySerial NOTIFY historyChanged)
  Q_PROPERTY(bool isPdf READ isPdf NOTIFY fileChanged)
  Q_PROPERTY(bool needsSaveAs READ needsSaveAs NOTIFY fileChanged)
  Q_PROPERTY(bool encrypted READ encrypted NOTIFY fileChanged)
  Q_PROPERTY(qlonglong fileSize READ fileSize NOTIFY fileChanged)
  Q_PROPERTY(int revision READ revision NOTIFY pagesChanged)
  Q_PROPERTY(int docId READ docId CONSTANT)
  Q_PROPERTY(DocumentPageLabels* labels READ labels CONSTANT)
  Q_MOC_INCLUDE("document/document_page_labels.h")

public:
  // Results of open and openRecovered.
  static constexpr int Opened = 0;
  static constexpr int PasswordNeeded = 1;
  static constexpr int OpenFailed = 2;

  // Asked before each page by a worker running a page tool: the pages done
  // and the total; false stops the tool there.
  using KeepGoing = std::function<bool(int done, int total)>;

  explicit PdfDocument(QObject* parent = nullptr);
  ~PdfDocument() override;

  QString filePath() const;
  QString fileName() const;
  int pageCount() const;
  // Whether the history stands away from the state last opened or saved:
  // undoing back to it clears the mark, redoing or editing past it sets it.
  bool modified() const { return m_modified; }
  // Read from a recovery copy by openRecovered, and not yet saved since:
  // its file on disk still lacks what the copy brought back.
  bool restoredFromRecovery() const { return m_restoredFromRecovery; }
  bool overprintPreview() const { return m_overprintPreview; }
  void setOverprintPreview(bool on);
  bool canUndo() const;
  bool canRedo() const;
  QString undoLabel() const;
  bool isPdf() const;
  // A document made from a picture and edited as a PDF: it has no PDF file
  // of its own yet, so saving asks for one instead of writing over the
  // picture.
  bool needsSaveAs() const { return m_isPdf && m_pictureSource; }
  // Makes a picture document a PDF in memory, for the edits only a PDF
  // takes; nothing is written until it is saved. A PDF already is one.
  Q_INVOKABLE bool makeEditable();
  bool encrypted() const;
  qlonglong fileSize() const;
  int revision() const { return m_revision; }
  // The revision and the layout generation, read together (any thread):
  // what the engine says of the document's content changes only when one of
  // them moves (an edit, undo, open, reload, close), so an answer kept with
  // the pair it was read at stays good while the pair is the same.
  std::pair<int, quint64> contentStamp() const;
  int docId() const { return m_docId; }
  // The page labels (document_page_labels.h), made with the document.
  DocumentPageLabels* labels() const { return m_labels; }

  // Metadata.
  Q_INVOKABLE QVariantMap metadata() const;
  Q_INVOKABLE bool setMetadata(const QVariantMap& values);
  // History.
  Q_INVOKABLE void undo();
  Q_INVOKABLE void redo();
  // The number of steps before the history position (what undo can still
  // revert); 0 without an engine document or for a non-PDF.
  Q_INVOKABLE int undoPosition() const;
  // Moves by one with every step that lands, every undo and every redo of
  // this object, and never goes back: with undoPosition it tells "nothing
  // happened since" apart from "undone, then edited anew", which leave the
  // same position.
  int historySerial() const { return m_historySerial; }
  // Where the step that landed with historySerial `serial` (read right after
  // it) stands now: 1 in effect, 0 undone and still redoable, -1 gone (a
  // later step after its undo dropped it, the file was read anew) or never a
  // step.
  int stepState(int serial) const;
  Q_INVOKABLE QString lastError() const;
  // Font keys chosen by the user, kept for the text-writing members; plain
  // values, no lock.
  Q_INVOKABLE void setFreeTextFont(const QString& family) { m_freeTextFont = family; }
  // The family a new text box is given; empty for the automatic choice.
  QString freeTextFont() const { return m_freeTextFont; }
  Q_INVOKABLE void setEditFont(const QString& key) { m_editFont = key; }
  Q_INVOKABLE QString editFont() const { return m_editFont; }

  // Opening and closing. open and openRecovered answer Opened,
  // PasswordNeeded or OpenFailed (then *message says why).
  int open(const QString& path, const QString& password, QString* message = nullptr);
  int openRecovered(const QString& copyPath, const QString& documentPath, const QString& password,
                    QString* message = nullptr);
  // Makes an opened engine document this object's (it takes ownership); the
  // previous one must have been closed.
  int adoptDocument(KxDocument* document, bool isPdf, const QString& path, const QString& password);
  // After the file at path was written from this document: describes that
  // file. On failure the document stays as it was and *message holds the
  // engine's reason.
  bool reload(const QString& path, QString* message = nullptr);
  void close();

  // ---- Saving (pdf_document_save.cpp) ----
  // A save request (save_settings.h).
  using SaveSettings = DocumentSaveSettings;

  // Told the work done of the total while a save writes, on the saving
  // thread; false stops the save, which then fails.
  using SaveProgress = std::function<bool(int done, int total)>;
  // Writes back to filePath: an update appended when the engine can, else
  // a whole rewrite, refused for a signed document (a rewrite would break
  // its signatures). The reason of a failure is in lastError.
  Q_INVOKABLE bool save() { return save(nullptr); }
  bool save(const SaveProgress& progress);
  // Writes the document to path with the settings and makes this object
  // describe the written file. On failure the document, its file and the
  // target stay as they were and *message says why.
  bool saveAs(const QString& path, const SaveSettings& settings, QString* message = nullptr,
              const SaveProgress& progress = nullptr);
  // Whether the catalog's /AcroForm /SigFlags says signatures exist
  // (engineMutex held).
  bool hasSignatures() const;
  // Whether a signature field holds a signature, which a copy written
  // whole (compressed, protected) leaves invalid and so drops.
  Q_INVOKABLE bool isSigned() const;
  // For work that appends one update to a file of the document's (a
  // signature), with engineMutex held: whether its own file can take one
  // (the engine can append to it and no edit must leave the file whole);
  // when not, the document written whole to path with a save's clean-up
  // and opened from there as an engine document of its own, to append to
  // instead (null with lastError the engine's reason). Either way the work
  // runs fonts().optimizeInStep() first, as a save does.
  bool canAppendUpdate() const;
  KxDocumentPtr wholeCopy(const QString& path);
  // The file was written by another engine document than this one's: the
  // next reload reads it anew even when it is the document's own file.
  void markFileReplaced() { m_needsFullRewrite = true; }
  // A new engine document with the current content, for work on another
  // thread; the caller closes it with kx_close. Null without a document or
  // while an engine operation is open.
  KxDocument* snapshot() const;

  // Publishes a change (engineMutex held): new layout or stamps, revision,
  // modified, then the change signals on the document's own thread.
  void markChanged(const QList<int>& pages, bool relayout);
  // Reads every page's box now.
  void computeLayout();
  // Reads the page count and, for a short document, every page's box now; a
  // long document's pages after the first take the first page's box until a
  // pool thread has read theirs, and layoutChanged follows once when any of
  // them differ.
  void computeLayoutForOpen();
  // Whether every page's box has been read (no fill is pending).
  bool layoutComplete() const;
  void restampAllPages();
  // Adds content after the page's content; with wrapOnce the content the page
  // had before its first such addition is enclosed in q/Q once.
  bool appendContent(int page, const QByteArray& content, bool wrapOnce);

  // Page geometry from the cached layout; never calls the engine.
  QRectF pageBox(int page) const;
  QSizeF pageSize(int page) const;
  QList<QSizeF> pageSizes() const;
  // Stamps are unique across the process and only grow; 0 is a page outside
  // the layout.
  qint64 pageRevision(int page) const;
  KxMatrix pageTransform(int page) const;
  // The page's box read from the engine while a long document's layout still
  // holds guessed boxes (engineMutex held), else the cached one.
  QRectF readPageBox(int page) const;

  // Page pixels (any thread): pixelRect of the page image at scale (device
  // pixels per point), luminance inverted when dark. cancel, when given, is
  // the engine's five-int cancel record; [0] non-zero stops the render. A
  // null image on any failure or cancellation. *revisionOut receives the
  // page's stamp read at the start. The image owns the engine's pixels.
  QImage render(int page, double scale, const QRect& pixelRect, bool dark, int* cancel = nullptr,
                qint64* revisionOut = nullptr) const;
  // The whole page at scale, at least 1 x 1 pixel.
  QImage renderPage(int page, double scale, bool dark) const;
  // The page's colour under point (page points; pdf_document_color_at.cpp):
  // the per-channel median of the 3 x 3 pixels around it rendered at scale
  // 3, opaque; invalid for a page out of range or when nothing rendered.
  Q_INVOKABLE QColor colorAt(int page, QPointF point);
  // Draws a speck of the page at colorAt's scale on a pool thread: the
  // first colorAt of the page then finds its pictures already scaled (for
  // a 300-ppi scan some 15 ms of the pick). Nothing for a page out of range.
  Q_INVOKABLE void prepareColorAt(int page);

  // The pages' text and its queries (document_text_pages.h).
  DocumentTextPages& textPages() { return m_textPages; }
  const DocumentTextPages& textPages() const { return m_textPages; }
  Q_INVOKABLE QString pageText(int page) const { return m_textPages.pageText(page); }
  // lastError's text (takes engineMutex).
  void setLastError(const QString& text);

  // ---- The link thread ----
  // Runs job on the document's link thread, which reads ahead for the page
  // view (the links and the form widgets of the pages in view); the
  // destructor drops the jobs not yet begun and waits for the one under
  // way. linkThreadStopped says the document is going away: a job checks it
  // before reaching the engine and before signalling.
  void startOnLinkThread(std::function<void()> job);
  bool linkThreadStopped() const { return m_linkStop.load(); }

private:
  // One thread, so that the destructor can drop the queued reads and wait
  // for the one under way.
  QThreadPool* m_linkPool = nullptr;
  std::atomic<bool> m_linkStop{false};

public:
  // Fonts and the writer of new text (document_fonts.h).
  using GlyphFont = DocumentFonts::GlyphFont;
  using TextExtras = DocumentFonts::TextExtras;
  using EmbeddedFontRecord = DocumentFonts::EmbeddedFontRecord;
  DocumentFonts& fonts() { return m_fonts; }
  const DocumentFonts& fonts() const { return m_fonts; }
  Q_INVOKABLE bool insertText(int page, QPointF origin, const QString& text, float size, const QColor& color,
                              const QString& fontKey) {
    return m_fonts.insertText(page, origin, text, size, color, fontKey);
  }

  // The engine document, for members of this object's families and for
  // tests; use it with engineMutex held.
  KxDocument* handle() const { return m_handle.get(); }
  QRecursiveMutex& engineMutex() const { return m_engineMutex; }
  // Taken for reading while a page is drawn or recognised without the
  // engine lock; closing takes it for writing, so the engine document stays
  // meanwhile.
  QReadWriteLock& displayListLock() const { return m_displayListLock; }
  // Whether this thread holds an edit scope open: a bookmark edit then joins
  // it rather than wait on its worker for the lock this thread keeps.
  bool insideOpenStep() const;
  // Whether the edit scope this thread holds open is its outermost, a step
  // of its own rather than part of a caller's; asked with the scope open.
  bool inOwnStep() const { return m_scopeDepth == 1; }
  // The family of the given class the document was made with, or null (GUI
  // thread): for a family's own jobs, which are given only the document.
  template <class Family>
  Family* family() const {
    return findChild<Family*>(QString(), Qt::FindDirectChildrenOnly);
  }
  // The page tools the families offer, which the page tool job runs by
  // name (GUI thread); a kind offered again replaces the earlier tool.
  void offerPageTool(const QString& kind, PageTool tool);
  std::shared_ptr<const PageTool> pageTool(const QString& kind) const { return m_pageTools.value(kind); }
  // Whether an inner edit has failed the step under way (engineMutex held):
  // the outermost scope then takes the whole step back.
  bool stepFailing() const { return m_scopeFailed; }
  // After a step was taken back: when the engine's page count is no longer
  // the layout's (pages written inside the step were laid out meanwhile),
  // lays the pages out anew and publishes it.
  void relayOutAfterRevert();
  // Moves on with every change of the outline other than a bookmark edit,
  // so that row numbers a bookmark edit took are known to be stale.
  quint64 outlineEpoch() const { return m_outlineEpoch.load(); }

signals:
  void fileChanged();
  void layoutChanged();
  // After undo or redo: any step taken back or again may have been an edit
  // of document-level state (a layer switch) that its family reads again.
  void undoneOrRedone();
  void pagesChanged(const QList<int>& pages);
  void modifiedChanged();
  void overprintPreviewChanged();
  void historyChanged();
  void annotationsChanged();
  void errorOccurred(const QString& message);
  void notice(const QString& message);
  // The document's lists (its comments; with outline, its outline too) must
  // be read again: an edit, undo, redo, reload or save changed what they show.
  void listsStale(bool outline);
  // Emitted with engineMutex held before the engine document is read anew or
  // closed: readers of it on other threads stop now, before it returns.
  void readersMustStop();

private:
  // Moves on with every change of the outline other than a bookmark edit
  // (undo, redo, page edits, reload, close).
  std::atomic<quint64> m_outlineEpoch{0};
  // The signals of a successful plain save, on the document's thread.
  void publishSaved();
  int openPdfFile(const QString& path, const QString& password, KxDocument** out, QString* message);

  void publishChange(bool relayout, const QList<int>& pages);
  // A step that changed no page: modified and the history, on the
  // document's thread.
  void publishDocumentChange();
  // The saved state, unsaved changes and what a new step does to them
  // (engineMutex held): the current step becomes the one saved; the history
  // stands elsewhere; a step landed after the history stood at
  // positionBefore, which cut the saved state out when it lay below it, is
  // given its historySerial and recorded at its place.
  void markSavedHere();
  bool awayFromSaved() const;
  void noteStepLanded(int positionBefore);
  void publishFileDescribed();
  // The first of count consecutive new page stamps.
  static qint64 takePageStamps(int count);
  static KxRect enginePageBox(KxDocument* document, int page);
  // Lays out every page, reading every box from the engine or, for a long
  // document, only the first and the others on a pool thread.
  void layOut(bool everyPage);
  // Replaces the page lists; answers their generation.
  quint64 adoptPageLists(QList<KxRect> boxes, QList<qint64> stamps, bool complete);
  // The fill of the page boxes a layout left provisional (engineMutex held
  // to start or stop it).
  struct PageBoxFill;
  void startPageBoxFill(int first, int count, quint64 generation);
  void stopPageBoxFill();
  void adoptFilledBoxes(int first, const QList<KxRect>& boxes, quint64 generation);

  DocumentTextPages m_textPages{*this};

  // Open and close the steps; read the edit scope's depth.
  friend class EditScope;
  friend class DocumentFonts;
  DocumentFonts m_fonts{*this};

  QHash<QString, std::shared_ptr<const PageTool>> m_pageTools;
  DocumentPageLabels* m_labels = nullptr;
  QString m_editFont;
  QString m_freeTextFont;
  const int m_docId;
  QString m_filePath;
  QString m_password;
  bool m_needsFullRewrite = false;
  qint64 m_fileSize = 0;
  KxDocumentPtr m_handle;  // null when no document is open
  bool m_isPdf = false;
  // The file is a picture the document was built from (see needsSaveAs).
  bool m_pictureSource = false;
  bool m_encrypted = false;
  std::atomic<bool> m_modified{false};
  std::atomic<bool> m_restoredFromRecovery{false};
  // The history position of the state last opened or saved (engineMutex);
  // -1 when no position holds it (a recovery copy is not the file, a change
  // published without a step lies in none).
  int m_savedPosition = 0;
  std::atomic<bool> m_overprintPreview{false};
  QString m_lastError;
  mutable QRecursiveMutex m_engineMutex;
  mutable QReadWriteLock m_layoutLock;
  QList<KxRect> m_pageBoxes;
  QList<qint64> m_pageRevisions;
  // Under layoutLock: which layout the lists are (a fill adopts its boxes
  // only into the layout it was started for) and whether it is complete.
  quint64 m_layoutGeneration = 0;
  bool m_layoutComplete = true;
  std::shared_ptr<PageBoxFill> m_pageBoxFill;  // engineMutex
  std::atomic<int> m_revision{0};
  std::atomic<int> m_historySerial{0};
  // The historySerial each step of the engine's history landed with, oldest
  // first (engineMutex).
  QList<int> m_stepSerials;
  // Held for reading while a display list is built; close takes it for
  // writing while it releases the engine document.
  mutable QReadWriteLock m_displayListLock;

  // Open edit scopes (engineMutex held): their depth, whether an inner one
  // failed, and what they touched.
  int m_scopeDepth = 0;
  bool m_scopeFailed = false;
  bool m_scopeRelayout = false;
  bool m_scopeKeepsPages = true;
  QList<int> m_scopePages;
};
