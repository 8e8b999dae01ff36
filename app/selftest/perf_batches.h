#pragma once
// The two kinds of bounded work the timing run waits on: a batch of
// thumbnails asked of an image provider all at once, and one job on Qt's
// global pool under a lease of the document. Each ends with its time and
// whether it hit its bound, so a figure that is only the bound is never
// written as a measurement.

#include <QSize>
#include <QString>
#include <QtGlobal>
#include <functional>

class PdfDocument;
class QObject;
class QQuickAsyncImageProvider;

namespace SelfTest {

// The size the run asks its thumbnails at.
inline const QSize kPerfThumbSize{360, 468};

// Asks provider for the thumbnails "docId/p/revision" of pages from to
// to - 1, every request made before any is waited for, and calls done on
// the GUI thread with the milliseconds until the last response finished.
// An empty range calls done at once with 0. At boundMs the responses not
// yet finished are cancelled and done gets timedOut; each response is
// deleted after its finished, whenever that comes. Timers and connections
// live on context.
void thumbBatch(QObject* context, QQuickAsyncImageProvider* provider, int docId, int revision, int from, int to,
                int boundMs, std::function<void(qint64 ms, bool timedOut)> done);

// Runs job on Qt's global pool with the document held by a lease (a closed
// document gives -1 without running it); the calling GUI thread processes
// events in slices of at most 5 ms until the job has ended or boundMs has
// passed, then returns the job's result (-1 past the bound) with the time
// waited in *ms and whether it hit the bound in *timedOut. A job past its
// bound still holds its lease, so a close meanwhile waits for it.
qint64 runOnPool(PdfDocument* document, std::function<qint64(PdfDocument&)> job, int boundMs, qint64* ms,
                 bool* timedOut);

}  // namespace SelfTest
