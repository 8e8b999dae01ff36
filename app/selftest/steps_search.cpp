// The search group's first part: a chain of searches on the current
// document, each step waiting for the one the step before started, checking
// its hits and starting the next with other options; then the hits'
// highlights and the history entry of a jump to a hit.

#include <QHash>
#include <functional>
#include <memory>

#include "early_step_tools.h"
#include "models/search_model.h"
#include "runner.h"
#include "selftest_groups.h"
#include "steps_open_search.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

using Counts = std::shared_ptr<QHash<QString, int>>;

struct Options {
  bool matchCase = false;
  bool wholeWord = false;
  bool regex = false;
};

void startSearch(SearchModel& search, Options options, const QString& query) {
  search.setMatchCase(options.matchCase);
  search.setWholeWord(options.wholeWord);
  search.setRegex(options.regex);
  search.start(query, 0);
}

QString matchedText(const SearchModel::Hit& hit) {
  return hit.matchStart < 0 ? QString() : hit.context.mid(hit.matchStart, hit.matchLength);
}

SearchModel::Hit firstHit(const SearchModel& search) {
  return search.hits().isEmpty() ? SearchModel::Hit{} : search.hits().first();
}

// A step of the chain: waits (bounded) for the running search, checks it
// unless the wait timed out, then starts the next search in any case.
// Without a document, check's line fails and the step goes on.
Runner::StepBody chainStep(Runner* r, const QString& check, std::function<void(SearchModel&)> checkHits,
                           std::function<void(SearchModel&)> startNext, int delay = 50) {
  return [=] {
    SearchModel* search = currentSearchOrFail(*r, check);
    if (!search)
      return delay;
    const std::optional<bool> idle = waitForSearch(*r, search, check);
    if (!idle)
      return -50;
    if (*idle)
      checkHits(*search);
    if (startNext)
      startNext(*search);
    return delay;
  };
}

// The count equals the case-insensitive count noted before, which a
// document with the word at all makes more than 0.
bool matchesFoxCount(const Counts& counts, int count) {
  const int noted = counts->value(QStringLiteral("fox"), 0);
  return noted > 0 && count == noted;
}

enum class Want { None, FoxCount };

// A step of the chain that checks the count alone, as none or as the
// noted "fox" count, then starts the next search.
Runner::StepBody countStep(Runner* r, const Counts& counts, const QString& check, Want want, Options next,
                           const QString& nextQuery) {
  return chainStep(
      r, check,
      [r, counts, check, want](SearchModel& search) {
        const int count = search.count();
        if (want == Want::None)
          r->check(count == 0, QStringLiteral("%1 -> %2 hits (want 0)").arg(check).arg(count));
        else
          r->check(matchesFoxCount(counts, count), QStringLiteral("%1 -> %2 hits").arg(check).arg(count));
      },
      [next, nextQuery](SearchModel& search) { startSearch(search, next, nextQuery); });
}

void appendCaseAndWordSteps(Runner* r, const Counts& counts) {
  r->addStep([r] {
    if (SearchModel* search = currentSearchOrFail(*r, QStringLiteral("search options: 'FOX' started")))
      startSearch(*search, {}, QStringLiteral("FOX"));
    return 50;
  });
  r->addStep(chainStep(
      r, QStringLiteral("search options: 'FOX' ignoring case"),
      [r, counts](SearchModel& search) {
        counts->insert(QStringLiteral("fox"), search.count());
        r->check(search.count() > 0, QStringLiteral("search options: 'FOX' ignoring case -> %1 hits").arg(search.count()));
        const SearchModel::Hit hit = firstHit(search);
        r->check(hit.matchStart >= 0 && matchedText(hit).toLower() == QLatin1String("fox"),
                 QStringLiteral("search snippet marks the match: '%1' [%2,%3]")
                     .arg(hit.context.left(60))
                     .arg(hit.matchStart)
                     .arg(hit.matchLength));
      },
      [](SearchModel& search) { startSearch(search, {true, false, false}, QStringLiteral("FOX")); }));
  r->addStep(countStep(r, counts, QStringLiteral("search options: match case 'FOX'"), Want::None, {true, false, false},
                       QStringLiteral("fox")));
  r->addStep(countStep(r, counts, QStringLiteral("search options: match case 'fox'"), Want::FoxCount,
                       {false, true, false}, QStringLiteral("fo")));
  // No whole word "fo", although "fox" holds it.
  r->addStep(countStep(r, counts, QStringLiteral("search options: whole word 'fo'"), Want::None, {false, true, false},
                       QStringLiteral("fox")));
  // Then the pattern of a telephone number written with hyphens.
  r->addStep(countStep(r, counts, QStringLiteral("search options: whole word 'fox'"), Want::FoxCount,
                       {false, false, true}, QStringLiteral("\\d{3}-\\d{4}-\\d{4}")));
}

