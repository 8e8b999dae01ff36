// The assistant's proposed changes done as ordinary edits: the eight action
// kinds, a set of them as one undo step, and text written onto new pages.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <utility>

#include "annotations/document_annotations.h"
#include "bookmarks/document_bookmarks.h"
#include "document_assistant.h"
#include "document/edit_scope.h"
#include "editor_document.h"
#include "fonts/glyph_layout.h"
#include "forms/document_forms.h"
#include "pages/document_pages.h"
#include "textedit/document_text.h"

namespace {

// The colour of the text itself, shared by the boxes of add_text and the pages of new_page;
// highlights and notes bring their own colours.
const QColor kInk(17, 24, 39);

// Text pages: margins, sizes and pitches in points, y down.
constexpr float kPageMargin = 56;
constexpr float kTitleSize = 18;
// Line pitch is 1.35 times the size: 24.3 points for the title and 14.85 for the body. The page
// capacity in addTextPages is worked out from these, so a size and its pitch must change together.
constexpr float kTitlePitch = kTitleSize * 1.35f;
// Baselines, not tops: the first title line sits 17.1 points below the 56-point margin.
// kBodyBaselineDrop does the same for the body, whose top moves down when there is a title.
constexpr float kFirstTitleBaseline = 73.1f;
constexpr float kBodySize = 11;
constexpr float kBodyPitch = kBodySize * 1.35f;
constexpr float kBodyBaselineDrop = 10.45f;
constexpr float kTitleGap = 14;
// addTextPages checks this after each page it makes, so a single call ends at 201 pages whatever
// text is left.
constexpr int kMostTextPages = 201;

// Text boxes of add_text: the band kept free at the top and bottom of the
// page, and the box's size and spacing.
constexpr double kBandMargin = 33.6;
constexpr float kBoxSize = 11;
// Used twice: once inside the box's height, and again as the gap kept above and below the box in a
// free band.
constexpr double kBoxPad = 6;

// Pages a highlight searches at most after the first.
constexpr int kMostSearchedPages = 3000;
// Also the length of the shortened phrase that highlight tries second, so changing it alters the
// search as well as the messages.
constexpr int kQuotedLength = 40;

// Each handler answers with a map holding "ok"; a refusal adds the "message" that applyAiActions
// may later show as the reason for a revert.
QVariantMap failure(const QString& message) {
  return {{QStringLiteral("ok"), false}, {QStringLiteral("message"), message}};
}

// The page here is a 0-based index, while the "page" an action gives counts from 1.
QVariantMap success(int page) {
  return {{QStringLiteral("ok"), true}, {QStringLiteral("page"), page}};
}

// A JSON null counts as absent: the assistant writes it for "not given".
bool has(const QVariantMap& action, const char* key) {
  const auto found = action.constFind(QLatin1String(key));
  return found != action.cend() && !found->isNull();
}

// An absent key gives an empty text, so handlers test the text for emptiness and need no has()
// first.
QString text(const QVariantMap& action, const char* key) {
  return action.value(QLatin1String(key)).toString();
}

// Tests the stored type, not whether a conversion would work: a bool converts to 1, and true must
// not pass for page 1.
bool isNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

// A value of the action as the refusal quotes it.
QString quoted(const QVariant& value) {
  // Twelve significant digits without trailing zeros: 7.0 is quoted as 7, and 2.5 stays 2.5.
  if (isNumber(value))
    return QString::number(value.toDouble(), 'g', 12);
  // A list or map would turn into an empty text through toString, so those are written out as
  // compact JSON.
  const QJsonValue json = QJsonValue::fromVariant(value);
  if (json.isArray())
    return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
  if (json.isObject())
    return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
  if (json.isBool())
    return json.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return value.toString();
}

// A page number of an action: a whole number from lowest to the page count,
// else `refusal` names it. Clamping would write on a page the assistant did
// not mean.
struct PageNumber {
  // Meaningful only while refusal is empty, so callers look at refusal first. pageNumber fills it
  // as given, counted from 1; Action::page turns it into an index.
  int number = 0;
  QString refusal;
};

// With lowest 1 and ten pages, 2 and "2" give 2, while 0, 2.5, 11, true and "two" are refused.
// lowest is 0 where "before the first page" is a fair answer, as in newPage.
PageNumber pageNumber(const QVariant& value, int lowest, int pageCount) {
  bool given = isNumber(value);
  double number = value.toDouble();
  // A model may quote the number ("2").
  if (!given && value.typeId() == QMetaType::QString)
    number = value.toString().trimmed().toDouble(&given);
  // The range is checked on the double, before the cast: a huge number is refused here instead of
  // overflowing int.
  if (given && std::isfinite(number) && number == std::floor(number) && number >= lowest && number <= pageCount)
    return {int(number), {}};
  // Both values go into one arg call, which replaces in a single pass; a "%2" inside the quoted
  // value is then left as it is.
  return {0, QCoreApplication::translate("DocumentAssistant", "%1쪽은 이 문서에 없습니다 (1–%2쪽)")
                 .arg(quoted(value), QString::number(pageCount))};
}

// What a handler works with. It holds references to the document and to the caller's map, so it
// must not outlive the applyAiAction call that builds it; pageCount is the count before the
// handler changes anything.
struct Action {
  EditorDocument& doc;
  const QVariantMap& map;
  int pageCount = 0;
  int currentPage = 0;

