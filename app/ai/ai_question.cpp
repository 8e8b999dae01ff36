/*
 * Builds the two texts of a chat request from an open document and a question. A selected passage
 * is answered from the question alone; any other task reads every page, falls back on text
 * recognition for a scan, masks, picks pages, cuts them to the budget and fills the system prompt.
 * The steps pass their work along in a list of texts indexed by page, from 0, while page numbers
 * in the prompts count from 1. The stop flag is read along the way, and stops and failures leave
 * through one helper that clears both texts.
 */
#include "ai_question.h"

#include "ai_form_fields.h"
#include "ai_prompt_texts.h"
#include "document/document_leases.h"
#include "editor/editor_document.h"
#include "forms/document_forms.h"
#include "recognition/document_recognition.h"
#include "personal_mask.h"
#include "relevant_pages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRectF>
#include <QStringList>
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace {

constexpr int kScannedPagesRead = 15;
// Keeps an excerpt useful when many pages share the budget, even if the sum then exceeds it.
constexpr int kLeastPageLimit = 400;
constexpr qsizetype kPassageLength = 20000;
// About the longest a stop waits before the watcher passes it on.
constexpr auto kStopPollInterval = std::chrono::milliseconds(20);

// The callers mark their strings with QT_TRANSLATE_NOOP, so the translation tools find them
// although this function sees only a variable.
QString translated(const char* source) { return QCoreApplication::translate("AiService", source); }

// Works on a copy, so page counts already filled in survive while the unfinished texts are
// dropped.
AiPrepared failed(AiPrepared result, const QString& error) {
  result.system.clear();
  result.user.clear();
  result.error = error;
  return result;
}

AiPrepared stoppedResult(const AiPrepared& result) {
  return failed(result, translated(QT_TRANSLATE_NOOP("AiService", "멈췄습니다.")));
}

// The engine's recognition stops through its cancel record, not through the
// service's flag: while one page is recognised, a watcher carries the flag
// over.
class StopRelay {
public:
  // Both references are used by the watcher thread and must outlive the relay; recognisedText
  // therefore declares the record before it.
  StopRelay(const std::atomic_bool& stopped, std::array<int, 5>& record)
      : m_watcher([&stopped, &record](std::stop_token ending) {
          std::mutex mutex;
          std::condition_variable_any wake;
          std::unique_lock lock(mutex);
          while (!ending.stop_requested()) {
            if (stopped.load()) {
              std::atomic_ref<int>(record[0]).store(1);
              return;
            }
            // Nobody notifies this condition: it is a sleep that the stop token can cut short, so
            // destroying the relay does not have to wait out the interval.
            wake.wait_for(lock, ending, kStopPollInterval, [] { return false; });
          }
        }) {}

private:
  std::jthread m_watcher;  // asked to end and joined when the relay goes
};

QString recognisedText(EditorDocument* doc, int page, const std::atomic_bool& stopped) {
  std::array<int, 5> record{};
  StopRelay relay(stopped, record);
  return doc->recognition()->ocrRegion(page, QRectF(), record.data()).simplified();
}

// A "sel_" task other than translation and summary gets the explanation instruction.
QString selectionUser(const QString& task, const QString& language) {
  if (task == QLatin1String("sel_translate"))
    return AiPrompt::kPassageTranslationInstruction.toString().arg(language);
  if (task == QLatin1String("sel_summary"))
    return AiPrompt::kPassageSummaryInstruction.toString();
  return AiPrompt::kPassageExplanationInstruction.toString();
}

QString documentUser(const AiQuestion& question, int pageNumber, const QString& language, bool masking) {
  if (question.task == QLatin1String("summary"))
    return AiPrompt::kSummaryInstruction.toString();
  if (question.task == QLatin1String("keypoints"))
    return AiPrompt::kChecklistInstruction.toString();
  if (question.task == QLatin1String("translate"))
    return AiPrompt::kPageTranslationInstruction.toString().arg(QString::number(pageNumber), language);
  // Only here does the user's own wording enter the message; the instructions above are fixed
  // texts, so they need no masking.
  return masking ? maskPersonalData(question.question) : question.question;
}

// Gives indices into texts. Questions let relevantPages choose within the budget, a translation
// takes the target page alone, and whole-document tasks take each page that has text.
QList<int> chosenPages(const AiQuestion& question, const QStringList& texts, int target) {
  if (question.task == QLatin1String("translate"))
    return texts.isEmpty() ? QList<int>() : QList<int>{target};
  if (question.task == QLatin1String("ask") || question.task == QLatin1String("free"))
    return relevantPages(question.question, texts, question.currentPage, question.budget);
  QList<int> pages;
  for (int page = 0; page < int(texts.size()); ++page)
    if (!texts[page].isEmpty())
      pages.append(page);
  return pages;
}

}  // namespace

QString aiActionInstructions(int pageNumber, const QString& formFieldPart) {
  return AiPrompt::kActionInstructions.toString().arg(QString::number(pageNumber), formFieldPart);
}

