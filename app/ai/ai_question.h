#pragma once
// A question about an open document turned into the two texts of a chat
// request: the system prompt carrying the relevant pages and the user's
// message.

#include <QString>
#include <atomic>
#include <functional>

class EditorDocument;

struct AiQuestion {
  int docId = 0;
  // "summary", "keypoints", "translate", "ask", "free", another name for
  // the whole document, or "sel_..." for a selected passage (then
  // `question` holds the passage).
  QString task, question, language;
  int currentPage = 0;  // 0-based, as the view has it
  int budget = 90000;   // characters of page text
  // Whether the question goes to this computer; personal data is masked
  // only when it does not and `mask` is on.
  bool local = false;
  bool mask = true;
};

struct AiPrepared {
  QString system, user, error;  // the texts are unused when error is set
  int pagesSent = 0;            // page excerpts sent (the page count for a passage)
  int pageCount = 0;
  bool shortened = false;  // an excerpt was cut to the per-page limit
};

// Runs on a pool thread, holding a lease on the document (docId) until it
// returns. Reads `stopped` between pages and during text recognition, and
// then answers only the error "멈췄습니다."; `status` is called on this thread
// with each progress text.
AiPrepared prepareAiQuestion(EditorDocument* doc, const AiQuestion& question, const std::atomic_bool& stopped,
                             const std::function<void(const QString&)>& status);

// The instructions for proposing changes, appended to the system prompt of
// "ask" and "free": pageNumber is the page in view counting from 1,
// formFieldPart empty or the document's form fields.
QString aiActionInstructions(int pageNumber, const QString& formFieldPart);
