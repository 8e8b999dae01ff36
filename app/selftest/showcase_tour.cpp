/*
 * Carries the tour's shared tools: finding and calling QML objects by name, mapping page points to
 * the window, opening and making documents, checking and photographing scenes. Steps appended in a
 * fixed order run later on the runner and reach the program through the Tour they share. Lookups
 * give null or empty results when the document or root object they start from is missing, and need
 * turns a missing document into a failed check. shoot carries state from picture to picture, so
 * pictures must be taken in tour order.
 */
#include "showcase_tour.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include "ai_step_tools.h"
#include "editor/document_assistant.h"
#include "editor/editor_document.h"
#include "pages/document_pages.h"
#include "shell/app_controller.h"
#include "showcase_shots.h"
#include "view/pdf_view.h"

namespace SelfTest::Showcase {

QString Tour::out(const QString& name) const { return QDir(run.outDir).filePath(name); }

QString Tour::sample(const QString& name) const { return QDir(samples).filePath(name); }

EditorDocument* Tour::current() const { return run.app ? run.app->current() : nullptr; }

QObject* Tour::object(const QString& name) const {
  QObject* root = run.root();
  if (!root)
    return nullptr;
  if (root->objectName() == name)
    return root;
  return root->findChild<QObject*>(name, Qt::FindChildrenRecursively);
}

bool Tour::callOn(QObject* target, const char* function, const QVariantList& arguments) const {
  if (!target)
    return false;
  // QML functions take and give QVariant; a name the object lacks is a
  // missing call, never a script error.
  const QMetaObject* meta = target->metaObject();
  bool known = false;
  for (int i = 0; i < meta->methodCount() && !known; ++i) {
    const QMetaMethod method = meta->method(i);
    known = method.name() == function && method.parameterCount() == arguments.size();
  }
  return known && callPanel(target, function, arguments);
}

bool Tour::call(const QString& name, const char* function, const QVariantList& arguments) const {
  return callOn(object(name), function, arguments);
}

void Tour::setRoot(const char* property, const QVariant& value) const {
  if (QObject* root = run.root())
    root->setProperty(property, value);
}

QVariant Tour::rootValue(const char* property) const {
  QObject* root = run.root();
  return root ? root->property(property) : QVariant();
}

void Tour::hideToast() const {
  if (QObject* toast = object(QStringLiteral("toast")))
    toast->setProperty("shown", false);
}

// The first match in page order wins, and the box is that of the whole line, not of the words
// looked for. Text broken over two lines is not found.
FoundLine Tour::findLineRect(const QString& text) const {
  EditorDocument* document = current();
  if (!document)
    return {};
  for (int page = 0; page < document->pageCount(); ++page)
    for (const PageTextBox& line : document->textPages().pageLines(page))
      if (line.text.contains(text))
        return {page, line.box};
  return {};
}

QPointF Tour::windowPoint(int page, QPointF pagePoint) const {
  PdfView* view = run.view();
  return view ? view->mapToScene(view->pageToView(page, pagePoint)) : QPointF();
}

EditorDocument* Tour::switchToDocument(const QString& text) const {
  if (!run.app)
    return nullptr;
  for (int i = 0; i < run.app->count(); ++i) {
    EditorDocument* document = run.app->documentAt(i);
    if (document && document->fileName().contains(text)) {
      run.app->setCurrentIndex(i);
      return document;
    }
  }
  // No name matched: the document already current is given back, so a non-null result does not
  // prove the switch.
  return current();
}

EditorDocument* Tour::makeSampleDocument(const QString& name, const QString& title, const QString& body) const {
  const QString path = sample(name);
  QFile::remove(path);
  if (!run.app || !run.app->createBlankPdf(QUrl::fromLocalFile(path), 1, false))
    return nullptr;
  EditorDocument* document = current();
  // Guards against working on another document: only when the current one is the file just created
  // may its pages be changed.
  if (!document || QFileInfo(document->filePath()) != QFileInfo(path))
    return nullptr;
  if (!title.isEmpty()) {
    document->assistant()->addTextPages(1, title, body);
    // The blank page goes only after the text pages have been put in behind it, so the document is
    // never left without a page.
    document->pages()->deletePages({0});
  }
  run.app->saveCurrent();
  return document;
}

int Tour::annotCount(EditorDocument* document) const {
  int count = 0;
  for (int page = 0; document && page < document->pageCount(); ++page)
    count += int(Runner::annotsOnPage(document, page).size());
  return count;
}

int Tour::stepNumber() const {
  // nextStep already points past the running step: at nextStep 5 the index is 4 and the position,
  // counted from 1, normally 5. A step without a position falls back to nextStep.
  const int index = run.nextStep - 1;
  const int position = index >= 0 && index < run.steps.size() ? run.steps.at(index).position : 0;
  return position > 0 ? position : run.nextStep;
}

void appendTourSteps(Tour& tour) {
  appendContractSteps(tour);
  appendDialogSteps(tour);
  appendStampSteps(tour);
  appendSheetSteps(tour);
  appendOutlineSteps(tour);
  for (int i = 0; i < tour.run.steps.size(); ++i)
    tour.run.steps[i].position = i + 1;
}

EditorDocument* Tour::need(const QString& what) const {
  EditorDocument* document = current();
  if (!document)
    run.check(false, QStringLiteral("tour step %1: %2 (no document)").arg(stepNumber()).arg(what));
  return document;
}

void Tour::stepCheck(bool pass, const QString& label) const {
  run.check(pass, QStringLiteral("tour step %1: %2").arg(stepNumber()).arg(label));
}

void Tour::shoot(const QString& name) {
  const Verdict scene = checkScene(*this, name);
  run.check(scene.pass, QStringLiteral("tour %1: %2").arg(name, scene.detail));
  run.shot(name);
  // Read back from the file that run.shot wrote, so a failed save shows up as not readable.
  const QImage shot(out(name + QStringLiteral(".png")));
  QQuickWindow* window = run.window();
  // The picture is in device pixels: a window of 1200x800 at ratio 1.5 has to give 1800x1200.
  const QSize expected = window ? window->size() * window->devicePixelRatio() : QSize();
  QString fault = shotFault(shot, previousShot, expected);
  const double grey = meanGrey(shot);
  if (name.startsWith(QLatin1String("02_")))
    mainViewGrey = grey;
  // Needs the 02_ picture taken earlier in the run, which sets mainViewGrey. Equal greys count as
  // a fault too.
  if (fault.isEmpty() && name.startsWith(QLatin1String("03_")) && !(grey < mainViewGrey))
    fault = QStringLiteral("not darker than the main view (grey %1 vs %2)")
                .arg(grey, 0, 'f', 1)
                .arg(mainViewGrey, 0, 'f', 1);
  run.check(fault.isEmpty(),
            QStringLiteral("shot %1%2").arg(name, fault.isEmpty() ? QString() : QStringLiteral(": ") + fault));
  // Replaced even after a fault; an unreadable picture leaves a null image, and the next
  // comparison is then skipped.
  previousShot = shot;
}

std::optional<bool> Tour::waitUntil(const QString& what, const std::function<bool()>& condition, int timeoutMs) {
  return run.boundedWait(QStringLiteral("tour step %1: %2").arg(stepNumber()).arg(what), condition, timeoutMs);
}

}  // namespace SelfTest::Showcase
