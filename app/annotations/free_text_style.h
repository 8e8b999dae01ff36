#pragma once
// The style of a text box as CSS (/DS) and rich text (/RC), and the font
// families behind its family keys.

#include <QList>
#include <QPair>
#include <QString>

#include "document_annotations.h"

// (key, family name) pairs: "pretendard" "Pretendard", "malgun" "Malgun
// Gothic", ... The style stores the key; CSS carries the family name.
const QList<QPair<QString, QString>>& fontFamilyAliases();

// The trimmed value of one declaration of a CSS declaration list (the
// property matched whole, any case), or an empty text.
QString cssPropertyValue(const QString& css, const QString& property);
// The first number of the text, pixels counted as points; fallback without
// one.
double parseCssLength(const QString& text, double fallback);
// The base style with the properties the CSS names applied.
DocumentAnnotations::FreeTextStyle parseFreeTextCss(const QString& css,
                                                    const DocumentAnnotations::FreeTextStyle& base);
// The declarations of a style, joined by "; ".
QString freeTextCss(const DocumentAnnotations::FreeTextStyle& style);
// The XHTML body of the text in the style, one paragraph per line.
QString richTextBody(const QString& text, const DocumentAnnotations::FreeTextStyle& style);
