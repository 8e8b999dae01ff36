#include "app_controller.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QLocale>
#include <QMetaType>
#include <QProcess>
#include <QQmlEngine>
#include <QThreadPool>
#include <QTranslator>
#include <QUrl>

#include "crash_log.h"
#include "desktop_color_scheme.h"
#include "documents_model.h"
#include "frame_incubation.h"
#include "kestrel_version.h"
#include "reader/read_aloud.h"
#include "recent_files_model.h"
#include "recovery_manager.h"
#include "tools/pdf_tools.h"

namespace {

const QString kSystem = QStringLiteral("system");

}  // namespace

AppController::AppController(QObject* parent)
    : QObject(parent),
      m_colorScheme(new DesktopColorScheme(QDBusConnection::sessionBus(), this)),
      m_themeMode(m_settings.value(QStringLiteral("theme"), kSystem).toString()),
      m_recent(new RecentFilesModel(this)) {
  m_tabs = new DocumentsModel(&m_documents, this);
  m_tools = new PdfTools(this);
  m_reader = new ReadAloud(this);
  m_recovery = new RecoveryManager(this);
  m_savePool = new QThreadPool(this);
  m_savePool->setMaxThreadCount(1);
  connectClipboard();
  connect(m_colorScheme, &DesktopColorScheme::changed, this, [this] {
    if (m_themeMode == kSystem)
      emit themeChanged();
  });
}

AppController::~AppController() {
  // A thumbnail's lease would otherwise hold the quit until its render ends.
  m_thumbnailRenders.stopAll();
  // Likewise a comparison's; a converter still running goes with its
  // whole process group.
  if (m_compareStop)
    m_compareStop->store(true);
  if (m_conversion) {
    disconnect(m_conversion, nullptr, this, nullptr);
    endProcessGroup(m_conversion);
  }
  stopSaving();
  // A tool job stops at its next step; its lease then lets its document go.
  m_tools->cancel();
  destroyDocuments();
}

QObject* AppController::tools() const { return m_tools; }
QObject* AppController::recoveryObject() const { return m_recovery; }

void AppController::setThemeMode(const QString& mode) {
  if (mode == m_themeMode)
    return;
  m_themeMode = mode;
  m_settings.setValue(QStringLiteral("theme"), mode);
  emit themeChanged();
}

bool AppController::dark() const {
  if (m_themeMode == QLatin1String("dark"))
    return true;
  if (m_themeMode == QLatin1String("light"))
    return false;
  return m_colorScheme->dark();
}

void AppController::setLanguage(const QString& language) {
  if (language == m_language)
    return;
  m_language = language;
  m_settings.setValue(QStringLiteral("language"), language);
  installTranslator();
  emit languageChanged();
}

QString AppController::version() const { return QStringLiteral(KESTREL_VERSION); }
QString AppController::makerName() const { return QStringLiteral(KESTREL_MAKER_NAME); }
QString AppController::makerSite() const { return QStringLiteral(KESTREL_MAKER_SITE); }

bool AppController::restoreSession() const {
  return setting(QStringLiteral("restoreSession"), true).toBool();
}

void AppController::setRestoreSession(bool on) {
  setSetting(QStringLiteral("restoreSession"), on);
}

int AppController::defaultZoomMode() const {
  return setting(QStringLiteral("zoomMode"), 1).toInt();
}

void AppController::setDefaultZoomMode(int mode) {
  setSetting(QStringLiteral("zoomMode"), mode);
}

bool AppController::smoothScrolling() const {
  return setting(QStringLiteral("smoothScroll"), true).toBool();
}

void AppController::setSmoothScrolling(bool on) {
  setSetting(QStringLiteral("smoothScroll"), on);
}

QVariant AppController::setting(const QString& key, const QVariant& def) const {
  const QVariant value = m_settings.value(key, def);
  switch (def.typeId()) {
  case QMetaType::Bool:
  case QMetaType::Int:
  case QMetaType::Double: {
    QVariant converted = value;
    return converted.convert(def.metaType()) ? converted : def;
  }
  default:
    return value;
  }
}

void AppController::setSetting(const QString& key, const QVariant& value) {
  m_settings.setValue(key, value);
  emit settingsChanged();
}

QString AppController::takeCrashReport() {
  const QString path = CrashLog::takePendingCrashLog();
  return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString();
}

void AppController::initLanguage(QQmlEngine* engine, const QString& forced) {
  m_engine = engine;
  m_language = forced.isEmpty() ? m_settings.value(QStringLiteral("language"), QStringLiteral("auto")).toString()
                                : forced;
  installTranslator();
}

QString AppController::translationCode(const QString& language, const QString& systemLocaleName) {
  if (!language.isEmpty() && language != QLatin1String("auto"))
    return language;
  for (const auto& [prefix, code] : {std::pair{"ko", "ko"}, std::pair{"ja", "ja"}, std::pair{"zh", "zh_CN"}})
    if (systemLocaleName.startsWith(QLatin1String(prefix)))
      return QLatin1String(code);
  return QStringLiteral("en");
}

QString AppController::installedTranslation() const {
  return m_translator ? m_translator->filePath() : QString();
}

void AppController::installTranslator() {
  // Retranslating remakes the repeaters over translated texts (the theme
  // buttons of the settings, the groups of the key card, the rotation steps
  // of the properties panel). What is being built in the background is
  // finished first: in a half-built tree, Qt 6.4's layouts read such remade
  // items freed.
  if (m_engine) {
    if (auto* building = dynamic_cast<FrameIncubationController*>(m_engine->incubationController()))
      building->finishAll();
  }
  const QString code = translationCode(m_language, QLocale::system().name());
  if (m_translator) {
    QCoreApplication::removeTranslator(m_translator);
    delete m_translator;
    m_translator = nullptr;
  }
  if (code != QLatin1String("ko")) {
    auto* translator = new QTranslator(this);
    // A missing or unreadable file leaves the Korean source texts. Qt
    // declines to install a file without messages; it is held all the same,
    // as the language's translation.
    if (translator->load(QStringLiteral(":/i18n/kestrel_%1.qm").arg(code))) {
      QCoreApplication::installTranslator(translator);
      m_translator = translator;
    } else {
      delete translator;
    }
  }
  if (m_engine)
    m_engine->retranslate();
}
