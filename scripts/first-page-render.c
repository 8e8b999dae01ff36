/* Renders the first page of each listed PDF at 150 dpi, each in a child
 * process of its own, so that every child starts as a fresh program's first
 * render does. Under callgrind each child writes its own profile, counted
 * from the fork (the parent's start-up is zeroed away).
 * Input (stdin): one file a line, optionally followed by a tab and its
 * password ("-" for none). KX_THREADS sets kx_set_threads (default 1). */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <valgrind/callgrind.h>

#include "kxengine.h"

enum { kTimeoutSeconds = 300 };

static void render_first_page(const char* path, const char* password) {
  CALLGRIND_ZERO_STATS;
  alarm(kTimeoutSeconds);
  KxDocument* doc = NULL;
  if (kx_open(path, password, &doc) != 0) _exit(1);
  KxPixmap pix;
  memset(&pix, 0, sizeof pix);
  const int status = kx_render_page(doc, 0, 150.0f / 72.0f, 0, &pix);
  kx_free_pixmap(&pix);
  kx_close(doc);
  _exit(status == 0 ? 0 : 1);
}

int main(void) {
  const char* threads = getenv("KX_THREADS");
  kx_set_threads(threads != NULL && *threads != '\0' ? atoi(threads) : 1);
  char line[4096];
  int failed = 0;
  while (fgets(line, sizeof line, stdin) != NULL) {
    line[strcspn(line, "\r\n")] = '\0';
    if (line[0] == '\0') continue;
    char* password = strchr(line, '\t');
    if (password != NULL) *password++ = '\0';
    if (password != NULL && strcmp(password, "-") == 0) password = NULL;
    fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) render_first_page(line, password);
    int ws = 0;
    waitpid(pid, &ws, 0);
    if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0) {
      fprintf(stderr, "first-page-render: %s did not render\n", line);
      ++failed;
    }
  }
  return failed > 0 ? 1 : 0;
}
