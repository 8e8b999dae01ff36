// This system has no recogniser of its own: every question is answered no,
// and page recognition takes the engine's path. There is no apartment to
// set up here either.

#include "win_ocr.h"

bool winOcrLanguageSupported(const wchar_t*) { return false; }

int winOcrMaxImageDimension() { return 0; }

bool winOcrRecognize(const uint8_t*, int, int, int, const wchar_t*, std::vector<WinOcrWord>* words,
                     std::wstring* error) {
  if (words)
    words->clear();
  if (error)
    *error = L"not available on this system";
  return false;
}
