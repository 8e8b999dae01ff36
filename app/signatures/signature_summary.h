#pragma once
// What is said of a document's signatures: the names a signature row gives
// its signer's doubts, the note each doubt is shown as, and the banner over
// the page, made from the rows DocumentSigning::signatures() hands out.

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "signing/signer_trust.h"

// "selfSigned", "unknownIssuer", "expired", "notForSigning", "unverified",
// in that order, each doubt present once.
QStringList doubtNames(TrustDoubts doubts);
// The note of each named doubt, in the order above; names not known are
// left out.
QStringList doubtNotes(const QStringList& names);

// The banner of rows as signatures() hands them out: "state" "none" (no
// signed field), "checking" (a verdict still coming), "good" (every
// signature intact, covering the whole file and trusted) or "doubt"; and
// "text", which for "doubt" says whether the signatures are valid, whether
// they cover the whole file, and each doubt of their signers.
QVariantMap signatureSummary(const QVariantList& rows);
