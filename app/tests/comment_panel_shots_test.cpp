// Screenshots of the comment panel on a small document, in the light and the
// dark theme, in Korean and in English (the translation installed as the
// language setting installs it), under Xvfb with the OpenGL scene graph:
// filters, page headers, a review chip, a thread two deep and a card whose
// reply field is open. Compared with reference PNGs in
// qml/tests/gallery/reference as the gallery's shots are:
// CommentPanel_<theme>_<language>.png; KESTREL_GALLERY_UPDATE=1 writes them.

#include <QFile>
#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "models/annotation_model.h"
#include "shell/interface_font.h"
#include "shell/program_shell.h"
#include "tests/scene_graph.h"
#include "tests/screenshot_compare.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

// The panel in a window of the panel's width, with the members of the main
// window that it reads; no page view, so no card is current.
const char* const kWindowQml = R"qml(
import QtQuick
import Kestrel
Window {
  width: 316; height: 640; color: Theme.surface
  Item {
    id: win
    anchors.fill: parent
    readonly property EditorDocument doc: App.current
    readonly property PdfView view: null
    property string mode: "view"
    property string tool: "select"
    function setMode(m) { mode = m }
    function toast(message) {}
    AnnotationPanel { anchors.fill: parent; anchors.topMargin: 10 }
  }
}
)qml";

QByteArray note(const QByteArray& extra) {
  return "<< /Type /Annot /Subtype /Text /Rect [10 300 30 320] " + extra + " >>";
}

// Page 1: Kim's highlight (5) with a reply (6) and a reply to that (7), and
// Ahn's note (8), accepted (9); page 2: Choi's square (10).
QByteArray commentedPdf() {
  return pdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [5 0 R 6 0 R 7 0 R 8 0 R 9 0 R] >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [10 0 R] >>",
       "<< /Type /Annot /Subtype /Highlight /Rect [20 340 120 360] /QuadPoints [20 360 120 360 20 340 120 340] "
       "/T (Kim) /Contents (The second paragraph repeats the figures of the first table.) /C [1 0.84 0.04] >>",
       note("/IRT 5 0 R /T (Lee) /Contents (Agreed, I will drop it.) /CreationDate (D:20240105093000)"),
       note("/IRT 6 0 R /T (Kim) /Contents (Thanks!) /CreationDate (D:20240105101500)"),
       note("/T (Ahn) /Contents (Check the date on the cover.) /C [1 0.69 0.13]"),
       note("/IRT 8 0 R /T (Ahn) /State /Accepted /StateModel /Review /M (D:20240106000000)"),
       "<< /Type /Annot /Subtype /Square /Rect [50 200 100 250] /T (Choi) /Contents (Missing page number) "
       "/C [0.86 0.15 0.15] >>"});
}

}  // namespace

class CommentPanelShotsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    useProgramsSceneGraph();
    QVERIFY(m_dir.isValid());
    QGuiApplication::setFont(registerInterfaceFont());
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    m_pdf = writeFile(QDir(m_dir.path()), QStringLiteral("comments.pdf"), commentedPdf());
    m_qml = writeFile(QDir(m_dir.path()), QStringLiteral("CommentWindow.qml"), kWindowQml);
    QVERIFY(!m_pdf.isEmpty() && !m_qml.isEmpty());
    m_shell = std::make_unique<ProgramShell>(QStringLiteral("ko"), nullptr);
    QVERIFY(m_shell->loadInterface(QUrl::fromLocalFile(m_qml)));
    m_window = m_shell->window();
    QVERIFY(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window, TestTime::ms(5000)));
    QVERIFY(drawnByExpectedSceneGraph(m_window));
  }

  void cleanupTestCase() { m_shell.reset(); }

  void shots_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    for (const char* theme : {"light", "dark"})
      for (const char* language : {"ko", "en"})
        QTest::addRow("%s %s", theme, language) << QString::fromLatin1(theme) << QString::fromLatin1(language);
  }

  void shots() {
    QFETCH(QString, theme);
    QFETCH(QString, language);
    m_shell->controller.setThemeMode(theme);
    m_shell->controller.setLanguage(language);
    QVERIFY(m_shell->controller.openPath(m_pdf));
    // The square's reply field stays open as a draft, as after a rebuild.
    m_shell->controller.current()->annotationModel()->setDraft(1, 10, 0, QString());
    AnnotationModel* model = m_shell->controller.current()->annotationModel();
    QTRY_VERIFY(model->active() && !model->loading() && model->count() == 3);
    const QImage shot = screenshot::settled(m_window);
    QVERIFY(!shot.isNull());
    screenshot::compareWithReference(shot, TestPaths::galleryDir() + QStringLiteral("/reference"),
                                     TestPaths::galleryOut(),
                                     QStringLiteral("CommentPanel_%1_%2.png").arg(theme, language));
  }

  void cleanup() {
    while (m_shell->controller.count() > 0)
      m_shell->controller.closeDocument(0, true);
  }

private:
  QTemporaryDir m_dir;
  QString m_pdf;
  QString m_qml;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
};

int main(int argc, char** argv) {
  // Reply dates are shown in local time.
  qputenv("TZ", "UTC");
  QGuiApplication app(argc, argv);
  CommentPanelShotsTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "comment_panel_shots_test.moc"
