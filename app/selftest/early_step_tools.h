#pragma once
// What the first step groups share: the current document and its search,
// a check that fails when there is none, clicks on the window's named
// items, copies of the test document in the output folder and the wait for
// a search to end.

#include <QString>
#include <optional>

class EditorDocument;
class QQuickItem;
class Runner;
class SearchModel;

namespace SelfTest {

// How long a step waits for a search (its own or every document's) to end.
inline constexpr int kSearchWaitMs = 30000;

EditorDocument* currentDocument(const Runner& run);
// The current document's search; null, after "[FAIL] <check>: no current
// document", when none is open.
SearchModel* currentSearchOrFail(Runner& run, const QString& check);

// Clicks the centre of the visible item of that objectName; null, with no
// click, when none is found.
QQuickItem* clickItem(Runner& run, const QString& objectName);

// The test document copied to outDir/name, an older file of that name
// removed first (never through a link); empty when it could not be made.
QString copyOfTestDocument(Runner& run, const QString& name);

// The runner's bounded wait for search to be idle (empty: ask again; false:
// timed out, already reported under label). A null search counts as idle.
std::optional<bool> waitForSearch(Runner& run, const SearchModel* search, const QString& label);

}  // namespace SelfTest
