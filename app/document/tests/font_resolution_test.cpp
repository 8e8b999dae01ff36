// Font keys and text-box families resolved on the real engine under a
// private fontconfig configuration, engine font folder and home folder: each
// row installs its own set of fonts.

#include <QTemporaryDir>
#include <QtTest>

#include "document/pdf_document.h"
#include "pdf_fixture.h"

namespace {

// Checks which font program a document's font lookup picks, by comparing the 16-byte digest of the
// font it returns with that of a font loaded directly from a file, an embedded resource or the
// engine's standard set. The engine's font folder and a one-page PDF are set up once. After that
// each test points fontconfig and the home folder at a fresh set of fonts through installFonts,
// and only then opens a document and asks it for a font, because the environment is shared by the
// whole process.
const QString kNanum = QStringLiteral("/usr/share/fonts/truetype/nanum/");
const QString kLiberation = QStringLiteral("/usr/share/fonts/truetype/liberation2/");

// A null font or a failed digest gives an empty array, so two failures would compare equal;
// fontForResolvesKeys therefore checks the expected size first.
QByteArray digestOf(KxFont* font) {
  uint8_t digest[16];
  return font && kx_font_digest(font, digest) == KX_OK ? QByteArray(reinterpret_cast<char*>(digest), 16) : QByteArray();
}

// The handle is freed on return; only the digest is kept, so rows can hold expected values without
// owning fonts.
QByteArray fontFileDigest(const QString& path) {
  const KxFontPtr font(kx_font_load_file(path.toUtf8().constData(), 0));
  return digestOf(font.get());
}

QByteArray resourceDigest(const QString& name) {
  QFile file(QStringLiteral(":/qt/qml/Kestrel/resources/fonts/embed/") + name);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  // Declared before the font, so the bytes outlive the handle loaded from them.
  const QByteArray bytes = file.readAll();
  const KxFontPtr font(kx_font_load_memory(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), 0));
  return digestOf(font.get());
}

// Called from the data functions, which QtTest runs after initTestCase, so the engine's font
// folder is already set.
QByteArray standardDigest(const char* name) {
  const KxFontPtr font(kx_font_base14(name));
  return digestOf(font.get());
}

}  // namespace

class FontResolutionTest : public QObject {
  Q_OBJECT

  QTemporaryDir root;
  QString pdfPath;
  // Numbers the folders config1, config2 and so on. A fresh folder per call keeps links and the
  // fontconfig cache of one row out of the next, and QFile::link would fail on a name that already
  // exists.
  int configs = 0;

  // A fontconfig configuration that knows only these font files, and a home
  // folder whose user font folder holds those others.
  void installFonts(const QStringList& systemFonts, const QStringList& userFonts) {
    const QDir dir(root.path());
    const QString name = QStringLiteral("config%1").arg(++configs);
    QVERIFY(dir.mkpath(name + QStringLiteral("/fonts")));
    QVERIFY(dir.mkpath(name + QStringLiteral("/home/.local/share/fonts")));
    const QString base = dir.filePath(name);
    for (const QString& font : systemFonts)
      QVERIFY(QFile::link(font, base + QStringLiteral("/fonts/") + QFileInfo(font).fileName()));
    for (const QString& font : userFonts)
      QVERIFY(QFile::link(font, base + QStringLiteral("/home/.local/share/fonts/") + QFileInfo(font).fileName()));
    // Names a single font folder and includes no other configuration, so the machine's own fonts
    // stay out. The user font folder is not listed either: fonts there can be found only through
    // HOME.
    const QByteArray conf = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><dir>" +
                            (base + QStringLiteral("/fonts")).toUtf8() + "</dir><cachedir>" +
                            (base + QStringLiteral("/cache")).toUtf8() + "</cachedir></fontconfig>\n";
    QVERIFY(!writeFile(QDir(base), QStringLiteral("fonts.conf"), conf).isEmpty());
    qputenv("FONTCONFIG_FILE", (base + QStringLiteral("/fonts.conf")).toUtf8());
    qputenv("HOME", (base + QStringLiteral("/home")).toUtf8());
  }

private slots:
  void initTestCase() {
    QVERIFY(root.isValid());
    // The engine's own installed fonts: Liberation for the standard fonts and
    // one regular-only family.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("engine")));
    for (const QString& font : QDir(kLiberation).entryList({QStringLiteral("*.ttf")}))
      QVERIFY(QFile::link(kLiberation + font, root.filePath(QStringLiteral("engine/") + font)));
    // Linked as m.ttf, so the family name cannot be read off the link's file name. No row installs
    // this font elsewhere, which makes the engine folder the only source for the regular-only row.
    QVERIFY(QFile::link(kNanum + QStringLiteral("NanumMyeongjo.ttf"), root.filePath(QStringLiteral("engine/m.ttf"))));
    qputenv("KXPDF_FONT_DIRS", root.filePath(QStringLiteral("engine")).toUtf8());
    pdfPath = writeFile(QDir(root.path()), QStringLiteral("one.pdf"), pdfWithPages({"0 0 612 792"}));
  }

