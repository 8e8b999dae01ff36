#pragma once
// Office packages read back by tools of others: unzip's own check, python's
// zipfile and xml.etree (every XML part parsed, its elements listed), and
// LibreOffice converting the package to another format.

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "tests/test_time.h"

// One element of a part, as xml.etree reads it: the tag with its namespace
// in braces, the attributes likewise, and the text before its first child.
struct PartElement {
  QString tag;
  QJsonObject attributes;
  QString text;

  QString attribute(const QString& name) const { return attributes.value(name).toString(); }
};

struct PackageEntry {
  QString name;
  int compressType = -1;  // zipfile's: 0 stored, 8 deflated
  bool xml = false;       // parsed as XML
  QString parseError;     // empty when it parsed (or is not XML)
  QList<PartElement> elements;  // document order
  QByteArray bytes;       // the data of a part that is not XML
  int lineFeeds = 0;      // in an XML part
  QByteArray head;        // an XML part's first 60 bytes
};

struct Package {
  bool read = false;
  QList<PackageEntry> entries;  // archive order

  const PackageEntry* entry(const QString& name) const {
    for (const PackageEntry& e : entries) {
      if (e.name == name)
        return &e;
    }
    return nullptr;
  }
  QStringList names() const {
    QStringList list;
    for (const PackageEntry& e : entries)
      list.append(e.name);
    return list;
  }
  // The elements of a part whose tag ends in "}" + localName (or is it).
  QList<PartElement> elements(const QString& part, const QString& localName) const {
    QList<PartElement> found;
    if (const PackageEntry* e = entry(part)) {
      for (const PartElement& element : e->elements) {
        if (element.tag == localName || element.tag.endsWith(u'}' + localName))
          found.append(element);
      }
    }
    return found;
  }
};

// Every entry of the archive; XML parts (names ending in .xml or .rels)
// parsed by xml.etree.
inline Package readPackage(const QString& path) {
  static const QString script = QStringLiteral(
      "import base64, json, sys, zipfile\n"
      "import xml.etree.ElementTree as ET\n"
      "out = []\n"
      "with zipfile.ZipFile(sys.argv[1]) as z:\n"
      "    for info in z.infolist():\n"
      "        data = z.read(info.filename)\n"
      "        e = {'name': info.filename, 'compress': info.compress_type}\n"
      "        if info.filename.endswith(('.xml', '.rels')):\n"
      "            e['xml'] = True\n"
      "            e['lineFeeds'] = data.count(b'\\n')\n"
      "            e['head'] = base64.b64encode(data[:60]).decode()\n"
      "            try:\n"
      "                root = ET.fromstring(data)\n"
      "                e['elements'] = [{'tag': n.tag, 'attrib': n.attrib, 'text': n.text or ''}\n"
      "                                 for n in root.iter()]\n"
      "            except ET.ParseError as error:\n"
      "                e['error'] = str(error)\n"
      "        else:\n"
      "            e['data'] = base64.b64encode(data).decode()\n"
      "        out.append(e)\n"
      "print(json.dumps(out))\n");
  QProcess python;
  python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
  Package package;
  if (!python.waitForFinished(TestTime::ms(60000)) || python.exitCode() != 0)
    return package;
  package.read = true;
  for (const QJsonValue& value : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
    const QJsonObject object = value.toObject();
    PackageEntry entry;
    entry.name = object.value(QStringLiteral("name")).toString();
    entry.compressType = object.value(QStringLiteral("compress")).toInt(-1);
    entry.xml = object.value(QStringLiteral("xml")).toBool();
    entry.parseError = object.value(QStringLiteral("error")).toString();
    entry.lineFeeds = object.value(QStringLiteral("lineFeeds")).toInt();
    entry.head = QByteArray::fromBase64(object.value(QStringLiteral("head")).toString().toLatin1());
    entry.bytes = QByteArray::fromBase64(object.value(QStringLiteral("data")).toString().toLatin1());
    for (const QJsonValue& item : object.value(QStringLiteral("elements")).toArray()) {
      const QJsonObject element = item.toObject();
      entry.elements.append(PartElement{element.value(QStringLiteral("tag")).toString(),
                                        element.value(QStringLiteral("attrib")).toObject(),
                                        element.value(QStringLiteral("text")).toString()});
    }
    package.entries.append(entry);
  }
  return package;
}