  // The page index "page" names, the current page when absent.
  PageNumber page() const {
    // currentPage is already a clamped 0-based index, so it skips the check and the subtraction
    // below.
    if (!has(map, "page"))
      return {currentPage, {}};
    PageNumber given = pageNumber(map.value(QStringLiteral("page")), 1, pageCount);
    // From page number to index: 3 becomes 2. A refused number becomes -1 here, one more reason to
    // test refusal before using it.
    given.number -= 1;
    return given;
  }
};

QString notFoundIn(const QString& wanted) {
  return QCoreApplication::translate("DocumentAssistant", "'%1'을(를) 문서에서 찾지 못했습니다.")
      .arg(wanted.left(kQuotedLength));
}

QVariantMap newPage(const Action& a) {
  // Without "after" the new page follows the current one.
  int at = a.currentPage + 1;
  if (has(a.map, "after")) {
    const PageNumber after = pageNumber(a.map.value(QStringLiteral("after")), 0, a.pageCount);
    if (!after.refusal.isEmpty())
      return failure(after.refusal);
    // No subtraction here: the page after number 3 has index 3, and 0 puts the new page before the
    // first.
    at = after.number;
  }
  // The answer is the number of pages made, since a long text runs over several; 0 means nothing
  // was added.
  const int made = a.doc.assistant()->addTextPages(at, text(a.map, "title"), text(a.map, "text"));
  if (made <= 0)
    return failure(QCoreApplication::translate("DocumentAssistant", "새 쪽을 만들지 못했습니다."));
  QVariantMap result = success(at);
  result.insert(QStringLiteral("message"), QCoreApplication::translate("DocumentAssistant", "%n쪽 추가", nullptr, made));
  return result;
}

// Wraps the words to learn how tall the box will be, looks for a free band between the page's text
// lines that can hold it, and places the box in the first such band, or in the last one when
// "where" is "bottom".
QVariantMap addText(const Action& a) {
  const PageNumber page = a.page();
  if (!page.refusal.isEmpty())
    return failure(page.refusal);
  const QString words = text(a.map, "text").trimmed();
  if (words.isEmpty())
    return failure(QCoreApplication::translate("DocumentAssistant", "넣을 글자가 없습니다."));
  const QRectF box = a.doc.pageBox(page.number);
  // A page 595 points wide leaves 483 between the two margins.
  const float width = float(box.width()) - 2 * kPageMargin;
  QStringList lines;
  {
    QMutexLocker lock(&a.doc.engineMutex());
    // The lines are broken a little narrower than the box, at 459.84 points for a 483-point box.
    // Without a font the list stays empty, and the words go in unwrapped further down.
    if (KxFont* font = a.doc.fonts().fontFor(QStringLiteral("auto"), words, false))
      lines = wrapText(font, words, kBoxSize, (width - 4) * 0.96f);
  }
  // Three lines take 3 * 14.85 + 6 = 50.55 points, and a band must then offer 62.55. An empty list
  // counts as one line.
  const double height = std::max<qsizetype>(lines.size(), 1) * kBoxSize * 1.35 + kBoxPad;
  const double need = height + 2 * kBoxPad;

  // Free bands between the page's text lines, top to bottom.
  QList<std::pair<double, double>> spans;
  for (const PageTextBox& line : a.doc.textPages().pageLines(page.number))
    spans.append({line.box.top(), line.box.bottom()});
  // The sweep below needs the lines by their top edge, and the engine's order need not be that.
  std::sort(spans.begin(), spans.end());
  QList<std::pair<double, double>> bands;
  // The lowest point the text has reached so far; what lies between it and the next line's top is
  // free.
  double cursor = box.top() + kBandMargin;
  for (const auto& [top, bottom] : std::as_const(spans)) {
    if (top - cursor >= need)
      bands.append({cursor, top});
    // The maximum matters for lines side by side: after 100–140 and then 105–115 the cursor stays
    // at 140, or the next band would start inside the taller line.
    cursor = std::max(cursor, bottom);
  }
  // The stretch after the last line counts too. On a page without text it is the sole band,
  // running from margin to margin.
  const double floor = box.bottom() - kBandMargin;
  if (floor - cursor >= need)
    bands.append({cursor, floor});

  // With no band tall enough the box goes to the foot of the page, just above the kept margin,
  // over whatever is there. Any "where" other than "bottom", or none, means the topmost band.
  double y = 0;
  if (bands.isEmpty())
    y = floor - height;
  else if (text(a.map, "where") == QLatin1String("bottom"))
    y = bands.last().second - height - kBoxPad;
  else
    y = bands.first().first + kBoxPad;
  const QString boxText = lines.isEmpty() ? words : lines.join(QLatin1Char('\n'));
  if (a.doc.annots()->createFreeText(page.number, QRectF(box.left() + kPageMargin, y, width, height), boxText, kBoxSize,
                                     kInk) < 0)
    return failure(QCoreApplication::translate("DocumentAssistant", "글자를 넣지 못했습니다."));
  return success(page.number);
}

QVariantMap replace(const Action& a) {
  const QString find = text(a.map, "find");
  // Trimmed for this test only: the search below gets the text with its outer spaces, since they
  // may be part of what is to be replaced.
  if (find.trimmed().isEmpty())
    return failure(QCoreApplication::translate("DocumentAssistant", "바꿀 글자가 없습니다."));
  const int count = a.doc.textEdits()->replaceText(find, text(a.map, "replace"), true);
  if (count <= 0)
    return failure(notFoundIn(find));
  return {{QStringLiteral("ok"), true},
          {QStringLiteral("message"), QCoreApplication::translate("DocumentAssistant", "%n곳 바꿈", nullptr, count)}};
}

QVariantMap highlight(const Action& a) {
  // Line breaks and runs of spaces become single spaces, so a phrase quoted across lines is
  // searched as one line of words.
  const QString phrase = text(a.map, "text").simplified();
  if (phrase.isEmpty())
    return failure(QCoreApplication::translate("DocumentAssistant", "형광펜을 칠할 글자가 없습니다."));
  const bool all = a.map.value(QStringLiteral("all")).toBool();
  const QString comment = text(a.map, "comment");
  // Without a page the search starts on the first, whatever is in view.
  int start = 0;
  if (has(a.map, "page")) {
    const PageNumber page = a.page();
    if (!page.refusal.isEmpty())
      return failure(page.refusal);
    start = page.number;
  }
  // The starting page comes first and the others follow from the front: starting at index 4 gives
  // 4, 0, 1, 2, 3, 5 and so on. The start is searched even when it lies past the page limit.
  QList<int> order{start};
  for (int page = 0; page < std::min(a.pageCount, kMostSearchedPages); ++page)
    if (page != start)
      order.append(page);
  // A long phrase copied with small differences is often found by its start.
  QStringList candidates{phrase};
  if (phrase.size() > kQuotedLength)
    candidates.append(phrase.left(kQuotedLength));

  // The shortened phrase gets its turn only after the whole one has marked nothing on any page of
  // the order.
  for (const QString& candidate : std::as_const(candidates)) {
    int count = 0;
    int first = -1;
    for (int page : std::as_const(order)) {
      for (const PageSearchHit& hit : a.doc.textPages().searchPage(page, candidate)) {
        // A hit that cannot be marked is passed over and not counted, so the search goes on to the
        // next one.
        if (a.doc.annots()->createMarkup(page, QStringLiteral("highlight"), hit.rects, QColor(255, 226, 64), 1) < 0)
          continue;
        // The comment is attached once, by the first highlight made, however many follow with
        // "all". Its note stands 44 points in from the page's right edge and 4 above the hit.
        if (first < 0) {
          first = page;
          if (!comment.trimmed().isEmpty() && !hit.rects.isEmpty())
            a.doc.annots()->createNote(page, QPointF(a.doc.pageBox(page).right() - 44, hit.rects.first().top() - 4),
                                       comment, QColor(255, 196, 0));
        }
        ++count;
        if (!all)
          break;
      }
      // The break above leaves just this page's hits; this one ends the walk over the pages.
      if (count > 0 && !all)
        break;
    }
    if (count > 0) {
      // The page reported is that of the first highlight made, which need not be the lowest one
      // when the search started elsewhere.
      QVariantMap result = success(first);
      if (count > 1)
        result.insert(QStringLiteral("message"), QCoreApplication::translate("DocumentAssistant", "%n곳 표시", nullptr, count));
      return result;
    }
  }
  return failure(notFoundIn(phrase));
}

QVariantMap note(const Action& a) {
  const PageNumber page = a.page();
  if (!page.refusal.isEmpty())
    return failure(page.refusal);
  const QString words = text(a.map, "text").trimmed();
  if (words.isEmpty() || !a.doc.annots()->createNoteAt(page.number, words))
    return failure(QCoreApplication::translate("DocumentAssistant", "메모를 붙이지 못했습니다."));
  return success(page.number);
}

// Compares without outer spaces or case, so " Yes " counts. Anything outside the list, an empty
// text included, means no.
bool isYesWord(const QString& value) {
  static const QStringList yes{QStringLiteral("yes"),  QStringLiteral("true"),   QStringLiteral("on"),
                               QStringLiteral("1"),    QStringLiteral("y"),      QStringLiteral("x"),
                               QStringLiteral("v"),    QStringLiteral("✓"),      QStringLiteral("✔"),
                               QStringLiteral("체크"), QStringLiteral("예"),     QStringLiteral("네"),
                               QStringLiteral("선택"), QStringLiteral("checked")};
  return yes.contains(value.trimmed().toLower());
}

// Pass 0 the exact name, 1 the name or label in any case, 2 a name or label
// holding it.
bool fieldMatches(const QVariantMap& field, const QString& name, int pass) {
  const QString fieldName = field.value(QStringLiteral("name")).toString();
  const QString label = field.value(QStringLiteral("label")).toString();
  switch (pass) {
    case 0:
      return fieldName == name;
    case 1:
      return fieldName.compare(name, Qt::CaseInsensitive) == 0 ||
             (!label.isEmpty() && label.compare(name, Qt::CaseInsensitive) == 0);
    default:
      return fieldName.contains(name, Qt::CaseInsensitive) ||
             (!label.isEmpty() && label.contains(name, Qt::CaseInsensitive));
  }
}

// Finds the writable fields that match the name, then gives the value to the first one able to
// take it, by the rules of its type. Check boxes and radio buttons are toggled only when their
// state differs from the wanted one, so asking for what is already set succeeds without an edit.
QVariantMap fill(const Action& a) {
  const QString name = text(a.map, "field").trimmed();
  const QString value = text(a.map, "value");
  const QString notFound = QCoreApplication::translate("DocumentAssistant", "'%1' 칸을 찾지 못했습니다.").arg(name);
  // Every name contains the empty one: it would fill the first field.
  if (name.isEmpty())
    return failure(notFound);
  const QVariantList fields = a.doc.forms()->formFields();
  QList<QVariantMap> matches;
  // A looser pass runs only when the stricter ones found nothing: with fields "Name" and
  // "Surname", asking for "Name" stops at the first pass and never considers "Surname".
  for (int pass = 0; pass < 3 && matches.isEmpty(); ++pass) {
    for (const QVariant& entry : fields) {
      const QVariantMap field = entry.toMap();
      if (!field.value(QStringLiteral("readOnly")).toBool() && fieldMatches(field, name, pass))
        matches.append(field);
    }
  }
  if (matches.isEmpty())
    return failure(notFound);

  // The first field that takes the value decides; only one is changed.
  const QString refused = QCoreApplication::translate("DocumentAssistant", "'%1' 칸에 값을 넣지 못했습니다.").arg(name);
  for (const QVariantMap& field : std::as_const(matches)) {
    const QString type = field.value(QStringLiteral("type")).toString();
    const QString current = field.value(QStringLiteral("value")).toString();
    const int page = field.value(QStringLiteral("page")).toInt();
    const int id = field.value(QStringLiteral("id")).toInt();
    bool done = false;
    if (type == QLatin1String("text")) {
      done = a.doc.forms()->setWidgetText(page, id, value);
    } else if (type == QLatin1String("choice")) {
      done = a.doc.forms()->setWidgetChoice(page, id, value);
    } else if (type == QLatin1String("checkbox")) {
      // An unchecked box has the value "Off" or none at all; any other value is the name of its
      // checked state.
      const bool on = !current.isEmpty() && current != QLatin1String("Off");
      // Equal states short-circuit to done. Toggling regardless would clear a box that is already
      // checked when the action says "yes".
      done = on == isYesWord(value) || a.doc.forms()->toggleWidget(page, id);
    } else if (type == QLatin1String("radio")) {
      const QString onState = field.value(QStringLiteral("onState")).toString();
      // A radio button is picked by naming its on state. A plain "yes" is enough only when a
      // single field matched; among several it would not say which button is meant.
      const bool chosen = onState.compare(value, Qt::CaseInsensitive) == 0 || (matches.size() == 1 && isYesWord(value));
      if (!chosen)
        continue;
      done = current == onState || a.doc.forms()->toggleWidget(page, id);
    } else {
      // Other field types take no value here, and a later match may still do.
      continue;
    }
    // The first field that could take the value settles the outcome, success or not; trying the
    // next after a failure could write into a field that was not meant.
    return done ? success(page) : failure(refused);
  }
  // Reached when every match was passed over, for example when no radio button has the requested
  // state.
  return failure(refused);
}

QVariantMap bookmark(const Action& a) {
  const PageNumber page = a.page();
  if (!page.refusal.isEmpty())
    return failure(page.refusal);
  const QString title = text(a.map, "title").trimmed();
  if (title.isEmpty() || !a.doc.bookmarks()->addBookmark(title, page.number))
    return failure(QCoreApplication::translate("DocumentAssistant", "책갈피를 만들지 못했습니다."));
  return {{QStringLiteral("ok"), true}};
}

QVariantMap properties(const Action& a) {
  QVariantMap values;
  // Only these four keys are handed on. A key that is absent is left out of the map altogether,
  // while one given as an empty text is included.
  for (const char* key : {"title", "author", "subject", "keywords"})
    if (a.map.contains(QLatin1String(key)))
      values.insert(QLatin1String(key), text(a.map, key));
  if (values.isEmpty() || !a.doc.setMetadata(values))
    return failure(QCoreApplication::translate("DocumentAssistant", "문서 정보를 바꾸지 못했습니다."));
  return {{QStringLiteral("ok"), true}};
}

}  // namespace

