#pragma once
// The application controller: what the interface asks of the program as a
// whole. QML reads it as the singleton App (app_singleton.h).

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QHash>
#include <QVariant>

class DesktopColorScheme;
class PdfDocument;
class RecentFilesModel;
class QQmlEngine;
class QTranslator;

class AppController : public QObject {
  Q_OBJECT
  Q_MOC_INCLUDE("document/pdf_document.h")
  Q_DISABLE_COPY_MOVE(AppController)
  Q_PROPERTY(QObject* recent READ recent CONSTANT)
  Q_PROPERTY(QString themeMode READ themeMode WRITE setThemeMode NOTIFY themeChanged)
  Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
  Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
  Q_PROPERTY(QString version READ version CONSTANT)
  Q_PROPERTY(bool restoreSession READ restoreSession WRITE setRestoreSession NOTIFY settingsChanged)
  Q_PROPERTY(QVariantList favorites READ favorites NOTIFY favoritesChanged)
  Q_PROPERTY(int defaultZoomMode READ defaultZoomMode WRITE setDefaultZoomMode NOTIFY settingsChanged)
  Q_PROPERTY(bool smoothScrolling READ smoothScrolling WRITE setSmoothScrolling NOTIFY settingsChanged)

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

signals:
  void themeChanged();
  void languageChanged();
  void settingsChanged();

  // Favourites, the session and reading positions
  // (app_controller_favorites.cpp).
signals:
  void favoritesChanged();
  // Asks the current document's view to show a page.
  void jumpRequested(int page);

public:
  QObject* recent() const;
  RecentFilesModel* recentFiles() const { return m_recent; }
  // The stored favourite pages, newest first, read on every access.
  QVariantList favorites() const;
  // Adds a favourite, or renames it when the file's page is one already;
  // returns its index (0 for a new one), -1 for no path or a negative page.
  Q_INVOKABLE int addFavorite(const QString& path, int page, const QString& name = QString());
  Q_INVOKABLE int favoriteIndex(const QString& path, int page) const;
  Q_INVOKABLE void removeFavorite(int index);
  Q_INVOKABLE void renameFavorite(int index, const QString& name);
  // Shows the page in the file's tab, opening the file when it is closed.
  Q_INVOKABLE bool openFavorite(int index);
  Q_INVOKABLE void rememberPosition(PdfDocument* doc, int page, double zoom);
  // A favourite's page waiting for its file's first query, once; otherwise
  // the recent files' page and zoom (0 and 0 for a file not listed).
  Q_INVOKABLE QVariantMap lastPosition(const QString& path);
  Q_INVOKABLE void saveSession();
  Q_INVOKABLE void restoreLastSession();

  // The open documents (tabs), declared here until they land.
  bool openPath(const QString& path, const QString& password = QString());
  int count() const;
  int currentIndex() const;
  void setCurrentIndex(int index);
  PdfDocument* documentAt(int index) const;

public:
  // The stored value, or `def` when absent; a bool, int or double default
  // converts the stored value to its type.
  Q_INVOKABLE QVariant setting(const QString& key, const QVariant& def = QVariant()) const;
  // Stores the value and emits settingsChanged, also when it is unchanged.
  Q_INVOKABLE void setSetting(const QString& key, const QVariant& value);

private:
  void installTranslator();

  QSettings m_settings;
  DesktopColorScheme* m_colorScheme = nullptr;
  QString m_themeMode;
  QString m_language;
  QTranslator* m_translator = nullptr;
  QPointer<QQmlEngine> m_engine;
  RecentFilesModel* m_recent = nullptr;
  // Favourite pages waiting for their file's first position query, by the
  // file's identity.
  QHash<QString, int> m_pendingJumps;
};
