// The document check: the engine walks every object of an open document,
// and its English warnings become short sentences for the user.

#include "pdf_tools.h"

#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>

#include "base/engine_handles.h"
#include "document/document_leases.h"
#include "editor/editor_document.h"

namespace {

struct WarningRow {
  const char* pattern;
  const char* text;
};

// Tried in this order: the last row also matches the page warnings above it.
constexpr WarningRow kWarningRows[] = {
    {"^the cross-reference table was damaged",
     QT_TRANSLATE_NOOP("PdfTools", "파일의 개체 목록(상호 참조 표)이 손상되어 파일 전체를 훑어서 읽었습니다")},
    {"^cycle in page tree ignored", QT_TRANSLATE_NOOP("PdfTools", "쪽 구조에 순환 참조가 있어 무시했습니다")},
    {"^page tree nested too deeply",
     QT_TRANSLATE_NOOP("PdfTools", "쪽 구조가 너무 깊게 중첩되어 일부를 건너뛰었습니다")},
    {"^page tree too large", QT_TRANSLATE_NOOP("PdfTools", "쪽이 너무 많아 나머지 쪽을 건너뛰었습니다")},
    {"^the page tree declares (\\d+) page\\(s\\) but fewer could be found",
     QT_TRANSLATE_NOOP("PdfTools", "쪽 구조에는 %1쪽이 있다고 되어 있지만 그보다 적게 찾아 나머지는 빈 쪽으로 채웠습니다")},
    {"^page (\\d+): the page object could not be loaded", QT_TRANSLATE_NOOP("PdfTools", "%1쪽을 읽을 수 없습니다")},
    {"^page (\\d+): /Contents ignored: (.*)$",
     QT_TRANSLATE_NOOP("PdfTools", "%1쪽의 내용 일부를 읽지 못해 건너뛰었습니다")},
    {"^page (\\d+): content stream skipped: (.*)$",
     QT_TRANSLATE_NOOP("PdfTools", "%1쪽의 내용 일부를 읽지 못해 건너뛰었습니다")},
    {"^page (\\d+) content: (.*)$", QT_TRANSLATE_NOOP("PdfTools", "%1쪽의 내용에 문제가 있습니다")},
    {"^stream (\\d+) (\\d+): (.*)$", QT_TRANSLATE_NOOP("PdfTools", "데이터 개체 %1을(를) 읽지 못했습니다")},
    {"^object (\\d+) (\\d+): (.*)$", QT_TRANSLATE_NOOP("PdfTools", "개체 %1을(를) 읽지 못했습니다")},
    {"^page (\\d+): (.*)$", QT_TRANSLATE_NOOP("PdfTools", "%1쪽에 문제가 있습니다")},
};

// Compiled once: the check translates up to the engine's 256 kept warnings.
const QList<QRegularExpression>& warningPatterns() {
  static const QList<QRegularExpression> patterns = [] {
    QList<QRegularExpression> list;
    for (const WarningRow& row : kWarningRows)
      list.append(QRegularExpression(QString::fromLatin1(row.pattern)));
    return list;
  }();
  return patterns;
}

// The engine's kept warnings in its order, each translated text once.
QStringList translatedWarnings(KxDocument* handle) {
  QStringList texts;
  const int count = kx_doc_warning_count(handle);
  for (int i = 0; i < count; ++i) {
    const QString text = PdfTools::warningText(takeEngineText(kx_doc_warning(handle, i)));
    if (!text.isEmpty() && !texts.contains(text))
      texts.append(text);
  }
  return texts;
}

}  // namespace

QString PdfTools::warningText(const QString& warning) {
  const QList<QRegularExpression>& patterns = warningPatterns();
  for (qsizetype row = 0; row < patterns.size(); ++row) {
    const QRegularExpressionMatch match = patterns[row].match(warning);
    if (!match.hasMatch())
      continue;
    QString text = tr(kWarningRows[row].text);
    const int groups = patterns[row].captureCount();
    if (groups >= 1)
      text = text.arg(match.captured(1));
    // The detail stays in the engine's words: it names what failed.
    const QString detail = groups >= 2 ? match.captured(groups) : QString();
    if (!detail.isEmpty())
      text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text;
  }
  return warning;
}

void PdfTools::inspectDocument(EditorDocument* doc) {
  if (!doc || !doc->handle())
    return;
  const int docId = doc->docId();
  const QPointer<EditorDocument> guard(doc);
  startJob(docId, tr("문서를 검사하는 중"), [this, doc, docId, guard](QString& message, QString&) {
    const DocumentLease lease(doc, docId);
    EditorDocument* document = qobject_cast<EditorDocument*>(lease.document());
    // The walk reads a copy, so that the document's lock is not held for
    // it; the copy shares the file, its repair and its warnings.
    bool open = false;
    KxDocumentPtr copy;
    if (document) {
      QMutexLocker lock(&document->engineMutex());
      open = document->handle() != nullptr;
      if (open)
        copy.reset(kx_doc_snapshot(document->handle()));
    }
    if (!open) {
      message = tr("문서를 닫아서 작업을 멈췄습니다.");
      return false;
    }
    if (!copy) {
      message = engineErrorText();
      return false;
    }
    KxDocument* handle = copy.get();
    const int problems = kx_doc_inspect(handle, &PdfTools::engineCountProgress, this);
    if (problems < 0) {
      message = cancelRequested() ? tr("취소했습니다.") : engineErrorText();
      return false;
    }
    const QStringList warnings = translatedWarnings(handle);
    const bool repaired = kx_doc_was_repaired(handle) > 0;
    const QVariantMap report{{QStringLiteral("repaired"), repaired},
                             {QStringLiteral("warnings"), warnings},
                             {QStringLiteral("problems"), problems},
                             {QStringLiteral("pages"), kx_doc_page_count(handle)},
                             {QStringLiteral("objects"), kx_doc_object_count(handle)}};
    // Queued before the frame's completion, so it arrives before finished.
    onGuiThread([this, guard, report] {
      if (guard)
        emit inspected(guard.data(), report);
    });
    message = warnings.isEmpty() && !repaired ? tr("문제를 찾지 못했습니다.")
                                              : tr("검사를 마쳤습니다. 발견한 문제 %n개", "", int(warnings.size()));
    return true;
  });
}
