#pragma once
// What another program finds on the system clipboard: xclip, run beside
// this process, is asked which types the clipboard offers and, when one is
// a PNG image, for the image, whose size is the answer.
//
// The probe never waits: when this program owns the clipboard (it copied
// an image itself), xclip's request reaches the X server, which asks this
// program, and only this program's event loop can answer. So the probe
// runs xclip as a QProcess and the step that started it polls done() from
// later runs, returning to the event loop in between.

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

class ClipboardProbe : public QObject {
  Q_OBJECT

public:
  static constexpr int kDefaultTimeoutMs = 10000;
  static inline const QString kXclip = QStringLiteral("/usr/bin/xclip");

  // `xclip` is the program run, `timeoutMs` the bound of the whole probe,
  // both of its questions included.
  explicit ClipboardProbe(QObject* parent = nullptr, int timeoutMs = kDefaultTimeoutMs,
                          QString xclip = kXclip);
  ~ClipboardProbe() override;

  // Starts the probe once; a second call does nothing. Without an X display
  // (the offscreen platform, or no DISPLAY) it is done at once with
  // "skipped: no X display".
  void start();
  bool done() const { return m_done; }
  // "WxH" of the clipboard's PNG image; "none" without one or when xclip
  // fails; "none (PROGRAM did not start)"; "none (timed out)" when xclip
  // had not answered within the bound (it is killed); empty until done.
  QString result() const { return m_result; }

  // The answer of a clipboard image in PNG form: "WxH" from its IHDR chunk,
  // "none" when the bytes are not a PNG file.
  static QString pngSize(const QByteArray& png);

signals:
  // Once, with result(), from the event loop (also when done at once).
  void finished(const QString& result);

private:
  enum class Stage { Idle, Targets, Image, Done };

  void ask(Stage stage, const QString& target);
  void onFinished(int exitCode, QProcess::ExitStatus status);
  void onError(QProcess::ProcessError error);
  void onTimeout();
  void finish(const QString& result);

  const int m_timeoutMs;
  const QString m_xclip;
  Stage m_stage = Stage::Idle;
  QProcess* m_process = nullptr;
  QTimer m_deadline;
  bool m_done = false;
  QString m_result;
};
