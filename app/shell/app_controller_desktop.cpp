// The default PDF program, the file browser's thumbnails, showing a file in
// its folder, the clipboard and small queries of fonts, sizes and names.

#include <QClipboard>
#include <QCollator>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QProcess>
#include <QSet>
#include <pwd.h>
#include <unistd.h>

#include "app_controller.h"
#include "desktop/address_opener.h"
#include "desktop/default_pdf_app.h"
#include "desktop/link_target.h"
#include "desktop/show_in_folder.h"
#include "registration.h"

namespace {

// Null without a GUI application, so connectClipboard, clipboardHasImage and copyText each test
// the pointer before using it.
QClipboard* systemClipboard() {
  // Tests and tools without a GUI application have no clipboard.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

void AppController::connectClipboard() {
  if (QClipboard* clipboard = systemClipboard())
    connect(clipboard, &QClipboard::dataChanged, this, &AppController::clipboardChanged);
}

// Asks the desktop on each call and keeps no answer of its own, so defaultAppChanged is enough to
// make readers see a new state.
bool AppController::defaultPdfApp() const {
  return desktop::defaultApplication(QLatin1String(desktop::kPdfMimeType)) ==
         QLatin1String(desktop::kDesktopEntryName);
}

// Works in two steps: the desktop entry is written first, then xdg-mime is started to name it the
// default. The call returns while that process still runs. Each way out emits defaultAppChanged,
// and defaultPdfApp() then tells what is really in effect.
void AppController::makeDefaultPdfApp() {
  const QString entry = desktop::desktopEntryText(QCoreApplication::applicationFilePath(),
                                                  tr("빠르고 가벼운 무료 PDF 편집기"));
  const QString failure = desktop::writeDesktopEntry(entry);
  if (!failure.isEmpty()) {
    // A default naming no entry would leave PDF files with no program.
    qWarning("default PDF program: the desktop entry was not written (%s)", qUtf8Printable(failure));
    emit defaultAppChanged();
    return;
  }
  auto* process = new QProcess(this);
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->setStandardOutputFile(QProcess::nullDevice());
  auto ended = [this, process] {
    process->deleteLater();
    emit defaultAppChanged();
  };
  connect(process, &QProcess::finished, this, ended);
  // A program that never started sends no finished.
  connect(process, &QProcess::errorOccurred, this, [ended](QProcess::ProcessError error) {
    // Only a failed start is handled here. A crash is followed by finished as well, so running the
    // lambda for it would announce the change twice.
    if (error == QProcess::FailedToStart)
      ended();
  });
  // Started after both connections are made, so a failure reported during the start is not missed.
  process->start(QStringLiteral("xdg-mime"),
                 {QStringLiteral("default"), QLatin1String(desktop::kDesktopEntryName),
                  QLatin1String(desktop::kPdfMimeType)});
}

// True only while the registration in effect is this program's own; any other status reads as off.
bool AppController::explorerThumbnails() const {
  return kestrel::thumbnail::effective_status() == kestrel::thumbnail::Registration::Ours;
}

void AppController::setExplorerThumbnails(bool on) {
  namespace thumbnail = kestrel::thumbnail;
  const thumbnail::Outcome outcome =
      on ? thumbnail::install(thumbnail::Scope::User, QCoreApplication::applicationDirPath().toStdString())
         : thumbnail::uninstall(thumbnail::Scope::User);
  if (!outcome)
    qWarning("explorer thumbnails: %s failed (%s)", on ? "register" : "unregister", outcome.reason().c_str());
  // The property shows the file in effect, whatever was asked.
  emit settingsChanged();
}

// Both tests are needed: a folder usually carries the execute permission too, so isExecutable()
// alone would accept one.
bool AppController::explorerThumbnailsOffered() const {
  const QFileInfo program(QDir(QCoreApplication::applicationDirPath())
                              .filePath(QString::fromLatin1(kestrel::thumbnail::kProgramName)));
  return program.isFile() && program.isExecutable();
}

bool AppController::explorerThumbnailsForAll() const { return kestrel::thumbnail::on_for_every_user(); }

QString AppController::components() const {
  // Lines of name, licence and what stands for it in the build, split by
  // tabs; # starts a comment.
  QFile list(QStringLiteral(":/qt/qml/Kestrel/resources/licenses/components.tsv"));
  if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  QStringList names;
  for (const QString& line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'))) {
    const QStringList fields = line.split(QLatin1Char('\t'));
    // A line "name, tab, licence, tab, more" gives "name (licence)". The empty piece that split()
    // leaves after a final line break has one field and is dropped here.
    if (fields.size() < 2 || line.startsWith(QLatin1Char('#')))
      continue;
    names.append(QStringLiteral("%1 (%2)").arg(fields.at(0), fields.at(1)));
  }
  return names.join(QStringLiteral(" · "));
}

void AppController::showInFolder(const QString& path) {
  desktop::showInFolder(path, QDBusConnection::sessionBus(), this);
}

bool AppController::clipboardHasImage() const {
  const QClipboard* clipboard = systemClipboard();
  // The clipboard may hand out null instead of data, hence the second test below.
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data && data->hasImage();
}

void AppController::copyText(const QString& text) {
  if (QClipboard* clipboard = systemClipboard())
    clipboard->setText(text);
}

QVariantMap AppController::linkTarget(const QString& text) const {
  const desktop::LinkTarget target = desktop::linkTarget(text);
  // Whatever is neither Web nor Ask falls to "refused", so a kind added to the enum later is
  // refused until it is named here.
  const char* kind = target.kind == desktop::LinkKind::Web   ? "web"
                     : target.kind == desktop::LinkKind::Ask ? "ask"
                                                             : "refused";
  return {{QStringLiteral("kind"), QString::fromLatin1(kind)}, {QStringLiteral("url"), target.url}};
}

void AppController::openLink(const QUrl& url) {
  // Holds the address by value because the answer may come after openLink has returned.
  auto done = [this, url](bool taken) {
    if (!taken)
      emit toast(tr("이 링크를 열 프로그램이 없습니다: %1").arg(url.toString()));
  };
  // An opener that has been set takes the place of the desktop's; both report through the same
  // callback.
  if (m_linkOpener)
    m_linkOpener(url, done);
  else
    desktop::openAddress(url, desktop::addressOpener(), this, done);
}

QString AppController::userName() const {
  const QString user = qEnvironmentVariable("USER");
  if (!user.isEmpty())
    return user;
  // getpwuid returns storage that a later call may overwrite, so the name is copied into a QString
  // at once. An account without a name falls through to the translated word.
  if (const passwd* account = getpwuid(getuid()); account && account->pw_name && *account->pw_name)
    return QString::fromLocal8Bit(account->pw_name);
  return tr("사용자");
}

bool AppController::hasFont(const QString& family) const { return QFontDatabase::families().contains(family); }

QStringList AppController::sealFontFamilies() const {
  QStringList families;
  QSet<QString> seen;
  for (const QString& family : QFontDatabase::families(QFontDatabase::Korean)) {
    // The set drops repeated names while the list keeps what is to be sorted.
    if (family.startsWith(QLatin1Char('@')) || QFontDatabase::isPrivateFamily(family) || seen.contains(family))
      continue;
    seen.insert(family);
    families.append(family);
  }
  // Sorts by Korean language rules; plain QString comparison would order by code unit.
  QCollator collator{QLocale(QLocale::Korean, QLocale::SouthKorea)};
  std::sort(families.begin(), families.end(), collator);
  return families;
}

QString AppController::formatSize(qlonglong bytes) const {
  // One decimal in steps of 1024: 1536 bytes give 1.5 with the kilo unit. For "1.5 kB", six
  // characters long, the line below changes index 4, the "k".
  QString text = QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
  // Most locales' data write the kilo of powers of 1024 as "kB"; the
  // traditional unit is "KB", as the other units' capitals.
  if (text.endsWith(QLatin1String("kB")))
    text[text.size() - 2] = QLatin1Char('K');
  return text;
}

QUrl AppController::folderUrl(const QString& path) const {
  return QUrl::fromLocalFile(QFileInfo(path).absolutePath());
}

// A folder counts as existing too. The empty path is answered without asking the file system.
bool AppController::fileExists(const QString& path) const { return !path.isEmpty() && QFileInfo::exists(path); }
