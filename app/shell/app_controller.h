#pragma once
// The application controller: what the interface asks of the program as a
// whole. QML reads it as the singleton App (app_singleton.h).

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QHash>
#include <QSet>
#include <QVariant>
#include <atomic>
#include <memory>
#include <functional>

#include "editor/editor_document.h"
#include "models/first_page_thumbnail.h"

class DesktopColorScheme;
class QProcess;
struct DiffResult;
class DocumentsModel;
class RecentFilesModel;
class PdfTools;
class QQmlEngine;
class QThreadPool;
class QTranslator;
class ReadAloud;
class RecoveryManager;

class AppController : public QObject {
  Q_OBJECT
  Q_MOC_INCLUDE("editor/editor_document.h")
  Q_MOC_INCLUDE("reader/read_aloud.h")
  Q_DISABLE_COPY_MOVE(AppController)
  // Open documents and tabs.
  Q_PROPERTY(QVariantList documents READ documents NOTIFY documentsChanged)
  Q_PROPERTY(QObject* tabs READ tabs CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY documentsChanged)
  Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentChanged)
  Q_PROPERTY(EditorDocument* current READ current NOTIFY currentChanged)
  Q_PROPERTY(QObject* recent READ recent CONSTANT)
  Q_PROPERTY(QObject* tools READ tools CONSTANT)
  Q_PROPERTY(QVariantList compareResults READ compareResults NOTIFY compareChanged)
  Q_PROPERTY(bool comparing READ comparing NOTIFY compareChanged)
  Q_PROPERTY(EditorDocument* compareA READ compareA NOTIFY compareChanged)
  Q_PROPERTY(EditorDocument* compareB READ compareB NOTIFY compareChanged)
  Q_PROPERTY(bool converting READ converting NOTIFY convertingChanged)
  Q_PROPERTY(QString themeMode READ themeMode WRITE setThemeMode NOTIFY themeChanged)
  Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
  Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
  Q_PROPERTY(QString version READ version CONSTANT)
  Q_PROPERTY(QString userName READ userName CONSTANT)
  Q_PROPERTY(QString makerName READ makerName CONSTANT)
  Q_PROPERTY(QString makerSite READ makerSite CONSTANT)
  Q_PROPERTY(bool clipboardHasImage READ clipboardHasImage NOTIFY clipboardChanged)
  Q_PROPERTY(bool restoreSession READ restoreSession WRITE setRestoreSession NOTIFY settingsChanged)
  Q_PROPERTY(bool launchingFiles READ launchingFiles CONSTANT)
  Q_PROPERTY(bool explorerThumbnails READ explorerThumbnails WRITE setExplorerThumbnails NOTIFY settingsChanged)
  Q_PROPERTY(bool explorerThumbnailsOffered READ explorerThumbnailsOffered CONSTANT)
  Q_PROPERTY(bool explorerThumbnailsForAll READ explorerThumbnailsForAll NOTIFY settingsChanged)
  Q_PROPERTY(QString components READ components CONSTANT)
  Q_PROPERTY(bool defaultPdfApp READ defaultPdfApp NOTIFY defaultAppChanged)
  Q_PROPERTY(QVariantList favorites READ favorites NOTIFY favoritesChanged)
  Q_PROPERTY(int defaultZoomMode READ defaultZoomMode WRITE setDefaultZoomMode NOTIFY settingsChanged)
  Q_PROPERTY(bool smoothScrolling READ smoothScrolling WRITE setSmoothScrolling NOTIFY settingsChanged)
  // A save running on its worker thread, and how far it is (0 to 1).
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
  Q_PROPERTY(double saveProgress READ saveProgress NOTIFY saveProgressChanged)
  // Reading the open document aloud.
  Q_PROPERTY(ReadAloud* reader READ reader CONSTANT)
  // Autosave copies of unsaved documents and their recovery.
  Q_PROPERTY(QObject* recovery READ recoveryObject CONSTANT)

