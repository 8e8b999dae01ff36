// The stress run's steps on large files: thumbnails asked for while pages
// are deleted, closing a document that background work is busy with, and
// opening and rendering the largest inputs.

#include <QDir>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQuickImageProvider>
#include <QQuickTextureFactory>
#include <QUrl>
#include <memory>

#include "editor/editor_document.h"
#include "models/annotation_model.h"
#include "models/search_model.h"
#include "pages/document_pages.h"
#include "process_probes.h"
#include "shell/app_controller.h"
#include "stress_run.h"
#include "tools/pdf_tools.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// Has to stay even: thumbnails() takes its deletions back only after every second round, so an odd
// count would end 50 pages short of the starting count.
constexpr int kThumbRounds = 4;
constexpr int kThumbsPerRound = 150;

// The even pages 0 to 98.
QList<int> evenPagesBelow100() {
  QList<int> pages;
  // Gives 50 indexes, the number named in the round's check text. All of them exist only in a
  // document of at least 99 pages.
  for (int page = 0; page < 100; page += 2)
    pages.append(page);
  return pages;
}

}  // namespace

// Lets requests and page deletions overlap: each round asks for 150 thumbnails, waits 5 ms and
// deletes 50 pages while jobs may still be running. The step then demands two things, that each
// response finishes and that the undos bring the page count back.
void Stress::thumbnails(const QString& bigPath) {
  if (!QFileInfo::exists(bigPath)) {
    line(QStringLiteral("[SKIP] big.pdf not found next to the test file"));
    return;
  }
  EditorDocument* document = open(copyFixture(bigPath, QStringLiteral("big_thumbs.pdf")));
  check(document != nullptr, QStringLiteral("2,000-page document opens"));
  if (!document)
    return;
  // The cast gives null both when no provider is registered under this name and when the one
  // registered is not asynchronous, so the single check covers both.
  auto* provider = engine ? dynamic_cast<QQuickAsyncImageProvider*>(engine->imageProvider(QStringLiteral("thumb"))) : nullptr;
  check(provider != nullptr, QStringLiteral("thumbnail provider present"));
  if (!provider)
    return;
  const int pagesBefore = document->pageCount();
  QList<QQuickImageResponse*> responses;
  QList<QMetaObject::Connection> counters;
  // Whether each response has finished: the provider's jobs still emit on
  // those that have not, so those are neither read nor deleted yet.
  auto finished = std::make_shared<QList<bool>>();
  // The lambdas below hold shares of the counter and the flags, so that storage lives as long as a
  // connection does and does not depend on this stack frame.
  auto answered = std::make_shared<int>(0);
  int request = 0;
  for (int round = 1; round <= kThumbRounds; ++round) {
    for (int i = 0; i < kThumbsPerRound; ++i, ++request) {
      // The request number runs on across rounds, so with 2,000 pages round 1 asks for pages 0 to
      // 149 and round 2 for 150 to 299. The lower bound of 1 avoids a modulo by zero.
      const int page = request % std::max(document->pageCount(), 1);
      // The id names the page by its index at this moment. The deletion below shifts the indexes
      // while the request may still be waiting.
      const QString id = QStringLiteral("%1/%2/%3").arg(document->docId()).arg(page).arg(document->pageRevision(page));
      QQuickImageResponse* response = provider->requestImageResponse(id, QSize(120, 160));
      // This index also finds the response and its connection later, so the three lists must grow
      // together, one entry per request.
      const qsizetype slot = finished->size();
      finished->append(false);
      // With this object as the context, a finish emitted on another thread is queued to this
      // object's thread, so the flags and the counter are not written by several threads at once.
      // Such queued calls arrive only while events are processed.
      counters.append(connect(response, &QQuickImageResponse::finished, this, [finished, answered, slot] {
        (*finished)[slot] = true;
        ++*answered;
      }));
      responses.append(response);
    }
    pauseMs(5);
    check(document->pages()->deletePages(evenPagesBelow100()),
          QStringLiteral("round %1: 50 pages deleted while thumbnails load").arg(round));
    pauseMs(5);
    // The two undos take back this round's deletion and the one before: 2,000 pages become 1,950,
    // then 1,900, then 2,000 again. The page count check at the end rests on this.
    if (round % 2 == 0) {
      document->undo();
      document->undo();
    }
  }
  const bool allAnswered = waitUntil([&] { return *answered == responses.size(); }, 120000);
  check(allAnswered, QStringLiteral("all %1 thumbnail requests answered (%2)").arg(responses.size()).arg(*answered));
  int rendered = 0;
  for (qsizetype k = 0; k < responses.size(); ++k) {
    QQuickImageResponse* response = responses[k];
    disconnect(counters[k]);
    if (!(*finished)[k]) {
      response->cancel();
      connect(response, &QQuickImageResponse::finished, response, &QObject::deleteLater);
      continue;
    }
    // The caller owns the factory it is given, hence the delete. A missing factory or a null image
    // still counts as answered but not as rendered, and the rendered number is only reported,
    // never checked.
    if (QQuickTextureFactory* factory = response->textureFactory()) {
      if (!factory->image().isNull())
        ++rendered;
      delete factory;
    }
    response->deleteLater();
  }
  check(document->pageCount() == pagesBefore,
        QStringLiteral("page count after delete/undo rounds: %1 (expected %2), %3 thumbnails rendered")
            .arg(document->pageCount())
            .arg(pagesBefore)
            .arg(rendered));
  // Sends the view to the last page and closes 5 ms later, so the close follows closely on a page
  // change.
  if (PdfView* shown = view())
    shown->goToPage(document->pageCount() - 1, -1, false);
  pauseMs(5);
  close(document);
}

