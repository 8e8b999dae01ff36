// What QML reaches of the controller through its meta-object: properties
// with their types, access and change signals, then signals and methods, in
// declaration order. Members of later features add their rows.

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>
#include <tuple>

#include "base/program_object.h"
#include "shell/app_controller.h"

// Two of the tests hold the controller's meta-object against fixed tables, row by row and in
// order. The third calls the controller from QML, where argument conversion and left-out defaults
// come into play. A change to the controller's QML interface therefore needs a matching change in
// a table here.
class AppMetaObjectTest : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs this once before the other slots, so the controller is set before the first QML
  // engine is created.
  void initTestCase() { ProgramObject<AppController>::set(&m_app); }

  // Row i is compared with the i-th property the class itself declares. A property added in the
  // middle needs its row at the same place, or every row after it fails.
  void properties() {
    // One expected property. The three access words exclude each other, as the test derives
    // exactly one of them from the property's flags.
    struct Row {
      const char* name;
      const char* type;
      const char* access;  // "read-only", "setter" or "constant"
      // The signal's bare name, without parentheses; empty for a property that has none, as with
      // the constant ones below.
      const char* notify;
    };
    // Several properties may share a signal: documents and count both name documentsChanged, so
    // one emission refreshes both in QML.
    const Row rows[] = {
        {"documents", "QVariantList", "read-only", "documentsChanged"},
        {"tabs", "QObject*", "constant", ""},
        {"count", "int", "read-only", "documentsChanged"},
        {"currentIndex", "int", "setter", "currentChanged"},
        {"current", "EditorDocument*", "read-only", "currentChanged"},
        {"recent", "QObject*", "constant", ""},
        {"tools", "QObject*", "constant", ""},
        {"compareResults", "QVariantList", "read-only", "compareChanged"},
        {"comparing", "bool", "read-only", "compareChanged"},
        {"compareA", "EditorDocument*", "read-only", "compareChanged"},
        {"compareB", "EditorDocument*", "read-only", "compareChanged"},
        {"converting", "bool", "read-only", "convertingChanged"},
        {"themeMode", "QString", "setter", "themeChanged"},
        {"language", "QString", "setter", "languageChanged"},
        {"dark", "bool", "read-only", "themeChanged"},
        {"version", "QString", "constant", ""},
        {"userName", "QString", "constant", ""},
        {"makerName", "QString", "constant", ""},
        {"makerSite", "QString", "constant", ""},
        {"clipboardHasImage", "bool", "read-only", "clipboardChanged"},
        {"restoreSession", "bool", "setter", "settingsChanged"},
        {"launchingFiles", "bool", "constant", ""},
        {"explorerThumbnails", "bool", "setter", "settingsChanged"},
        {"explorerThumbnailsOffered", "bool", "constant", ""},
        {"explorerThumbnailsForAll", "bool", "read-only", "settingsChanged"},
        {"components", "QString", "constant", ""},
        {"defaultPdfApp", "bool", "read-only", "defaultAppChanged"},
        {"favorites", "QVariantList", "read-only", "favoritesChanged"},
        {"defaultZoomMode", "int", "setter", "settingsChanged"},
        {"smoothScrolling", "bool", "setter", "settingsChanged"},
        {"saving", "bool", "read-only", "savingChanged"},
        {"saveProgress", "double", "read-only", "saveProgressChanged"},
        {"reader", "ReadAloud*", "constant", ""},
        {"recovery", "QObject*", "constant", ""},
    };
    const QMetaObject& meta = AppController::staticMetaObject;
    // propertyOffset() leaves out what QObject declares, such as objectName. The counts are
    // compared first because a failed QCOMPARE leaves the function, so the loop never asks for a
    // property past the end.
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
      const Row& row = rows[i];
      const QMetaProperty property = meta.property(meta.propertyOffset() + i);
      // QCOMPARE compares two C strings by their text and not by their addresses.
      QCOMPARE(property.name(), row.name);
      QCOMPARE(property.typeName(), row.type);
      // Constant is asked first, then writable; what is neither counts as read-only.
      const QByteArray access = property.isConstant() ? "constant" : property.isWritable() ? "setter" : "read-only";
      QCOMPARE(access, QByteArray(row.access));
      if (property.isWritable()) {
        // Builds the usual setter name: themeMode becomes setThemeMode, and the lookup below asks
        // for "setThemeMode(QString)".
        const QByteArray setter = "set" + QByteArray(row.name).left(1).toUpper() + QByteArray(row.name).mid(1);
        // indexOfMethod() gives -1 for an unknown signature. A setter found here would have been
        // declared as a slot or invokable, and QML could call it past the property.
        QVERIFY2(meta.indexOfMethod(setter + "(" + row.type + ")") < 0, "setters are not invokable");
      }
      // Without a notify signal the method is invalid and its name is empty, which equals the ""
      // of the row.
      QCOMPARE(property.notifySignal().name(), QByteArray(row.notify));
      // None of the rows has a column for these flags, so a property that gains one fails here
      // whatever its row says.
      QVERIFY(!property.isFinal() && !property.isResettable() && !property.isRequired() && !property.isBindable());
    }
  }

  // Works like properties(), on methods. The meta-object lists signals ahead of the other methods,
  // so a new signal's row belongs in the first block, even if the class declares it further down.
  void signalsAndMethods() {
    // One expected signal or method, or one shortened form of a method with default arguments.
    struct Row {
      QMetaMethod::MethodType kind;
      // In Qt's normalized form: types only, without spaces, and with const references written as
      // plain types.
      const char* signature;
      const char* parameters;  // names joined by commas
      const char* result;
      // Each default argument adds an entry of its own right after the full form. createBlankPdf
      // has two defaults and so takes three rows: three, two and one parameters.
      bool shortened;  // the form QML may call with trailing defaults left out
    };
    const Row rows[] = {
        {QMetaMethod::Signal, "clipboardChanged()", "", "void", false},
        {QMetaMethod::Signal, "documentsChanged()", "", "void", false},
        {QMetaMethod::Signal, "currentChanged()", "", "void", false},
        {QMetaMethod::Signal, "themeChanged()", "", "void", false},
        {QMetaMethod::Signal, "languageChanged()", "", "void", false},
        {QMetaMethod::Signal, "settingsChanged()", "", "void", false},
        {QMetaMethod::Signal, "defaultAppChanged()", "", "void", false},
        {QMetaMethod::Signal, "favoritesChanged()", "", "void", false},
        {QMetaMethod::Signal, "jumpRequested(int)", "page", "void", false},
        {QMetaMethod::Signal, "passwordRequired(QString,bool)", "path,retry", "void", false},
        {QMetaMethod::Signal, "confirmClose(int,QString)", "index,name", "void", false},
        {QMetaMethod::Signal, "quitApproved()", "", "void", false},
        {QMetaMethod::Signal, "errorMessage(QString)", "message", "void", false},
        {QMetaMethod::Signal, "toast(QString)", "message", "void", false},
        {QMetaMethod::Signal, "documentOpened(EditorDocument*)", "doc", "void", false},
        {QMetaMethod::Signal, "compareChanged()", "", "void", false},
        {QMetaMethod::Signal, "convertingChanged()", "", "void", false},
        {QMetaMethod::Signal, "savingChanged()", "", "void", false},
        {QMetaMethod::Signal, "saveProgressChanged()", "", "void", false},
        {QMetaMethod::Signal, "saveFinished(EditorDocument*,bool)", "doc,saved", "void", false},
        {QMetaMethod::Signal, "signingFinished(EditorDocument*,bool,QString)", "doc,signedOk,message", "void", false},
        {QMetaMethod::Method, "refreshDefaultApp()", "", "void", false},
        {QMetaMethod::Method, "saveCurrent()", "", "bool", false},
        {QMetaMethod::Method, "saveCurrentAs(QUrl,QVariantMap)", "url,options", "bool", false},
        {QMetaMethod::Method, "saveCurrentAs(QUrl)", "url", "bool", true},
        {QMetaMethod::Method, "saveCleanCopy(QUrl,QVariantMap)", "url,options", "bool", false},
        {QMetaMethod::Method, "addFavorite(QString,int,QString)", "path,page,name", "int", false},
        {QMetaMethod::Method, "addFavorite(QString,int)", "path,page", "int", true},
        {QMetaMethod::Method, "favoriteIndex(QString,int)", "path,page", "int", false},
        {QMetaMethod::Method, "favoriteRows(QString)", "path", "QVariantList", false},
        {QMetaMethod::Method, "removeFavorite(int)", "index", "void", false},
        {QMetaMethod::Method, "renameFavorite(int,QString)", "index,name", "void", false},
        {QMetaMethod::Method, "openFavorite(int)", "index", "bool", false},
        {QMetaMethod::Method, "openUrls(QList<QUrl>)", "urls", "void", false},
        {QMetaMethod::Method, "openPath(QString,QString)", "path,password", "bool", false},
        {QMetaMethod::Method, "openPath(QString)", "path", "bool", true},
        {QMetaMethod::Method, "closeDocument(int,bool)", "index,force", "void", false},
        {QMetaMethod::Method, "closeDocument(int)", "index", "void", true},
        {QMetaMethod::Method, "closeAll()", "", "bool", false},
        {QMetaMethod::Method, "quit()", "", "bool", false},
        {QMetaMethod::Method, "closeOthers(int)", "keep", "bool", false},
        {QMetaMethod::Method, "closeToRight(int)", "index", "bool", false},
        {QMetaMethod::Method, "closeAnswered(bool)", "closed", "void", false},
        {QMetaMethod::Method, "moveTab(int,int)", "from,to", "void", false},
        {QMetaMethod::Method, "rememberPosition(EditorDocument*,int,double)", "doc,page,zoom", "void", false},
        {QMetaMethod::Method, "lastPosition(QString)", "path", "QVariantMap", false},
        {QMetaMethod::Method, "takeCrashReport()", "", "QString", false},
        {QMetaMethod::Method, "isOpenPath(QString,EditorDocument*)", "path,except", "bool", false},
        {QMetaMethod::Method, "isOpenPath(QString)", "path", "bool", true},
        {QMetaMethod::Method, "createBlankPdf(QUrl,int,bool)", "output,pages,landscape", "bool", false},
        {QMetaMethod::Method, "createBlankPdf(QUrl,int)", "output,pages", "bool", true},
        {QMetaMethod::Method, "createBlankPdf(QUrl)", "output", "bool", true},
        {QMetaMethod::Method, "saveSession()", "", "void", false},
        {QMetaMethod::Method, "restoreLastSession()", "", "void", false},
        {QMetaMethod::Method, "isOfficeFile(QString)", "path", "bool", false},
        {QMetaMethod::Method, "convertToPdf(QString)", "path", "void", false},
        {QMetaMethod::Method, "convertToPdfInTurn(QStringList)", "paths", "void", false},
        {QMetaMethod::Method, "compareWith(QUrl)", "other", "void", false},
        {QMetaMethod::Method, "clearCompare()", "", "void", false},
        {QMetaMethod::Method, "indexOfDocument(EditorDocument*)", "doc", "int", false},
        {QMetaMethod::Method, "documentAt(int)", "index", "EditorDocument*", false},
        {QMetaMethod::Method, "fileUrl(QString)", "path", "QUrl", false},
        {QMetaMethod::Method, "localPath(QUrl)", "url", "QString", false},
        {QMetaMethod::Method, "suggestedName(EditorDocument*,QString,QString)", "doc,suffix,ext", "QString", false},
        {QMetaMethod::Method, "print(EditorDocument*,int)", "doc,currentPage", "void", false},
        {QMetaMethod::Method, "makeSeal(QString,int,QString)", "name,style,family", "QString", false},
        {QMetaMethod::Method, "makeSeal(QString,int)", "name,style", "QString", true},
        {QMetaMethod::Method, "makeTextStamp(QString,QColor,bool)", "text,color,boxed", "QString", false},
        {QMetaMethod::Method, "clearBackground(QString)", "source", "QString", false},
        {QMetaMethod::Method, "certificates()", "", "QVariantList", false},
        {QMetaMethod::Method, "signDocument(EditorDocument*,int,QRectF,QVariantMap,QUrl)", "doc,page,rect,request,outUrl",
         "bool", false},
        {QMetaMethod::Method, "typedSignature(QString,QString,QColor)", "text,family,ink", "QString", false},
        {QMetaMethod::Method, "signatureFamily(QString)", "family", "QString", false},
        {QMetaMethod::Method, "savedPictures()", "", "QStringList", false},
        {QMetaMethod::Method, "rememberPicture(QString)", "url", "QStringList", false},
        {QMetaMethod::Method, "forgetPicture(QString)", "url", "QStringList", false},
        {QMetaMethod::Method, "makeDefaultPdfApp()", "", "void", false},
        {QMetaMethod::Method, "showInFolder(QString)", "path", "void", false},
        {QMetaMethod::Method, "copyText(QString)", "text", "void", false},
        {QMetaMethod::Method, "linkTarget(QString)", "text", "QVariantMap", false},
        {QMetaMethod::Method, "openLink(QUrl)", "url", "void", false},
        {QMetaMethod::Method, "makeQr(QString)", "text", "QString", false},
        {QMetaMethod::Method, "hasFont(QString)", "family", "bool", false},
        {QMetaMethod::Method, "sealFontFamilies()", "", "QStringList", false},
        {QMetaMethod::Method, "formatSize(qlonglong)", "bytes", "QString", false},
        {QMetaMethod::Method, "folderUrl(QString)", "path", "QUrl", false},
        {QMetaMethod::Method, "fileExists(QString)", "path", "bool", false},
        {QMetaMethod::Method, "setting(QString,QVariant)", "key,def", "QVariant", false},
        {QMetaMethod::Method, "setting(QString)", "key", "QVariant", true},
        {QMetaMethod::Method, "setSetting(QString,QVariant)", "key,value", "void", false},
    };
    const QMetaObject& meta = AppController::staticMetaObject;
    // methodOffset() skips the methods of QObject. Shortened forms count as methods of their own,
    // so giving a parameter a default raises this number by one.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
      const Row& row = rows[i];
      const QMetaMethod method = meta.method(meta.methodOffset() + i);
      // The signature goes first, so a row out of place shows up by its name and not by a
      // differing kind or result.
      QCOMPARE(method.methodSignature(), QByteArray(row.signature));
      QCOMPARE(method.methodType(), row.kind);
      QCOMPARE(method.access(), QMetaMethod::Public);
      // Names are part of the check because a signal handler in QML may refer to them; renaming a
      // parameter in the class fails here.
      QCOMPARE(method.parameterNames().join(','), QByteArray(row.parameters));
      QCOMPARE(method.typeName(), row.result);
      // moc sets Cloned on the forms it generates for left-out defaults. Without this, an overload
      // written by hand would look the same as a default.
      QCOMPARE(bool(method.attributes() & QMetaMethod::Cloned), row.shortened);
    }
  }

  // Each row is a JavaScript expression and the value it must give. The rows run in this order on
  // one controller, so what a row stores is still there for the rows after it.
  void qmlCallsWithAndWithoutDefaults_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("value");
    // The comparison is made inside JavaScript and yields a plain true, so undefined never has to
    // be matched as a QVariant.
    QTest::newRow("never stored, no default: undefined") << "App.setting(\"never\") === undefined" << QVariant(true);
    QTest::newRow("never stored, default 5") << "App.setting(\"never\", 5)" << QVariant(5);
    // With a count of n the valid indexes are 0 to n - 1; this row and the next take the first
    // index outside at either end.
    QTest::newRow("documentAt(-1) is null") << "App.documentAt(-1) === null" << QVariant(true);
    QTest::newRow("documentAt(count) is null") << "App.documentAt(App.count) === null" << QVariant(true);
    QTest::newRow("indexOfDocument(null)") << "App.indexOfDocument(null)" << QVariant(-1);
    // An address that is no local file comes back as its full text, query included. The string
    // argument is converted to a QUrl on the way in.
    QTest::newRow("localPath of a web URL") << "App.localPath(\"https://example.org/a.pdf?x=1\")"
                                            << QVariant("https://example.org/a.pdf?x=1");
    // There and back again: the space in the name must survive being turned into a URL and read as
    // a path.
    QTest::newRow("localPath of a file URL") << "App.localPath(App.fileUrl(\"/tmp/a b.pdf\"))"
                                             << QVariant("/tmp/a b.pdf");
    QTest::newRow("suggestedName without a document") << "App.suggestedName(null, \"_x\", \"pdf\")" << QVariant("");
    // Links: web addresses by their parsed, lower-cased scheme; addresses of
    // every other scheme asked about; files (also into other documents),
    // drive paths, empty addresses, bare words and addresses that run a
    // script (data: ones too, also behind another scheme) refused.
    for (const auto& [link, kind, url] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
             {"https://a", "web", "https://a"},
             {"HTTPS://A/Path?q=1", "web", "https://a/Path?q=1"},
             {" http://example.org ", "web", "http://example.org"},
             {"mailto:x@example.org", "ask", "mailto:x@example.org"},
             {"TEL:+821012345678", "ask", "tel:+821012345678"},
             {"mailto:", "refused", ""},
             {"httpx:a", "ask", "httpx:a"},
             {"FTP://host/x", "ask", "ftp://host/x"},
             {"javascript:alert(1)", "refused", ""},
             {" JavaScript:void(0)", "refused", ""},
             {"vbscript:msgbox(1)", "refused", ""},
             {"livescript:alert(1)", "refused", ""},
             {"data:text/html,<script>alert(1)</script>", "refused", ""},
             {"data:image/svg+xml;base64,PHN2Zz48L3N2Zz4=", "refused", ""},
             {"view-source:javascript:alert(1)", "refused", ""},
             {"feed:DATA:text/html,x", "refused", ""},
             {"sms:+8210?body=a:b", "ask", "sms:+8210?body=a:b"},
             {"http:no-host", "refused", ""},
             {"file:///etc/passwd", "refused", ""},
             {"FILE:///etc/passwd", "refused", ""},
             {"file:report.pdf#page=2", "refused", ""},
             {"file:launch.desktop", "refused", ""},
             {"C:/Windows/system32/calc.exe", "refused", ""},
             {"example.org", "refused", ""},
             {"", "refused", ""}}) {
      // Makes a JavaScript string literal through JSON, which escapes whatever needs it. The link
      // example.org becomes ["example.org"], loses its brackets and gives
      // App.linkTarget("example.org").
      const QString call = QStringLiteral("App.linkTarget(%1)").arg(QString::fromUtf8(QJsonDocument(QJsonArray{link}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
      // Kind and address get a row each, so a failure names the half that is wrong and the other
      // half is still tested.
      QTest::newRow(qPrintable(QStringLiteral("link kind of ") + link)) << call + QStringLiteral(".kind") << QVariant(kind);
      QTest::newRow(qPrintable(QStringLiteral("link address of ") + link))
          << QStringLiteral("String(%1.url)").arg(call) << QVariant(url);
    }
    // Leaves out the password, so the call goes through the shortened form; a file that does not
    // exist gives false and no exception.
    QTest::newRow("openPath with a path only") << "App.openPath(\"/nonexistent/x.pdf\")" << QVariant(false);
    QTest::newRow("createBlankPdf with a URL only, unwritable")
        << "App.createBlankPdf(\"file:///nonexistent/dir/x.pdf\")" << QVariant(false);
    QTest::newRow("tabs is the model") << "App.tabs.count" << QVariant(0);
    // The comma operator runs the store first and gives the value of the read after it.
    QTest::newRow("stored, then read") << "(App.setSetting(\"k\", \"v\"), App.setting(\"k\"))" << QVariant("v");
    // The page goes in counted from 0 and is shown counted from 1, so 4 becomes 5 in the name. The
    // default name also drops the folder and the .pdf ending.
    QTest::newRow("favourite with its default name") << "(App.addFavorite(\"/f/Report.pdf\", 4), App.favorites[0].name)"
                                                     << QVariant(QStringLiteral("Report · 5쪽"));
    // The failed openPath() of an earlier row ran on this same controller; 0 shows that it left no
    // entry behind.
    QTest::newRow("recent files") << "App.recent.count" << QVariant(0);
    QTest::newRow("tools idle") << "App.tools.busy" << QVariant(false);
    // print() returns nothing, so the expression ends in true. Had the call thrown, the property
    // would have stayed undefined and the row would fail.
    QTest::newRow("print without a document does nothing") << "(App.print(null, 0), true)" << QVariant(true);
    // Only the start of the data URL is compared, which leaves the drawn picture, and with it the
    // fonts of the machine, out of the test.
    QTest::newRow("seal with its default family")
        << "App.makeSeal(\"홍길동\", 0).startsWith(\"data:image/png;base64,\")" << QVariant(true);
    // The engine has to convert the string "red" to the QColor the method takes.
    QTest::newRow("text stamp in a colour given by name")
        << "App.makeTextStamp(\"OK\", \"red\", true).startsWith(\"data:image/png;base64,\")" << QVariant(true);
    QTest::newRow("QR picture of a text") << "App.makeQr(\"HELLO\").startsWith(\"data:image/png;base64,\")"
                                          << QVariant(true);
    // Compared with == because the method returns a URL and not a string; === would also ask for
    // equal types.
    QTest::newRow("folder of a path as a URL") << "App.folderUrl(\"/srv/a b/c.pdf\") == \"file:///srv/a b\""
                                               << QVariant(true);
    // A JavaScript number has to reach a 64-bit integer parameter. Only the first digit is
    // checked, so the wording of the unit is left open.
    QTest::newRow("a size from a JavaScript number") << "App.formatSize(2048).startsWith(\"2\")" << QVariant(true);
  }
  // Runs one row: the expression becomes the initial value of a property in a small QML document,
  // and creating that document evaluates it.
  void qmlCallsWithAndWithoutDefaults() {
    QFETCH(QString, expression);
    QFETCH(QVariant, value);
    // A fresh engine for each row keeps JavaScript state from passing between rows; only the
    // controller is shared.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // A var property takes a value of whatever type the expression gives, so one template serves
    // booleans, numbers and strings. The rows insert their text unescaped and must therefore be
    // valid JavaScript.
    component.setData(QStringLiteral("import QtQml\nimport Kestrel\nQtObject { property var value: %1 }")
                          .arg(expression)
                          .toUtf8(),
                      QUrl());
    // Declared after the engine and the component, so it is destroyed before them.
    std::unique_ptr<QObject> object(component.create());
    // A syntax error or a failed import gives no object, and the component's own message is shown.
    // An exception in the expression still gives an object, and the comparison below catches it.
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("value"), value);
  }

private:
  // One controller for the whole run. As a member it outlives the engines, which are local to each
  // row.
  AppController m_app;
};

// The generated main() creates the application object before the test object, so the controller
// member is constructed with an application already in place.
QTEST_MAIN(AppMetaObjectTest)
#include "app_meta_object_test.moc"