public:
  // The settings store is named after the organisation and application
  // names, so main sets them first.
  explicit AppController(QObject* parent = nullptr);
  ~AppController() override;

  QString themeMode() const { return m_themeMode; }
  void setThemeMode(const QString& mode);
  bool dark() const;

  QString language() const { return m_language; }
  void setLanguage(const QString& language);

  QString version() const;
  // Who makes the program and their site (empty when there is none).
  QString makerName() const;
  QString makerSite() const;

  bool restoreSession() const;
  void setRestoreSession(bool on);
  int defaultZoomMode() const;
  void setDefaultZoomMode(int mode);
  bool smoothScrolling() const;
  void setSmoothScrolling(bool on);

  // Called once by main before the interface loads: the stored language,
  // or `forced` (scripted runs: "ko") without writing it.
  void initLanguage(QQmlEngine* engine, const QString& forced);

  // The translation code for a language setting: "auto" (or empty) picks
  // from the system locale's name ("ko", "ja", "zh_CN" for any Chinese,
  // else "en"); any other value is the code itself.
  static QString translationCode(const QString& language, const QString& systemLocaleName);
  // The translation file installed now, empty for none (Korean).
  QString installedTranslation() const;

  // ---- Open documents and tabs (app_controller_documents.cpp) ----
  QVariantList documents() const;
  QObject* tabs() const;
  int count() const { return int(m_documents.size()); }
  int currentIndex() const { return m_currentIndex; }
  // Clamped into the list; negative values and an empty list give -1.
  void setCurrentIndex(int index);
  EditorDocument* current() const { return documentAt(m_currentIndex); }
  bool launchingFiles() const { return m_launchingFiles; }
  // Called once by main before the interface loads, with the command line's
  // files: whether documents are about to open (those files, or else the
  // stored session when it is restored).
  void setLaunchFiles(const QStringList& files);

  // Makes bindings on the default-program state read it again (the user may
  // have changed it in the system's settings); nothing else.
  Q_INVOKABLE void refreshDefaultApp() { emit defaultAppChanged(); }

  // ---- Saving (app_controller_save.cpp) ----
  // Both start the current document's save on a worker thread and answer
  // whether it started; saveFinished tells the outcome, after the toast or
  // the error message. One save runs at a time.
  Q_INVOKABLE bool saveCurrent();
  Q_INVOKABLE bool saveCurrentAs(const QUrl& url, const QVariantMap& options = QVariantMap());
  // The current document's copy without hidden information (options as
  // DocumentRedaction::sanitizeTo takes them), written on the save worker; the
  // document then shows the copy. The outcome is a toast.
  Q_INVOKABLE bool saveCleanCopy(const QUrl& url, const QVariantMap& options);
  bool saving() const { return m_saveRunning; }
  double saveProgress() const { return m_saveProgress; }

  // ---- Favourites, the session and reading positions
  // (app_controller_favorites.cpp) ----
  QObject* recent() const;
  RecentFilesModel* recentFiles() const { return m_recent; }
  // The long document jobs (merge, split, extraction, batches).
  QObject* tools() const;
  PdfTools* pdfTools() const { return m_tools; }
  // The stored favourite pages, newest first, read on every access.
  QVariantList favorites() const;
  // Adds a favourite, or renames it when the file's page is one already;
  // returns its index (0 for a new one), -1 for no path or a negative page.
  Q_INVOKABLE int addFavorite(const QString& path, int page, const QString& name = QString());
  Q_INVOKABLE int favoriteIndex(const QString& path, int page) const;
  // The favourites as the favourites panel lists them: those of the file at
  // path (the same file as favoriteIndex finds) by ascending page, then the
  // others in stored order. Each is its stored record with its "index" in
  // favorites, "here" (of that file) and "fileName" (the stored path's last
  // part).
  Q_INVOKABLE QVariantList favoriteRows(const QString& path) const;
  Q_INVOKABLE void removeFavorite(int index);
  Q_INVOKABLE void renameFavorite(int index, const QString& name);
  // Shows the page in the file's tab, opening the file when it is closed.
  Q_INVOKABLE bool openFavorite(int index);

  Q_INVOKABLE void openUrls(const QList<QUrl>& urls);
  // Opens the file as a new tab, or makes its tab current when it is open
  // already (same canonical path, compared exactly). False when nothing was
  // opened: errorMessage or passwordRequired says why. A picture's tab, or
  // its errorMessage, follows later (openPicture).
  Q_INVOKABLE bool openPath(const QString& path, const QString& password = QString());
  // Opens a PDF named at launch before the window exists, so that its first
  // page renders while the window is made; openPath takes it from there. A
  // file that fails, asks for a password or is not a PDF waits for openPath,
  // whose messages the window shows.
  void openAhead(const QString& path);
  // Closing never waits: a document still held by a lease is deleted once
  // it is released.
  Q_INVOKABLE void closeDocument(int index, bool force = false);
  // Closes several documents; at the first with unsaved edits it asks
  // (confirmClose) and returns false, and goes on once that is answered
  // (closeAnswered). quit() closes every one for the window's close, and
  // quitApproved says when the answers have closed them all.
  Q_INVOKABLE bool closeAll();
  Q_INVOKABLE bool quit();
  Q_INVOKABLE bool closeOthers(int keep);
  Q_INVOKABLE bool closeToRight(int index);
  // The question about a document's unsaved edits answered: closed (saved
  // or dropped), so the close that asked goes on; or kept, which ends it.
  Q_INVOKABLE void closeAnswered(bool closed);
  Q_INVOKABLE void moveTab(int from, int to);
  Q_INVOKABLE void rememberPosition(EditorDocument* doc, int page, double zoom);
  // A favourite's page waiting for its file's first query, once; otherwise
  // the recent files' page and zoom (0 and 0 for a file not listed).
  Q_INVOKABLE QVariantMap lastPosition(const QString& path);
  // The same without using up a favourite's page.
  QVariantMap storedPosition(const QString& path) const;
  ReadAloud* reader() const { return m_reader; }
  RecoveryManager* recovery() const { return m_recovery; }
  QObject* recoveryObject() const;
  // The crash log left by an earlier run as a file URL, once per log;
  // empty when there is none to offer.
  Q_INVOKABLE QString takeCrashReport();
  Q_INVOKABLE bool isOpenPath(const QString& path, EditorDocument* except = nullptr) const;
  // Writes an A4 PDF of 1 to 500 empty pages and opens it.
  Q_INVOKABLE bool createBlankPdf(const QUrl& output, int pages = 1, bool landscape = false);
  Q_INVOKABLE void saveSession();
  Q_INVOKABLE void restoreLastSession();

  // ---- Office documents to PDF (app_controller_office.cpp) ----
  // Word-processor, spreadsheet, presentation and Hangul files, by suffix.
  Q_INVOKABLE bool isOfficeFile(const QString& path) const;
  // Converts an existing office file with LibreOffice (headless) into a
  // private folder of its own, then opens the PDF; returns at once. One
  // conversion at a time: a request meanwhile only says so.
  Q_INVOKABLE void convertToPdf(const QString& path);
  // Converts the files one after another, each started once the one before
  // has ended; files of an earlier call still waiting go first.
  Q_INVOKABLE void convertToPdfInTurn(const QStringList& paths);
  bool converting() const { return m_converting; }
  // How long a conversion may run before its processes are ended (tests).
  void setConversionTimeLimit(int ms) { m_conversionTimeLimitMs = ms; }

  // ---- Document comparison (app_controller_compare.cpp) ----
  // Compares the current document with the other file, opening it (or its
  // tab) first; an office file is compared once its PDF opens.
  Q_INVOKABLE void compareWith(const QUrl& other);
  // Removes every compare mark and row.
  Q_INVOKABLE void clearCompare();
  QVariantList compareResults() const { return m_compareResults; }
  bool comparing() const { return m_comparing; }
  // The two documents of the listed differences, the original (A) and the
  // other file (B), while each is open; null before a comparison, after a
  // clear and once that one is closed (closing emits nothing: read them
  // when needed).
  EditorDocument* compareA() const { return comparedDocument(0); }
  EditorDocument* compareB() const { return comparedDocument(1); }
  Q_INVOKABLE int indexOfDocument(EditorDocument* doc) const;
  Q_INVOKABLE EditorDocument* documentAt(int index) const;
  Q_INVOKABLE QUrl fileUrl(const QString& path) const;
  Q_INVOKABLE QString localPath(const QUrl& url) const;
  // The file URL, as text, of the document's file name without its last
  // extension, then suffix, "." and ext, in the same folder; empty for a
  // null document or one without a file.
  Q_INVOKABLE QString suggestedName(EditorDocument* doc, const QString& suffix, const QString& ext) const;

  // ---- Printing, seals and stamps (app_controller_stamps.cpp) ----
  // The print dialog, then the pages printed off the GUI thread with a
  // progress dialog; what went wrong comes as errorMessage. Nothing for a
  // null document.
  Q_INVOKABLE void print(EditorDocument* doc, int currentPage);
  // The pictures as "data:image/png;base64," addresses.
  Q_INVOKABLE QString makeSeal(const QString& name, int style, const QString& family = QString());
  Q_INVOKABLE QString makeTextStamp(const QString& text, const QColor& color, bool boxed);
  // source is a "data:" address, a file URL or a path; returned unchanged
  // when it does not load or has no light paper to clear.
  Q_INVOKABLE QString clearBackground(const QString& source);

  // ---- Signing (app_controller_signing.cpp) ----
  // The certificates of the program's store, for the signing dialog
  // (listSigningCertificates).
  Q_INVOKABLE QVariantList certificates() const;
  // Starts DocumentSigning::signDocument of doc on the save thread; request
  // holds "thumbprint", "pfx", "password", "reason", "location" and
  // "breakCertification" (sign a document certified against changes). False,
  // with nothing started, for a null document, while a save runs, or when
  // outUrl names a file another tab has open (errorMessage says so then).
  // A started one ends with signingFinished: whether it signed, and the
  // reason when it did not.
  Q_INVOKABLE bool signDocument(EditorDocument* doc, int page, const QRectF& rect, const QVariantMap& request,
                                const QUrl& outUrl);

  // ---- Signature pictures (app_controller_stamps.cpp) ----
  // The typed signature as a "data:image/png;base64," picture: text in the
  // family's stand-in face (typedSignatureFamily), ink coloured, upright,
  // scaled down to fit when wider than the picture allows; empty for blank
  // text.
  Q_INVOKABLE QString typedSignature(const QString& text, const QString& family, const QColor& ink) const;
  // The installed face that shows a typing family ("Segoe Script",
  // "Gungsuh", "Batang", "Malgun Gothic"); other names unchanged.
  Q_INVOKABLE QString signatureFamily(const QString& family) const;
  // The pictures placed last, newest first, at most three (saved_pictures.h).
  Q_INVOKABLE QStringList savedPictures() const;
  // url first, then the others without it, cut to three; stored; the new list.
  Q_INVOKABLE QStringList rememberPicture(const QString& url);
  // Every entry equal to url removed; stored; the new list.
  Q_INVOKABLE QStringList forgetPicture(const QString& url);

  // ---- Desktop integration and small services (app_controller_desktop.cpp) ----
  // Whether the desktop's default PDF program is this program's entry,
  // read from the mimeapps.list files on every access.
  bool defaultPdfApp() const;
  // The file browser's PDF thumbnails: whether the thumbnailer file in
  // effect is KestrelThumb's. Switching writes or removes the user's file
  // (another program's file stays) and emits settingsChanged either way.
  bool explorerThumbnails() const;
  void setExplorerThumbnails(bool on);
  // Whether KestrelThumb lies in the program's folder: the switch is
  // offered only then.
  bool explorerThumbnailsOffered() const;
  // The machine's file is ours and the user has none: on for every user,
  // which the user's switch cannot turn off.
  bool explorerThumbnailsForAll() const;
  // The outside components this build is made with, each with its licence,
  // "Qt 6 (LGPL-3.0) · …", from the list kept beside the licence texts.
  QString components() const;
  bool clipboardHasImage() const;
  // USER, else the account's name, else the translated "사용자".
  QString userName() const;
  // Writes the program's desktop entry and asks xdg-mime to make it the
  // PDF default; defaultAppChanged once xdg-mime has ended (or failed to
  // start). The GUI thread never waits for it.
  Q_INVOKABLE void makeDefaultPdfApp();
  // The file manager over D-Bus, else the folder opened; never reports.
  Q_INVOKABLE void showInFolder(const QString& path);
  Q_INVOKABLE void copyText(const QString& text);
  // What a document's link may lead to: {"kind": "web" (http and https
  // with a host: open at once), "ask" (mailto, tel, sms: open once the user
  // agrees) or "refused", "url": the address with its scheme in lower
  // case}.
  Q_INVOKABLE QVariantMap linkTarget(const QString& text) const;
  // Hands an address to the desktop; when no program takes it (no browser,
  // say), a toast says so. The GUI thread never waits for the answer.
  Q_INVOKABLE void openLink(const QUrl& url);
  // A "data:image/png;base64," picture, empty for blank or unencodable
  // text (app_controller_stamps.cpp).
  Q_INVOKABLE QString makeQr(const QString& text);
  // Exact, case-sensitive family name.
  Q_INVOKABLE bool hasFont(const QString& family) const;
  // Families that write Korean, without vertical (@) or private ones,
  // each once, in Korean order.
  Q_INVOKABLE QStringList sealFontFamilies() const;
  // One decimal, powers of 1024 ("1.5 KB"), in the default locale.
  Q_INVOKABLE QString formatSize(qlonglong bytes) const;
  Q_INVOKABLE QUrl folderUrl(const QString& path) const;
  Q_INVOKABLE bool fileExists(const QString& path) const;

