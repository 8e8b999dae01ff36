#include "steps_languages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQuickItem>

#include "shell/app_controller.h"

namespace SelfTest {

namespace {

constexpr char kSource[] = "보기";

QString translated() { return QCoreApplication::translate("ModeBar", kSource); }

// The text the mode bar shows on its "view" button; empty when not found.
QString viewLabelOnScreen(const Runner& run) {
  QQuickItem* button = run.findItem("objectName", QStringLiteral("mode_view"));
  QQuickItem* label = button ? run.findItem("objectName", QStringLiteral("label"), true, button) : nullptr;
  return label ? label->property("text").toString() : QString();
}

// Passes when both the translator and the screen follow the language:
// `expected` word for word, or, when empty, anything but the Korean source.
void checkLanguage(Runner& run, const char* label, const QString& expected) {
  const QString t = translated();
  const QString shown = viewLabelOnScreen(run);
  const QString korean = QString::fromUtf8(kSource);
  const auto follows = [&](const QString& text) {
    return expected.isEmpty() ? (!text.isEmpty() && text != korean) : text == expected;
  };
  run.check(follows(t) && follows(shown),
            QStringLiteral("%1 (%2; on screen %3)").arg(QLatin1String(label), t, shown));
}

void setMode(Runner& run, const char* mode) {
  if (QObject* root = run.root())
    root->setProperty("mode", QLatin1String(mode));
}

void setLanguage(Runner& run, const char* language) {
  if (run.app)
    run.app->setLanguage(QLatin1String(language));
}

}  // namespace

void appendLanguageSteps(Runner& run, SharedRecords&) {
  run.addStep([&run] {
    if (run.app) {
      run.savedLanguage = run.app->setting(QStringLiteral("language"), QStringLiteral("auto")).toString();
      run.app->setThemeMode(QStringLiteral("light"));
    }
    setMode(run, "view");
    setLanguage(run, "en");
    return 900;
  });
  run.addStep([&run] {
    checkLanguage(run, "English UI", QStringLiteral("View"));
    run.shot(QStringLiteral("40_lang_en"));
    setMode(run, "tools");
    return 600;
  });
  run.addStep([&run] {
    run.shot(QStringLiteral("41_lang_en_tools"));
    setMode(run, "view");
    setLanguage(run, "ja");
    return 900;
  });
  run.addStep([&run] {
    checkLanguage(run, "Japanese UI", QString());
    run.shot(QStringLiteral("42_lang_ja"));
    setLanguage(run, "zh_CN");
    return 900;
  });
  run.addStep([&run] {
    checkLanguage(run, "Chinese UI", QString());
    run.shot(QStringLiteral("43_lang_zh"));
    setLanguage(run, "ko");
    // Setting the language stored "ko"; the user's own choice goes back.
    if (run.app)
      run.app->setSetting(QStringLiteral("language"), run.savedLanguage);
    return 600;
  });
  run.addStep([&run] {
    const QString korean = QString::fromUtf8(kSource);
    const QString shown = viewLabelOnScreen(run);
    run.check(translated() == korean && shown == korean, QStringLiteral("back to Korean (on screen %1)").arg(shown));
    setMode(run, "view");
    const QString picture = QDir(run.outDir).filePath(QStringLiteral("photo-text.png"));
    if (!QFile::exists(picture))
      run.check(false, QStringLiteral("picture page opened (photo-text.png missing)"));
    else if (run.app)
      run.app->openPath(picture, QString());
    return 1500;
  });
}

}  // namespace SelfTest
