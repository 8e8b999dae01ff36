// The controller's settings store, its typed properties, and the interface
// language: the translation chosen, installed, replaced and retranslated,
// never over objects still being built in the background.

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "shell/app_controller.h"
#include "shell/frame_incubation.h"
#include "tests/test_time.h"

namespace {

// A column whose inner row repeats a translated text, as the settings' theme
// buttons do. Objects complete in the reverse of their creation order: the
// row after its own padding, by which time its repeated text is built, and
// the column only after the padding before the row, many slices later.
QByteArray columnOverTranslatedRow(int padding) {
  // The same padding goes in twice, ahead of the row and inside it ahead of the Repeater, so a
  // padding of 600 makes 1200 filler texts.
  QByteArray pad;
  for (int i = 0; i < padding; ++i)
    pad += "    Text { text: \"pad\" }\n";
  // The translated text is the Repeater's model, not a plain text binding. A new translation
  // therefore gives the Repeater a new model, and it replaces its Text item rather than changing
  // the old one in place.
  return "import QtQuick\nimport QtQuick.Layouts\nColumnLayout {\n" + pad +
         "  RowLayout {\n    objectName: \"row\"\n" + pad +
         "    Repeater {\n      model: [qsTranslate(\"LanguageProbe\", \"열기\")]\n"
         "      Text { required property string modelData; objectName: \"probe\"; text: modelData }\n"
         "    }\n  }\n}\n";
}

// The repeated text, a child item of the row that findChild does not reach.
QQuickItem* probeIn(const QQuickItem* row) {
  for (QQuickItem* child : row->childItems())
    if (child->objectName() == QLatin1String("probe"))
      return child;
  // Null also means that the Repeater has not made its item yet; the wait in
  // languageSwitchFinishesWhatIsBeingBuilt relies on that.
  return nullptr;
}

// Hands over the root as soon as it exists, long before it is ready.
class EarlyRoot : public QQmlIncubator {
public:
  EarlyRoot() : QQmlIncubator(Asynchronous) {}
  // Clears itself if the object is destroyed, so it can be tested at any point of the build.
  QPointer<QObject> root;

protected:
  // QQmlIncubator calls this once the root object is created and before its creation is complete,
  // which is the only early look at it: object() gives nothing until the incubator is ready.
  void setInitialState(QObject* object) override { root = object; }
};

}  // namespace

// Functions with a _data twin run once for each row. Each function builds its own controller, so
// the stored settings are what could carry over from one to the next.
class AppSettingsTest : public QObject {
  Q_OBJECT

private slots:
  // Runs before each test function and each data row, so a key stored by one row cannot be read by
  // the next. The defaults checked below depend on this empty store.
  void init() { QSettings().clear(); }