signals:
  void clipboardChanged();

signals:
  void documentsChanged();
  void currentChanged();

signals:
  void themeChanged();
  void languageChanged();
  void settingsChanged();
  // The system's choice of default PDF program may have changed.
  void defaultAppChanged();

signals:
  void favoritesChanged();
  // Asks the current document's view to show a page.
  void jumpRequested(int page);

signals:
  // Open documents and tabs.
  void passwordRequired(const QString& path, bool retry);
  void confirmClose(int index, const QString& name);
  void quitApproved();
  void errorMessage(const QString& message);
  void toast(const QString& message);
  void documentOpened(EditorDocument* doc);
  void compareChanged();
  void convertingChanged();
  void savingChanged();
  void saveProgressChanged();
  void saveFinished(EditorDocument* doc, bool saved);
  void signingFinished(EditorDocument* doc, bool signedOk, const QString& message);

public:
  // The settings store's file, with every change written out (for tests
  // that read the store as other programs would).
  QString settingsFileName() {
    m_settings.sync();
    return m_settings.fileName();
  }
  // Takes a key out of the store, as a fresh start has it.
  void removeSetting(const QString& key) { m_settings.remove(key); }
  // The stored value, or `def` when absent; a bool, int or double default
  // converts the stored value to its type.
  Q_INVOKABLE QVariant setting(const QString& key, const QVariant& def = QVariant()) const;
  // Stores the value and emits settingsChanged, also when it is unchanged.
  Q_INVOKABLE void setSetting(const QString& key, const QVariant& value);
  // What openLink hands addresses to in place of the desktop (for tests): it
  // calls done with whether a program took the address.
  using LinkOpener = std::function<void(const QUrl& url, std::function<void(bool)> done)>;
  void setLinkOpener(LinkOpener opener) { m_linkOpener = std::move(opener); }

