#pragma once
// The request for a task on selected text: the passage itself is the
// question (cut to what a question may hold), the label names the task and
// quotes the passage's start.

#include <QString>
#include <QVariantMap>

// The most of a selection sent, and the most quoted in its label.
inline constexpr int kSelectionQuestionChars = 20000;
inline constexpr int kSelectionQuoteChars = 140;

// task, question, label and language; empty when the text is only white
// space. kind: "sel_explain", "sel_summary" or "sel_translate" (language
// "English" or "Korean").
QVariantMap selectionRequest(const QString& kind, const QString& text, const QString& language);