  void fontForResolvesKeys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QStringList>("systemFonts");
    QTest::addColumn<QStringList>("userFonts");
    QTest::addColumn<QByteArray>("expected");
    const QStringList nanumGothic{kNanum + QStringLiteral("NanumGothic.ttf"),
                                  kNanum + QStringLiteral("NanumGothicBold.ttf")};
    const QString hello = QStringLiteral("Hello");
    const QString hangul = QStringLiteral("한글");
    QTest::newRow("auto latin") << "auto" << hello << false << nanumGothic << QStringList()
                                << standardDigest("Helvetica");
    QTest::newRow("empty latin") << "" << hello << false << nanumGothic << QStringList()
                                 << standardDigest("Helvetica");
    // NanumGothicBold is installed here, yet auto takes the embedded Pretendard for Hangul; the
    // malgun row below, with the same fonts, takes the installed Nanum.
    QTest::newRow("auto hangul bold") << "auto" << hangul << true << nanumGothic << QStringList()
                                      << resourceDigest(QStringLiteral("Pretendard-Bold.ttf"));
    QTest::newRow("times bold") << "times" << hello << true << QStringList() << QStringList()
                                << standardDigest("Times-Bold");
    QTest::newRow("malgun bold") << "malgun" << hangul << true << nanumGothic << QStringList()
                                 << fontFileDigest(kNanum + QStringLiteral("NanumGothicBold.ttf"));
    // The bold file is installed too, so getting the regular digest shows that this key ignores
    // bold rather than lacking the file.
    QTest::newRow("dotum bold is its regular face")
        << "dotum" << hangul << true << QStringList{kNanum + QStringLiteral("NanumBarunGothic.ttf"),
                                                    kNanum + QStringLiteral("NanumBarunGothicBold.ttf")}
        << QStringList() << fontFileDigest(kNanum + QStringLiteral("NanumBarunGothic.ttf"));
    QTest::newRow("nanum only in the user folder")
        << "nanum" << hangul << false << QStringList() << nanumGothic
        << fontFileDigest(kNanum + QStringLiteral("NanumGothic.ttf"));
    // This row and the next differ only in the sample: with batang's font missing, Hangul falls
    // back to the installed NanumGothic and Latin to the embedded Pretendard.
    QTest::newRow("missing key font, hangul") << "batang" << hangul << false << nanumGothic << QStringList()
                                              << fontFileDigest(kNanum + QStringLiteral("NanumGothic.ttf"));
    QTest::newRow("missing key font, latin") << "batang" << hello << false << nanumGothic << QStringList()
                                             << resourceDigest(QStringLiteral("Pretendard-Regular.ttf"));
    QTest::newRow("unknown key, hangul") << "arial" << hangul << false << nanumGothic << QStringList()
                                         << fontFileDigest(kNanum + QStringLiteral("NanumGothic.ttf"));
    QTest::newRow("nothing installed, hangul") << "gulim" << hangul << false << QStringList() << QStringList()
                                               << resourceDigest(QStringLiteral("Pretendard-Regular.ttf"));
  }
  void fontForResolvesKeys() {
    QFETCH(QString, key);
    QFETCH(QString, sample);
    QFETCH(bool, bold);
    QFETCH(QStringList, systemFonts);
    QFETCH(QStringList, userFonts);
    QFETCH(QByteArray, expected);
    // Catches a font file or resource that could not be loaded, whose empty digest would match a
    // null result.
    QCOMPARE(expected.size(), 16);
    installFonts(systemFonts, userFonts);
    PdfDocument doc;
    QCOMPARE(doc.open(pdfPath, {}), PdfDocument::Opened);
    KxFont* const font = doc.fonts().fontFor(key, sample, bold);
    QCOMPARE(digestOf(font), expected);
    // Cached: the same handle again, also after the fonts went away.
    installFonts({}, {});
    // Compares handles, not digests. For the malgun row a new lookup would find no Nanum file by
    // now, so only the cached handle can match.
    QCOMPARE(doc.fonts().fontFor(key, sample, bold), font);
  }

  void autoIsCachedUnderTheKeyItResolvedTo() {
    installFonts({}, {});
    PdfDocument doc;
    QCOMPARE(doc.open(pdfPath, {}), PdfDocument::Opened);
    KxFont* const font = doc.fonts().fontFor(QStringLiteral("auto"), QStringLiteral("Hello"), false);
    QVERIFY(font);
    // The sample is not part of the cache key: Hangul in it still gives the handle that auto
    // stored for "Hello".
    QCOMPARE(doc.fonts().fontFor(QStringLiteral("helvetica"), QStringLiteral("Hangul 한"), false), font);
    // Bold is part of the key, so the same family asked bold must give another handle.
    QVERIFY(doc.fonts().fontFor(QStringLiteral("helvetica"), {}, true) != font);
  }

  void styledFontFakesWhatTheFontLacks_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("synthBold");
    QTest::addColumn<bool>("synthItalic");
    QTest::newRow("times bold italic") << "times" << true << true << standardDigest("Times-BoldItalic") << false
                                       << false;
    QTest::newRow("courier italic") << "courier" << false << true << standardDigest("Courier-Oblique") << false
                                    << false;
    // Only the regular face exists, so its digest is expected together with synthBold true: the
    // caller is told to fake the weight.
    QTest::newRow("regular-only family asked bold")
        << "NanumMyeongjo" << true << false << fontFileDigest(kNanum + QStringLiteral("NanumMyeongjo.ttf")) << true
        << false;
    // Upright Pretendard comes back with synthItalic true, so the slant is left to the caller.
    QTest::newRow("program key ignores italic")
        << "pretendard" << false << true << resourceDigest(QStringLiteral("Pretendard-Regular.ttf")) << false << true;
  }
  void styledFontFakesWhatTheFontLacks() {
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QByteArray, expected);
    QFETCH(bool, synthBold);
    QFETCH(bool, synthItalic);
    installFonts({}, {});
    PdfDocument doc;
    QCOMPARE(doc.open(pdfPath, {}), PdfDocument::Opened);
    // Both flags start as the opposite of the expected value, so a styledFont that leaves one
    // unwritten fails the row.
    bool fakeBold = !synthBold;
    bool fakeItalic = !synthItalic;
    KxFont* const font = doc.fonts().styledFont(family, QStringLiteral("Hello"), bold, italic, &fakeBold, &fakeItalic);
    QCOMPARE(digestOf(font), expected);
    QCOMPARE(fakeBold, synthBold);
    QCOMPARE(fakeItalic, synthItalic);
  }
};

// Runs under a QCoreApplication without a display, so the font lookups tested here must not come
// to need QGuiApplication.
QTEST_GUILESS_MAIN(FontResolutionTest)
#include "font_resolution_test.moc"
