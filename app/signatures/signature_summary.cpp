/*
 * Turns signer doubts and signature rows into the words shown for them, with one table behind both
 * directions. doubtNames() goes from flags to the stable names a row stores, and doubtNotes() from
 * those names to translated notes. signatureSummary() folds the rows into a single state and text,
 * using doubtNotes() to order the doubts gathered from several signers and drop repeats.
 */
#include "signature_summary.h"

#include <QCoreApplication>

#include <array>

namespace {

// The note is source text merely marked for translation; doubtNotes() translates it when called,
// so it follows the translators installed then.
struct DoubtWords {
  TrustDoubt doubt;
  const char* name;
  const char* note;
};

// The notes keep the document's context, where the signature list has
// always found them.
constexpr std::array<DoubtWords, 5> kDoubts{{
    {TrustDoubt::SelfSigned, "selfSigned", QT_TRANSLATE_NOOP("DocumentSigning", "자체 서명 인증서")},
    {TrustDoubt::UnknownIssuer, "unknownIssuer", QT_TRANSLATE_NOOP("DocumentSigning", "발급자를 신뢰할 수 없는 인증서")},
    {TrustDoubt::Expired, "expired", QT_TRANSLATE_NOOP("DocumentSigning", "기간이 지난 인증서")},
    {TrustDoubt::NotForSigning, "notForSigning", QT_TRANSLATE_NOOP("DocumentSigning", "서명용이 아닌 인증서")},
    {TrustDoubt::Unverified, "unverified", QT_TRANSLATE_NOOP("DocumentSigning", "확인할 수 없는 인증서")},
}};

}  // namespace

QStringList doubtNames(TrustDoubts doubts) {
  QStringList names;
  for (const DoubtWords& words : kDoubts) {
    if (doubts.testFlag(words.doubt))
      names.append(QLatin1String(words.name));
  }
  return names;
}

QStringList doubtNotes(const QStringList& names) {
  QStringList notes;
  for (const DoubtWords& words : kDoubts) {
    // Walking the table instead of names fixes the order and collapses repeats: "expired",
    // "selfSigned", "expired" gives two notes, the self-signed one first.
    if (names.contains(QLatin1String(words.name)))
      notes.append(QCoreApplication::translate("DocumentSigning", words.note));
  }
  return notes;
}

QVariantMap signatureSummary(const QVariantList& rows) {
  int count = 0;
  bool checking = false;
  bool allIntact = true;
  bool allWhole = true;
  bool allTrusted = true;
  QStringList doubts;
  for (const QVariant& value : rows) {
    const QVariantMap row = value.toMap();
    if (!row.value(QStringLiteral("signed")).toBool())
      continue;
    ++count;
    if (row.value(QStringLiteral("checking")).toBool()) {
      checking = true;
      // A row still being checked carries no "intact" or "trusted", and reading them as false
      // would report damage before the verdict is in.
      continue;
    }
    allIntact = allIntact && row.value(QStringLiteral("intact")).toBool();
    allWhole = allWhole && !row.value(QStringLiteral("changedAfter")).toBool();
    const bool trusted = row.value(QStringLiteral("trusted")).toBool();
    allTrusted = allTrusted && trusted;
    const QStringList named = row.value(QStringLiteral("doubts")).toStringList();
    doubts += named;
    // An untrusted signer always says why, if only that it could not be
    // judged.
    if (!trusted && doubtNotes(named).isEmpty())
      doubts.append(QStringLiteral("unverified"));
  }
  const auto summary = [](const char* state, const QString& text) {
    return QVariantMap{{QStringLiteral("state"), QLatin1String(state)}, {QStringLiteral("text"), text}};
  };
  // Must come before the "good" test: with no signed row the three flags are still true.
  if (count == 0)
    return summary("none", {});
  // The banner's words keep the context of the page's banners.
  if (checking)
    return summary("checking", QCoreApplication::translate("PageBanners", "서명을 확인하는 중…"));
  if (allIntact && allWhole && allTrusted)
    return summary("good",
                   QCoreApplication::translate("PageBanners", "디지털 서명 %n개 · 서명 후 바뀐 내용 없음", nullptr, count));
  QStringList parts{QCoreApplication::translate("PageBanners", "디지털 서명 %n개", nullptr, count)};
  parts.append(allIntact ? QCoreApplication::translate("PageBanners", "서명 유효", nullptr, count)
                         : QCoreApplication::translate("PageBanners", "손상된 서명 있음"));
  parts.append(allWhole ? QCoreApplication::translate("PageBanners", "문서 전체에 서명됨")
                        : QCoreApplication::translate("PageBanners", "서명 후 바뀐 내용 있음"));
  // Two intact signatures, one changed after signing and one self-signed, give four parts: the
  // count, valid, changed afterwards, and the self-signed note.
  parts += doubtNotes(doubts);
  return summary("doubt", parts.join(QStringLiteral(" · ")));
}