  void typedSetting_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");  // invalid: never stored
    QTest::addColumn<QVariant>("def");     // invalid: asked without a default
    QTest::addColumn<QVariant>("value");
    // The default's type decides how stored text is read. An ini file gives booleans and numbers
    // back as text, and a non-empty string such as "false" must not count as true.
    QTest::newRow("text \"false\" read as a bool") << "smoothScroll" << QVariant("false") << QVariant(true)
                                                   << QVariant(false);
    QTest::newRow("text \"true\" read as a bool") << "restoreSession" << QVariant("true") << QVariant(false)
                                                  << QVariant(true);
    QTest::newRow("text read as an int") << "zoomMode" << QVariant("2") << QVariant(0) << QVariant(2);
    QTest::newRow("text read as a double") << "scale" << QVariant("1.5") << QVariant(1.0) << QVariant(1.5);
    // "wide" is no number, so the row expects the caller's 1; a bare conversion to int would give
    // 0.
    QTest::newRow("unreadable int: the default") << "zoomMode" << QVariant("wide") << QVariant(1) << QVariant(1);
    // With a text default nothing is converted: "42" stays a string although it looks like a
    // number.
    QTest::newRow("text default: stored value untouched") << "name" << QVariant("42") << QVariant("x")
                                                          << QVariant("42");
    QTest::newRow("no default: stored value untouched") << "recent" << QVariant(QStringList{"a", "b"}) << QVariant()
                                                        << QVariant(QStringList{"a", "b"});
    QTest::newRow("absent with a default: the default") << "never" << QVariant() << QVariant(5) << QVariant(5);
    QTest::newRow("absent without a default: invalid") << "never" << QVariant() << QVariant() << QVariant();
  }
  void typedSetting() {
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, def);
    QFETCH(QVariant, value);
    // An invalid value marks a row whose key must be absent, so nothing is written for it.
    if (stored.isValid()) {
      QSettings store;
      store.setValue(key, stored);
      store.sync();
    }
    AppController app;
    // Without a default there is no type to convert to, hence the separate one-argument call for
    // those rows.
    const QVariant read = def.isValid() ? app.setting(key, def) : app.setting(key);
    // The type is compared by itself because QVariant compares numbers across types: an int 1
    // equals a double 1.0, and the value check alone would let a wrong type through.
    QCOMPARE(read.metaType(), value.metaType());
    QCOMPARE(read, value);
  }

  void settingWritersEmitEveryTime() {
    AppController app;
    QSignalSpy changed(&app, &AppController::settingsChanged);
    app.setSetting(QStringLiteral("k"), 1);
    app.setSetting(QStringLiteral("k"), 1);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(app.setting(QStringLiteral("k"), 0), QVariant(1));
    app.setRestoreSession(true);  // the default, written anyway
    app.setDefaultZoomMode(2);
    app.setSmoothScrolling(false);
    // Two calls of setSetting and three typed setters make five signals. Writing an equal value
    // counts too, unlike themeChanged and languageChanged, which stay silent when nothing changes.
    QCOMPARE(changed.size(), 5);
    // Read through a fresh QSettings to pin the key names: the typed properties share their keys
    // with setting(), so defaultZoomMode is "zoomMode" and smoothScrolling is "smoothScroll".
    QCOMPARE(QSettings().value(QStringLiteral("zoomMode")).toInt(), 2);
    QCOMPARE(QSettings().value(QStringLiteral("smoothScroll")).toBool(), false);
    QCOMPARE(app.defaultZoomMode(), 2);
    QVERIFY(!app.smoothScrolling());
    QVERIFY(app.restoreSession());
  }

  void typedPropertiesDefaults() {
    AppController app;
    QCOMPARE(app.themeMode(), QStringLiteral("system"));
    QCOMPARE(app.language(), QString());  // until initLanguage
    QCOMPARE(app.defaultZoomMode(), 1);
    QVERIFY(app.smoothScrolling());
    QVERIFY(app.restoreSession());
  }

  void themeModeIsStoredAndReadBack() {
    {
      // The first controller is gone before the second is built, so "dark" can reach the second
      // one only through the store.
      AppController app;
      QSignalSpy changed(&app, &AppController::themeChanged);
      // "system" is already the mode in an empty store, so setting it is no change and gives no
      // signal.
      app.setThemeMode(QStringLiteral("system"));
      QCOMPARE(changed.size(), 0);
      app.setThemeMode(QStringLiteral("dark"));
      QCOMPARE(changed.size(), 1);
      QVERIFY(app.dark());
    }
    AppController later;
    QCOMPARE(later.themeMode(), QStringLiteral("dark"));
    QVERIFY(later.dark());
  }

  void translationCode_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("code");
    QTest::newRow("auto, ko_KR: Korean") << "auto" << "ko_KR" << "ko";
    QTest::newRow("auto, ja_JP") << "auto" << "ja_JP" << "ja";
    QTest::newRow("auto, zh_TW: the one Chinese") << "auto" << "zh_TW" << "zh_CN";
    QTest::newRow("auto, zh_CN") << "auto" << "zh_CN" << "zh_CN";
    QTest::newRow("auto, fr_FR: English") << "auto" << "fr_FR" << "en";
    QTest::newRow("auto, de_DE: English") << "auto" << "de_DE" << "en";
    QTest::newRow("auto, C: English") << "auto" << "C" << "en";
    QTest::newRow("empty counts as auto") << "" << "ja_JP" << "ja";
    QTest::newRow("a chosen language wins") << "ko" << "ja_JP" << "ko";
    // A chosen code is returned unchecked, even with a Korean locale. Whether a translation exists
    // for it matters only at installation, as the "fr" row of shippedTranslationsInstall shows.
    QTest::newRow("an unknown code is kept") << "xx" << "ko_KR" << "xx";
  }
  void translationCode() {
    QFETCH(QString, language);
    QFETCH(QString, locale);
    QFETCH(QString, code);
    // QLocale gives the names in the form the rule reads.
    QCOMPARE(AppController::translationCode(language, QLocale(locale).name()), code);
  }

  // "auto" as the system locale sets it: each row runs the next function in
  // a child process of this test with LANG set.
  void autoFollowsTheSystemLocale_data() {
    QTest::addColumn<QString>("lang");
    // An empty name means that no translator is installed and the Korean source texts show.
    QTest::addColumn<QString>("file");
    QTest::newRow("ko_KR: Korean, none installed") << "ko_KR.UTF-8" << "";
    QTest::newRow("ja_JP") << "ja_JP.UTF-8" << ":/i18n/kestrel_ja.qm";
    QTest::newRow("zh_TW: the Chinese there is") << "zh_TW.UTF-8" << ":/i18n/kestrel_zh_CN.qm";
    QTest::newRow("fr_FR: English") << "fr_FR.UTF-8" << ":/i18n/kestrel_en.qm";
  }
  void autoFollowsTheSystemLocale() {
    QFETCH(QString, lang);
    QFETCH(QString, file);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables outrank LANG, so one inherited from the developer's shell would override the
    // row's locale.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
      env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LANG"), lang);
    // Does two jobs: its presence lets the child's test run instead of skipping, and its value is
    // the file name expected there.
    env.insert(QStringLiteral("KESTREL_EXPECTED_TRANSLATION"), file);
    QProcess child;
    child.setProcessEnvironment(env);
    // A function name as argument makes QtTest run that function alone, so the child does not
    // start children of its own.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("autoLanguageInThisProcess")});
    QVERIFY(child.waitForFinished(TestTime::ms(20000)));
    const QByteArray output = child.readAllStandardOutput();
    // A skipped test also exits with 0, so the exit code is not enough; the PASS line shows that
    // the checks really ran.
    QVERIFY2(child.exitCode() == 0 && output.contains("PASS   : AppSettingsTest::autoLanguageInThisProcess()"),
             output.constData());
  }
  void autoLanguageInThisProcess() {
    // Tests for presence, not content: the Korean row expects no file and passes an empty value.
    if (!qEnvironmentVariableIsSet("KESTREL_EXPECTED_TRANSLATION"))
      QSKIP("run in a child process by autoFollowsTheSystemLocale");
    AppController app;
    app.initLanguage(nullptr, QString());
    // The setting stays "auto"; the code it resolves to shows only in the installed file.
    QCOMPARE(app.language(), QStringLiteral("auto"));
    QCOMPARE(app.installedTranslation(), qEnvironmentVariable("KESTREL_EXPECTED_TRANSLATION"));
  }

  void shippedTranslationsInstall_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("file");
    QTest::newRow("en") << "en" << ":/i18n/kestrel_en.qm";
    QTest::newRow("ja") << "ja" << ":/i18n/kestrel_ja.qm";
    QTest::newRow("zh_CN") << "zh_CN" << ":/i18n/kestrel_zh_CN.qm";
    QTest::newRow("ko: the source, none") << "ko" << "";
    // A chosen "fr" without a translation falls back to the Korean source, while "auto" on a
    // French system gives English. The setting itself still reads "fr".
    QTest::newRow("missing translation: Korean") << "fr" << "";
  }
  void shippedTranslationsInstall() {
    QFETCH(QString, language);
    QFETCH(QString, file);
    QSettings().setValue(QStringLiteral("language"), language);
    AppController app;
    app.initLanguage(nullptr, QString());
    QCOMPARE(app.language(), language);
    QCOMPARE(app.installedTranslation(), file);
  }

  void languageSwitchRetranslatesBindings() {
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("de"));
    QQmlEngine engine;
    AppController app;
    app.initLanguage(&engine, QString());
    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject { property string text: qsTranslate(\"LanguageProbe\", \"열기\") }",
                      QUrl());
    std::unique_ptr<QObject> probe(component.create());
    QVERIFY2(probe, qPrintable(component.errorString()));
    // qsTranslate returns its source text when no translator knows it, so the German word shows
    // that the translation was in place before the object was created.
    QCOMPARE(probe->property("text").toString(), QStringLiteral("Öffnen"));

    QSignalSpy changed(&app, &AppController::languageChanged);
    app.setLanguage(QStringLiteral("ko"));
    QCOMPARE(changed.size(), 1);
    // The probe is the same object as before; its binding was evaluated again, not its component
    // created again.
    QCOMPARE(probe->property("text").toString(), QStringLiteral("열기"));
    QCOMPARE(app.installedTranslation(), QString());
    QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("ko"));
    app.setLanguage(QStringLiteral("ko"));
    QCOMPARE(changed.size(), 1);

    app.setLanguage(QStringLiteral("de"));
    QCOMPARE(probe->property("text").toString(), QStringLiteral("Öffnen"));
    // Qt asks the newest translator first and then the older ones. The English file gives no text
    // for this probe, so a German translator left installed would still answer "Öffnen" here.
    app.setLanguage(QStringLiteral("en"));  // one translator at a time
    QCOMPARE(probe->property("text").toString(), QStringLiteral("열기"));
    QCOMPARE(app.installedTranslation(), QStringLiteral(":/i18n/kestrel_en.qm"));
  }

  // The row is laid out with its repeated text while the column around it
  // is still being built in slices. Retranslating then remakes the text;
  // over the half-built column, Qt 6.4's layouts read the old one freed.
  void languageSwitchFinishesWhatIsBeingBuilt() {
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("de"));
    QQmlEngine engine;
    FrameIncubationController incubation(1, 1);
    // Without a controller on the engine, even an asynchronous incubator builds everything at
    // once, and there would be no half-built column to test.
    engine.setIncubationController(&incubation);
    AppController app;
    app.initLanguage(&engine, QString());
    QQmlComponent component(&engine);
    // Of the 1200 fillers, the 600 ahead of the row complete after it, which leaves a long stretch
    // with the row finished and the column not.
    component.setData(columnOverTranslatedRow(600), QUrl());
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    EarlyRoot building;
    component.create(building);

    // Looked up anew on each call, because the root and then the row appear while the loop below
    // runs.
    const auto row = [&] {
      return building.root ? building.root->findChild<QQuickItem*>(QStringLiteral("row")) : nullptr;
    };
    // A width above zero shows that the layout has measured its children, so it has already taken
    // in the text that the switch will replace.
    const auto rowLaidOut = [&] { return row() && probeIn(row()) && row()->implicitWidth() > 0; };
    QElapsedTimer waited;
    waited.start();
    // Ends when the build finishes, the row is laid out or the time runs out; the two checks after
    // it tell which.
    while (building.isLoading() && !rowLaidOut() && waited.elapsed() < TestTime::ms(20000))
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QVERIFY2(building.isLoading(), "the column is still being built");
    QVERIFY(rowLaidOut());

    app.setLanguage(QStringLiteral("ko"));
    // No events are processed between the switch and this check, so setLanguage itself must have
    // finished the build.
    QVERIFY(building.isReady());
    // Destroys at once what was left to deleteLater, so a layout still holding the replaced text
    // would touch a freed item in the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A ready incubator leaves its object to the caller, so the column has to be owned here.
    std::unique_ptr<QObject> column(building.object());
    auto* root = qobject_cast<QQuickItem*>(column.get());
    QVERIFY(root->implicitWidth() > 0);
    QVERIFY(probeIn(row()));
    QCOMPARE(probeIn(row())->property("text").toString(), QStringLiteral("열기"));
  }

  void scriptedRunsForceKoreanUnwritten() {
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("en"));
    AppController app;
    // A non-empty second argument takes the place of the stored language for this run; the other
    // tests pass an empty one so that the stored language is read.
    app.initLanguage(nullptr, QStringLiteral("ko"));
    QCOMPARE(app.language(), QStringLiteral("ko"));
    QCOMPARE(app.installedTranslation(), QString());
    QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("en"));
  }
};

QTEST_MAIN(AppSettingsTest)
#include "app_settings_test.moc"
