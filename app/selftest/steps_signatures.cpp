// The signature dialog's saved pictures and name fields, the seal fonts
// and the window placement. Settings are read back from the program's own
// store once it is written out, so a value read is what the next start sees;
// the saved pictures are read from their own file.

#include "steps_signatures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <memory>

#include "images/saved_pictures.h"
#include "images/stamp_images.h"
#include "pixel_meters.h"
#include "required_object.h"
#include "runner.h"
#include "shell/app_controller.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// The delete button is looked up by this text in its `tip` property, so the two must be changed
// together.
const QString kDeleteTip = QStringLiteral("저장된 서명·도장 삭제");
// Typed into both name fields; the seal sheet draws another name.
const QString kTypedName = QStringLiteral("박서준");
const QString kSheetName = QStringLiteral("김하늘");
// The seal sheet's families in order; "" is the seal's own default.
const char* const kSealFamilies[] = {"",
                                     "Batang",
                                     "Gungsuh",
                                     "Malgun Gothic",
                                     "Gulim",
                                     "Dotum",
                                     "NanumMyeongjo",
                                     "NanumGothic",
                                     "Noto Serif CJK KR",
                                     "Noto Sans CJK KR",
                                     "Kestrel Sans"};
// The program's own font, always registered, so it proves no Hangul font.
const QString kOwnFamily = QStringLiteral("Kestrel Sans");
constexpr int kSealSquare = 150;
// A drawn seal's square must be at least this share seal red.
constexpr double kSealInkShare = 0.01;

// Ties a text field to the dialog tab that shows it and to the settings key its text is saved
// under. Tab 3 also makes appendNameField test the seal font box.
struct NameField {
  const char* objectName;
  int tab;
  const char* key;
};
const NameField kNameFields[] = {
    {"sealNameField", 3, "sealName"},
    {"signNameField", 1, "signName"},
};

// The store as the next start reads it, once the program wrote it out.
std::unique_ptr<QSettings> store(Runner& run) {
  // Called for its effect, with the result dropped: the program's pending settings must reach the
  // store before the new QSettings below reads it.
  if (run.app)
    run.app->settingsFileName();
  return std::make_unique<QSettings>();
}

