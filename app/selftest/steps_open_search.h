#pragma once
// The run's first groups: the start page in both themes and the opening
// of the working copy (steps 1–8); the searches, from the current
// document's options to every open document's results (9–22); the tabs and
// the view's history (23–27).

class Runner;

namespace SelfTest {

struct SharedRecords;

void appendOpeningSteps(Runner& run, SharedRecords& records);
// steps_search.cpp, steps_search_all.cpp
void appendSearchSteps(Runner& run, SharedRecords& records);
void appendTabSteps(Runner& run, SharedRecords& records);

// The search group's second part (steps_search_all.cpp): the panel's
// option buttons and the search over every open document.
void appendAllDocumentsSteps(Runner& run);

}  // namespace SelfTest
