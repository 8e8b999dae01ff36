#pragma once
// The application controller: what the interface asks of the program as a
// whole. QML reads it as the singleton App (app_singleton.h).

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QVariant>

class DesktopColorScheme;
class QQmlEngine;
class QTranslator;

class AppController : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(AppController)
  Q_PROPERTY(QString themeMode READ themeMode WRITE setThemeMode NOTIFY themeChanged)
  Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
  Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
  Q_PROPERTY(QString version READ version CONSTANT)
  Q_PROPERTY(bool restoreSession READ restoreSession WRITE setRestoreSession NOTIFY settingsChanged)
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
};