AiPrepared prepareAiQuestion(EditorDocument* doc, const AiQuestion& question, const std::atomic_bool& stopped,
                             const std::function<void(const QString&)>& status) {
  AiPrepared result;
  const DocumentLease lease(doc, question.docId);
  // From here on only the leased document is used, not doc. A null result covers a document that
  // has gone and one of another type.
  EditorDocument* const document = qobject_cast<EditorDocument*>(lease.document());
  if (!document)
    return failed(result, translated(QT_TRANSLATE_NOOP("AiService", "문서가 닫혔습니다.")));

  // Masked where the text first enters, whole: a cut made afterwards cannot
  // leave part of a number readable.
  const bool masking = question.mask && !question.local;
  const auto hidden = [masking](const QString& text) { return masking ? maskPersonalData(text) : text; };
  const int pageCount = std::max(document->pageCount(), 0);
  result.pageCount = pageCount;
  const QString language = question.language.isEmpty() ? QStringLiteral("Korean") : question.language;
  // std::clamp needs a low bound no higher than the high one, so zero pages are handled apart.
  // With 10 pages, a currentPage of 12 gives target 9 and pageNumber 10.
  const int target = pageCount > 0 ? std::clamp(question.currentPage, 0, pageCount - 1) : 0;
  const int pageNumber = target + 1;
  const QString fileName = hidden(QFileInfo(document->filePath()).fileName());

  if (question.task.startsWith(QLatin1String("sel_"))) {
    const QString passage = hidden(question.question).left(kPassageLength);
    result.pagesSent = pageCount;
    // One arg call fills all the places, so a "%2" inside the passage stays as it is; both places
    // of %1 get the page number.
    result.system =
        AiPrompt::kSelectionSystemPrompt.toString().arg(QString::number(pageNumber), fileName, language, passage);
    result.user = selectionUser(question.task, language);
    return result;
  }

  QStringList texts;
  texts.reserve(pageCount);
  bool anyText = false;
  for (int page = 0; page < pageCount; ++page) {
    if (stopped.load())
      return stoppedResult(result);
    // simplified() reduces a page of mere white space to an empty string, which the test for a
    // scan relies on.
    texts.append(document->pageText(page).simplified());
    anyText = anyText || !texts.constLast().isEmpty();
  }

  // A single page with text is enough to skip recognition for the whole document.
  if (!anyText && pageCount > 0) {
    // A scan: its text is recognised, of the target page alone for a
    // translation, else of the first pages only, since each takes seconds.
    QList<int> pages;
    if (question.task == QLatin1String("translate"))
      pages.append(target);
    else
      for (int page = 0; page < std::min(pageCount, kScannedPagesRead); ++page)
        pages.append(page);
    for (int i = 0; i < int(pages.size()); ++i) {
      if (stopped.load())
        return stoppedResult(result);
      if (status)
        status(translated(QT_TRANSLATE_NOOP("AiService", "스캔 문서라 글자를 읽는 중… %1/%2"))
                   .arg(i + 1)
                   .arg(pages.size()));
      // Stored in the page's own slot, so texts stays indexed by page; pages not recognised remain
      // empty.
      texts[pages[i]] = recognisedText(document, pages[i], stopped);
      anyText = anyText || !texts[pages[i]].isEmpty();
    }
    // A stop during the last page's recognition is seen only here, as the loop checks before each
    // page.
    if (stopped.load())
      return stoppedResult(result);
  }
  // A document without pages ends here too, so at least one page exists below.
  if (!anyText)
    return failed(result, translated(QT_TRANSLATE_NOOP("AiService", "문서에서 읽을 글자를 찾지 못했습니다.")));
  // After recognition, so that recognised text is masked as well, and before pages are chosen and
  // cut.
  if (masking)
    for (QString& text : texts)
      text = maskPersonalData(text);

  const QList<int> chosen = chosenPages(question, texts, target);
  qsizetype total = 0;
  for (int page : chosen)
    total += texts[page].size();
  // -1 means no cutting. With a budget of 90000 exceeded by 100 chosen pages, each may keep 900
  // characters; with 300 pages the share of 300 is raised to 400.
  const qsizetype limit = total > question.budget && !chosen.isEmpty()
                              ? std::max<qsizetype>(question.budget / chosen.size(), kLeastPageLimit)
                              : -1;
  QString excerpts;
  for (int page : chosen) {
    QString text = texts[page];
    if (limit >= 0 && text.size() > limit) {
      text.truncate(limit);
      text += AiPrompt::kCutMark;
      result.shortened = true;
    }
    excerpts += AiPrompt::kPageExcerpt.toString().arg(QString::number(page + 1), text);
  }
  result.pagesSent = int(chosen.size());

  const QString partial =
      result.shortened || result.pagesSent < pageCount ? AiPrompt::kPartialNote.toString() : QString();
  // Filled in one call for the same reason as the passage prompt: excerpts may contain "%" and a
  // digit.
  result.system = AiPrompt::kDocumentSystemPrompt.toString().arg(language, fileName, QString::number(pageCount),
                                                                 partial, excerpts);
  result.user = documentUser(question, pageNumber, language, masking);
  // Only open questions may propose changes; the other tasks get neither the action instructions
  // nor the field list.
  if (question.task == QLatin1String("ask") || question.task == QLatin1String("free")) {
    const QString fields = document->isPdf() ? aiFormFieldPart(document->forms()->formFields(), masking) : QString();
    result.system += aiActionInstructions(pageNumber, fields);
  }
  return result;
}
