/*
 * Turns the document's form fields into prompt text for the assistant. One pass over the field
 * maps skips what cannot be filled, builds a line from the AiPrompt templates for each remaining
 * field, and puts the heading in front at the end.
 */
#include "ai_form_fields.h"

#include "ai_prompt_texts.h"
#include "personal_mask.h"

#include <QStringList>
#include <QVariantMap>

namespace {

constexpr qsizetype kFieldListLength = 8000;

}  // namespace

// A text field "city" on page index 0, labelled "City" and holding "Busan", becomes: - "city"
// label "City" (text, p.1) = "Busan".
QString aiFormFieldPart(const QVariantList& fields, bool mask) {
  QString lines;
  for (const QVariant& item : fields) {
    const QVariantMap field = item.toMap();
    const QString type = field.value(QStringLiteral("type")).toString();
    if (field.value(QStringLiteral("readOnly")).toBool() || type == QLatin1String("button") ||
        type == QLatin1String("signature"))
      continue;
    const QString label = field.value(QStringLiteral("label")).toString();
    const QString value = field.value(QStringLiteral("value")).toString();
    const QStringList options = field.value(QStringLiteral("options")).toStringList();
    const QString labelPart = label.isEmpty() ? QString() : AiPrompt::kFieldLabel.toString().arg(label);
    // "Off" is the state of an unticked box, so it is left out like an empty value.
    const QString valuePart = value.isEmpty() || value == QLatin1String("Off")
                                  ? QString()
                                  : AiPrompt::kFieldValue.toString().arg(mask ? maskPersonalData(value) : value);
    const QString optionsPart =
        options.isEmpty() ? QString() : AiPrompt::kFieldOptions.toString().arg(options.join(QStringLiteral(" | ")));
    // One substitution for all six, so that a "%1" inside a name stays as
    // it is.
    lines += AiPrompt::kFieldLine.toString().arg(field.value(QStringLiteral("name")).toString(), labelPart, type,
                                                 QString::number(field.value(QStringLiteral("page")).toInt() + 1),
                                                 valuePart, optionsPart);
  }
  if (lines.isEmpty())
    return {};
  // The limit counts the lines without the heading, and the cut may fall inside a line.
  return AiPrompt::kFieldsHeading.toString() + lines.left(kFieldListLength);
}
