// An answer's text as the panel uses it: citations as links a click finds,
// the action block split off, each action described with what it will
// really do, Markdown that renders without fetching anything, and the plain
// text written to new pages.

#include "ai/ai_answer_text.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QtTest>

namespace {

// A string that does not parse, or is no object, gives an empty map, so a mistyped row shows up as
// a failed comparison rather than a parse error.
QVariantMap object(const char* json) { return QJsonDocument::fromJson(json).object().toVariantMap(); }

// A document that notes every resource its layout or drawing asks for.
class RecordingDocument : public QTextDocument {
public:
  QList<QUrl> requested;

protected:
  // Called by the document when it needs a resource it does not hold yet, such as an image to
  // measure or paint. The base class still answers, so noting the request changes nothing in the
  // rendering.
  QVariant loadResource(int type, const QUrl& name) override {
    requested.append(name);
    return QTextDocument::loadResource(type, name);
  }
};

struct Rendered {
  QList<QUrl> requested;
  int images = 0;
  QStringList links;  // "text|target" of each anchor, in order
  QString plain;
};

// The Markdown as Text.MarkdownText renders it (GitHub dialect), laid out
// and drawn.
Rendered render(const QString& markdown) {
  RecordingDocument doc;
  doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
  doc.setTextWidth(400);
  // Layout is done on demand, so asking for the size forces it over the whole document; drawing
  // follows, since either step may ask for an image. The painted pixels are never looked at.
  doc.documentLayout()->documentSize();
  QImage image(400, 400, QImage::Format_ARGB32);
  QPainter painter(&image);
  doc.drawContents(&painter);
  painter.end();
  Rendered r;
  r.requested = doc.requested;
  r.plain = doc.toPlainText();
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    // A fragment is a run of one format, so a link whose text mixes formats, such as one bold word
    // among plain ones, would yield several entries in links.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (format.isImageFormat())
        ++r.images;
      if (format.isAnchor())
        r.links.append(it.fragment().text() + QLatin1Char('|') + format.anchorHref());
    }
  }
  return r;
}

// What each block of the Markdown shows, as Text.MarkdownText lays it out
// (GitHub dialect, no document margin): its heading level, list and item
// number, quote level, code fence and text; and the laid-out height.
struct Blocks {
  // One entry per block, for example h2 list0:0: quote0 code0 요약 for a second-level heading.
  QStringList shown;
  qreal height = 0;
};

Blocks layOut(const QString& markdown) {
  QTextDocument doc;
  // With a margin, each document would add its own top and bottom space, and the heights of
  // separate pieces could not be summed and compared with the whole.
  doc.setDocumentMargin(0);
  doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
  doc.setTextWidth(360);
  Blocks b;
  b.height = doc.documentLayout()->documentSize().height();
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const QTextBlockFormat f = block.blockFormat();
    const QTextList* list = block.textList();
    // A block outside a list gets zeros and an empty item number. The block's text is filled in
    // last, so a percent sign with a digit in it is not taken for a placeholder.
    b.shown.append(QStringLiteral("h%1 list%2:%3:%4 quote%5 code%6 %7")
                       .arg(f.headingLevel())
                       .arg(list ? int(list->format().style()) : 0)
                       .arg(list ? list->format().indent() : 0)
                       .arg(list ? list->itemText(block) : QString())
                       .arg(f.intProperty(QTextFormat::BlockQuoteLevel))
                       .arg(f.nonBreakableLines())
                       .arg(block.text()));
  }
  return b;
}

}  // namespace

