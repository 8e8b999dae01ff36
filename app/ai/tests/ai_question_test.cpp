// The preparation of the assistant's questions on documents the test writes
// and a corpus form, on the real engine and Tesseract: masking and when it
// applies, the budget and the per-page cut, the relevance choice, scans read
// by recognition and their status texts, the form-field list, the passage
// prompts, a closed document and the stop.

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>

#include "ai/ai_form_fields.h"
#include "ai/ai_question.h"
#include "ai/personal_mask.h"
#include "ai/relevant_pages.h"
#include "document/document_leases.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "document/tests/picture_text_fixture.h"

namespace {

const QString kNothingReadable = QStringLiteral("문서에서 읽을 글자를 찾지 못했습니다.");
const QString kStopped = QStringLiteral("멈췄습니다.");

QString bars(qsizetype count) { return QString(count, QChar(0x2592)); }

QString scanStatus(int at, int of) { return QStringLiteral("스캔 문서라 글자를 읽는 중… %1/%2").arg(at).arg(of); }

// Words of the page's own ("p07w012"), separated by single spaces, exactly
// `length` characters long: a text extraction cannot merge or lose them
// without the comparisons noticing.
QString pageWords(int page, int length) {
  QString text;
  for (int word = 0; text.size() < length; ++word)
    text += QStringLiteral("p%1w%2 ").arg(page, 2, 10, QLatin1Char('0')).arg(word, 3, 10, QLatin1Char('0'));
  text.truncate(length);
  return text.trimmed().leftJustified(length, QLatin1Char('x'));
}

// The text as Helvetica lines of at most 100 characters, broken at spaces.
QStringList wrapped(const QString& text) {
  QStringList lines;
  QString line;
  for (const QString& word : text.split(QLatin1Char(' '))) {
    if (!line.isEmpty() && line.size() + 1 + word.size() > 100) {
      lines.append(line);
      line.clear();
    }
    line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
  }
  if (!line.isEmpty())
    lines.append(line);
  return lines;
}

// One page of the test's documents: its text, drawn in Helvetica, or a
// picture of text without any text layer, or neither.
struct TestPage {
  QString text;
  QImage picture;
};

QByteArray pdfOfPages(const QList<TestPage>& pages, const QByteArray& mediaBox = "0 0 595 842") {
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {},
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  QByteArray kids;
  for (const TestPage& page : pages) {
    const int pageObject = int(objects.size()) + 1;
    kids += QByteArray::number(pageObject) + " 0 R ";
    QByteArray ops;
    QByteArray resources = "/Font << /F1 3 0 R >>";
    if (!page.text.isEmpty()) {
      ops = "BT /F1 8 Tf 10 TL 36 800 Td";
      for (const QString& line : wrapped(page.text))
        ops += " (" + line.toLatin1().replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)") + ") Tj T*";
      ops += " ET";
    } else if (!page.picture.isNull()) {
      const QImage image = page.picture.convertToFormat(QImage::Format_RGB888);
      QByteArray pixels;
      for (int y = 0; y < image.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 3);
      // Across the page's width, at its top, in the picture's proportions.
      const double height = 595.0 * image.height() / image.width();
      ops = "q 595 0 0 " + QByteArray::number(height, 'f', 3) + " 0 " + QByteArray::number(842 - height, 'f', 3) +
            " cm /Pic Do Q";
      resources += " /XObject << /Pic " + QByteArray::number(pageObject + 2) + " 0 R >>";
      objects.append(QByteArray());  // the page, filled below
      objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream");
      objects.append("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width()) +
                     " /Height " + QByteArray::number(image.height()) +
                     " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " + QByteArray::number(pixels.size()) +
                     " >>\nstream\n" + pixels + "\nendstream");
      objects[pageObject - 1] = "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Contents " +
                                QByteArray::number(pageObject + 1) + " 0 R /Resources << " + resources + " >> >>";
      continue;
    }
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Contents " +
                   QByteArray::number(pageObject + 1) + " 0 R /Resources << " + resources + " >> >>");
    objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
  return pdfFromObjects(objects);
}

