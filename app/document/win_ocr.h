#pragma once
// The recogniser of the operating system, on its own so that another
// system's can take this file's place. Page recognition asks it first and
// falls back to the engine's Tesseract whenever it answers no.

#include <cstdint>
#include <string>
#include <vector>

// One recognised word: its text, its box in pixels of the image passed in,
// and the index of the recogniser's line holding it (from 0).
struct WinOcrWord {
  std::wstring text;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  int line = 0;
};

// Whether a recogniser exists for the language tag ("ko").
bool winOcrLanguageSupported(const wchar_t* tag);
// The longest image side the recogniser takes; 0 when unknown.
int winOcrMaxImageDimension();
// The words of 32-bit pixels (bytes B, G, R, A, premultiplied), rows stride
// bytes apart, in the recogniser's order. words is emptied first; false with
// *error (when given) saying why.
bool winOcrRecognize(const uint8_t* pixels, int width, int height, int stride, const wchar_t* tag,
                     std::vector<WinOcrWord>* words, std::wstring* error);