// The document is also the QObject parent, so this object is deleted with it.
DocumentAssistant::DocumentAssistant(EditorDocument* document) : QObject(document), m_document(document) {}

// Picks the handler by the exact, case-sensitive name in "action". It opens no step of its own;
// applyAiActions calls it once per action inside a shared one.
QVariantMap DocumentAssistant::applyAiAction(const QVariantMap& action) {
  if (!m_document->isPdf())
    return failure(tr("PDF 문서에서만 할 수 있습니다."));
  const QString kind = text(action, "action");
  const int pageCount = m_document->pageCount();
  // This index counts from 0, unlike "page". Out of range it is pulled in, so 12 in a ten-page
  // document becomes 9; the inner max keeps the clamp's bounds in order when there are no pages.
  const int current = std::clamp(action.value(QStringLiteral("currentPage")).toInt(), 0, std::max(pageCount - 1, 0));
  const Action a{*m_document, action, pageCount, current};
  using Handler = QVariantMap (*)(const Action&);
  static const std::pair<const char*, Handler> kinds[] = {
      {"new_page", newPage}, {"add_text", addText}, {"replace", replace},   {"highlight", highlight},
      {"note", note},        {"fill", fill},        {"bookmark", bookmark}, {"properties", properties},
  };
  for (const auto& [name, handler] : kinds)
    if (kind == QLatin1String(name))
      return handler(a);
  return failure(tr("알 수 없는 작업: %1").arg(kind));
}