void Stress::busyClose(const QString& bigPath) {
  // Without the big file the step still runs, on the ordinary test document, where thumbnails()
  // would skip.
  const QString source = QFileInfo::exists(bigPath) ? bigPath : docPath;
  PdfTools* tools = app ? app->pdfTools() : nullptr;
  for (int k = 0; k < 6; ++k) {
    // Gives 20, 60, 100, 140, 180 and 220 ms, so the close meets the background work at six
    // different stages.
    const int delayMs = 20 + 40 * k;
    EditorDocument* document = open(copyFixture(source, QStringLiteral("busyclose_%1.pdf").arg(k)));
    if (!document) {
      check(false, QStringLiteral("busy-close document %1 opens").arg(k));
      continue;
    }
    // No events are processed between the two starts, so the second search arrives right on the
    // heels of the first.
    document->searchModel()->start(QStringLiteral("zzqx-not-found"), 0);
    document->searchModel()->start(QStringLiteral("the"), 0);
    document->annotationModel()->setProperty("active", true);
    // Only rounds 0, 2 and 4 can export, and only if the previous export has ended; otherwise the
    // round closes with search and comments alone.
    if (k % 2 == 0 && tools && !tools->busy())
      tools->exportDocument(document, QStringLiteral("txt"),
                            QUrl::fromLocalFile(QDir(workDir).filePath(QStringLiteral("busy_%1.txt").arg(k))), 150);
    pauseMs(delayMs);
    QElapsedTimer took;
    took.start();
    close(document);
    // Kept inside the timing so that the cost of deferred deletion counts towards the 3 second
    // limit too.
    flushDeletions();
    const qint64 ms = took.elapsed();
    check(ms < 3000, QStringLiteral("round %1: close with search/comments/export running took %2 ms").arg(k + 1).arg(ms));
  }
  // Holds at once when there are no tools, as nothing was exported then.
  check(waitUntil([tools] { return !tools || !tools->busy(); }, 60000),
        QStringLiteral("export job ended after its document was closed"));
}

void Stress::bigFiles(const QString& bigPath, const QString& hugePath) {
  // settle() closes open documents, so both this figure and the one at the end are taken with none
  // open.
  const qint64 before = settle();
  for (const QString& path : {bigPath, hugePath}) {
    const QFileInfo file(path);
    if (!file.exists()) {
      line(QStringLiteral("[SKIP] %1 not found").arg(file.fileName()));
      continue;
    }
    // Private memory is read while the document is open and only reported. The verdict on memory
    // uses the settled heap figures instead.
    const qint64 privateBefore = privateMemoryMB();
    QElapsedTimer took;
    took.start();
    EditorDocument* document = open(path);
    const qint64 ms = took.elapsed();
    check(document != nullptr,
          QStringLiteral("%1 (%2 MB) opens in %3 ms").arg(file.fileName()).arg(file.size() / 1048576).arg(ms));
    if (!document)
      continue;
    // The same question is asked after each move of the view, so each wait concerns whatever page
    // is shown by then.
    const auto rendered = [this] { return viewRendered(); };
    const bool first = waitUntil(rendered, 30000);
    if (PdfView* shown = view())
      shown->goToPage(document->pageCount() - 1, -1, false);
    const bool last = waitUntil(rendered, 30000);
    // Page indexes start at 0, so a 2,000-page file shows index 1000 here, at three times normal
    // size.
    if (PdfView* shown = view()) {
      shown->goToPage(document->pageCount() / 2, -1, false);
      shown->zoomTo(3.0, false);
    }
    const bool middle = waitUntil(rendered, 30000);
    // Placeholders only: "%%" stays as written.
    check(first && last && middle, QStringLiteral("%1: first, last and middle page (300%%) render, %2 pages, +%3 MB")
                                       .arg(file.fileName())
                                       .arg(document->pageCount())
                                       .arg(privateMemoryMB() - privateBefore));
    close(document);
  }
  const qint64 after = settle();
  // One allowance for both files together: from 100 MB before, 129 MB passes and 130 MB fails.
  check(after - before < 30,
        QStringLiteral("heap in use after closing the big files: %1 MB (before them %2 MB)").arg(after).arg(before));
}

}  // namespace SelfTest