private:
  // It hands restored documents to the open ones.
  friend class RecoveryManager;
  void installTranslator();
  // Desktop integration: clipboardChanged follows the system clipboard.
  void connectClipboard();

  // Saving: runs the save on the save thread under a lease, reporting
  // progress; finished runs on the GUI thread with its outcome.
  using SaveWork = std::function<bool(EditorDocument* doc, const PdfDocument::SaveProgress& progress, QString* message)>;
  using SaveDone = std::function<void(EditorDocument* doc, bool saved, const QString& message)>;
  void startSave(EditorDocument* doc, SaveWork work, SaveDone finished);
  void setSaveProgress(double progress);
  // Shutdown: stops a running save (its target stays as it was) and waits.
  void stopSaving();
  // Another open document reads the file at path (same device and inode).
  bool readByOtherDocument(const QString& path, EditorDocument* except) const;

  // Open documents and tabs.
  void addDocument(EditorDocument* doc);
  // A tab for a document just opened, and a comparison waiting for it.
  void showOpened(EditorDocument* doc);
  // Pictures and picture archives (app_controller_pictures.cpp): their pages
  // are built on a pool thread, and the tab follows once they are. True
  // when the build started or was running already.
  bool openPicture(const QString& absolutePath);
  bool isOpeningPicture(const QString& path) const;
  // After an open or a save, while the document shows its file as it is on
  // disk: the file goes to the front of the recent files, with its first page
  // as the card's picture unless one of this version of the file is stored.
  void listAsRecent(EditorDocument* doc);
  void cacheThumbnail(EditorDocument* doc);
  // Deletes a closed document once no render job runs for it and no lease
  // holds it, looking again every 15 ms until then (the GUI thread never
  // waits).
  void finishClose(EditorDocument* doc);
  bool closeList(const QList<EditorDocument*>& documents, EditorDocument* kept);
  bool closeEvery(bool quitting);
  void askToClose(int index);
  void releaseMemoryWhenIdle();
  // Shutdown: waits until no lease holds any document, then deletes them.
  void destroyDocuments();

  // Office conversion.
  void finishConversion(QProcess* process, const QString& input, const QString& output, bool timedOut);
  // Ends the conversion's whole process group (the converter's own
  // children too).
  static void endProcessGroup(QProcess* process);
  void convertNextInTurn();
  QProcess* m_conversion = nullptr;
  QStringList m_conversionTurns;
  bool m_converting = false;
  int m_conversionTimeLimitMs = 120000;

  // Document comparison.
  void startCompare(EditorDocument* a, EditorDocument* b);
  EditorDocument* comparedDocument(int side) const;
  void applyDiff(const DiffResult& result, EditorDocument* a, EditorDocument* b);
  QVariantList m_compareResults;
  QList<QPointer<EditorDocument>> m_compareDocuments;
  QPointer<EditorDocument> m_compareBase;
  bool m_comparing = false;
  // The running job's stop flag; a new job or the shutdown sets it, and
  // only the latest job's result is shown.
  std::shared_ptr<std::atomic<bool>> m_compareStop;
  QList<EditorDocument*> m_documents;
  // Opened by openAhead and not yet taken by openPath.
  EditorDocument* m_openedAhead = nullptr;
  DocumentsModel* m_tabs = nullptr;
  int m_currentIndex = -1;
  bool m_launchingFiles = false;
  // A close of several documents waiting for an answer about one: run
  // again once it is answered; and whether that close quits.
  std::function<bool()> m_pendingClose;
  bool m_pendingQuit = false;

  QSettings m_settings;
  DesktopColorScheme* m_colorScheme = nullptr;
  QString m_themeMode;
  QString m_language;
  QTranslator* m_translator = nullptr;
  QPointer<QQmlEngine> m_engine;
  RecentFilesModel* m_recent = nullptr;
  PdfTools* m_tools = nullptr;
  // Favourite pages waiting for their file's first position query, by the
  // file's identity.
  QHash<QString, int> m_pendingJumps;
  // Pictures whose pages are being built, by the file's identity.
  QSet<QString> m_openingPictures;
  ThumbnailRenders m_thumbnailRenders{this};
  // One thread: saves never overlap, and quitting waits for the one running
  // (after asking it to stop) before the documents go.
  QThreadPool* m_savePool = nullptr;
  std::atomic<bool> m_stopSaving{false};
  bool m_saveRunning = false;
  double m_saveProgress = 0;
  LinkOpener m_linkOpener;
  ReadAloud* m_reader = nullptr;
  RecoveryManager* m_recovery = nullptr;
};
