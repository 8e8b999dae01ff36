// The About and image-text steps in the program's own main window under
// Xvfb, through the runner's sequencer, on a picture drawn as the text
// recognition steps draw theirs: the picture is made a PDF and saved, its
// first line read and opened in the image-text dialog, the overlay follows
// size and weight while the document stays unchanged, and the applied edit
// keeps the tool and the picture page. Without a document, or with the
// dialog not to be found by its name, the checks fail and say why.

#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor/editor_document.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_image_text_preview.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

constexpr char kFamily[] = "Noto Sans CJK KR";

// A picture of two lines, the first where the steps look for it (in the
// band 8 %–26 % down), in a family with Hangul; false when the family is
// missing, since a stand-in draws boxes no recogniser reads.
bool drawPicture(const QString& path) {
  QImage picture(1700, 900, QImage::Format_RGB32);
  picture.fill(QColor(250, 248, 240));
  QFont font{QString::fromLatin1(kFamily)};
  font.setPixelSize(64);
  if (QFontInfo(font).family() != QLatin1String(kFamily))
    return false;
  QPainter painter(&picture);
  painter.setFont(font);
  painter.setPen(QColor(30, 30, 30));
  painter.drawText(QPoint(90, 200), QStringLiteral("계약서 테스트 문서입니다"));
  painter.drawText(QPoint(90, 560), QStringLiteral("Hello Kestrel 2026"));
  painter.end();
  return picture.save(path);
}

}  // namespace

class StepsImageTextPreviewTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_cases = 0;

  QObject* root() const { return m_shell->engine.rootObjects().value(0); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
    // The deferred loaders build both dialogs soon after the first frame.
    QTRY_VERIFY_WITH_TIMEOUT(root()->findChild<QObject*>(QStringLiteral("aboutDialog")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(root()->findChild<QObject*>(QStringLiteral("imageTextDialog")), 30000);
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<bool>("picture");
    // The dialog's objectName cleared for the run, so that no step finds it.
    QTest::addColumn<bool>("unnamedDialog");
    // Whole report lines as patterns, in this order, other lines between.
    QTest::addColumn<QStringList>("expected");
    const QString stroke = QStringLiteral(R"(\(stroke \d+\.\d\d px\))");
    QTest::newRow("picture edited")
        << true << false
        << QStringList{R"(\[PASS\] picture converted for editing: photo-text\.pdf)",
                       R"(\[PASS\] live overlay preview, document untouched)",
                       R"(\[PASS\] preview follows size change: .*테스트.*)",
                       R"(\[PASS\] weight 100 previewed heavier )" + stroke,
                       R"(\[PASS\] weight 0 previewed lighter )" + stroke,
                       R"(\[PASS\] weight 55 \(between faces\) previewed too )" + stroke,
                       R"(\[PASS\] image text tool stays on after an edit)",
                       R"(\[PASS\] edited photo still counts as a picture page)",
                       R"(DONE failures=0)"};
    QTest::newRow("no document")
        << false << false
        << QStringList{R"(\[FAIL\] picture converted for editing: no current document)",
                       R"(\[FAIL\] live overlay preview, document untouched \(no current document\))",
                       R"(\[FAIL\] preview follows size change: .*\(no current document\))",
                       R"(\[FAIL\] weight 100 previewed heavier \(stroke -1\.00 px\) \(previewWeight missing\))",
                       R"(\[FAIL\] weight 0 previewed lighter \(stroke -1\.00 px\) \(previewWeight missing\))",
                       R"(\[FAIL\] weight 55 \(between faces\) previewed too \(stroke -1\.00 px\) \(previewWeight missing\))",
                       R"(\[PASS\] image text tool stays on after an edit)",
                       R"(\[FAIL\] edited photo still counts as a picture page \(no current document\))",
                       R"(DONE failures=7)"};
    // The overlay is there, but no step can read the dialog's colours or
    // apply the edit.
    const QString unnamed = QStringLiteral(R"( \(imageTextDialog missing\))");
    QTest::newRow("dialog not found by its name")
        << true << true
        << QStringList{R"(\[PASS\] picture converted for editing: photo-text\.pdf)",
                       R"(\[FAIL\] live overlay preview, document untouched)" + unnamed,
                       R"(\[FAIL\] preview follows size change: )" + unnamed,
                       R"(\[FAIL\] weight 100 previewed heavier )" + stroke + unnamed,
                       R"(\[FAIL\] weight 0 previewed lighter )" + stroke + unnamed,
                       R"(\[PASS\] weight 55 \(between faces\) previewed too )" + stroke,
                       R"(\[PASS\] image text tool stays on after an edit)",
                       R"(\[FAIL\] edited photo still counts as a picture page \(picture yes, text no\))",
                       R"(DONE failures=5)"};
  }

  void steps() {
    QFETCH(bool, picture);
    QFETCH(bool, unnamedDialog);
    QFETCH(QStringList, expected);
    closeAllDocuments(*m_shell);
    const QDir inputs(m_dir.filePath(QStringLiteral("in%1").arg(m_cases)));
    QVERIFY(inputs.mkpath(QStringLiteral(".")));
    const QString out = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    if (picture) {
      const QString path = inputs.filePath(QStringLiteral("photo-text.png"));
      QVERIFY2(drawPicture(path), kFamily);
      QVERIFY(m_shell->controller.openPath(path));
      QTRY_VERIFY(m_shell->controller.current());
    }
    QObject* dialog = root()->findChild<QObject*>(QStringLiteral("imageTextDialog"));
    QVERIFY(dialog);
    if (unnamedDialog)
      dialog->setObjectName(QString());
    const QStringList report = runGroupAt(*m_shell, out, appendAboutAndImageTextSteps,
                                          {258, 259, 260, 261, 262, 263, 264, 265, 266}, 258, 90000);
    dialog->setObjectName(QStringLiteral("imageTextDialog"));
    // Unapplied, the edit is left open; closing it cancels it.
    if (unnamedDialog)
      QMetaObject::invokeMethod(dialog, "close");
    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // The screenshots are taken whatever the checks found; the group leaves
    // "select" and the dialog closed.
    for (const char* shot : {"35_image_page_hint", "37_about", "38_image_text_dialog", "38b_preview_bigger",
                             "38c_preview_heavy", "38d_preview_light", "39_image_text_again"})
      QVERIFY2(QFileInfo(QDir(out).filePath(QLatin1String(shot) + QLatin1String(".png"))).size() > 0, shot);
    QCOMPARE(root()->property("tool").toString(), QStringLiteral("select"));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    if (picture && !unnamedDialog) {
      // The edit is in the document, not yet in the saved conversion.
      EditorDocument* doc = m_shell->controller.current();
      QVERIFY(doc && doc->isPdf() && doc->modified());
      QCOMPARE(QFileInfo(doc->filePath()).fileName(), QStringLiteral("photo-text.pdf"));
      QVERIFY(QFileInfo(QDir(out).filePath(QStringLiteral("photo-text.pdf"))).size() > 0);
    }
    closeAllDocuments(*m_shell);
  }
};

QTEST_MAIN(StepsImageTextPreviewTest)
#include "steps_image_text_preview_test.moc"