void showFirstPage(Runner* r) {
  if (PdfView* view = r->view())
    view->goToPage(0, -1, false);
}

void appendPatternAndHistorySteps(Runner* r) {
  r->addStep(chainStep(
      r, QStringLiteral("search options: regex phone number"),
      [r](SearchModel& search) {
        const SearchModel::Hit hit = firstHit(search);
        const QString matched = matchedText(hit);
        r->check(search.count() >= 1 && search.error().isEmpty() && !hit.rects.isEmpty() &&
                     matched == QLatin1String("010-1234-5678"),
                 QStringLiteral("search options: regex phone number -> %1 hits, '%2'").arg(search.count()).arg(matched));
      },
      [r](SearchModel& search) {
        showFirstPage(r);
        // A pattern that does not compile is refused before any search.
        startSearch(search, {false, false, true}, QStringLiteral("(["));
        r->check(!search.error().isEmpty() && search.count() == 0 && !search.searching(),
                 QStringLiteral("search options: bad regex reported: %1").arg(search.error()));
        startSearch(search, {}, QStringLiteral("휘리"));
      }));
  r->addStep(chainStep(
      r, QStringLiteral("search: highlight-all off shows only the current hit"),
      [r](SearchModel& search) {
        search.setCurrentIndex(0);
        const SearchModel::Hit hit = search.currentHit();
        const int all = int(search.highlightRects(hit.page).size());
        search.setHighlightAll(false);
        const int alone = int(search.highlightRects(hit.page).size());
        const int nextPage = int(search.highlightRects(hit.page + 1).size());
        search.setHighlightAll(true);
        r->check(alone < all && alone == hit.rects.size() && nextPage == 0,
                 QStringLiteral("search: highlight-all off shows only the current hit (%1 -> %2 rects, next page %3)")
                     .arg(all)
                     .arg(alone)
                     .arg(nextPage));
      },
      [r](SearchModel& search) {
        if (PdfView* view = r->view()) {
          view->goToPage(0, -1, false);
          view->recordHistory();
        }
        // Selecting a hit makes the interface jump to it, leaving a history
        // entry behind.
        search.setCurrentIndex(search.count() - 1);
      },
      400));
  r->addStep([r] {
    const QString check = QStringLiteral("search result jump recorded in history");
    SearchModel* search = currentSearchOrFail(*r, check);
    PdfView* view = r->view();
    if (search && view) {
      r->check(view->currentPage() >= 1 && view->canGoBack(),
               QStringLiteral("%1 (hit page %2, view page %3)")
                   .arg(check)
                   .arg(search->currentHit().page + 1)
                   .arg(view->currentPage() + 1));
      view->goBack();
      r->check(view->currentPage() == 0,
               QStringLiteral("history: back after search result -> page %1").arg(view->currentPage() + 1));
    } else if (search) {
      r->check(false, check + QStringLiteral(": no document view"));
    }
    if (QObject* root = r->root())
      root->setProperty("leftPanel", QStringLiteral("search"));
    return 500;
  });
}

}  // namespace

void appendSearchSteps(Runner& run, SharedRecords& records) {
  appendCaseAndWordSteps(&run, records.searchCounts);
  appendPatternAndHistorySteps(&run);
  appendAllDocumentsSteps(run);
}

}  // namespace SelfTest
