#pragma once
// The application controller: what the interface asks of the program as a
// whole. QML reads it as the singleton App (app_singleton.h).

#include <QObject>
#include <QString>

class AppController : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(AppController)
  Q_PROPERTY(QString themeMode READ themeMode WRITE setThemeMode NOTIFY themeChanged FINAL)
  Q_PROPERTY(bool dark READ dark NOTIFY themeChanged FINAL)

public:
  explicit AppController(QObject* parent = nullptr);
  ~AppController() override;

  QString themeMode() const { return m_themeMode; }
  void setThemeMode(const QString& mode);
  bool dark() const;

signals:
  void themeChanged();

private:
  QString m_themeMode = QStringLiteral("system");
};
