#pragma once
// The font family Qt draws a font key with, so that text drawn by the
// program (a blurred edit, the dialog's preview) shows the face the key's
// engine font writes.

#include <QString>

// "malgun", "malgun-light", "batang", "gulim", "dotum", "gungsuh" and
// "nanum" give the family of the installed face behind the key (the
// NanumGothic, NanumMyeongjo and NanumBarunGothic stand-ins here),
// "pretendard" the program's own Pretendard, "helvetica" and "times" the
// Liberation families the engine writes them with; any other key gives
// malgun's family.
QString fontFamilyForKey(const QString& key);
