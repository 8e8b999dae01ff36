/* A speech library of our own with the four C entry points the worker
 * calls, whose voice is a 440 Hz tone at 24000 Hz: the voice model itself
 * cannot be fetched here. It writes what it is handed, as the library's
 * header lays it out, to the file named by KESTREL_SINE_VOICE_LOG, and
 * while the file named by KESTREL_SINE_VOICE_HOLD exists (10 s at most) a
 * generation waits, as a long synthesis keeps the worker. Built a second
 * time without one entry point. */

#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define EXPORT __attribute__((visibility("default")))

static void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

static void say(const char* format, ...) {
  const char* path = getenv("KESTREL_SINE_VOICE_LOG");
  if (!path)
    return;
  FILE* f = fopen(path, "a");
  if (!f)
    return;
  va_list args;
  va_start(args, format);
  vfprintf(f, format, args);
  va_end(args);
  fputc('\n', f);
  fclose(f);
}

__attribute__((constructor)) static void loaded(void) { say("loaded"); }

static const char* pointer_at(const unsigned char* record, size_t offset) {
  const char* p;
  memcpy(&p, record + offset, sizeof p);
  return p ? p : "(null)";
}

/* Whether every byte outside the named fields is zero. */
static int zero_elsewhere(const unsigned char* record, size_t size, const size_t (*fields)[2], size_t count) {
  for (size_t i = 0; i < size; ++i) {
    int named = 0;
    for (size_t f = 0; f < count; ++f)
      named |= i >= fields[f][0] && i < fields[f][0] + fields[f][1];
    if (!named && record[i] != 0)
      return 0;
  }
  return 1;
}

struct tts {
  int unused;
};

struct audio {
  const float* samples;
  int32_t n;
  int32_t sample_rate;
};

EXPORT void* SherpaOnnxCreateOfflineTts(const void* config) {
  const unsigned char* r = config;
  int32_t threads;
  memcpy(&threads, r + 56, sizeof threads);
  static const size_t fields[][2] = {{56, 4}, {64, 8}, {360, 56}};
  say("create threads=%d provider=%s zero-elsewhere=%d", threads, pointer_at(r, 64), zero_elsewhere(r, 448, fields, 3));
  for (int i = 0; i < 7; ++i)
    say("file=%s", pointer_at(r, 360 + 8 * (size_t)i));
  /* Like the library, it refuses a model whose files are not there. */
  FILE* json = fopen(pointer_at(r, 392), "rb");
  if (!json)
    return NULL;
  fclose(json);
  return calloc(1, sizeof(struct tts));
}

EXPORT void SherpaOnnxDestroyOfflineTts(void* tts) {
  say("destroy-tts");
  free(tts);
}

EXPORT const struct audio* SherpaOnnxOfflineTtsGenerateWithConfig(const void* tts, const char* text, const void* config,
                                                                  void* callback, void* arg) {
  const unsigned char* r = config;
  float f0, speed;
  int32_t speaker, f40;
  memcpy(&f0, r, 4);
  memcpy(&speed, r + 4, 4);
  memcpy(&speaker, r + 8, 4);
  memcpy(&f40, r + 40, 4);
  static const size_t fields[][2] = {{0, 4}, {4, 4}, {8, 4}, {40, 4}, {48, 8}};
  say("generate tts=%d text=%s f0=%g speed=%g speaker=%d f40=%d extra=%s callback=%d zero-elsewhere=%d", tts != NULL,
      text, f0, speed, speaker, f40, pointer_at(r, 48), callback != NULL || arg != NULL,
      zero_elsewhere(r, 56, fields, 5));
  const char* hold = getenv("KESTREL_SINE_VOICE_HOLD");
  for (int i = 0; hold && i < 1000 && access(hold, F_OK) == 0; ++i) {
    const struct timespec tick = {0, 10 * 1000 * 1000};
    nanosleep(&tick, NULL);
  }
  if (strcmp(text, "nothing") == 0)
    return NULL;
  struct audio* a = calloc(1, sizeof *a);
  a->sample_rate = 24000;
  if (strcmp(text, "zero") == 0)
    return a;
  a->n = 12000;
  float* s = malloc(sizeof(float) * (size_t)a->n);
  for (int i = 0; i < a->n; ++i)
    s[i] = 0.5f * sinf(2.0f * 3.14159265f * 440.0f * (float)i / 24000.0f);
  a->samples = s;
  return a;
}

#ifndef SINE_VOICE_WITHOUT_DESTROY_AUDIO
EXPORT void SherpaOnnxDestroyOfflineTtsGeneratedAudio(const struct audio* a) {
  say("destroy-audio");
  free((void*)a->samples);
  free((void*)a);
}
#endif
