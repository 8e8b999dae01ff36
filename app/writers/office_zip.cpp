/*
 * Runs one archive from open() to finish() over a single writer handle, m_zip, which is null
 * before open() and again after a close. The first failure is kept in m_error; it turns later
 * add() calls into no-ops and makes finish() drop the archive instead of moving it. The destructor
 * takes the same discard() path when finish() was not reached.
 */
#include "office_zip.h"

#include "base/engine_setup.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <filesystem>
#include <system_error>

OfficeZip::~OfficeZip() { discard(); }

void OfficeZip::discard() {
  if (!m_zip)
    return;
  kx_zip_close(m_zip);
  m_zip = nullptr;
  QFile::remove(m_partial);
}

void OfficeZip::recordEngineError() {
  if (!m_error.isEmpty())
    return;
  m_error = lastEngineError();
  // A failure must read as one even when the engine left no text.
  if (m_error.isEmpty())
    m_error = QStringLiteral("zip: write failed");
}

bool OfficeZip::open(const QString& path) {
  m_target = path;
  // Eight hex digits, zero padded: a draw of 42 turns deck.pptx into deck.pptx.0000002a.part.
  // Staying in the target's folder lets finish() rename it without copying.
  m_partial = path + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
  m_zip = kx_zip_create(QDir::toNativeSeparators(m_partial).toUtf8().constData());
  if (!m_zip)
    recordEngineError();
  return m_zip != nullptr;
}

void OfficeZip::add(const QString& name, const QByteArray& bytes, bool compress) {
  if (!m_zip || !m_error.isEmpty())
    return;
  if (kx_zip_add(m_zip, name.toUtf8().constData(), bytes.constData(), size_t(bytes.size()), compress ? 1 : 0) != 0)
    recordEngineError();
}

bool OfficeZip::finish(QString* error) {
  if (m_zip && !m_error.isEmpty()) {
    discard();
  } else if (m_zip) {
    const int status = kx_zip_close(m_zip);
    m_zip = nullptr;
    if (status != 0) {
      recordEngineError();
    } else {
      // Replaces an existing target in one step, keeping who may read it.
      if (QFile::exists(m_target))
        QFile::setPermissions(m_partial, QFile::permissions(m_target));
      std::error_code failure;
      std::filesystem::rename(m_partial.toStdU16String(), m_target.toStdU16String(), failure);
      if (failure)
        m_error = QStringLiteral("zip: cannot replace %1: %2")
                      .arg(QDir::toNativeSeparators(m_target), QString::fromLocal8Bit(failure.message()));
    }
    // After a successful rename nothing has this name; otherwise it clears what a failed close or
    // rename left.
    QFile::remove(m_partial);
  }
  if (m_error.isEmpty())
    return true;
  if (error)
    *error = m_error;
  return false;
}