// One attribute of each element, in order.
inline QStringList attributeValues(const QList<PartElement>& elements, const QString& name) {
  QStringList values;
  for (const PartElement& element : elements)
    values.append(element.attribute(name));
  return values;
}

// unzip's test of every entry's data and checksum.
inline bool unzipChecks(const QString& path) {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), QStringLiteral("-q"), path});
  return unzip.waitForFinished(TestTime::ms(60000)) && unzip.exitStatus() == QProcess::NormalExit &&
         unzip.exitCode() == 0;
}

// The package when unzip passes it and every XML part parses; else an
// unread one, with the reason in the test log.
inline Package checkedPackage(const QString& path) {
  if (!unzipChecks(path)) {
    qWarning("unzip -t refuses %s", qPrintable(path));
    return {};
  }
  Package package = readPackage(path);
  for (const PackageEntry& entry : package.entries) {
    if (!entry.parseError.isEmpty()) {
      qWarning("%s: %s", qPrintable(entry.name), qPrintable(entry.parseError));
      return {};
    }
  }
  return package;
}

// The package write(path, &error) made, checked as above; unread (the
// writer's error in the log) when the writer failed.
template <typename Write>
Package writtenPackage(const QString& path, Write&& write) {
  QString error;
  if (!write(path, &error)) {
    qWarning("the writer failed: %s", qPrintable(error));
    return {};
  }
  return checkedPackage(path);
}

// Whether every XML part is the declaration, one line feed and its root,
// and nothing else breaks a line.
inline bool partsOpenWithTheDeclaration(const Package& package) {
  static const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<";
  for (const PackageEntry& entry : package.entries) {
    if (entry.xml && (!entry.head.startsWith(declaration) || entry.lineFeeds != 1)) {
      qWarning("%s starts %s", qPrintable(entry.name), entry.head.constData());
      return false;
    }
  }
  return true;
}

// The raw bytes of one entry, read by python's zipfile.
inline QByteArray rawEntry(const QString& path, const QString& name) {
  QProcess python;
  python.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, zipfile\n"
                               "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))\n"),
                path, name});
  return python.waitForFinished(TestTime::ms(60000)) && python.exitCode() == 0 ? python.readAllStandardOutput()
                                                                             : QByteArray();
}

inline bool haveSoffice() { return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(); }

// LibreOffice, headless with a profile of its own under workDir, converts
// input to filter (e.g. "pdf", "csv:..."); the file written in workDir/out,
// or an empty string when none came.
inline QString sofficeConvert(const QString& input, const QString& filter, const QString& workDir) {
  const QString outDir = QDir(workDir).filePath(QStringLiteral("out"));
  QDir().mkpath(outDir);
  const QString profile = QUrl::fromLocalFile(QDir(workDir).filePath(QStringLiteral("profile"))).toString();
  QProcess soffice;
  soffice.start(QStringLiteral("soffice"),
                {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                 QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outDir, input});
  if (!soffice.waitForFinished(TestTime::ms(180000)))
    return {};
  const QString extension = filter.section(u':', 0, 0);
  const QString written = QDir(outDir).filePath(QFileInfo(input).completeBaseName() + u'.' + extension);
  return QFileInfo::exists(written) ? written : QString();
}

// LibreOffice's CSV of every sheet of a workbook, each in workDir/out as
// "<name>-<sheet>.csv": comma separated, UTF-8, the values rather than
// their formatted text.
inline void sofficeSheetsToCsv(const QString& workbook, const QString& workDir) {
  sofficeConvert(workbook,
                 QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
                 workDir);
}
