#pragma once
// The pieces every Office Open XML package shares: the declaration each
// part opens with, the namespaces, and relationship entries.

#include <QByteArray>
#include <QLatin1String>
#include <QString>

namespace office {

// Each part is this line, then its root element, nothing indented.
inline constexpr QLatin1String kXmlDeclaration{"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"};

inline constexpr QLatin1String kContentTypesNs{"http://schemas.openxmlformats.org/package/2006/content-types"};
inline constexpr QLatin1String kPackageRelsNs{"http://schemas.openxmlformats.org/package/2006/relationships"};
inline constexpr QLatin1String kOfficeRelsNs{
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships"};
inline constexpr QLatin1String kSpreadsheetNs{"http://schemas.openxmlformats.org/spreadsheetml/2006/main"};
inline constexpr QLatin1String kDrawingNs{"http://schemas.openxmlformats.org/drawingml/2006/main"};
inline constexpr QLatin1String kPresentationNs{"http://schemas.openxmlformats.org/presentationml/2006/main"};

// Appends one Relationship of the office-document type named kind
// ("officeDocument", "worksheet", "image", ...). Id and target are the
// package's own names, never document text.
inline void appendRelationship(QString& xml, const QString& id, QLatin1String kind, const QString& target) {
  xml += QLatin1String("<Relationship Id=\"");
  xml += id;
  xml += QLatin1String("\" Type=\"");
  xml += kOfficeRelsNs;
  xml += u'/';
  xml += kind;
  xml += QLatin1String("\" Target=\"");
  xml += target;
  xml += QLatin1String("\"/>");
}

inline QString relationshipsOpen() {
  QString xml = kXmlDeclaration;
  xml += QLatin1String("<Relationships xmlns=\"");
  xml += kPackageRelsNs;
  xml += QLatin1String("\">");
  return xml;
}

inline constexpr QLatin1String kRelationshipsClose{"</Relationships>"};

// "_rels/.rels": the one relationship to the package's main part.
inline QByteArray packageRelationships(const QString& mainPart) {
  QString xml = relationshipsOpen();
  appendRelationship(xml, QStringLiteral("rId1"), QLatin1String("officeDocument"), mainPart);
  xml += kRelationshipsClose;
  return xml.toUtf8();
}

// "[Content_Types].xml" up to its own entries: the root and the defaults
// for relationship and XML parts. The caller appends the rest and closes
// with kContentTypesClose.
inline QString contentTypesOpen() {
  QString xml = kXmlDeclaration;
  xml += QLatin1String("<Types xmlns=\"");
  xml += kContentTypesNs;
  xml += QLatin1String(
      "\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>");
  return xml;
}

inline void appendOverride(QString& xml, const QString& partName, QLatin1String contentType) {
  xml += QLatin1String("<Override PartName=\"");
  xml += partName;
  xml += QLatin1String("\" ContentType=\"");
  xml += contentType;
  xml += QLatin1String("\"/>");
}

inline constexpr QLatin1String kContentTypesClose{"</Types>"};

}  // namespace office