// Runs the actions in order inside one EditScope. An action that is merely refused, such as one
// naming a page that does not exist, is recorded and the rest go on; a failing step ends the run
// and the whole set counts as not applied.
QVariantMap DocumentAssistant::applyAiActions(const QVariantList& actions) {
  const auto answer = [](bool ok, int applied, const QVariantList& results, const QString& message) {
    return QVariantMap{{QStringLiteral("ok"), ok},
                       {QStringLiteral("applied"), applied},
                       {QStringLiteral("results"), results},
                       {QStringLiteral("message"), message}};
  };
  if (!m_document->isPdf())
    return answer(false, 0, {}, tr("PDF 문서에서만 할 수 있습니다."));
  if (actions.isEmpty())
    return answer(true, 0, {}, QString());

  QVariantList results;
  int applied = 0;
  int firstPage = -1;
  bool reverted = false;
  QString why;
  {
    // The block around it matters: the scope must have ended before relayOutAfterRevert is called
    // below. The macro only marks the name for translation and passes the source text on.
    EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "AI 작업"));
    if (!scope.active)
      return answer(false, 0, {}, scope.whyNotBegun());
    for (const QVariant& each : actions) {
      // An entry that is not a map becomes an empty one and is answered as an unknown action, so
      // results keep the order of actions.
      const QVariantMap result = applyAiAction(each.toMap());
      results.append(result);
      // An inner edit that failed has doomed the whole step: the rest would
      // be taken back with it.
      if (m_document->stepFailing()) {
        reverted = true;
        // An action may report success though the step is failing; its message then explains
        // nothing, and the document's last error is used.
        why = result.value(QStringLiteral("ok")).toBool() ? QString()
                                                          : result.value(QStringLiteral("message")).toString();
        if (why.isEmpty())
          why = m_document->lastError();
        break;
      }
      if (result.value(QStringLiteral("ok")).toBool()) {
        ++applied;
        if (firstPage < 0 && result.contains(QStringLiteral("page")))
          firstPage = result.value(QStringLiteral("page")).toInt();
      }
    }
    // A set that did nothing leaves no step and the document unmodified.
    if (applied == 0 && m_document->inOwnStep())
      scope.failed = true;
  }

  // applied is reported as 0 even if earlier actions had succeeded, because they were taken back
  // too; results still holds their individual answers, up to the one that failed.
  if (reverted) {
    m_document->relayOutAfterRevert();
    return answer(false, 0, results, tr("작업을 적용하지 못해 모두 되돌렸습니다: %1").arg(why));
  }
  // One applied action is enough for "ok". With 3 of 5 applied the message names 3 done and 2 not
  // done.
  QVariantMap result = answer(applied > 0, applied, results,
                              applied == results.size()
                                  ? tr("문서에 %n개 작업을 적용했습니다", nullptr, applied)
                                  : tr("%1개 적용, %2개는 하지 못했습니다").arg(applied).arg(results.size() - applied));
  // Absent when no successful action named a page, as after a set of replacements alone.
  if (firstPage >= 0)
    result.insert(QStringLiteral("page"), firstPage);
  return result;
}

