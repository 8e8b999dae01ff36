// The assistant's proposed changes on the real engine: refusals that leave
// the file byte for byte, pages written from text (counted by pdfinfo, read
// by pdftotext), text boxes placed in free space, form fields found by name
// or label (qpdf), and a set of actions as one undo step that one undo takes
// back whole.

#include <QtTest>

#include "ai/action_block.h"
#include "editor/document_assistant.h"
#include "editor/editor_document.h"
#include "document/tests/form_files.h"
#include "forms/document_forms.h"
#include "document/tests/form_fixture.h"
#include "document/tests/word_boxes.h"

namespace {

// Lines of Helvetica 12 from (72, 720) down by 20 pt, one page each.
QByteArray textPdf(const QList<QStringList>& pages) {
  QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R >>", {}, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  QByteArray kids;
  for (const QStringList& lines : pages) {
    QByteArray ops = "BT /F1 12 Tf 72 720 Td";
    for (qsizetype i = 0; i < lines.size(); ++i)
      ops += (i ? " 0 -20 Td (" : " (") + lines[i].toLatin1() + ") Tj";
    ops += " ET";
    objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream");
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " +
                   QByteArray::number(objects.size()) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    kids += QByteArray::number(objects.size()) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
  return pdfFromObjects(objects);
}

QByteArray threePages() {
  return textPdf({{"Alpha Beta one"}, {"Beta two"}, {"Gamma three"}});
}

QVariantMap json(const QString& text) {
  return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
}

QVariantMap refusal(const QString& message) {
  return {{"ok", false}, {"message", message}};
}

// The page count pdfinfo reads, -1 when it cannot.
int pdfinfoPages(const QString& path) {
  const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path}));
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pageText(const QString& path, int page) {
  const QString number = QString::number(page);
  return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {"-f", number, "-l", number, path, "-"}));
}

QString allText(const QString& path) {
  return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {"-layout", path, "-"}));
}

// What qpdf reads of a file, every object included, after qpdf has
// numbered the objects in its own order (a save after an undo may number
// them otherwise than the file it came from), without the file's /ID.
QJsonObject qpdfReading(const QString& path) {
  const QString normal = path + QStringLiteral(".qdf.pdf");
  if (runTool(QStringLiteral("qpdf"), {"--qdf", "--static-id", "--no-original-object-ids", path, normal}).isNull())
    return {};
  QJsonObject json =
      QJsonDocument::fromJson(runTool(QStringLiteral("qpdf"), {"--json=2", "--json-stream-data=inline", normal}))
          .object();
  QJsonArray parts = json.value("qpdf").toArray();
  QJsonObject objects = parts.at(1).toObject();
  QJsonObject trailer = objects.value("trailer").toObject();
  QJsonObject entries = trailer.value("value").toObject();
  entries.remove("/ID");
  trailer.insert("value", entries);
  objects.insert("trailer", trailer);
  parts.replace(1, objects);
  json.insert("qpdf", parts);
  return json;
}

// Body lines "L001", "L002", ...; blank where asked.
QString numberedLines(int count, const QList<int>& blank = {}) {
  QStringList lines;
  for (int i = 1; i <= count; ++i)
    lines.append(blank.contains(i) ? QString() : QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')));
  return lines.join(QLatin1Char('\n'));
}

// The body words of a page of a file, in order.
QList<WordBox> bodyWords(const QString& path, int page) {
  QList<WordBox> words;
  static const QRegularExpression body(QStringLiteral("^L\\d+$"));
  for (const WordBox& word : pdftotextWords(path, page))
    if (body.match(word.text).hasMatch())
      words.append(word);
  return words;
}

}  // namespace

class DocumentAssistantTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;

  // The document as a save writes it, and its digest.
  QByteArray savedDigest(EditorDocument& doc) {
    const QString path = m_files.saved(doc);
    return path.isEmpty() ? QByteArray() : fileDigest(path);
  }