// The saved-pictures file as written; empty when there is none.
QByteArray storedPicturesText() {
  QFile file(savedPicturesPath());
  // A file that is missing or cannot be opened gives an empty text, which differs from the "[]" of
  // a written but empty list.
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// Reads the dialog's property anew at every call, so counts taken before and after an action can
// be compared. The dialog must not be null.
QStringList savedOf(QObject* dialog) { return dialog->property("saved").toStringList(); }

// For functions with one untyped parameter, which take a QVariant; callers may pass an int or a
// string, as both convert. Whether the call succeeded is not reported.
void invoke(QObject* object, const char* method, const QVariant& argument) {
  QMetaObject::invokeMethod(object, method, Q_ARG(QVariant, argument));
}

QString pictureOf(Runner& run, const QString& text) {
  return run.app ? run.app->makeTextStamp(text, Qt::black, false) : QString();
}

// A move with no button held, which the window turns into hover.
void hover(Runner& run, QPointF scenePoint) {
  QQuickWindow* window = run.window();
  if (!window)
    return;
  QMouseEvent move(QEvent::MouseMove, scenePoint, scenePoint, window->mapToGlobal(scenePoint), Qt::NoButton,
                   Qt::NoButton, run.mouseModifiers, QPointingDevice::primaryPointingDevice());
  // sendEvent delivers before it returns, which is why the event may live on the stack; a posted
  // one would have to be on the heap.
  QGuiApplication::sendEvent(window, &move);
}

QQuickItem* visualNamed(Runner& run, const char* name) { return run.findItem("objectName", QString::fromUtf8(name)); }

// The seal sheet's family labels, drawn at their squares; a named family
// only when installed. Whether every square holds seal red, and how many
// named families besides the program's own were drawn.
struct SealSheet {
  QStringList labels;
  bool inked = true;
  int hangulFamilies = 0;
};
// Draws first and measures afterwards: the squares are remembered while painting, then their
// seal-red pixels are counted on the finished sheet, which is also saved as a picture.
SealSheet drawSealSheet(Runner& run) {
  SealSheet drawn;
  QImage sheet(1440, 170, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QList<QRect> squares;
  for (const char* name : kSealFamilies) {
    const QString family = QString::fromUtf8(name);
    // The default family is always drawn. A named one is left out when its font is not installed,
    // as Qt would otherwise substitute another font and the square would prove nothing about it.
    if (!family.isEmpty() && !(run.app && run.app->hasFont(family)))
      continue;
    // Counts the families drawn so far, not the position in the list, so a skipped family leaves
    // no gap.
    const int k = int(drawn.labels.size());
    const QRect square(5 + 160 * k, 5, kSealSquare, kSealSquare);
    painter.drawImage(square, sealImage(kSheetName, k % 2, family));
    squares.append(square);
    drawn.labels.append(family.isEmpty() ? QStringLiteral("(default)") : family);
    if (!family.isEmpty() && family != kOwnFamily)
      ++drawn.hangulFamilies;
  }
  painter.end();
  // A square needs more than 0.01 * 150 * 150 = 225 seal-red pixels. One square below that makes
  // the whole sheet count as not inked.
  for (const QRect& square : squares)
    drawn.inked = drawn.inked && countSealRed(sheet, square) > kSealInkShare * kSealSquare * kSealSquare;
  sheet.save(run.outDir + QStringLiteral("/16b_seal_fonts.png"));
  return drawn;
}

// Adds two steps, one that opens the field's tab and one that erases and retypes the name, with
// 600 ms between them for the tab to show. Both copy the row and share the dialog finder.
void appendNameField(Runner& run, const NameField& row, const std::shared_ptr<RequiredObject>& dialogOf) {
  run.addStep([&run, row, dialogOf] {
    if (QObject* dialog = dialogOf->find(run, QStringLiteral("opening a name field's tab")))
      invoke(dialog, "openTab", row.tab);
    return 600;
  });
  run.addStep([&run, row, dialogOf] {
    QObject* dialog = dialogOf->find(run, QStringLiteral("retyping a name"));
    if (!dialog)
      return 50;
    const QString fieldName = QString::fromUtf8(row.objectName);
    const QString key = QString::fromUtf8(row.key);
    QQuickItem* field = visualNamed(run, row.objectName);
    run.check(field != nullptr, QStringLiteral("%1 visible").arg(fieldName));
    if (!field)
      return 50;
    // Key presses go to the item with focus, so this has to come before the erasing and the
    // typing.
    field->forceActiveFocus();
    // Selecting everything lets a single Backspace empty the field, whatever name an earlier run
    // left in it.
    QMetaObject::invokeMethod(field, "selectAll");
    run.key(Qt::Key_Backspace);
    {
      const auto settings = store(run);
      // An erased name must be stored as an empty value. If the key were missing, the next start
      // could not tell erased from never set; contains() catches that, and the fallback "?" makes
      // a missing key read as not empty.
      run.check(field->property("text").toString().isEmpty() && settings->contains(key) &&
                    settings->value(key, QStringLiteral("?")).toString().isEmpty(),
                QStringLiteral("UI: erased %1 stays erased after restart").arg(key));
    }
    run.typeText(kTypedName);
    const QString typed = store(run)->value(key).toString();
    run.check(typed == kTypedName, QStringLiteral("UI: typed %1 is saved (%2)").arg(key, typed));
    if (row.tab == 3) {
      QQuickItem* box = visualNamed(run, "sealFontBox");
      const QStringList choices = box ? box->property("model").toStringList() : QStringList();
      // More than one choice is needed because index 1 is picked below.
      run.check(box && box->property("count").toInt() > 1,
                QStringLiteral("seal font choices: %1").arg(choices.join(QStringLiteral(", "))));
      if (box) {
        // Setting currentIndex from code does not emit `activated`, which a ComboBox sends for a
        // user's choice. The signal is therefore raised by hand, or the choice would not be
        // treated as one.
        box->setProperty("currentIndex", 1);
        QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 1));
      }
      const QString font = store(run)->value(QStringLiteral("sealFont")).toString();
      run.check(!font.isEmpty(), QStringLiteral("seal font choice saved (%1)").arg(font));
    }
    QMetaObject::invokeMethod(dialog, "close");
    return 400;
  });
}

}  // namespace