// Wraps title and body once for the page width, then inserts pages from index at and fills each
// with as many body lines as fit, the title standing on the first. Answers how many pages were
// made.
int DocumentAssistant::addTextPages(int at, const QString& title, const QString& body) {
  if (!m_document->isPdf())
    return 0;
  const int count = m_document->pageCount();
  const int a = std::clamp(at, 0, count);
  // Measured after the page before the insertion point: at 3 this is index 2, and at 0 it is the
  // first page. An empty document gets 595 by 842.
  QSizeF size = count > 0 ? m_document->pageSize(std::max(std::min(count, a) - 1, 0)) : QSizeF(595, 842);
  // The two margins alone take 112 points, so a side this small leaves no room for text; each side
  // is replaced on its own.
  if (size.width() <= 100)
    size.setWidth(595);
  if (size.height() <= 100)
    size.setHeight(842);
  const float textWidth = float(size.width()) - 2 * kPageMargin;

  QStringList titleLines;
  QStringList bodyLines;
  KxFont* titleFont = nullptr;
  {
    QMutexLocker lock(&m_document->engineMutex());
    titleFont = m_document->fonts().fontFor(QStringLiteral("auto"), title, true);
    if (titleFont && !title.trimmed().isEmpty())
      titleLines = wrapText(titleFont, title.trimmed(), kTitleSize, textWidth);
    if (KxFont* bodyFont = m_document->fonts().fontFor(QStringLiteral("auto"), body, false))
      bodyLines = wrapText(bodyFont, body.trimmed(), kBodySize, textWidth);
  }
  // Decided before any page is inserted, so a call with nothing to write leaves the document as it
  // was.
  if (titleLines.isEmpty() && bodyLines.join(QString()).trimmed().isEmpty())
    return 0;

  const auto blank = [](const QString& line) { return line.trimmed().isEmpty(); };
  int made = 0;
  qsizetype next = 0;
  // The first condition gives a title without a body its page; next is the index of the first body
  // line not yet placed.
  while (made == 0 || next < bodyLines.size()) {
    const int page = a + made;
    if (!m_document->pages()->insertBlankPage(page))
      break;
    {
      // Inside a step of the caller's the insertion is not laid out until
      // that step ends; the writing needs the page now.
      QMutexLocker lock(&m_document->engineMutex());
      if (m_document->insideOpenStep())
        m_document->computeLayout();
    }
    // A new scope for each pass of the loop, opened once the page exists and ended before the next
    // page is inserted.
    EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "AI 글쓰기"));
    if (!scope.active)
      break;
    float top = kPageMargin;
    bool written = true;
    if (made == 0 && !titleLines.isEmpty()) {
      written = m_document->fonts().writeText(page, QPointF(kPageMargin, kFirstTitleBaseline),
                                              titleLines.join(QLatin1Char('\n')), kTitleSize, kInk, titleFont, 1, 0,
                                              kTitlePitch, nullptr, 0, false);
      // Where the body starts: two title lines give 2 * 24.3 + 14 + 56 = 118.6, against 56 on a
      // page without a title.
      top = float(titleLines.size()) * kTitlePitch + kTitleGap + kPageMargin;
    }
    // On a page 842 high, 730 free points hold 49 lines, or 44 under a two-line title. At least
    // one is taken, so that next moves forward on every page.
    const int perPage = std::max(1, int((float(size.height()) - top - kPageMargin) / kBodyPitch));
    QStringList lines = bodyLines.mid(next, perPage);
    // Advanced by the full slice before the empty lines are dropped, so those are used up here and
    // do not turn up again on the next page.
    next += lines.size();
    // No page starts or ends with empty lines (the body itself is trimmed).
    while (made > 0 && !lines.isEmpty() && blank(lines.first()))
      lines.removeFirst();
    while (!lines.isEmpty() && blank(lines.last()))
      lines.removeLast();
    if (written && !lines.isEmpty()) {
      const QString joined = lines.join(QLatin1Char('\n'));
      // The font is asked for with this page's lines joined without breaks, so it is chosen for
      // the characters that appear on this page.
      written = m_document->fonts().writeText(
          page, QPointF(kPageMargin, top + kBodyBaselineDrop), joined, kBodySize, kInk,
          m_document->fonts().fontFor(QStringLiteral("auto"), lines.join(QString()), false), 1, 0, kBodyPitch, nullptr,
          0, false);
    }
    if (!written)
      scope.failed = true;
    scope.touch(page);
    ++made;
    if (!written || made >= kMostTextPages)
      break;
  }
  return made;
}
