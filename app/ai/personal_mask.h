#pragma once
// Hides personal data in text that leaves this computer for an AI service.

#include <QString>

// The text with every match of the personal-data patterns, taken pattern by
// pattern in table order on the text the previous ones left, replaced by
// min(length, 12) characters U+2592. Any thread.
QString maskPersonalData(const QString& text);
