// The signature banner of the real main window under Xvfb, over files signed
// in the test's setup by the engine with certificates of the test's own: a
// self-signed one, and one issued by an authority that only this test
// trusts (SSL_CERT_DIR). The banner's fill as drawn in both themes, and a
// click on it opening the signature list.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "shell/program_shell.h"
#include "signing/tests/signed_file.h"
#include "signing/tests/signing_fixture.h"
#include "tests/program_identity.h"
#include "tests/scene_graph.h"
#include "tests/test_time.h"
#include "tests/x11_probe.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

int channelDistance(const QColor& a, const QColor& b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

}  // namespace

class SignatureBannerTest : public QObject {
  Q_OBJECT

  void start(const QString& themeMode) {
    m_shell = std::make_unique<ProgramShell>(QStringLiteral("ko"), nullptr);
    m_shell->controller.setProperty("themeMode", themeMode);
    QVERIFY(m_shell->loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"))));
    m_window = m_shell->window();
    QVERIFY(m_window);
    m_shell->chrome.attach(m_window);
    m_window->resize(1100, 760);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window, TestTime::ms(5000)));
  }

  const QQuickItem* banner() const { return findItem(m_window->contentItem(), QStringLiteral("sigBanner")); }

  QString bannerText() const {
    const QQuickItem* text = findItem(m_window->contentItem(), QStringLiteral("sigBannerText"));
    return text ? text->property("text").toString() : QString();
  }

 private slots:
  void initTestCase() {
    QVERIFY2(qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"), "runs on X11 only");
    useProgramsSceneGraph();
    takeProgramIdentity();
    QVERIFY(m_dir.isValid());
    QVERIFY(m_certs.makeAuthority());
    // Only the test's authority is trusted: the machine's roots stay out.
    qputenv("SSL_CERT_DIR", QFile::encodeName(m_certs.rootsFolder()));
    qputenv("SSL_CERT_FILE", QFile::encodeName(m_dir.filePath(QStringLiteral("no-roots.pem"))));
    const TestIdentity self = m_certs.selfSigned(QStringLiteral("self"), QStringLiteral("/CN=Kim Test"));
    const TestIdentity issued = m_certs.issued(QStringLiteral("issued"), QStringLiteral("/CN=Park Signer/O=Kestrel QA"),
                                               QStringLiteral("keyUsage=critical,digitalSignature,nonRepudiation"));
    QVERIFY(!self.pfx.isEmpty() && !issued.pfx.isEmpty());
    const QString blank =
        writeFile(m_dir.path(), QStringLiteral("blank.pdf"), pdfWithContent("0 0 612 792", "BT 72 700 Td (Hello) Tj ET"));
    QVERIFY(!blank.isEmpty());
    m_selfSigned = m_dir.filePath(QStringLiteral("self-signed.pdf"));
    m_trusted = m_dir.filePath(QStringLiteral("trusted.pdf"));
    QVERIFY(signFile(blank, self.pfxPath, m_certs.password, m_selfSigned));
    QVERIFY(signFile(blank, issued.pfxPath, m_certs.password, m_trusted));
  }

  void cleanup() {
    if (m_shell) {
      for (int i = m_shell->controller.count() - 1; i >= 0; --i)
        m_shell->controller.closeDocument(i, true);
    }
    m_shell.reset();
    m_window = nullptr;
  }

  void fillAsDrawn_data() {
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("fill");
    const QString good = QStringLiteral("디지털 서명 1개 · 서명 후 바뀐 내용 없음");
    // Intact and over the whole file, but not green: its signer could be
    // anyone.
    const QString warning = QStringLiteral("디지털 서명 1개 · 서명 유효 · 문서 전체에 서명됨 · 자체 서명 인증서");
    QTest::newRow("trusted, light") << true << "light" << good << QColor("#E3F4E9");
    QTest::newRow("trusted, dark") << true << "dark" << good << QColor("#2B4D43");
    QTest::newRow("self-signed, light") << false << "light" << warning << QColor("#FAECDC");
    QTest::newRow("self-signed, dark") << false << "dark" << warning << QColor("#544635");
  }

  // The verdict arrives from the worker; the pill is then filled with the
  // tint of its form, opaque, and a click opens the signature list.
  void fillAsDrawn() {
    QFETCH(bool, trusted);
    QFETCH(QString, theme);
    QFETCH(QString, text);
    QFETCH(QColor, fill);
    start(theme);
    if (QTest::currentTestFailed())
      return;
    QVERIFY(drawnByExpectedSceneGraph(m_window));
    // Closed, so that the click can open it.
    m_window->setProperty("leftPanelOpen", false);
    m_window->setProperty("leftPanel", QStringLiteral("thumbs"));
    QVERIFY(m_shell->controller.openPath(trusted ? m_trusted : m_selfSigned));
    QTRY_VERIFY_WITH_TIMEOUT(banner() && banner()->isVisible(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(bannerText(), text, 10000);
    // The side panel folds away with an animation that moves the page: the
    // banner rests once three looks in a row agree.
    QPoint centre = centreOf(m_window, "sigBanner");
    int settled = 0;
    QElapsedTimer waited;
    waited.start();
    while (settled < 3 && waited.elapsed() < TestTime::ms(5000)) {
      QTest::qWait(100);
      const QPoint now = centreOf(m_window, "sigBanner");
      settled = now == centre ? settled + 1 : 0;
      centre = now;
    }
    QVERIFY2(settled == 3, "the banner never came to rest");
    const QQuickItem* pill = banner();
    QCOMPARE(pill->height(), 34.0);
    // Left of the icon, clear of the border and the rounded end.
    const QPoint inside = pill->mapToScene(QPointF(8, pill->height() / 2)).toPoint();
    const qreal ratio = m_window->devicePixelRatio();
    QColor shown;
    QTRY_VERIFY2((shown = m_window->grabWindow().pixelColor(inside * ratio), channelDistance(shown, fill) <= 1),
                 qPrintable(shown.name() + QStringLiteral(" instead of ") + fill.name()));
    // The pointer rests where the last case clicked, and a synced move to
    // where it already is would wait for a motion that never comes.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    click(m_window, centre);
    QTRY_VERIFY(m_window->property("leftPanelOpen").toBool());
    QCOMPARE(m_window->property("leftPanel").toString(), QStringLiteral("signatures"));
  }

 private:
  QTemporaryDir m_dir;
  TestCertificates m_certs;
  QString m_selfSigned;
  QString m_trusted;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
};

QTEST_MAIN(SignatureBannerTest)
#include "signature_banner_test.moc"
