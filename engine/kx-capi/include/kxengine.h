/* kxengine: the PDF engine's C interface. This is the only header a user of
 * the library needs; it compiles as C99 and as C++. */
#ifndef KXENGINE_H
#define KXENGINE_H

#include <stddef.h>
#include <stdint.h>

#if defined(KX_BUILDING_ENGINE)
#define KX_API __attribute__((visibility("default")))
#else
#define KX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Errors, texts, buffers, pixmaps and their release ---- */

/* ---- Document handles ---- */

/* ---- Edit operations and history ---- */

/* ---- Document state ---- */

/* ---- Page labels ---- */

/* ---- Document metadata ---- */

/* ---- Page geometry and queries ---- */

/* ---- Rectangles, points, matrices and transforms ---- */

#ifdef __cplusplus
}
#endif

#endif