// Covers two sets of calls: those of AiAnswerText return strings or lists, those of AiText return
// maps that are read here by key.
class AiAnswerTextTest : public QObject {
  Q_OBJECT

private slots:
  void linkify_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("linked");
    // The citation brackets go and each page becomes its own link, with the commas left between
    // links. A range links to its first page, 3, and is shown with an en dash though typed with a
    // hyphen.
    QTest::newRow("list, range, single")
        << "가 [p.1, p.2, p.8] 나 [p.3-5] 다 [p.9]"
        << "가 [1쪽](page:1), [2쪽](page:2), [8쪽](page:8) 나 [3–5쪽](page:3) 다 [9쪽](page:9)";
    QTest::newRow("capital P") << "[P.3]"
                               << "[3쪽](page:3)";
    QTest::newRow("word Page") << "see [Page 3]."
                               << "see [3쪽](page:3).";
    QTest::newRow("pages with semicolon") << "[pages 2; 7]"
                                          << "[2쪽](page:2), [7쪽](page:7)";
    QTest::newRow("en dash range, repeated p") << "[p. 4–6, p 9]"
                                               << "[4–6쪽](page:4), [9쪽](page:9)";
    // Without a page word the number may be a footnote or a list, so it is not touched.
    QTest::newRow("number alone stays") << "[3] and [1, 2]"
                                        << "[3] and [1, 2]";
    // One part that is no page, here see, leaves the entire bracket as it was; p.3 is not linked
    // by itself.
    QTest::newRow("not a page word") << "[photo 3] [p.3, see]"
                                     << "[photo 3] [p.3, see]";
  }
  void linkify() {
    QFETCH(QString, text);
    QFETCH(QString, linked);
    QCOMPARE(AiAnswerText::linkify(text), linked);
  }

  // The links are plain Markdown links, so the rendered text holds them as
  // anchors (a styled span inside a link drew, but no click found it).
  void linkifiedCitationsRenderAsAnchors() {
    // Links are made first and escaping runs over the result, so this also checks that
    // safeMarkdown lets page links through.
    const Rendered r = render(AiAnswerText::safeMarkdown(AiAnswerText::linkify("가 [p.1, p.2, p.8] 나 [p.3-5] 다 [p.9]")));
    QCOMPARE(r.links, (QStringList{"1쪽|page:1", "2쪽|page:2", "8쪽|page:8", "3–5쪽|page:3", "9쪽|page:9"}));
    QCOMPARE(r.plain, QStringLiteral("가 1쪽, 2쪽, 8쪽 나 3–5쪽 다 9쪽"));
  }

  void splitActions_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("clean");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("error");
    const QString open = QStringLiteral("```kestrel-actions\n");
    QTest::newRow("one object") << open + "{\"action\":\"note\",\"page\":2,\"text\":\"a\"}\n```"
                                << "" << false << "[{\"action\":\"note\",\"page\":2,\"text\":\"a\"}]"
                                << "";
    QTest::newRow("trailing comma") << open + "[{\"action\":\"bookmark\",\"title\":\"T\",},\n]\n```"
                                    << "" << false << "[{\"action\":\"bookmark\",\"title\":\"T\"}]"
                                    << "";
    // JSON cut short is no error while the closing fence is missing; compare the unparsable row
    // below, where the fence is there.
    QTest::newRow("no closing fence: pending")
        << "Marking it.\n" + open + "[{\"action\":\"note\"" << "Marking it." << true << "[]"
        << "";
    QTest::newRow("text before and after")
        << "  Before.\n" + open + "[{\"action\":\"note\",\"text\":\"x\"}]\n```\nAfter.  "
                                           << "Before.\n\nAfter." << false << "[{\"action\":\"note\",\"text\":\"x\"}]"
                                           << "";
    QTest::newRow("[1, ] in a string kept") << open + "[{\"action\":\"note\",\"text\":\"[1, ]\"}]\n```"
                                            << "" << false << "[{\"action\":\"note\",\"text\":\"[1, ]\"}]"
                                            << "";
    QTest::newRow("elements without a string action dropped")
        << open + "[{\"action\":3},null,{\"text\":\"x\"},{\"action\":\"note\"}]\n```"
        << "" << false << "[{\"action\":\"note\"}]"
        << "";
    QTest::newRow("unparsable") << "A.\n" + open + "[{\"action\":}]\n```"
                                << "A." << false << "[]"
                                << "제안된 작업을 읽지 못했습니다.";
    QStringList many;
    for (int i = 0; i < 101; ++i)
      many.append(QStringLiteral("{\"action\":\"note\"}"));
    QTest::newRow("over 100 actions") << open + "[" + many.join(',') + "]\n```"
                                      << "" << false << "[]"
                                      << "제안된 작업이 너무 많습니다.";
  }
  void splitActions() {
    QFETCH(QString, answer);
    QFETCH(QString, clean);
    QFETCH(bool, pending);
    QFETCH(QString, actions);
    QFETCH(QString, error);
    const QVariantMap split = AiText::splitActions(answer);
    QCOMPARE(split.value("clean").toString(), clean);
    QCOMPARE(split.value("pending").toBool(), pending);
    const QJsonDocument json = QJsonDocument::fromVariant(split.value("actions"));
    QCOMPARE(QString::fromUtf8(json.toJson(QJsonDocument::Compact)), actions);
    QCOMPARE(split.value("error").toString(), error);
  }

  void shorten_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing") << QVariant() << 10 << "";
    QTest::newRow("null") << QVariant::fromValue(nullptr) << 10 << "";
    // Zero and false count as nothing to show, like a missing value, and do not become 0 or false
    // as text.
    QTest::newRow("zero") << QVariant(0.0) << 10 << "";
    QTest::newRow("false") << QVariant(false) << 10 << "";
    QTest::newRow("number") << QVariant(3.0) << 10 << "3";
    QTest::newRow("white space collapsed") << QVariant(" a \n\t b ") << 10 << "a b";
    // The ellipsis comes on top of the n characters, so this result is 11 long; the next row,
    // exactly 10, is left alone.
    QTest::newRow("cut with ellipsis") << QVariant("abcdefghijk") << 10 << "abcdefghij…";
    QTest::newRow("exactly n") << QVariant("abcdefghij") << 10 << "abcdefghij";
  }
  void shorten() {
    QFETCH(QVariant, value);
    QFETCH(int, n);
    QFETCH(QString, text);
    QCOMPARE(AiAnswerText::shorten(value, n), text);
  }

  // The line on the card, and the tip with every value whole: one click
  // applies exactly what the tip shows.
  void describe_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("currentPage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    const QString longFind = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    // With no after, the page goes behind the current one; 0 and null in the rows below mean the
    // front instead. The title takes the line, so the body text appears in the tip alone.
    QTest::newRow("new_page, after absent") << R"({"action":"new_page","title":"요약","text":"본문 전체"})" << 0
                                            << "새 쪽에 쓰기 (현재 쪽 뒤): 요약"
                                            << "새 쪽에 쓰기 (현재 쪽 뒤): 요약\n\n본문 전체";
    // With no title the text itself heads the line, and the tip does not repeat it below.
    QTest::newRow("new_page, after 0") << R"({"action":"new_page","after":0,"text":"본문"})" << 0
                                       << "새 쪽에 쓰기 (맨 앞): 본문"
                                       << "새 쪽에 쓰기 (맨 앞): 본문";
    QTest::newRow("new_page, after null") << R"({"action":"new_page","after":null,"text":"본문"})" << 0
                                          << "새 쪽에 쓰기 (맨 앞): 본문"
                                          << "새 쪽에 쓰기 (맨 앞): 본문";
    QTest::newRow("new_page, after 3") << R"({"action":"new_page","after":3,"title":"T"})" << 0
                                       << "새 쪽에 쓰기 (3쪽 뒤): T"
                                       << "새 쪽에 쓰기 (3쪽 뒤): T";
    // currentPage counts from 0 and the wording from 1, so 4 reads as page 5. The place on the
    // page, top, is not mentioned.
    QTest::newRow("add_text, view's page") << R"({"action":"add_text","text":"머리말","where":"top"})" << 4
                                           << "5쪽에 글자 넣기: 머리말"
                                           << "5쪽에 글자 넣기: 머리말";
    // The line cuts the searched text after 24 characters, at x; the tip has all 30.
    QTest::newRow("replace, long values whole in the tip")
        << QStringLiteral(R"({"action":"replace","find":"%1","replace":"x"})").arg(longFind) << 0
        << "'abcdefghijklmnopqrstuvwx…' → 'x' (문서 전체)"
        << "'" + longFind + "' → 'x' (문서 전체)";
    QTest::newRow("highlight with page and comment") << R"({"action":"highlight","page":2,"text":"해지","comment":"중요"})"
                                                     << 0 << "2쪽 형광펜: 해지"
                                                     << "2쪽 형광펜: 해지\n\n메모: 중요";
    // Unlike add_text, a highlight without a page is not put on the view's page: currentPage is 6,
    // yet no page 7 is named.
    QTest::newRow("highlight without page") << R"({"action":"highlight","text":"해지"})" << 6 << "형광펜: 해지"
                                            << "형광펜: 해지";
    QTest::newRow("highlight all") << R"({"action":"highlight","page":1,"text":"해지","all":true})" << 0
                                   << "1쪽 형광펜: 해지 (모든 곳)"
                                   << "1쪽 형광펜: 해지 (모든 곳)";
    // Pages in actions count from 1, so 0 names none and falls back to the view's page, index 2,
    // shown as 3.
    QTest::newRow("note, page 0 is the view's") << R"({"action":"note","page":0,"text":"확인"})" << 2
                                                << "3쪽 메모: 확인"
                                                << "3쪽 메모: 확인";
    QTest::newRow("fill") << R"({"action":"fill","field":"name","value":"홍길동"})" << 0 << "양식 'name' ← 홍길동"
                          << "양식 'name' ← 홍길동";
    QTest::newRow("bookmark") << R"({"action":"bookmark","title":"결론","page":7})" << 0 << "책갈피 '결론' (7쪽)"
                              << "책갈피 '결론' (7쪽)";
    // The input map is sorted by key, author first, so the order title, author, subject, keywords
    // comes from describe itself.
    QTest::newRow("properties, every one")
        << R"({"action":"properties","title":"보고서","author":"김","subject":"예산","keywords":"a, b"})" << 0
        << "문서 정보 바꾸기: 제목 '보고서', 작성자 '김', 주제 '예산', 키워드 'a, b'"
        << "문서 정보 바꾸기: 제목 '보고서', 작성자 '김', 주제 '예산', 키워드 'a, b'";
    QTest::newRow("properties, author only") << R"({"action":"properties","author":"Kim"})" << 0
                                             << "문서 정보 바꾸기: 작성자 'Kim'"
                                             << "문서 정보 바꾸기: 작성자 'Kim'";
    // An action of an unknown kind is still shown, by its bare name and without its page.
    QTest::newRow("unknown kind") << R"({"action":"rotate","page":1})" << 0 << "rotate"
                                  << "rotate";
  }
  void describe() {
    QFETCH(QString, action);
    QFETCH(int, currentPage);
    QFETCH(QString, text);
    QFETCH(QString, tip);
    // The bytes from toUtf8 are a temporary that lives until the end of this statement, long
    // enough for object to parse them.
    const QVariantMap d = AiText::describe(object(action.toUtf8().constData()), currentPage);
    QCOMPARE(d.value("text").toString(), text);
    QCOMPARE(d.value("tip").toString(), tip);
  }

  void linkTarget_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("page");
    // Link pages count from 1 and the result from 0, so 3 gives 2; the other rows carry -1 for no
    // page.
    QTest::newRow("citation") << "page:3" << "page" << 2;
    QTest::newRow("page 0") << "page:0" << "refused" << -1;
    // Everything after the colon has to be a number; the leading 3 is not taken by itself.
    QTest::newRow("page not a number") << "page:3x" << "refused" << -1;
    QTest::newRow("https") << "https://example.com/a?b=1" << "web" << -1;
    QTest::newRow("http, capitals") << "HTTP://127.0.0.1:8080/" << "web" << -1;
    QTest::newRow("file") << "file:///etc/passwd" << "refused" << -1;
    QTest::newRow("javascript") << "javascript:alert(1)" << "refused" << -1;
    // A web scheme alone is not enough; the address must name a host.
    QTest::newRow("no host") << "http:///x" << "refused" << -1;
    QTest::newRow("relative") << "x.pdf" << "refused" << -1;
  }
  void linkTarget() {
    QFETCH(QString, link);
    QFETCH(QString, kind);
    QFETCH(int, page);
    const QVariantMap target = AiText::linkTarget(link);
    QCOMPARE(target.value("kind").toString(), kind);
    QCOMPARE(target.value("page").toInt(), page);
  }

  void safeMarkdown_data() {
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("safe");
    // Both the exclamation mark and the bracket are escaped; with the mark alone, the rest would
    // still read as a link.
    QTest::newRow("image") << "![x](http://127.0.0.1:1/x)"
                           << "\\!\\[x](http://127.0.0.1:1/x)";
    QTest::newRow("reference image") << "![r][ref]\n\n[ref]: http://127.0.0.1:1/r.png"
                                     << "\\!\\[r][ref]\n\n[ref]: http://127.0.0.1:1/r.png";
    // Escaping the opening sign is enough to make a tag plain text, so the closing one stays.
    QTest::newRow("img tag") << "<img src=x>"
                             << "\\<img src=x>";
    QTest::newRow("anchor tag") << "<a href=\"http://x\">y</a>"
                                << "\\<a href=\"http://x\">y\\</a>";
    // Only an ampersand that begins a complete reference, by name, decimal or hexadecimal number,
    // is escaped; the next row has ones that begin none.
    QTest::newRow("character references") << "&lt;img src=x&gt; &#60; &#x3C;"
                                          << "\\&lt;img src=x\\&gt; \\&#60; \\&#x3C;";
    QTest::newRow("plain ampersand kept") << "A & B, AT&T"
                                          << "A & B, AT&T";
    QTest::newRow("links kept") << "[site](https://example.com) and [3쪽](page:3)"
                                << "[site](https://example.com) and [3쪽](page:3)";
    // Inside code, Markdown shows a backslash as it is, so escaping there would put stray
    // backslashes on screen.
    QTest::newRow("code spans kept") << "use `<b>` or ``![a](b)`` here <i>"
                                     << "use `<b>` or ``![a](b)`` here \\<i>";
    // A backtick with no partner opens no code span, so the tag after it is live and needs
    // escaping.
    QTest::newRow("unclosed backticks are not code") << "`a <img src=x>"
                                                     << "`a \\<img src=x>";
    QTest::newRow("fenced code kept") << "```html\n<img src=x>\n```\n<img src=y>"
                                      << "```html\n<img src=x>\n```\n\\<img src=y>";
    // One backslash already disarms the sign and gets no second. Two are an escaped backslash,
    // which leaves the sign after them active, so a third is added.
    QTest::newRow("escaped already") << "\\<b> \\\\<img src=x>"
                                     << "\\<b> \\\\\\<img src=x>";
  }
  void safeMarkdown() {
    QFETCH(QString, markdown);
    QFETCH(QString, safe);
    QCOMPARE(AiAnswerText::safeMarkdown(markdown), safe);
  }

  // Rendered as the bubble renders it, the sanitised answer asks for no
  // resource and holds no image, and shows the image syntax as written;
  // the same text unsanitised does fetch (the fixture shows the fault).
  void safeMarkdownFetchesNothing() {
    const QString answer = QStringLiteral(
        "Text ![x](http://127.0.0.1:1/md-image?doc=SECRET)\n\n"
        "<img src=\"http://127.0.0.1:1/tag.png\">\n\n"
        "![r][ref]\n\n[ref]: http://127.0.0.1:1/ref.png\n\n"
        "<p><img src=\"file:///tmp/block.png\"></p>\n\n"
        "[link](https://example.com)");
    // A control: if Qt stopped asking for images here, the zero counts below would hold for any
    // input and prove nothing.
    const Rendered raw = render(answer);
    QVERIFY2(!raw.requested.isEmpty() || raw.images > 0, "the fixture no longer shows an image fetch");

    const Rendered safe = render(AiAnswerText::safeMarkdown(answer));
    QCOMPARE(safe.requested, QList<QUrl>());
    QCOMPARE(safe.images, 0);
    QVERIFY(safe.plain.contains("![x](http://127.0.0.1:1/md-image?doc=SECRET)"));
    QVERIFY(safe.plain.contains("<img src=\"http://127.0.0.1:1/tag.png\">"));
    QVERIFY(safe.links.contains("link|https://example.com"));
  }

  void markdownBlocks_data() {
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<int>("minChars");
    QTest::addColumn<QStringList>("blocks");
    // A single line break stays inside its paragraph, and the last piece keeps the answer's final
    // line break.
    QTest::newRow("heading and paragraphs") << "## 제목\n\n첫 문단\n둘째 줄\n\n셋째 문단\n" << 1
                                            << QStringList{"## 제목", "첫 문단\n둘째 줄", "셋째 문단\n"};
    QTest::newRow("a line still arriving") << "가\n\n나" << 1 << QStringList{"가", "나"};
    // The first piece reaches 10 characters and is closed; the rest come to 8 together, so they
    // stay one piece.
    QTest::newRow("short pieces joined") << "0123456789\n\n가\n\n나\n\n다\n" << 10
                                         << QStringList{"0123456789", "가\n\n나\n\n다\n"};
    // The indented paragraph after the empty line belongs to its bullet, so no cut falls there.
    QTest::newRow("bullets cut between items, not in one") << "- 하나\n\n- 둘\n\n  둘의 문단\n\n다음 문단\n" << 1
                                                           << QStringList{"- 하나", "- 둘\n\n  둘의 문단", "다음 문단\n"};
    QTest::newRow("numbered list whole") << "문단\n\n3. 셋\n\n4. 넷\n\n   넷의 문단\n" << 1
                                         << QStringList{"문단", "3. 셋\n\n4. 넷\n\n   넷의 문단\n"};
    // A change of marker starts a new list in Markdown, even between 1. and 2), so a cut may fall
    // there; without an empty line, as between the first two items, none does.
    QTest::newRow("another marker, another list") << "- 하나\n- 둘\n\n1. 셋\n\n2) 넷\n\n* 다섯" << 1
                                                  << QStringList{"- 하나\n- 둘", "1. 셋", "2) 넷", "* 다섯"};
    QTest::newRow("emphasis is no item") << "* 하나\n\n**굵게**\n" << 1 << QStringList{"* 하나", "**굵게**\n"};
    // Laid out alone, these lie against their neighbours with other gaps.
    QTest::newRow("never before a table or a rule") << "가\n\n| a | b |\n|---|---|\n\n나\n\n- - -\n" << 1
                                                    << QStringList{"가\n\n| a | b |\n|---|---|", "나\n\n- - -\n"};
    // Only the first heading follows a paragraph and begins a piece; what comes after it, up to
    // the indented code, stays with it.
    QTest::newRow("heading and code after a paragraph only")
        << "가\n\n# 제목\n\n## 다음\n\n```\n코드\n```\n\n    들여쓴 코드\n\n끝\n" << 1
        << QStringList{"가", "# 제목\n\n## 다음\n\n```\n코드\n```\n\n    들여쓴 코드", "끝\n"};
    QTest::newRow("fenced code keeps its blank lines") << "가\n\n```\n가\n\n나\n```\n\n끝\n" << 1
                                                       << QStringList{"가", "```\n가\n\n나\n```", "끝\n"};
    QTest::newRow("open fence at the end") << "앞\n\n~~~\n가\n\n나" << 1 << QStringList{"앞", "~~~\n가\n\n나"};
    QTest::newRow("blank lines at cuts dropped") << "가\n\n\n \t\n나\n\n" << 1 << QStringList{"가", "나"};
    // The link at the start gets its target from the last line; cut apart, it would render as
    // plain bracketed text.
    QTest::newRow("a reference definition keeps one piece") << "[문서][1]\n\n끝\n\n[1]: https://example.com" << 1
                                                            << QStringList{"[문서][1]\n\n끝\n\n[1]: https://example.com"};
    QTest::newRow("only blanks") << "\n \n" << 1 << QStringList{};
  }
  void markdownBlocks() {
    QFETCH(QString, markdown);
    QFETCH(int, minChars);
    QFETCH(QStringList, blocks);
    QCOMPARE(AiAnswerText::markdownBlocks(markdown, minChars), blocks);
  }

  // Laid out one by one, the pieces of an answer with every kind of block
  // show what the whole shows, and stacked with one paragraph gap between
  // them they are as tall as the whole.
  void markdownBlocksRenderAsTheWhole() {
    const QString answer = AiAnswerText::safeMarkdown(AiAnswerText::linkify(QStringLiteral(
        "## 요약\n\n계약은 2년입니다 [p.3]. **중요**: 해지는 `30일` 전 [p.4-5].\n\n"
        "- 하나 [p.1]\n- 둘\n  - 둘의 하위\n\n- 셋\n\n  셋의 문단\n\n"
        "3. 셋\n\n4. 넷\n\n   넷의 문단\n\n5. 다섯\n\n"
        "```\ncode one\n\ncode two\n```\n\n"
        "> 인용 한 줄\n> 둘째 줄\n\n"
        "| 항목 | 값 |\n|---|---|\n| 기한 | 25일 |\n\n"
        "끝 문단 [pages 2; 7].\n\n# 제목\n\n마지막 문단")));
    const QStringList pieces = AiAnswerText::markdownBlocks(answer, 1);
    // Fixes the count, so that the comparisons below cannot pass with the answer left uncut.
    QCOMPARE(pieces.size(), 10);
    const Blocks whole = layOut(answer);
    const qreal gap = layOut("a\n\nb").height - 2 * layOut("a").height;
    QStringList shown;
    qreal height = gap * qreal(pieces.size() - 1);
    for (const QString& piece : pieces) {
      const Blocks b = layOut(piece);
      shown += b.shown;
      height += b.height;
    }
    QCOMPARE(shown, whole.shown);
    // Heights are fractional, so less than one pixel of difference is let through.
    QVERIFY2(qAbs(height - whole.height) < 1, qPrintable(QStringLiteral("%1 against %2").arg(height).arg(whole.height)));
  }

  void plainText_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("plain");
    // Citations go but the spaces around them stay, which explains the two spaces in the second
    // line and the one at its end. Both bullet signs become the same dot, and the nested item
    // loses its indent.
    QTest::newRow("marks removed")
        << "## 요약\n**중요**: __기한__ [p.3] 확인 [P. 4-5]\n- 하나\n  * 둘\n`코드`"
        << "요약\n중요: 기한  확인 \n• 하나\n• 둘\n코드";
    QTest::newRow("action block left out")
        << "답입니다.\n```kestrel-actions\n[{\"action\":\"note\"}]\n```"
        << "답입니다.";
    QTest::newRow("citation without page word stays") << "[3] 참고"
                                                      << "[3] 참고";
  }
  void plainText() {
    QFETCH(QString, answer);
    QFETCH(QString, plain);
    QCOMPARE(AiAnswerText::plainText(answer), plain);
  }

  void selectionRequest_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("label");
    const QString long1 = QString(20001, QChar(u'가'));
    // The input is one character over the limit. The cut of the question leaves no mark in it,
    // while the shorter quote in the label ends with an ellipsis.
    QTest::newRow("20,001 characters: 20,000 sent, 140 quoted")
        << "sel_explain" << long1 << "" << long1.left(20000)
        << "선택한 글자 설명\n“" + long1.left(140) + "…”";
    // The question is trimmed at its ends but keeps its inner line breaks, which can matter to a
    // translation; only the label is flattened.
    QTest::newRow("white space collapsed in the quote only")
        << "sel_translate" << "  a \n\n b  " << "English" << "a \n\n b"
        << "선택한 글자 번역 (영어)\n“a b”";
    QTest::newRow("translate to Korean") << "sel_translate" << "x" << "Korean" << "x"
                                         << "선택한 글자 번역 (한국어)\n“x”";
    QTest::newRow("summary") << "sel_summary" << "x" << "" << "x"
                             << "선택한 글자 요약\n“x”";
  }
  void selectionRequest() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, language);
    QFETCH(QString, question);
    QFETCH(QString, label);
    const QVariantMap r = AiText::selectionRequest(kind, text, language);
    QCOMPARE(r.value("task").toString(), kind);
    QCOMPARE(r.value("question").toString(), question);
    QCOMPARE(r.value("label").toString(), label);
    // Returned as given, English or Korean; only the label has the language's Korean name.
    QCOMPARE(r.value("language").toString(), language);
  }
  // White space alone counts as no selection, and an empty map stands for no request.
  void emptySelectionAsksNothing() { QVERIFY(AiText::selectionRequest("sel_explain", " \n\t ").isEmpty()); }
};

// Laying out and painting text need fonts, so a GUI application is created here; a core
// application would not do.
QTEST_MAIN(AiAnswerTextTest)
#include "ai_answer_text_test.moc"