// The steps build on one another: pictures are remembered, one is deleted through its hover
// button, the rest are forgotten, and then come the name fields, the seal fonts and the window
// placement. A changed order would upset the counts and the hover state that later steps read.
void appendSignatureSteps(Runner& run, SharedRecords&) {
  auto dialogOf =
      std::make_shared<RequiredObject>(QStringLiteral("signatureDialog"), QStringLiteral("signature dialog"));
  // 57
  run.addStep([&run, dialogOf] {
    QObject* dialog = dialogOf->find(run, QStringLiteral("remembering signatures"));
    if (!dialog)
      return 50;
    invoke(dialog, "remember", pictureOf(run, QStringLiteral("서명A")));
    invoke(dialog, "remember", pictureOf(run, QStringLiteral("서명B")));
    const int saved = int(savedOf(dialog).size());
    // Pictures saved before the run count too, so the check asks for more than one and not for
    // exactly two.
    run.check(saved > 1, QStringLiteral("signatures remembered (%1)").arg(saved));
    return 500;
  });
  // 58
  run.addStep([&run] {
    QQuickItem* remove = run.findItem("tip", kDeleteTip, true);
    // The button must exist and be hidden; a missing button fails this check as well.
    run.check(remove && !remove->isVisible(), QStringLiteral("delete button hidden until hover"));
    // The hover goes to the button's parent, since the button itself is not showing yet.
    if (remove && remove->parentItem())
      hover(run, run.sceneCenter(remove->parentItem()));
    return 400;
  });
  // 59
  run.addStep([&run, dialogOf] {
    QObject* dialog = dialogOf->find(run, QStringLiteral("deleting on hover"));
    if (!dialog)
      return 50;
    const int before = int(savedOf(dialog).size());
    QQuickItem* remove = run.findItem("tip", kDeleteTip);
    run.check(remove != nullptr, QStringLiteral("UI: delete button shows on hover"));
    run.shot(QStringLiteral("15_saved_signature_hover"));
    if (remove)
      run.click(run.sceneCenter(remove));
    const int after = int(savedOf(dialog).size());
    const int stored = int(readSavedPictures().size());
    // List and file must agree after the click: with 2 pictures before, 1 must remain in the
    // dialog and 1 in the file. Without a button nothing is clicked, and before == after + 1
    // fails.
    run.check(before == after + 1 && after == stored,
              QStringLiteral("UI: saved signature deleted (%1 -> %2, stored %3)").arg(before).arg(after).arg(stored));
    PdfView* view = run.view();
    run.check(view && view->tool() != QLatin1String("place"), QStringLiteral("deleting does not start placing it"));
    // Set back whatever the check found, so that an active "place" tool does not carry over into
    // the next steps.
    if (view)
      view->setTool(QStringLiteral("select"));
    return 300;
  });
  // 60
  run.addStep([&run, dialogOf] {
    QObject* dialog = dialogOf->find(run, QStringLiteral("forgetting all"));
    if (!dialog)
      return 50;
    // The loop runs over a copy of the list, so forgetting a picture does not disturb it.
    for (const QString& picture : savedOf(dialog))
      invoke(dialog, "forget", picture);
    // Asks for a written, empty list: a missing file reads as empty text, not "[]", and fails.
    run.check(savedOf(dialog).isEmpty() && storedPicturesText() == "[]",
              QStringLiteral("all saved signatures deleted"));
    return 300;
  });
  // 61–64
  for (const NameField& row : kNameFields)
    appendNameField(run, row, dialogOf);
  // 65: the seal tab lists the installed fonts the first time it shows.
  run.addStep([&run, dialogOf] {
    if (QObject* dialog = dialogOf->find(run, QStringLiteral("the seal tab")))
      invoke(dialog, "openTab", 3);
    return 900;
  });
  // 66
  run.addStep([&run, dialogOf] {
    run.shot(QStringLiteral("16_seal_font"));
    if (QObject* dialog = dialogOf->find(run, QStringLiteral("closing the seal tab")))
      QMetaObject::invokeMethod(dialog, "close");
    return 400;
  });
  // 67
  run.addStep([&run] {
    const SealSheet sheet = drawSealSheet(run);
    // The default seal and the program's own font do not count: (default), Batang, Gulim and
    // Kestrel Sans give 2, which just passes.
    run.check(sheet.hangulFamilies >= 2 && sheet.inked,
              QStringLiteral("seal fonts installed: %1").arg(sheet.labels.join(QStringLiteral(", "))));
    // Removes the choice saved while testing the seal font box, so it does not stay behind in the
    // settings.
    if (run.app)
      run.app->removeSetting(QStringLiteral("sealFont"));
    return 50;
  });
  // 68
  run.addStep([&run] {
    QString placement;
    if (QObject* chrome = run.chrome())
      QMetaObject::invokeMethod(chrome, "placement", Q_RETURN_ARG(QString, placement));
    // Without a chrome object the text stays empty and splits into one part, so the size test
    // fails.
    const QStringList parts = placement.split(QLatin1Char(','));
    // value() gives an empty string past the end of the list, which reads as 0, so a short
    // placement cannot cause an index error.
    const auto at = [&parts](int k) { return parts.value(k).toInt(); };
    // The first four numbers are taken as two opposite corners: "100,80,1300,880,0" has 5 parts
    // and measures 1200 by 800, so it passes the minimum of 600 by 400.
    run.check(parts.size() == 5 && at(2) - at(0) >= 600 && at(3) - at(1) >= 400,
              QStringLiteral("window placement: %1").arg(placement));
    if (QObject* root = run.root())
      root->setProperty("mode", QStringLiteral("view"));
    return 100;
  });
}

}  // namespace SelfTest