// An A4 picture of a few lines of large text, which takes Tesseract a
// while.
QImage pictureOfWords(const QStringList& lines) {
  PictureText text;
  text.lines = lines;
  text.fontSize = 28;
  text.linePitch = 44;
  text.place = QRectF(0, 0, 595, 60 + 44 * double(lines.size()));
  return pictureOfText(text);
}

QList<TestPage> textPages(int count, int length) {
  QList<TestPage> pages;
  for (int page = 0; page < count; ++page)
    pages.append({pageWords(page, length), {}});
  return pages;
}

QString excerpt(int page, const QString& text) { return QStringLiteral("[p.%1]\n%2\n\n").arg(page + 1).arg(text); }

struct Run {
  AiPrepared result;
  QStringList statuses;
};

Run prepare(EditorDocument& doc, AiQuestion question, bool stopAtFirstStatus = false) {
  question.docId = doc.docId();
  Run run;
  std::atomic_bool stopped{false};
  run.result = prepareAiQuestion(&doc, question, stopped, [&](const QString& text) {
    run.statuses.append(text);
    if (stopAtFirstStatus)
      stopped.store(true);
  });
  return run;
}

AiQuestion question(const QString& task, const QString& text = {}, int currentPage = 0) {
  AiQuestion asked;
  asked.task = task;
  asked.question = text;
  asked.currentPage = currentPage;
  return asked;
}

AiQuestion local(AiQuestion asked) {
  asked.local = true;
  asked.budget = 12000;
  return asked;
}

}  // namespace

class AiQuestionTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  // Opens and registers a document written from pages; the extraction is
  // checked against the pages' texts, on which the expectations build.
  bool open(EditorDocument& doc, const QList<TestPage>& pages, const QString& name = QStringLiteral("test.pdf")) {
    const QString path = writeFile(QDir(m_dir.path()), name, pdfOfPages(pages));
    if (path.isEmpty() || doc.open(path, {}) != PdfDocument::Opened)
      return false;
    for (int page = 0; page < int(pages.size()); ++page)
      if (doc.pageText(page).simplified() != pages[page].text) {
        qWarning() << "page" << page << "reads" << doc.pageText(page).simplified();
        return false;
      }
    registerDocument(&doc);
    return true;
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  // Each pattern in table order on what the earlier ones left, every match,
  // min(length, 12) marks.
  void maskPersonalData_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::newRow("phone, 13 characters") << "전화 010-1234-5678 주세요" << "전화 " + bars(12) + " 주세요";
    QTest::newRow("phone, 11 characters") << "02-123-4567" << bars(11);
    QTest::newRow("resident number") << "주민번호 900101-1234567" << "주민번호 " + bars(12);
    QTest::newRow("card") << "1234-5678-9012-3456." << bars(12) + ".";
    QTest::newRow("email") << "kim.minsu@example.co.kr" << bars(12);
    QTest::newRow("short email") << "a@b.cd" << bars(6);
    QTest::newRow("several of several kinds")
        << "a@b.cd, 010-1111-2222 and 010-3333-4444" << bars(6) + ", " + bars(12) + " and " + bars(12);
    // The phone number comes first in the table and is masked first, so the
    // address left after it is no longer an email address.
    QTest::newRow("table order") << "010-1234-5678@example.com" << bars(12) + "@example.com";
    QTest::newRow("a date is no account") << "2024-01-15 회의" << "2024-01-15 회의";
    // A lone surrogate would make every expression refuse the whole text.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + " 010-1234-5678"
                                    << QString(QChar::ReplacementCharacter) + " " + bars(12);
    QTest::newRow("empty") << QString() << QString();
  }
  void maskPersonalData() {
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(::maskPersonalData(text), masked);
  }

  // Runs of two or more ASCII letters and digits; Hangul runs as their
  // overlapping syllable pairs; repeats kept.
  void questionKeywords_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("keywords");
    QTest::newRow("ascii, lower-cased") << "Tax in 2024, a B" << QStringList{"tax", "in", "2024"};
    QTest::newRow("hangul pairs") << "계약서 해지 이" << QStringList{"계약", "약서", "해지"};
    QTest::newRow("mixed run") << "PDF파일" << QStringList{"pdf", "파일"};
    QTest::newRow("repeats") << "rent rent" << QStringList{"rent", "rent"};
  }
  void questionKeywords() {
    QFETCH(QString, question);
    QFETCH(QStringList, keywords);
    QCOMPARE(::questionKeywords(question), keywords);
  }

  // The pages a budget admits, by score, back in page order.
  void relevantPages_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("currentPage");
    QTest::addColumn<int>("budget");
    QTest::addColumn<QList<int>>("chosen");
    const QString filler = QString(100, QLatin1Char('z'));
    // A data table: nothing matches, so the current page comes first and
    // then the pages in order while they fit.
    QTest::newRow("no keyword matches") << "revenue" << QStringList(5, filler) << 3 << 300 << QList<int>{0, 1, 3};
    QTest::newRow("first-ranked page alone")
        << "revenue" << QStringList{filler, "revenue " + QString(992, 'z'), filler} << 0 << 500 << QList<int>{1};
    // A page that does not fit is passed over; a smaller later one still
    // fits.
    QTest::newRow("passed over") << "tax rent"
                                 << QStringList{filler + " tax rent", QString(200, 'z'), filler + " rent", filler}
                                 << 9 << 260 << QList<int>{0, 2};
    // 해지기한 gives 해지, 지기, 기한: the page with two of them wins, the one
    // with the middle pair comes second.
    QTest::newRow("hangul pairs") << "해지기한" << QStringList{"무관한 내용", "지기 이야기", "계약 해지 기한"} << 9 << 14
                                  << QList<int>{1, 2};
    // Seven occurrences count as five; the current page's half decides.
    QTest::newRow("at most five") << "tax" << QStringList{QString("tax ").repeated(7), QString("tax ").repeated(5)}
                                  << 1 << 30 << QList<int>{1};
    // Overlapping occurrences count, in upper case too.
    QTest::newRow("overlapping, any case") << "aa" << QStringList{"AAAA", "aa a"} << 1 << 4 << QList<int>{0};
    // A repeated keyword counts twice: 2 for "tax" beats 1.5 for "rent" and
    // the current page.
    QTest::newRow("repeated keyword") << "tax tax rent" << QStringList{"tax zz", "rent z"} << 1 << 6
                                      << QList<int>{0};
    QTest::newRow("empty pages never") << "x" << QStringList{QString(), "b", QString()} << 0 << 100
                                       << QList<int>{1};
  }
  void relevantPages() {
    QFETCH(QString, question);
    QFETCH(QStringList, texts);
    QFETCH(int, currentPage);
    QFETCH(int, budget);
    QFETCH(QList<int>, chosen);
    QCOMPARE(::relevantPages(question, texts, currentPage, budget), chosen);
  }

  // 18 lines, 1563 characters with its two placeholders; filled in one
  // step, so that a "%1" in the field list stays.
  void actionInstructions() {
    const QString text = aiActionInstructions(7, QStringLiteral(" fields %1"));
    QCOMPARE(text.size(), 1563 - 4 + 1 + 10);
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 18);
    QCOMPARE(lines[2], "The user is viewing page 7. fields %1");
    QVERIFY(lines[4].startsWith("CHANGING THE DOCUMENT: "));
    QCOMPARE(lines[14], "```kestrel-actions");
    QCOMPARE(lines[16], "```");
    QCOMPARE(lines[17], "Do not add the block when the user only asks a question or wants text in the chat.");
  }

  // One line per field that can be filled, in order; values masked when
  // asked, "Off" as no value; the lines cut at 8000 characters.
  void formFieldPart() {
    const QVariantList fields{
        QVariantMap{{"name", "고객명"}, {"label", "성명"}, {"type", "text"}, {"value", "010-1234-5678"}, {"page", 0}},
        QVariantMap{{"name", "agree"}, {"type", "checkbox"}, {"value", "Off"}, {"page", 1}},
        QVariantMap{{"name", "locked"}, {"type", "text"}, {"readOnly", true}, {"page", 0}},
        QVariantMap{{"name", "send"}, {"type", "button"}, {"page", 0}},
        QVariantMap{{"name", "sig"}, {"type", "signature"}, {"page", 0}},
        QVariantMap{{"name", "size %1"}, {"type", "choice"}, {"value", "M"}, {"page", 2},
                    {"options", QStringList{"S", "M", "L"}}},
    };
    const QString lines = "- \"고객명\" label \"성명\" (text, p.1) = \"%1\"\n"
                          "- \"agree\" (checkbox, p.2)\n"
                          "- \"size %1\" (choice, p.3) = \"M\" options: S | M | L\n";
    const QString heading = QStringLiteral("\n\nForm fields in this document:\n");
    QCOMPARE(aiFormFieldPart(fields, true), heading + QString(lines).replace("\"%1\"\n", "\"" + bars(12) + "\"\n"));
    QCOMPARE(aiFormFieldPart(fields, false),
             heading + QString(lines).replace("\"%1\"\n", QStringLiteral("\"010-1234-5678\"\n")));
    QCOMPARE(aiFormFieldPart(fields.mid(2, 3), false), QString());

    QVariantList many;
    for (int i = 0; i < 300; ++i)
      many.append(QVariantMap{{"name", QString(40, QLatin1Char('n'))}, {"type", "text"}, {"page", 0}});
    const QString cut = aiFormFieldPart(many, false);
    QCOMPARE(cut.size(), heading.size() + 8000);
    QVERIFY(cut.startsWith(heading + "- \"" + QString(40, QLatin1Char('n')) + "\" (text, p.1)\n"));
  }

  // Page text, file name, question and passage are masked only for a
  // service elsewhere with masking on.
  void maskingFollowsTheFlags_data() {
    QTest::addColumn<QString>("task");
    QTest::addColumn<bool>("isLocal");
    QTest::addColumn<bool>("mask");
    QTest::addColumn<bool>("masked");
    for (const char* task : {"ask", "sel_explain"}) {
      QTest::addRow("%s, service elsewhere", task) << task << false << true << true;
      QTest::addRow("%s, this computer", task) << task << true << true << false;
      QTest::addRow("%s, masking off", task) << task << false << false << false;
    }
  }
  void maskingFollowsTheFlags() {
    QFETCH(QString, task);
    QFETCH(bool, isLocal);
    QFETCH(bool, mask);
    QFETCH(bool, masked);
    EditorDocument doc;
    QVERIFY(open(doc, {{"Call 010-1234-5678 today", {}}}, QStringLiteral("명단 010-2222-3333.pdf")));
    AiQuestion asked = question(task, "Is 010-9876-5432 listed?");
    asked.local = isLocal;
    asked.mask = mask;
    const AiPrepared result = prepare(doc, asked).result;
    QCOMPARE(result.error, QString());
    const QString hidden = bars(12);
    const QString name = masked ? "명단 " + hidden + ".pdf" : QStringLiteral("명단 010-2222-3333.pdf");
    const QString asking = masked ? "Is " + hidden + " listed?" : QStringLiteral("Is 010-9876-5432 listed?");
    if (task == QLatin1String("ask")) {
      QVERIFY(result.system.contains("Document: " + name + " (1 pages)\n\n" +
                                     excerpt(0, masked ? "Call " + hidden + " today" : "Call 010-1234-5678 today")));
      QCOMPARE(result.user, asking);
    } else {
      QVERIFY(result.system.contains("on page 1 of \"" + name + "\""));
      QVERIFY(result.system.endsWith("[p.1]\n" + asking));
    }
    QCOMPARE(result.system.contains(QStringLiteral("010-")), !masked);
    removeDocument(doc.docId());
  }

  // 30 pages of 1000 characters: the local budget cuts each to 400 and
  // says so; the cloud one sends them whole.
  void budgetCutsEveryPage_data() {
    QTest::addColumn<bool>("isLocal");
    QTest::newRow("this computer, 12000") << true;
    QTest::newRow("elsewhere, 90000") << false;
  }
  void budgetCutsEveryPage() {
    QFETCH(bool, isLocal);
    EditorDocument doc;
    const QList<TestPage> pages = textPages(30, 1000);
    QVERIFY(open(doc, pages));
    const AiPrepared result = prepare(doc, isLocal ? local(question("summary")) : question("summary")).result;
    QString excerpts;
    for (int page = 0; page < 30; ++page)
      excerpts += excerpt(page, isLocal ? pages[page].text.left(400) + " \u2026" : pages[page].text);
    QCOMPARE(result.pagesSent, 30);
    QCOMPARE(result.pageCount, 30);
    QCOMPARE(result.shortened, isLocal);
    QVERIFY(result.system.endsWith(QStringLiteral("Document: test.pdf (30 pages%1)\n\n")
                                       .arg(isLocal ? ", excerpts shown" : "") +
                                   excerpts));
    QCOMPARE(result.user, QStringLiteral("Summarise this document: first one sentence on what it is, then the key "
                                         "points as a short list with page citations."));
    removeDocument(doc.docId());
  }

  // A resident number across the 400-character cut is masked whole before
  // the cut: none of its digits shows.
  void numberAcrossTheCutStaysHidden() {
    EditorDocument doc;
    QList<TestPage> pages = textPages(30, 1000);
    pages[4].text = pages[4].text.left(394) + " 900101-1234567 " + pages[4].text.mid(410);
    QVERIFY(open(doc, pages));
    AiQuestion asked = question("summary");
    asked.budget = 12000;  // a cloud service with a small budget
    const AiPrepared result = prepare(doc, asked).result;
    QVERIFY(result.system.contains(excerpt(4, pages[4].text.left(395) + bars(5) + " \u2026")));
    QVERIFY(!result.system.contains(QStringLiteral("90010")));
    removeDocument(doc.docId());
  }

  // The relevance choice on a document: no word of the question matches,
  // so the current page and then the first pages fill the budget; "ask"
  // ends with the action instructions for the page in view.
  void askSendsTheCurrentPageFirst() {
    EditorDocument doc;
    const QList<TestPage> pages = textPages(30, 1000);
    QVERIFY(open(doc, pages));
    const AiPrepared result = prepare(doc, local(question("ask", "zebra crossing?", 20))).result;
    QString excerpts;
    for (int page : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20})
      excerpts += excerpt(page, pages[page].text);
    QCOMPARE(result.pagesSent, 12);
    QVERIFY(!result.shortened);
    QVERIFY(result.system.contains("(30 pages, excerpts shown)\n\n" + excerpts + aiActionInstructions(21, {})));
    QVERIFY(result.system.endsWith(aiActionInstructions(21, {})));
    QCOMPARE(result.user, "zebra crossing?");
    removeDocument(doc.docId());
  }

  // The page past the end is the last page, in the excerpt and the message.
  void translateClampsThePage() {
    EditorDocument doc;
    const QList<TestPage> pages = textPages(3, 200);
    QVERIFY(open(doc, pages));
    AiQuestion asked = question("translate", {}, 7);
    asked.language = QStringLiteral("English");
    const AiPrepared result = prepare(doc, asked).result;
    QCOMPARE(result.pagesSent, 1);
    QVERIFY(result.system.endsWith("Document: test.pdf (3 pages, excerpts shown)\n\n" + excerpt(2, pages[2].text)));
    QVERIFY(result.system.contains("Reply in English unless"));
    QCOMPARE(result.user, "Translate page 3 into English. Keep headings, lists and line structure. Output only the "
                          "translation.");
    removeDocument(doc.docId());
  }

  // The fields of a corpus form as qpdf reads them, one line each, for
  // "ask" only.
  void formFieldsOfACorpusForm() {
    EditorDocument doc;
    const QString path = corpusFile(QStringLiteral("qpdf/field-types.pdf"));
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    registerDocument(&doc);
    const AiPrepared asked = prepare(doc, question("ask", "Which fields are empty?")).result;
    QCOMPARE(asked.error, QString());
    // The field list stands between the page in view and the instructions.
    const QString viewing = QStringLiteral("The user is viewing page 1.");
    const qsizetype from = asked.system.indexOf(viewing) + viewing.size();
    const QString part = asked.system.mid(from, asked.system.indexOf("\n\nCHANGING THE DOCUMENT") - from);
    QVERIFY(asked.system.endsWith(aiActionInstructions(1, part)));
    QVERIFY(part.startsWith(QStringLiteral("\n\nForm fields in this document:\n")));
    const QStringList lines = part.split('\n').mid(3);

    const QJsonArray fields = QJsonDocument::fromJson(runTool(QStringLiteral("qpdf"), {"--json=2", path}))
                                  .object()["acroform"]
                                  .toObject()["fields"]
                                  .toArray();
    QCOMPARE(fields.size(), 15);
    for (qsizetype i = 0; i < fields.size(); ++i) {
      const QJsonObject field = fields[i].toObject();
      const QString kind = field["fieldtype"] == "/Tx"         ? "text"
                           : field["fieldtype"] == "/Ch"       ? "choice"
                           : field["isradiobutton"].toBool() ? "radio"
                                                             : "checkbox";
      QString line = QStringLiteral("- \"%1\" (%2, p.%3)")
                         .arg(field["fullname"].toString(), kind)
                         .arg(field["pageposfrom1"].toInt());
      // qpdf writes "u:" before a text and "/" before a name.
      QString value = field["value"].toString();
      value = value.mid(value.startsWith('/') ? 1 : value.startsWith(QLatin1String("u:")) ? 2 : 0);
      if (!value.isEmpty() && value != QLatin1String("Off"))
        line += " = \"" + value + "\"";
      if (kind == QLatin1String("choice")) {
        QStringList options;
        for (const QJsonValue& option : field["choices"].toArray())
          options.append(option.toString());
        line += " options: " + options.join(" | ");
      }
      QCOMPARE(lines.value(i), line);
    }
    QCOMPARE(lines.size(), 16);  // and the empty text after the last line feed

    const AiPrepared summary = prepare(doc, question("summary")).result;
    QVERIFY(!summary.system.contains(QStringLiteral("Form fields")));
    QVERIFY(!summary.system.contains(QStringLiteral("CHANGING THE DOCUMENT")));
    removeDocument(doc.docId());
  }

  // Without any text layer the first 15 pages are recognised (the target
  // page alone for a translation), each announced before it is read.
  void textlessPagesAreRecognised_data() {
    QTest::addColumn<QString>("task");
    QTest::addColumn<int>("read");
    QTest::newRow("summary") << "summary" << 15;
    QTest::newRow("translate") << "translate" << 1;
  }
  void textlessPagesAreRecognised() {
    QFETCH(QString, task);
    QFETCH(int, read);
    EditorDocument doc;
    const QString path = writeFile(QDir(m_dir.path()), "blank.pdf", pdfOfPages(QList<TestPage>(40), "0 0 72 72"));
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    registerDocument(&doc);
    const Run run = prepare(doc, question(task, {}, 39));
    QStringList expected;
    for (int at = 1; at <= read; ++at)
      expected.append(scanStatus(at, read));
    QCOMPARE(run.statuses, expected);
    QCOMPARE(run.result.error, kNothingReadable);
    QCOMPARE(run.result.system, QString());
    removeDocument(doc.docId());
  }

  // What recognition reads of a scan is what is sent: the target page alone
  // for a translation, the pages with text for a summary.
  void recognisedTextIsSent() {
    EditorDocument doc;
    QVERIFY(open(doc, {{}, {}, {{}, pictureOfWords({"Invoice"})}}));
    const Run translated = prepare(doc, question("translate", {}, 7));
    QCOMPARE(translated.statuses, QStringList{scanStatus(1, 1)});
    QVERIFY(translated.result.system.endsWith("(3 pages, excerpts shown)\n\n" + excerpt(2, "Invoice")));
    QVERIFY(translated.result.user.startsWith("Translate page 3 into Korean."));

    const Run summary = prepare(doc, question("summary"));
    QCOMPARE(summary.statuses, QStringList({scanStatus(1, 3), scanStatus(2, 3), scanStatus(3, 3)}));
    QCOMPARE(summary.result.pagesSent, 1);
    QVERIFY(summary.result.system.endsWith("(3 pages, excerpts shown)\n\n" + excerpt(2, "Invoice")));
    removeDocument(doc.docId());
  }

  // A selected passage: its instruction by task, cut at 20000 characters;
  // on a document without pages it is on page 1.
  void selectedPassage_data() {
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("user");
    QTest::newRow("sel_translate") << "sel_translate"
                                   << "Translate the selected passage into Korean. Keep its line structure. Output "
                                      "only the translation.";
    QTest::newRow("sel_summary") << "sel_summary" << "Summarise the selected passage in 2 to 4 short bullet points.";
    QTest::newRow("sel_explain") << "sel_explain"
                                 << "Explain the selected passage in plain, everyday words: what it means and "
                                    "anything the reader should watch out for (terms, deadlines, amounts, "
                                    "obligations). Keep it short.";
  }
  void selectedPassage() {
    QFETCH(QString, task);
    QFETCH(QString, user);
    EditorDocument empty;  // nothing opened: no pages, no file
    const QString passage = QString(19990, QLatin1Char('a')) + QString(20, QLatin1Char('b'));
    const AiPrepared result = prepare(empty, question(task, passage, 4)).result;
    QCOMPARE(result.error, QString());
    QCOMPARE(result.pagesSent, 0);
    QCOMPARE(result.user, user);
    QCOMPARE(result.system,
             "You are the document assistant inside Kestrel, a PDF editor. The user selected this passage on page 1 "
             "of \"\". Characters shown as \u2592 were hidden for privacy; do not try to reconstruct them. Use "
             "Markdown for lists and emphasis. Reply in Korean unless asked otherwise.\n\n[p.1]\n" +
                 passage.left(20000));
  }

  // A document closed before the preparation ran.
  void closedDocument() {
    EditorDocument doc;
    QVERIFY(open(doc, textPages(1, 50)));
    removeDocument(doc.docId());
    const AiPrepared result = prepare(doc, question("summary")).result;
    QCOMPARE(result.error, QStringLiteral("문서가 닫혔습니다."));
    QCOMPARE(result.system, QString());
  }

  // A stop ends the reading with no texts: set before the pages are read,
  // or while a scan's first page is recognised, which the engine then
  // abandons.
  void stopEndsThePreparation() {
    EditorDocument doc;
    QVERIFY(open(doc, textPages(5, 100)));
    std::atomic_bool stopped{true};
    AiQuestion asked = question("summary");
    asked.docId = doc.docId();
    const AiPrepared early = prepareAiQuestion(&doc, asked, stopped, {});
    QCOMPARE(early.error, kStopped);
    QCOMPARE(early.system, QString());
    QCOMPARE(early.user, QString());
    removeDocument(doc.docId());

    EditorDocument scan;
    const QImage picture = pictureOfWords(QStringList(16, "The quick brown fox jumps over the lazy dog"));
    QVERIFY(open(scan, {{{}, picture}, {{}, picture}, {{}, picture}}, "scan.pdf"));
    const Run run = prepare(scan, question("summary"), true);
    QCOMPARE(run.statuses, QStringList{scanStatus(1, 3)});
    QCOMPARE(run.result.error, kStopped);
    QCOMPARE(run.result.system, QString());
    QCOMPARE(run.result.user, QString());
    QCOMPARE(scan.lastError(), QStringLiteral("취소했습니다."));
    removeDocument(scan.docId());
  }
};

QTEST_MAIN(AiQuestionTest)
#include "ai_question_test.moc"