private slots:
  void init() { QVERIFY(m_files.reset()); }

  // Answers whose block or action is refused: the parser's message, or
  // the action's both alone and as a set; either way the document saves
  // byte for byte as before, unmodified, its undo position unchanged.
  void refusalsChangeNothing_data() {
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("message");
    const QString nowhere = QStringLiteral("%1쪽은 이 문서에 없습니다 (1–3쪽)");
    QTest::newRow("kind with a capital") << R"([{"action":"Highlight","text":"Beta"}])"
                                         << "알 수 없는 작업: Highlight";
    QTest::newRow("no kind given") << R"([{"action":"","text":"Beta"}])"
                                   << "알 수 없는 작업: ";
    QTest::newRow("page 57 of 3") << R"([{"action":"add_text","page":57,"text":"x"}])" << nowhere.arg(57);
    QTest::newRow("page 0") << R"([{"action":"note","page":0,"text":"x"}])" << nowhere.arg(0);
    QTest::newRow("page not a number") << R"([{"action":"bookmark","page":"two","title":"x"}])" << nowhere.arg("two");
    QTest::newRow("page not whole") << R"([{"action":"note","page":1.5,"text":"x"}])" << nowhere.arg("1.5");
    QTest::newRow("highlight page 57") << R"([{"action":"highlight","page":57,"text":"Beta"}])" << nowhere.arg(57);
    QTest::newRow("after 4 of 3") << R"([{"action":"new_page","after":4,"text":"x"}])" << nowhere.arg(4);
    QTest::newRow("after -1") << R"([{"action":"new_page","after":-1,"text":"x"}])" << nowhere.arg(-1);
    QTest::newRow("new page without text") << R"([{"action":"new_page","title":" ","text":"\n \n"}])"
                                           << "새 쪽을 만들지 못했습니다.";
    QTest::newRow("box without text") << R"([{"action":"add_text","text":"  "}])"
                                      << "넣을 글자가 없습니다.";
    QTest::newRow("replace found nowhere")
        << R"([{"action":"replace","find":"0123456789012345678901234567890123456789tail","replace":"x"}])"
        << "'0123456789012345678901234567890123456789'을(를) 문서에서 찾지 못했습니다.";
    QTest::newRow("highlight found nowhere") << R"([{"action":"highlight","text":"Delta"}])"
                                             << "'Delta'을(를) 문서에서 찾지 못했습니다.";
    QTest::newRow("fill without a name") << R"([{"action":"fill","field":" ","value":"x"}])"
                                         << "'' 칸을 찾지 못했습니다.";
    QTest::newRow("properties without a key") << R"([{"action":"properties","creator":"x"}])"
                                              << "문서 정보를 바꾸지 못했습니다.";
    QTest::newRow("malformed block") << R"([{"action":"note" "text":"x"}])"
                                     << "제안된 작업을 읽지 못했습니다.";
    QString many = QStringLiteral("[");
    for (int i = 0; i < 10000; ++i)
      many += QStringLiteral(R"({"action":"note","text":"n%1"},)").arg(i);
    QTest::newRow("10,000 actions") << many + "]"
                                    << "제안된 작업이 너무 많습니다.";
  }

  void refusalsChangeNothing() {
    QFETCH(QString, block);
    QFETCH(QString, message);
    EditorDocument doc;
    QCOMPARE(doc.open(m_files.fixture(threePages()), {}), PdfDocument::Opened);
    const QByteArray before = savedDigest(doc);
    QVERIFY(!before.isEmpty());
    const int position = doc.undoPosition();

    const ActionBlock parsed = parseActionBlock("I will do it.\n```kestrel-actions\n" + block + "\n```");
    QCOMPARE(parsed.shown, QStringLiteral("I will do it."));
    if (!parsed.error.isEmpty()) {
      QCOMPARE(parsed.error, message);
      QVERIFY(parsed.actions.isEmpty());
    } else {
      QCOMPARE(parsed.actions.size(), 1);
      QCOMPARE(doc.assistant()->applyAiAction(parsed.actions[0].toMap()), refusal(message));
      const QVariantMap set = doc.assistant()->applyAiActions(parsed.actions);
      QCOMPARE(set.value("ok").toBool(), false);
      QCOMPARE(set.value("applied").toInt(), 0);
      QCOMPARE(set.value("results").toList(), QVariantList{refusal(message)});
      QCOMPARE(set.value("message").toString(), QStringLiteral("0개 적용, 1개는 하지 못했습니다"));
      QVERIFY(!set.contains("page"));
    }
    QVERIFY(!doc.modified());
    QCOMPARE(doc.undoPosition(), position);
    QCOMPARE(savedDigest(doc), before);
  }

  // Not a PDF: every action and every set is refused.
  void onlyPdfDocuments() {
    EditorDocument closed;
    const QString onlyPdf = QStringLiteral("PDF 문서에서만 할 수 있습니다.");
    QCOMPARE(closed.assistant()->applyAiAction(json(R"({"action":"note","text":"x"})")), refusal(onlyPdf));
    QCOMPARE(closed.assistant()->applyAiActions({json(R"({"action":"note","text":"x"})")}).value("message").toString(), onlyPdf);
    QCOMPARE(closed.assistant()->addTextPages(0, "Title", "Body"), 0);
  }

  // New pages at the start, after the page in view, or at the end: the
  // result names the first, with "1쪽 추가"; two steps of their own.
  void newPageGoesWhereAsked_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("page");
    QTest::newRow("after 0") << R"({"action":"new_page","after":0,"title":"Summary","text":"First\nSecond"})" << 0;
    QTest::newRow("after the page in view")
        << R"({"action":"new_page","currentPage":1,"title":"Summary","text":"First\nSecond"})" << 2;
    QTest::newRow("after the last") << R"({"action":"new_page","after":3,"title":"Summary","text":"First\nSecond"})"
                                    << 3;
    QTest::newRow("after a quoted number")
        << R"({"action":"new_page","after":" 1","title":"Summary","text":"First\nSecond"})" << 1;
  }

  void newPageGoesWhereAsked() {
    QFETCH(QString, action);
    QFETCH(int, page);
    EditorDocument doc;
    QCOMPARE(doc.open(m_files.fixture(threePages()), {}), PdfDocument::Opened);
    const int steps = historyCount(doc);
    QCOMPARE(doc.assistant()->applyAiAction(json(action)),
             (QVariantMap{{"ok", true}, {"page", page}, {"message", QStringLiteral("1쪽 추가")}}));
    QCOMPARE(historyCount(doc), steps + 2);
    QCOMPARE(doc.undoLabel(), QStringLiteral("AI 글쓰기"));
    const QString saved = m_files.saved(doc);
    QCOMPARE(pdfinfoPages(saved), 4);
    const QString written = pageText(saved, page + 1);
    QVERIFY2(written.contains("Summary") && written.contains("First\nSecond"), qPrintable(written));
    QVERIFY(pageText(saved, page == 0 ? 2 : 1).contains("Alpha"));
  }

  // 49 body lines fit an A4 page, fewer below a title of two lines (its
  // body starts at 118.6); a later page drops the empty lines it would start
  // with, so its first line stands where the first page's does.
  void bodySplitsAcrossPages_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QList<int>>("perPage");
    QTest::addColumn<QString>("secondStartsWith");
    QTest::newRow("100 lines") << "" << numberedLines(100) << QList<int>{49, 49, 2} << "L050";
    QTest::newRow("empty lines at the break")
        << "" << numberedLines(100, {50, 51, 52}) << QList<int>{49, 46, 2} << "L053";
    QTest::newRow("two title lines") << "Quarterly report of the northern region with all of its partners"
                                     << numberedLines(100) << QList<int>{44, 49, 7} << "L045";
  }

  void bodySplitsAcrossPages() {
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(QList<int>, perPage);
    QFETCH(QString, secondStartsWith);
    EditorDocument doc;
    QCOMPARE(doc.open(m_files.fixture(threePages()), {}), PdfDocument::Opened);
    const int position = doc.undoPosition();
    QCOMPARE(doc.assistant()->addTextPages(1, title, body), 3);
    QCOMPARE(doc.undoPosition(), position + 6);
    const QString saved = m_files.saved(doc);
    QCOMPARE(pdfinfoPages(saved), 6);
    QList<int> counts;
    for (int page = 2; page <= 4; ++page)
      counts.append(int(bodyWords(saved, page).size()));
    QCOMPARE(counts, perPage);
    const QList<WordBox> second = bodyWords(saved, 3);
    QCOMPARE(second.first().text, secondStartsWith);
    QVERIFY(qAbs(second.first().yMin - bodyWords(saved, 4).first().yMin) < 0.01);
    if (!title.isEmpty()) {
      QVERIFY(pageText(saved, 2).startsWith("Quarterly"));
      // The first body baseline 10.45 below the body top.
      QVERIFY(bodyWords(saved, 2).first().yMin > 118.6 && bodyWords(saved, 2).first().yMax < 118.6 + 10.45 + 4);
    }
  }

  // Text for 300 pages stops at 201.
  void atMost201Pages() {
    EditorDocument doc;
    QCOMPARE(doc.open(m_files.fixture(threePages()), {}), PdfDocument::Opened);
    QCOMPARE(doc.assistant()->addTextPages(99, QString(), numberedLines(300 * 49)), 201);
    QCOMPARE(doc.pageCount(), 204);
    const QString saved = m_files.saved(doc);
    QCOMPARE(pdfinfoPages(saved), 204);
    QCOMPARE(bodyWords(saved, 204).last().text, QStringLiteral("L%1").arg(201 * 49));
  }

  // A text box goes to the highest free band of the page, below the top
  // margin of 33.6, unless "where" is exactly "bottom": then its bottom is
  // 6 points above the lowest band's end (qpdf reads the /Rect).
  void textBoxPlacement_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("bottom");
    QTest::newRow("where absent") << "" << false;
    QTest::newRow("top") << "top" << false;
    QTest::newRow("another word") << "middle" << false;
    QTest::newRow("bottom") << "bottom" << true;
  }

  void textBoxPlacement() {
    QFETCH(QString, where);
    QFETCH(bool, bottom);
    EditorDocument doc;
    QCOMPARE(doc.open(m_files.fixture(threePages()), {}), PdfDocument::Opened);
    QVariantMap action = json(R"({"action":"add_text","text":"Checked by Kim"})");
    if (!where.isEmpty())
      action.insert("where", where);
    QCOMPARE(doc.assistant()->applyAiAction(action), (QVariantMap{{"ok", true}, {"page", 0}}));
    QCOMPARE(doc.undoLabel(), QStringLiteral("텍스트 상자"));
    const QString saved = m_files.saved(doc);
    const QList<QJsonObject> annots = qpdfAnnots(saved);
    QCOMPARE(annots.size(), 1);
    const QList<double> rect = numbers(annots[0].value("/Rect"));
    const double height = 11 * 1.35 + 6;
    const QList<double> expected =
        bottom ? QList<double>{56, 39.6, 539, 39.6 + height} : QList<double>{56, 802.4 - height, 539, 802.4};
    QVERIFY2(near(rect, expected), qPrintable(QJsonDocument(annots[0]).toJson()));
    QVERIFY(allText(saved).contains("Checked by Kim"));
  }

  // "성" is no field name but the label of lastName1 and lastName2: the
  // first is filled, the second keeps its value. Check boxes by yes and no
  // words, one already on left without a step; a radio button by its state.
  void fillFindsFieldsByNameOrLabel() {
    EditorDocument doc;
    QVERIFY(openCorpusCopy(m_files, doc, "pdfcpu/samples/form/demo/korean.pdf"));
    const int position = doc.undoPosition();
    QCOMPARE(doc.assistant()->applyAiAction(json(R"({"action":"fill","field":"성","value":"김"})")),
             (QVariantMap{{"ok", true}, {"page", 0}}));
    QCOMPARE(doc.undoLabel(), QStringLiteral("양식 입력"));
    // Already on: nothing to do, no step.
    QCOMPARE(doc.assistant()->applyAiAction(json(R"({"action":"fill","field":"cb21","value":"예"})")),
             (QVariantMap{{"ok", true}, {"page", 1}}));
    QCOMPARE(doc.undoPosition(), position + 1);
    QCOMPARE(doc.assistant()->applyAiAction(json(R"({"action":"fill","field":"CB22","value":" Checked "})")),
             (QVariantMap{{"ok", true}, {"page", 1}}));
    QCOMPARE(doc.assistant()->applyAiAction(json(R"({"action":"fill","field":"cb21","value":"no"})")),
             (QVariantMap{{"ok", true}, {"page", 1}}));
    QCOMPARE(doc.undoPosition(), position + 3);
    QCOMPARE(doc.undoLabel(), QStringLiteral("양식 선택"));
    // The second button of gender1 by its on state, in another case.
    QStringList states;
    for (const QVariant& entry : doc.forms()->formFields())
      if (entry.toMap().value("name") == "gender1")
        states.append(entry.toMap().value("onState").toString());
    QCOMPARE(states.size(), 3);
    const QString state = states[1];
    QVERIFY(!state.isEmpty() && state != states[0]);
    QCOMPARE(doc.assistant()->applyAiAction({{"action", "fill"}, {"field", "gender1"}, {"value", state.toUpper()}}),
             (QVariantMap{{"ok", true}, {"page", 0}}));

    const QString saved = m_files.saved(doc);
    QCOMPARE(qpdfField(saved, "lastName1").value("value").toString(), QStringLiteral("u:김"));
    QCOMPARE(qpdfField(saved, "lastName2").value("value").toString(), QStringLiteral("u:암사슴"));
    QCOMPARE(qpdfField(saved, "cb21").value("value").toString(), QStringLiteral("/Off"));
    QVERIFY(qpdfField(saved, "cb22").value("value").toString() != QLatin1String("/Off"));
    QVERIFY(qpdfField(saved, "gender1").value("value").toString() != QLatin1String("/Off"));
  }

  // A read-only field is never filled: the only field of that name gives
  // the not-found message; a writable field labelled so is filled instead.
  void fillPassesReadOnlyFieldsBy() {
    EditorDocument doc;
    // "고객명" as UTF-16 text.
    const QByteArray name("\xFE\xFF\xAC\xE0\xAC\x1D\xBA\x85", 8);
    const QByteArray readOnly = textField(name, "20 240 160 262", "/Ff 1 /V (old)");
    QCOMPARE(doc.open(m_files.fixture(formPdf({{readOnly}})), {}), PdfDocument::Opened);
    QCOMPARE(doc.forms()->formFields().value(0).toMap().value("name").toString(), QStringLiteral("고객명"));
    const QByteArray before = savedDigest(doc);
    QCOMPARE(doc.assistant()->applyAiAction(json(R"({"action":"fill","field":"고객명","value":"홍길동"})")),
             refusal(QStringLiteral("'고객명' 칸을 찾지 못했습니다.")));
    QCOMPARE(savedDigest(doc), before);

    EditorDocument labelled;
    const QByteArray customer = textField("customer", "20 200 160 222", "/TU (" + name + ")");
    QCOMPARE(labelled.open(m_files.fixture(formPdf({{readOnly, customer}})), {}), PdfDocument::Opened);
    QCOMPARE(labelled.assistant()->applyAiAction(json(R"({"action":"fill","field":"고객명","value":"홍길동"})")),
             (QVariantMap{{"ok", true}, {"page", 0}}));
    const QString saved = m_files.saved(labelled);
    QCOMPARE(qpdfField(saved, "customer").value("value").toString(), QStringLiteral("u:홍길동"));
    QCOMPARE(qpdfField(saved, "고객명").value("value").toString(), QStringLiteral("u:old"));
  }

  // Six actions, one refused: five land as one step "AI 작업", and one undo
  // gives back the file pdftotext and qpdf read before.
  void setIsOneUndoStep() {
    EditorDocument doc;
    QCOMPARE(doc.open(m_files.fixture(threePages()), {}), PdfDocument::Opened);
    const QString original = m_files.saved(doc);
    const int position = doc.undoPosition();
    const ActionBlock block = parseActionBlock(
        "Five changes.\n```kestrel-actions\n"
        R"([{"action":"highlight","page":2,"text":"Beta","comment":"check","all":true},
            {"action":"replace","find":"Gamma","replace":"Delta"},
            {"action":"add_text","page":1,"text":"Boxed words"},
            {"action":"note","page":57,"text":"lost"},
            {"action":"bookmark","title":"Third","page":3},
            {"action":"new_page","after":3,"title":"Notes","text":"Written page"},])"
        "\n```");
    QCOMPARE(block.actions.size(), 6);
    const QVariantMap result = doc.assistant()->applyAiActions(block.actions);
    QCOMPARE(result.value("ok").toBool(), true);
    QCOMPARE(result.value("applied").toInt(), 5);
    QCOMPARE(result.value("page").toInt(), 1);
    QCOMPARE(result.value("message").toString(), QStringLiteral("5개 적용, 1개는 하지 못했습니다"));
    const QVariantList results = result.value("results").toList();
    QCOMPARE(results.size(), 6);
    QCOMPARE(results[0].toMap().value("message").toString(), QStringLiteral("2곳 표시"));
    QCOMPARE(results[1].toMap().value("message").toString(), QStringLiteral("1곳 바꿈"));
    QCOMPARE(results[3].toMap(), refusal(QStringLiteral("57쪽은 이 문서에 없습니다 (1–3쪽)")));
    QCOMPARE(doc.undoPosition(), position + 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("AI 작업"));
    QCOMPARE(doc.pageCount(), 4);

    const QString changed = m_files.saved(doc);
    QCOMPARE(pdfinfoPages(changed), 4);
    const QString text = allText(changed);
    QVERIFY2(text.contains("Delta three") && text.contains("Boxed words") && text.contains("Written page"),
             qPrintable(text));
    QVERIFY(!text.contains("Gamma"));
    QCOMPARE(subtypes(qpdfAnnots(changed)), QStringList({"/Highlight", "/FreeText"}));
    QVERIFY(QJsonDocument(qpdfReading(changed)).toJson().contains("Third"));

    doc.undo();
    QCOMPARE(doc.undoPosition(), position);
    QCOMPARE(doc.pageCount(), 3);
    const QString undone = m_files.saved(doc);
    QCOMPARE(allText(undone), allText(original));
    const QJsonObject reading = qpdfReading(original);
    QVERIFY(!reading.isEmpty());
    QCOMPARE(qpdfReading(undone), reading);
  }

  // 700 lines replaced: one step, which one undo takes back.
  void longReplaceIsOneStep() {
    QList<QStringList> pages;
    for (int p = 0; p < 20; ++p) {
      QStringList lines;
      for (int i = 0; i < 35; ++i)
        lines.append(QStringLiteral("Row %1 Alpha").arg(p * 35 + i));
      pages.append(lines);
    }
    EditorDocument doc;
    QCOMPARE(doc.open(m_files.fixture(textPdf(pages)), {}), PdfDocument::Opened);
    const QString original = allText(m_files.saved(doc));
    const int position = doc.undoPosition();
    const QVariantMap result = doc.assistant()->applyAiActions({json(R"({"action":"replace","find":"Alpha","replace":"Omega"})")});
    QCOMPARE(result.value("results").toList().value(0).toMap().value("message").toString(),
             QStringLiteral("700곳 바꿈"));
    QCOMPARE(doc.undoPosition(), position + 1);
    QCOMPARE(allText(m_files.saved(doc)).count("Omega"), 700);
    doc.undo();
    QCOMPARE(allText(m_files.saved(doc)), original);
  }

  // An engine refusal inside the set (a number field given letters, after
  // a page was written) takes everything back and says so: the page count,
  // the file and the undo position as before.
  void engineFailureRevertsTheSet() {
    EditorDocument doc;
    const QByteArray amount = textField("Amount", "20 240 160 262",
                                        "/V (5) " + script("K", "AFNumber_Keystroke\\(2, 0, 0, 0, \"\", true\\);"));
    QCOMPARE(doc.open(m_files.fixture(formPdf({{amount}})), {}), PdfDocument::Opened);
    const QByteArray before = savedDigest(doc);
    const int position = doc.undoPosition();
    const QVariantMap result = doc.assistant()->applyAiActions(
        {json(R"({"action":"new_page","after":1,"text":"Written"})"), json(R"({"action":"note","text":"Seen"})"),
         json(R"({"action":"fill","field":"Amount","value":"abc"})"), json(R"({"action":"note","text":"Later"})")});
    QCOMPARE(result.value("ok").toBool(), false);
    QCOMPARE(result.value("applied").toInt(), 0);
    QCOMPARE(result.value("results").toList().size(), 3);
    QCOMPARE(result.value("message").toString(),
             QStringLiteral("작업을 적용하지 못해 모두 되돌렸습니다: 'Amount' 칸에 값을 넣지 못했습니다."));
    QCOMPARE(doc.pageCount(), 1);
    QVERIFY(!doc.modified());
    QCOMPARE(doc.undoPosition(), position);
    QCOMPARE(savedDigest(doc), before);
  }
};

QTEST_GUILESS_MAIN(DocumentAssistantTest)
#include "document_assistant_test.moc"
