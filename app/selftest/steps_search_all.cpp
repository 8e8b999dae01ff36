// The search group's second part: the panel's option buttons, a second
// document, the search over every open document through its model and then
// through the panel, its result list and the keyboard.

#include <QQuickItem>
#include <QVariant>
#include <memory>

#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "editor/multi_search_model.h"
#include "models/search_model.h"
#include "runner.h"
#include "shell/app_controller.h"
#include "steps_open_search.h"

namespace SelfTest {

namespace {

// The model of every document's search that one step makes and the next
// checks and deletes.
using ModelHolder = std::shared_ptr<std::unique_ptr<MultiSearchModel>>;

QList<EditorDocument*> openDocuments(const Runner& run) {
  QList<EditorDocument*> documents;
  if (run.app)
    for (const QVariant& entry : run.app->documents())
      documents.append(entry.value<EditorDocument*>());
  return documents;
}

QString titleOf(const MultiSearchModel& model, int row) {
  return model.data(model.index(row), MultiSearchModel::DocTitleRole).toString();
}

// Needs a finished search. The model's rows are compared with the hits that each document's own
// search model holds, since the two must agree.
void checkModel(Runner& run, MultiSearchModel& model) {
  const QList<EditorDocument*> documents = openDocuments(run);
  int ownHits = 0;
  for (const EditorDocument* document : documents)
    ownHits += document->searchModel()->count();
  const int rows = model.count();
  const QString first = titleOf(model, 0);
  const QString last = titleOf(model, rows - 1);
  // With 3 hits in one document and 2 in the other there must be 5 rows. Different titles on the
  // first and last row show that the list spans both documents.
  run.check(rows >= 1 && ownHits == rows && model.documentCount() == 2 && first != last,
            QStringLiteral("find in all open documents: %1 hits in %2 documents (%3 / %4)")
                .arg(rows)
                .arg(model.documentCount())
                .arg(first, last));

  QObject* activated = nullptr;
  // The lambda has no receiver object, so it runs directly inside setCurrentIndex. It writes to a
  // local variable and must be disconnected before that goes out of scope.
  const QMetaObject::Connection noted =
      QObject::connect(&model, &MultiSearchModel::activated, [&activated](QObject* document, int) { activated = document; });
  model.setCurrentIndex(rows - 1);
  QObject::disconnect(noted);
  auto* lastDocument = qobject_cast<EditorDocument*>(model.documentAt(rows - 1));
  const SearchModel* lastSearch = lastDocument ? lastDocument->searchModel() : nullptr;
  // In the same example row 4 belongs to the second document and must select its hit 1, the last
  // of its 2.
  run.check(lastDocument && lastDocument == activated && lastSearch->currentIndex() == lastSearch->count() - 1,
            QStringLiteral("all documents: the last row selects the last hit of %1")
                .arg(lastDocument ? lastDocument->fileName() : QStringLiteral("?")));

  // Depends on the last row being current from the check above; only from there does a step
  // forward wrap to row 0.
  model.next();
  run.check(model.currentIndex() == 0 && !documents.isEmpty() && model.documentAt(0) == documents.first(),
            QStringLiteral("all documents: next wraps to the first document"));
}

}  // namespace

// The steps lean on each other: the first turns match case on and the second off again, the second
// opens the document that the later ones need, and the last one turns the all-documents option
// back off.
void appendAllDocumentsSteps(Runner& run) {
  Runner* r = &run;
  r->addStep([r] {
    QQuickItem* matchCase = r->findItem("objectName", QStringLiteral("optMatchCase"));
    QQuickItem* regex = r->findItem("objectName", QStringLiteral("optRegex"));
    r->check(matchCase && regex, QStringLiteral("search panel shows the option buttons"));
    if (matchCase)
      r->click(r->sceneCenter(matchCase));
    const QString check = QStringLiteral("UI: match-case button turns the option on");
    if (SearchModel* search = currentSearchOrFail(*r, check))
      r->check(search->matchCase(), check);
    return 600;
  });
  r->addStep([r] {
    const QString check = QStringLiteral("UI: match-case button turns the option off");
    SearchModel* search = currentSearchOrFail(*r, check);
    if (search) {
      // Returning here runs the whole step again, so the wait has to come before the picture, the
      // click and the opening, which must happen once.
      if (!waitForSearch(*r, search, QStringLiteral("search before the match-case button")))
        return -50;
      r->shot(QStringLiteral("03b_search_options"));
      clickItem(*r, QStringLiteral("optMatchCase"));
      r->check(!search->matchCase(), check);
    }
    const QString copy = copyOfTestDocument(*r, QStringLiteral("search-second.pdf"));
    // An empty path means that no copy was made; openPath is then not called and the check fails.
    const bool opened = !copy.isEmpty() && r->app->openPath(copy, QString());
    r->check(opened && r->app->count() > 1, QStringLiteral("open a second document (%1 open)").arg(r->app->count()));
    return 900;
  });
  // Both steps hold this pointer by copy, so the model made in one is still there when the other
  // runs.
  const ModelHolder holder = std::make_shared<std::unique_ptr<MultiSearchModel>>();
  r->addStep([r, holder] {
    *holder = std::make_unique<MultiSearchModel>();
    (*holder)->setDocuments(r->app->documents());
    (*holder)->start(QStringLiteral("휘리"), false, false, false, true);
    return 100;
  });
  r->addStep([r, holder] {
    if (MultiSearchModel* model = holder->get()) {
      const auto idle = r->boundedWait(QStringLiteral("find in all open documents"),
                                       [model] { return !model->searching(); }, kSearchWaitMs);
      // Comes before the clicks below for the same reason: a repeated click would switch the
      // option off again.
      if (!idle)
        return -50;
      checkModel(*r, *model);
      model->clear();
      // The model goes before the panel starts its own search over the same documents, so that the
      // two do not drive the documents' searches together.
      holder->reset();
    }
    clickItem(*r, QStringLiteral("optAllDocs"));
    if (QQuickItem* field = r->findItem("objectName", QStringLiteral("searchField"))) {
      // The Return key goes to the item with the focus, so the field must have it before the key
      // is sent.
      field->forceActiveFocus();
      field->setProperty("text", QStringLiteral("휘리"));
      r->key(Qt::Key_Return);
    }
    return 1200;
  });
  r->addStep([r] {
    QQuickItem* results = r->findItem("objectName", QStringLiteral("searchResults"));
    // The cast gives null when the list shows another kind of model, as with a search of one
    // document, and the check then fails.
    auto* model = results ? qobject_cast<MultiSearchModel*>(results->property("model").value<QObject*>()) : nullptr;
    r->check(model && model->documentCount() == 2,
             QStringLiteral("UI: all-documents search lists hits of %1 documents").arg(model ? model->documentCount() : -1));
    // Read just before the key, as the test is on the move by one, say 0 to 1, and not on a fixed
    // row.
    const int before = model ? model->currentIndex() : -1;
    r->key(Qt::Key_Down);
    const int after = model ? model->currentIndex() : -1;
    r->check(model && after == before + 1, QStringLiteral("UI: Down key moves to the next hit (%1 -> %2)").arg(before).arg(after));
    r->shot(QStringLiteral("03c_search_all_documents"));
    // A second click on the same button, which undoes the one made in the step before.
    clickItem(*r, QStringLiteral("optAllDocs"));
    return 300;
  });
}

}  // namespace SelfTest
