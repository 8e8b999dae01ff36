#pragma once
// The system voice: espeak-ng speaking into memory. espeak-ng's state is
// one per process, so every call takes one process-wide lock; the speech
// worker calls it from its own thread only.

#include <QByteArray>
#include <QString>

namespace system_voice {

// Whether espeak-ng starts (once per process; the result is kept).
bool available();

// The espeak-ng voice for a language code of the reader's detection.
const char* voiceFor(const QString& language);

// The words-per-minute rate for a speed factor: 175 × speed within 80..450.
int rateFor(double speed);

// One text spoken as 16-bit mono samples; empty when espeak-ng is not
// available or produced no sample. sampleRate gets the output's rate.
QByteArray speak(const QString& text, const QString& language, double speed, int* sampleRate);

}  // namespace system_voice
