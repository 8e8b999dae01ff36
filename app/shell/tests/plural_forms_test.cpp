// Counts in the interface through the translations' numerus forms: English
// says "1 reply" and "2 replies" (and "0 replies"), Japanese and Chinese
// have one form that holds the number, and Korean, the source language,
// shows its own text with the number.

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

// Looks counted texts up through QCoreApplication::translate, with the compiled translations
// loaded from the program's resources. Two tests compare the result with fixed texts. A third
// takes its list of texts from the .ts sources and checks that each lookup gives something other
// than the Korean. The application's installed translators are shared state: a test installs its
// own, collects its results, and removes it before comparing them. The Korean test counts on this,
// since it needs no translator installed.
class PluralFormsTest : public QObject {
  Q_OBJECT

private slots:
  // Every count the interface shows, by its context and source text, with
  // the English for 0, 1 and 2.
  void english_data() {
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("shown");
    // The row's tag joins context and source, so a failure names its text. The sources hold Korean
    // and are read as UTF-8; the contexts are plain Latin-1.
    const auto row = [](const char* context, const char* source, QStringList shown) {
      QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(context), QString::fromUtf8(source))))
          << QString::fromLatin1(context) << QString::fromUtf8(source) << shown;
    };
    row("CommentCard", "답글 %n개 · 답글 달기", {"0 replies · Reply", "1 reply · Reply", "2 replies · Reply"});
    row("PagesRow", "%n개 페이지 선택됨", {"0 pages selected", "1 page selected", "2 pages selected"});
    row("DocumentCommands", "%n개 페이지를 삭제했습니다", {"Deleted 0 pages", "Deleted 1 page", "Deleted 2 pages"});
    // Only %n is filled in by the lookup. %1 stays in the result for a later arg(), so the
    // expected texts keep it.
    row("DocumentCommands", "%n개 페이지를 %1개로 나눴습니다",
        {"Split 0 pages into %1", "Split 1 page into %1", "Split 2 pages into %1"});
    row("DocumentCommands", "%n개 페이지를 복제했습니다",
        {"Duplicated 0 pages", "Duplicated 1 page", "Duplicated 2 pages"});
    row("FileChoosers", "%n쪽을 삽입했습니다", {"Inserted 0 pages", "Inserted 1 page", "Inserted 2 pages"});
    row("FileChoosers", "%n개 페이지를 새 파일로 저장했습니다",
        {"Saved 0 pages as a new file", "Saved 1 page as a new file", "Saved 2 pages as a new file"});
    row("ThumbnailPanel", "선택한 %n개 페이지 추출…",
        {"Extract 0 selected pages…", "Extract 1 selected page…", "Extract 2 selected pages…"});
    row("ThumbnailPanel", "선택한 %n개 페이지 삭제",
        {"Delete 0 selected pages", "Delete 1 selected page", "Delete 2 selected pages"});
    row("SearchPanel", "%1 / %2개 · 문서 %n개",
        {"%1 / %2 · 0 documents", "%1 / %2 · 1 document", "%1 / %2 · 2 documents"});
    row("SearchPanel", "%1 / %2개 이상 · 문서 %n개",
        {"%1 / %2+ · 0 documents", "%1 / %2+ · 1 document", "%1 / %2+ · 2 documents"});
    row("ComparePanel", "차이 %n곳", {"0 differences", "1 difference", "2 differences"});
    row("AppController", "차이 %n곳을 찾았습니다",
        {"Found 0 differences", "Found 1 difference", "Found 2 differences"});
    row("RecentFilesModel", "%n분 전", {"0 min ago", "1 min ago", "2 min ago"});
    row("RecentFilesModel", "%n시간 전", {"0 hr ago", "1 hr ago", "2 hr ago"});
    row("RecentFilesModel", "%n일 전", {"0 days ago", "1 day ago", "2 days ago"});
    // This source has no %n: the count only picks the form and is never shown. 0 and 2 give "These
    // pages", 1 gives "This page".
    row("QObject", "다음 쪽을 그리지 못해 빈 쪽으로 인쇄했습니다: %1",
        {"These pages couldn't be drawn and were printed blank: %1",
         "This page couldn't be drawn and was printed blank: %1",
         "These pages couldn't be drawn and were printed blank: %1"});
  }

  void english() {
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QStringList, shown);
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/i18n/kestrel_en.qm")));
    QCoreApplication::installTranslator(&english);
    QStringList translated;
    // The position in the list is the count: shown[0] is the text for 0, shown[1] for 1, shown[2]
    // for 2.
    for (int n = 0; n <= 2; ++n)
      translated.append(translate(context, source, n));
    // Must come before the comparison: a failing QCOMPARE returns at once and would leave English
    // installed for the tests that follow.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(translated, shown);
  }

  // Japanese and Chinese: one form for every count, the number in it.
  void oneFormLanguages_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("two");
    QTest::newRow("ja replies") << "ja" << "CommentCard" << QStringLiteral("답글 %n개 · 답글 달기")
                                << QStringLiteral("返信 2件 · 返信する");
    QTest::newRow("ja pages") << "ja" << "PagesRow" << QStringLiteral("%n개 페이지 선택됨")
                              << QStringLiteral("2 ページを選択中");
    QTest::newRow("zh_CN replies") << "zh_CN" << "CommentCard" << QStringLiteral("답글 %n개 · 답글 달기")
                                   << QStringLiteral("2 条回复 · 回复");
    QTest::newRow("zh_CN pages") << "zh_CN" << "PagesRow" << QStringLiteral("%n개 페이지 선택됨")
                                 << QStringLiteral("已选择 2 页");
  }

  void oneFormLanguages() {
    QFETCH(QString, language);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, two);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/i18n/kestrel_%1.qm").arg(language)));
    QCoreApplication::installTranslator(&translator);
    const QString one = translate(context, source, 1);
    const QString shownTwo = translate(context, source, 2);
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(shownTwo, two);
    // The text for 1 is derived from the one for 2, "2 条回复" becoming "1 条回复". Every digit 2 is
    // replaced, so an expected text may hold no 2 other than the count. The copy is needed because
    // replace() changes the string in place.
    QCOMPARE(one, QString(two).replace(QLatin1Char('2'), QLatin1Char('1')));
  }

  // Every count of every counted text, in every language, is translated:
  // an entry with fewer forms than its language needs shows the Korean for
  // the counts it lacks.
  void everyCountTranslated_data() {
    QTest::addColumn<QString>("language");
    for (const char* language : {"en", "ja", "zh_CN"})
      QTest::newRow(language) << QString::fromLatin1(language);
  }

  void everyCountTranslated() {
    QFETCH(QString, language);
    // The .ts source supplies the list of texts, while the lookups below go to the compiled .qm.
    QFile file(QStringLiteral(KESTREL_I18N_SOURCES "/kestrel_%1.ts").arg(language));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/i18n/kestrel_%1.qm").arg(language)));
    QCoreApplication::installTranslator(&translator);
    // Gathered over the whole file, so that one run reports every missing form instead of stopping
    // at the first.
    QStringList untranslated;
    int counted = 0;
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement)
        continue;
      // A context's name comes ahead of its messages and holds for them until the next name.
      if (xml.name() == QLatin1String("name")) {
        context = xml.readElementText();
        continue;
      }
      if (xml.name() != QLatin1String("message") ||
          xml.attributes().value(QLatin1String("numerus")) != QLatin1String("yes"))
        continue;
      QString source;
      QString comment;
      QString kind;
      // Visits the direct children of the message and stops at its end tag. Each branch must
      // consume its child whole, or the loop would descend into it.
      while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("source"))
          source = xml.readElementText();
        else if (xml.name() == QLatin1String("comment"))
          comment = xml.readElementText();
        else {
          // The attribute has to be read before the skip, which moves the reader on to the
          // element's end.
          if (xml.name() == QLatin1String("translation"))
            kind = xml.attributes().value(QLatin1String("type")).toString();
          xml.skipCurrentElement();
        }
      }
      // Texts the program no longer has are not compiled in.
      if (kind == QLatin1String("vanished") || kind == QLatin1String("obsolete"))
        continue;
      ++counted;
      // Besides 0, 1 and 2, larger counts are tried, among them 11, 21 and 101, which end in 1
      // without being one.
      for (int n : {0, 1, 2, 3, 5, 11, 21, 101}) {
        // The message's comment is part of the lookup key; a message without one is looked up with
        // null.
        const QString shown = QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData(),
                                                          comment.isEmpty() ? nullptr : comment.toUtf8().constData(), n);
        // A lookup that finds nothing returns the source with the number put in, so equality means
        // untranslated: "차이 %n곳" with 3 would come back as "차이 3곳".
        if (shown == QString(source).replace(QLatin1String("%n"), QString::number(n)))
          untranslated.append(QStringLiteral("%1: %2 (%3)").arg(context, source).arg(n));
      }
    }
    QCoreApplication::removeTranslator(&translator);
    // A parse error also ends the loop above, so without this check a broken file would pass with
    // only part of its texts tested.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Guards against an empty pass: if no messages were recognised, the list of untranslated texts
    // would be empty too.
    QVERIFY(counted > 50);
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
  }

  // Without a translation the Korean text shows, the number in it.
  void koreanSource() {
    QCOMPARE(translate(QStringLiteral("CommentCard"), QStringLiteral("답글 %n개 · 답글 달기"), 1),
             QStringLiteral("답글 1개 · 답글 달기"));
  }

private:
  // Looks up without a disambiguating comment. The UTF-8 temporaries live until the call's full
  // expression ends, so their pointers stay valid during it.
  static QString translate(const QString& context, const QString& source, int n) {
    return QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData(), nullptr, n);
  }
};

// Creates a QCoreApplication, which holds the installed translators; nothing here needs a GUI.
QTEST_GUILESS_MAIN(PluralFormsTest)
#include "plural_forms_test.moc"
