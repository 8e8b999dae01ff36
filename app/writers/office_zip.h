#pragma once
// A zip package (Office, OpenDocument) written part by part through the
// engine's zip writer. The archive is written under a name of its own
// beside the target and moved over it only when finish() completes it
// without a failed step, so a failed or abandoned package never replaces a
// file.

#include <kxengine.h>

#include <QByteArray>
#include <QString>

class OfficeZip {
public:
  OfficeZip() = default;
  OfficeZip(const OfficeZip&) = delete;
  OfficeZip& operator=(const OfficeZip&) = delete;
  // Discards the archive when finish() was not reached.
  ~OfficeZip();

  // Starts the archive at path; false with error() set when it cannot.
  bool open(const QString& path);
  // Adds an entry, deflated unless compress is false (a package's mimetype
  // must be stored). Nothing once closed or after the first error.
  void add(const QString& name, const QByteArray& bytes, bool compress = true);
  // Completes the archive. True when no step failed; else false with the
  // first error copied to *error (when given).
  bool finish(QString* error);

  const QString& error() const { return m_error; }

private:
  void recordEngineError();

  // Closes the engine's writer and removes what it wrote.
  void discard();

  KxZipWriter* m_zip = nullptr;
  QString m_target;
  // Where the engine writes until finish moves it onto the target: closing
  // the engine's writer always completes its file, also after a failed step.
  QString m_partial;
  QString m_error;
};
