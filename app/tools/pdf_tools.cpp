#include "pdf_tools.h"

#include <QDir>
#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>

#include "base/engine_handles.h"

PdfTools::PdfTools(QObject* parent) : QObject(parent) {}

PdfTools::~PdfTools() {
  cancel();
  // A recognition would otherwise hold the shutdown for seconds.
  cancelRecognition();
  // The bodies read this object's flag and post through it: it must outlive
  // them. Each stops at its next step.
  while (m_runningJobs.load() > 0)
    QThread::msleep(2);
}

void PdfTools::onGuiThread(std::function<void()> work) {
  QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void PdfTools::startJob(int docId, const QString& status, Job job, std::shared_ptr<std::array<int, 5>> engineCancel) {
  if (m_busy) {
    emit busyRejected();
    return;
  }
  m_busy = true;
  m_jobCancel = std::move(engineCancel);
  m_cancelRequested.store(false);
  m_jobDocId.store(docId);
  m_postedPermille.store(-1);
  m_runningJobs.fetch_add(1);
  m_progress = 0.0;
  m_status = status;
  emit busyChanged();
  emit progressChanged();
  QThreadPool::globalInstance()->start(
      [this, job = std::move(job)] {
        QString message, outputPath;
        const bool ok = job(message, outputPath);
        onGuiThread([this, ok, message, outputPath] { complete(ok, message, outputPath); });
        m_runningJobs.fetch_sub(1);
      },
      0);
}

void PdfTools::complete(bool ok, const QString& message, const QString& outputPath) {
  // The body's last progress shows before its end, however recent the one
  // before it.
  applyPendingProgress();
  m_busy = false;
  m_jobDocId.store(0);
  m_jobCancel.reset();
  emit busyChanged();
  emit finished(ok, message, outputPath);
}

void PdfTools::startRecognition(RecognitionBody body) {
  if (m_recognizing)
    return;
  m_recognizing = true;
  emit recognizingChanged();
  m_runningJobs.fetch_add(1);
  QThreadPool::globalInstance()->start(
      [this, body = std::move(body)] {
        std::function<void()> deliver = body();
        onGuiThread([this, deliver = std::move(deliver)] {
          m_recognizing = false;
          emit recognizingChanged();
          if (deliver)
            deliver();
        });
        m_runningJobs.fetch_sub(1);
      },
      0);
}

void PdfTools::postProgress(double fraction, const QString& text) {
  {
    const std::lock_guard lock(m_pendingMutex);
    m_pending.fraction = fraction;
    if (!text.isEmpty())
      m_pending.status = text;
    if (m_pending.posted)
      return;
    m_pending.posted = true;
  }
  onGuiThread([this] { showPendingProgress(); });
}

void PdfTools::showPendingProgress() {
  // Each change relays out the progress card's texts: a job posting every
  // millisecond would otherwise fill the window's frames with them.
  const qint64 wait = m_progressShown.isValid() ? kProgressInterval - m_progressShown.elapsed() : 0;
  if (wait > 0) {
    QTimer::singleShot(int(wait), this, [this] { showPendingProgress(); });
    return;
  }
  applyPendingProgress();
}

void PdfTools::applyPendingProgress() {
  double fraction;
  QString text;
  {
    const std::lock_guard lock(m_pendingMutex);
    if (!m_pending.posted)
      return;
    fraction = m_pending.fraction;
    text = std::exchange(m_pending.status, QString());
    m_pending.posted = false;
  }
  m_progressShown.start();
  m_progress = fraction;
  if (!text.isEmpty())
    m_status = text;
  emit progressChanged();
}

void PdfTools::postCount(int done, int total) {
  // The engine may count every object of a large file: one update a
  // thousandth is all the bar shows, and more would flood the GUI thread.
  const int permille = int(qint64(done) * 1000 / std::max(total, 1));
  if (m_postedPermille.exchange(permille) == permille && done != total)
    return;
  postProgress(double(done) / std::max(total, 1), QStringLiteral("%1 / %2").arg(done).arg(total));
}

int PdfTools::engineCountProgress(void* tools, int done, int total) {
  auto* self = static_cast<PdfTools*>(tools);
  self->postCount(done, total);
  return self->cancelRequested() ? 0 : 1;
}

void PdfTools::cancel() {
  m_cancelRequested.exchange(true);
  // Stops the engine inside the step the body is in, a render say.
  if (m_jobCancel)
    std::atomic_ref<int>((*m_jobCancel)[0]).store(1);
}

void PdfTools::cancelForDocument(int docId) {
  if (docId != 0 && m_busy && m_jobDocId.load() == docId)
    cancel();
}

bool PdfTools::writeFile(const QString& path, const QByteArray& data, QString* error) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
    return true;
  if (error)
    *error = tr("파일을 저장할 수 없습니다: %1").arg(QDir::toNativeSeparators(path));
  return false;
}

KxObj* PdfTools::imageResources(KxDocument* doc, KxObj* image, const char* name) {
  KxObjPtr resources(kx_obj_new_dict());
  if (!resources)
    return nullptr;
  KxObjPtr xobjects(kx_dict_put_dict(resources.get(), "XObject"));
  if (!xobjects)
    return nullptr;
  KxObjPtr ref(kx_obj_new_ref(doc, kx_obj_num(image), kx_obj_gen(image)));
  if (!ref || kx_dict_put(xobjects.get(), name, ref.get()) != KX_OK)
    return nullptr;
  return resources.release();
}
