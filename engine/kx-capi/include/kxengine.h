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

/* Threads: every function may be called from any thread. Each thread keeps
 * its own last error: a fallible call replaces it with the failure's message,
 * or empties it at its end when it succeeds; functions that cannot fail leave
 * it alone.
 *
 * Results. Status functions return 0 or one of the codes below; counts and
 * indexes return the value (at most 2147483647) or minus the code; revision
 * stamps return their low 31 bits or -1; pointers are NULL on failure; other
 * queries return the fallback their description names. Nothing else ever
 * leaves the library: an internal failure is reported as KX_ERR_INTERNAL. */
#define KX_OK 0
#define KX_ERR_IO 1           /* "I/O error: ..." */
#define KX_ERR_SYNTAX 2       /* "syntax error[ at offset N]: ..." */
#define KX_ERR_UNSUPPORTED 3  /* "unsupported: ..." */
#define KX_ERR_PASSWORD 4     /* "password required or incorrect" */
#define KX_ERR_LIMIT 5        /* "limit exceeded: ..." */
#define KX_ERR_CODEC 6        /* "codec error: ..." */
#define KX_ERR_FONT 7         /* "font error: ..." */
#define KX_ERR_RENDER 8       /* "render error: ..." */
#define KX_ERR_OCR 9          /* "OCR error: ..." */
#define KX_ERR_ARGUMENT 10    /* "invalid argument: ..." */
#define KX_ERR_NOT_FOUND 11   /* "not found: ..." */
#define KX_ERR_INTERNAL 12    /* "internal error (panic): ..." */
#define KX_CANCELLED 13       /* the caller stopped the work; not an error kind */
#define KX_ERR_CERTIFIED 14   /* "certified: ..." the document's certification allows no changes */
#define KX_ERR_SIGNED 15      /* "signed: ..." the save would leave its signatures invalid */
#define KX_ERR_OTHER 99       /* the message alone */

/* Bytes handed to the caller. The engine fills the record (zeroing it first);
 * the caller must not change data, len or cap and releases the bytes with
 * kx_free_buffer (the record itself stays the caller's). */
typedef struct KxBuffer {
  uint8_t* data; /* NULL when empty */
  size_t len;    /* valid bytes */
  size_t cap;    /* size of the allocation behind data */
} KxBuffer;

/* Pixels handed to the caller: height rows of stride bytes, channels bytes
 * per pixel. Released with kx_free_pixmap. */
typedef struct KxPixmap {
  int32_t width;
  int32_t height;
  uint32_t channels;
  size_t stride;
  uint8_t* data;
  size_t len; /* bytes of data */
} KxPixmap;

/* Progress of a long operation: return 0 to cancel, anything else to go on.
 * done and total are clamped to 2147483647. */
typedef int (*KxProgressFn)(void* user, int done, int total);

/* Signs the len bytes at data: writes the signature into out (at most cap
 * bytes) and returns its length. A result below 1 is a failure ("the
 * signature callback failed"); one above cap fails with limit exceeded
 * ("signature is {} bytes, only {} reserved"), never a cut signature. */
typedef int (*KxSignFn)(void* user, const uint8_t* data, size_t len, uint8_t* out, size_t cap);

/* The calling thread's last error message: never NULL, the empty text when
 * nothing failed. Owned by the engine; valid until this thread's next
 * fallible call. */
KX_API const char* kx_last_error(void);
/* The engine's version, "0.1.0". */
KX_API const char* kx_version(void);
/* Releases a text handed out by the engine. NULL is ignored. */
KX_API void kx_free_text(char* text);
/* Releases an array of count texts (NULL entries allowed) and the array.
 * NULL or count <= 0 releases nothing. */
KX_API void kx_free_text_array(char** texts, int count);
/* Releases the bytes of a buffer and zeroes the record. NULL is ignored.
 * Bytes handed out as a bare pointer and length are released by passing
 * {data, len, len}. */
KX_API void kx_free_buffer(KxBuffer* buf);
/* Releases the pixels and zeroes every field, so a second release is
 * harmless. NULL is ignored. */
KX_API void kx_free_pixmap(KxPixmap* pix);

/* ---- Document handles ---- */

/* One open document. Any number of threads may use one handle at once;
 * kx_close must not run while another call uses it. */
typedef struct KxDocument KxDocument;

/* Opens a PDF file. *out is set to NULL first, then to the new handle.
 * path: UTF-8, required; password: UTF-8 or NULL for none. Status: 1 when
 * the file cannot be read, 4 when the password is needed or wrong, 3 when
 * the password matches but the file is encrypted in a way the engine cannot
 * decrypt (the text names it), 2 for a file that cannot be parsed. Release
 * the handle with kx_close. */
KX_API int kx_open(const char* path, const char* password, KxDocument** out);
/* Opens PDF bytes; they are copied, so the caller may free them when the
 * call returns. Status, as kx_open. */
KX_API int kx_open_memory(const void* data, size_t len, const char* password, KxDocument** out);
/* Opens a JPEG, PNG or BMP file as a new document of one page showing the
 * image, sized by the resolution the file records (PNG pHYs, JFIF density;
 * else 72 dpi). *out is set to NULL first. path: UTF-8, required. The
 * document has no undo step and no source path. Status: 1 when the file
 * cannot be read, 3 for a format the engine does not read, 6 for a damaged
 * image. */
KX_API int kx_open_image(const char* path, KxDocument** out);
/* A new empty document (PDF 1.7, no pages). Status. */
KX_API int kx_doc_new(KxDocument** out);
/* An independent copy showing the document's current content, edits
 * included; later edits of either do not reach the other. NULL on failure,
 * also while an operation is open. Close it separately. */
KX_API KxDocument* kx_doc_snapshot(KxDocument* doc);
/* Reads the file again in place, discarding edits, history and open
 * operations. path NULL: the file the document was opened from; password
 * NULL: the one it was opened with. On failure nothing changes. Status. */
KX_API int kx_doc_reload(KxDocument* doc, const char* path, const char* password);
/* The number of pages of a file, or minus the error code. */
KX_API int kx_count_pages_file(const char* path, const char* password);
/* Closes the handle and releases everything it holds. NULL is ignored. */
KX_API void kx_close(KxDocument* doc);

/* ---- Engine settings ---- */

/* Process-wide settings, best made once at start-up before any other call.
 * They report failures through kx_last_error only (emptied on success). */

/* Sizes the worker pool that renders bands, decodes and writes in parallel,
 * and builds it now: threads below 1 mean the default (KXPDF_THREADS, else
 * the processors the process may use: its affinity mask, at most the
 * machine's count). A later call resizes it: threads beyond the new
 * count finish the work queued before and end before the call returns, and
 * with 1 no engine thread is left, the calling threads doing all the work. */
KX_API void kx_set_threads(int threads);
/* The OCR data folder and languages used when a recognition call names
 * none: datadir NULL for none; languages NULL for "eng", else names joined
 * by '+' (each 1..64 letters, digits, '_' or '-', at most 16, white space
 * around the list ignored), stored as given. A bad argument fails with 10 and keeps the previous defaults. */
KX_API void kx_set_ocr_defaults(const char* datadir, const char* languages);

/* The caches of display lists, decoded images, fonts and glyphs share one
 * budget, 512 MiB until set. Setting it trims them at once to 7/8 of it; a
 * budget of 0 caches no list or image. Lists and images still held by
 * callers stay alive. */
KX_API void kx_set_cache_budget(size_t bytes);
/* "budget={MiB}MB lists={n} live_lists={n} list_kb={KiB} images={n}
 * image_kb={KiB} fonts={n} font_kb={KiB} glyphs={n} glyph_kb={KiB}" as new
 * text (release with kx_free_text); NULL on failure. */
KX_API char* kx_cache_stats(void);
/* Drops the oldest lists and images until at most target_bytes are held,
 * and the older half of the glyph cache, and releases the OCR engines kept
 * idle; the budget stays. */
KX_API void kx_trim_caches(size_t target_bytes);
/* Drops every cached list, image, font and glyph, and the idle OCR engines. */
KX_API void kx_empty_caches(void);

/* ---- Edit operations and history ---- */

/* Every engine edit is an undoable step. kx_doc_begin_op .. kx_doc_end_op
 * group edits into one step; operations nest and the outermost label names
 * the step (NULL stands for "edit"). An edit made while no operation is open
 * is its own step labelled "edit"; an operation that changed nothing adds no
 * step. Undo and redo are refused while an operation is open.
 * An operation is not a lock: edits from other threads while one is open
 * join it. Status functions return 0 or a positive error code. */

/* Opens (or nests) an operation. label: UTF-8, NULL for "edit", may be empty. */
KX_API int kx_doc_begin_op(KxDocument* doc, const char* label);
/* Closes the innermost operation; closing the outermost commits its step.
 * With no operation open it does nothing and returns 0. */
KX_API int kx_doc_end_op(KxDocument* doc);
/* Closes every open operation and reverts all their changes; the history is
 * not touched. With no operation open it does nothing and returns 0. */
KX_API int kx_doc_abandon_op(KxDocument* doc);
/* Reverts the step before the history position. Fails with 10 when there is
 * none or an operation is open. */
KX_API int kx_doc_undo(KxDocument* doc);
/* Applies the step at the history position again. Fails with 10 when there
 * is none or an operation is open. */
KX_API int kx_doc_redo(KxDocument* doc);
/* 1 or 0; 0 while an operation is open and on failure. */
KX_API int kx_doc_can_undo(KxDocument* doc);
KX_API int kx_doc_can_redo(KxDocument* doc);
/* Drops every step; an open operation stays open and still commits. */
KX_API int kx_doc_clear_history(KxDocument* doc);
/* Number of steps / the position (steps before it can be undone), or minus
 * the error code. */
KX_API int kx_doc_history_count(KxDocument* doc);
KX_API int kx_doc_history_position(KxDocument* doc);
/* The label of a step as new text (release with kx_free_text), or NULL.
 * index: 0.. counted from the oldest step, -1 the step undo would revert,
 * -2 the step redo would apply. A missing step fails with 11. */
KX_API char* kx_doc_history_label(KxDocument* doc, int32_t index);

/* ---- Document state ---- */

/* Writes the PDF version to the non-NULL pointers: the file header's, or the
 * catalog's /Version when that is higher; 1.4 without a readable header, 1.7
 * for a new document. Status. */
KX_API int kx_doc_version(KxDocument* doc, int* major, int* minor);
/* The change counter's low 31 bits; it changes with every edit, undo and
 * redo (compare for inequality only). -1 on failure. */
KX_API int kx_doc_revision(KxDocument* doc);
/* The /P value of an encrypted document; -1 when not encrypted, when /P
 * cannot be read, and on failure (kx_last_error tells the last apart). */
KX_API int kx_doc_permissions(KxDocument* doc);
/* Flags: 1 or 0, and 0 on failure. */
KX_API int kx_doc_is_encrypted(KxDocument* doc);
KX_API int kx_doc_is_modified(KxDocument* doc);
KX_API int kx_doc_was_repaired(KxDocument* doc);
KX_API int kx_doc_can_save_incrementally(KxDocument* doc);
/* Number of kept warnings (at most 256), or minus the error code. */
KX_API int kx_doc_warning_count(KxDocument* doc);
/* Warning `index` (0 = oldest) as new text (release with kx_free_text), or
 * NULL: a negative index fails with 10, one at or past the count with 11. */
KX_API char* kx_doc_warning(KxDocument* doc, int index);
/* Loads every object, decodes every stream and reads every page; each
 * problem is counted and kept once among the warnings. A stream of one
 * deflate filter is counted rather than decoded (the same findings, at the
 * cost of its stored bytes). The bytes decoded in all, object streams and
 * the objects parsed from them included, are bounded in proportion to the
 * file's size (32 per byte, at least 256 MiB): each stream, object or page
 * content left undecoded then counts as a problem ("left unchecked: ...").
 * An object whose bytes can no longer be
 * read (the file changed on disk) counts as a problem with that I/O error.
 * Each empty page standing in for one the page tree's root counts but the
 * tree lacks is a problem, all of them kept as the one warning "the page
 * tree declares N page(s) but fewer could be found: ...".
 * Returns the number of problems, -13 when progress returned 0 ("inspection
 * cancelled"), or minus the error code. progress may be NULL; it is called
 * on this thread. */
KX_API int kx_doc_inspect(KxDocument* doc, KxProgressFn progress, void* user);

/* ---- Saving ---- */

/* Options are key=value pairs separated by commas (NULL or "" for none):
 *   incremental=yes|no    yes: append an update to the bytes the document
 *                         was opened from; no: rewrite the whole file;
 *                         absent: an update whenever possible and no other
 *                         key is given
 *   garbage, object-streams, dedup (default yes), compress  yes|no
 *   compression=flate|none|keep (default keep)
 *   encrypt=none|keep|rc4-128|aes-128|aes-256  (default keep: the file
 *                         keeps the document's encryption)
 *   user-password, owner-password, permissions=all|none|print|print-hq|
 *                         modify|copy|annotate|fill-forms|accessibility|
 *                         assemble ... (a new encryption, aes-256 when
 *                         encrypt is not given)
 *   sanitize, subset-fonts, image-dpi (0..10000), jpeg-quality (1..100)
 *                         clean-up passes applied to the written copy only;
 *                         a pass this build lacks fails with 3; image-dpi
 *                         reduces as kx_doc_rewrite_images and tells
 *                         kx_doc_save_progress's callback per image
 *   signatures=drop       a full rewrite writes the copy without the
 *                         document's signatures: the signed fields lose
 *                         their values and the widgets' appearances, the
 *                         catalog its /Perms; an update keeps them valid
 * Any key but incremental and signatures asks for a full rewrite. A full
 * rewrite of a document holding signatures, which it would leave invalid,
 * fails with 15 ("signed: ...") unless signatures=drop is given. Unknown keys fail with 10
 * ("unknown save option 'x'; known keys: ..."); incremental=yes with another
 * key fails with 10, and with 3 ("cannot save incrementally: ...") when the
 * file was repaired or its encryption key is unknown. A document holding
 * applied redactions (the opened file still has what they removed) takes
 * no update (3 for incremental=yes): it is rewritten whole with objects no
 * longer referenced dropped, and garbage=no fails with 10. Rewriting a
 * repaired file, a stream whose deflate data breaks off (refused, cut short,
 * a bad checksum) is written as what it decodes to, deflated again (plain
 * under compression=none); other streams keep their stored bytes. */

/* Writes the document to path (UTF-8). The file is written under a new
 * random name beside the target, synced, and moved over it when complete:
 * on any failure the target is left as it was and nothing else stays
 * behind. Saving over the file the document was opened from then reads
 * that file again: edits, history and open operations are dropped and the
 * document is no longer modified. A save fails with 1 (I/O) once any byte
 * of the opened file could not be read (it changed on disk): the copy could
 * lack what it held. Status. */
KX_API int kx_doc_save(KxDocument* doc, const char* path, const char* options);
/* kx_doc_save telling progress on this thread as the file is written: done
 * of total objects of a full rewrite, or bytes of an incremental update.
 * With image-dpi the images it reduces come first on the same scale, which
 * never runs back: done of (images + the document's objects) before each
 * image, at its end and about every 10 ms inside a long decode, then
 * (images + objects written) of (images + objects to write); the other
 * clean-up passes and the plan report nothing. progress
 * may be NULL. When it returns 0 the save stops and fails with 13 ("save
 * cancelled"), the target left as it was; inside the image pass at the
 * decoder's next question: between the scans of a JPEG (and its rows),
 * between the tiles of a JPEG 2000 image, never inside one tile. Status. */
KX_API int kx_doc_save_progress(KxDocument* doc, const char* path, const char* options, KxProgressFn progress,
                                void* user);
/* The whole document rewritten into *out (never incremental:
 * incremental=yes fails with 10). *out is written only on success; release
 * it with kx_free_buffer. Status. */
KX_API int kx_doc_save_memory(KxDocument* doc, const char* options, KxBuffer* out);
/* A PDF/A-2b copy of the document, unsaved edits included, written to path
 * (the document itself is not changed). Fonts without a program get their
 * installed substitute embedded; a Type 0 font naming a CMap outside the
 * standard set gets that CMap embedded (7, "font error: these CMaps are
 * neither embedded nor known, ..." for one the engine does not know);
 * widths beyond the 32-bit integers are taken from the font program or
 * held to the range. Scripts, forbidden actions, every widget action,
 * attachments, XFA, media annotations, hidden annotations and encryption
 * are removed; a removed annotation that shows leaves its normal
 * appearance drawn into its page. LZW streams and inline images are
 * re-compressed with Flate (3, "unsupported: an LZW inline image ...
 * cannot be decoded: ..." when one cannot be), overprint mode 1 becomes 0;
 * an sRGB output intent, XMP metadata and a document ID are added.
 * options: "validate=no" skips reading the copy back through the PDF/A
 * checker (on by default); a copy that fails it is never written: 3
 * ("unsupported: the PDF/A copy failed its checks: " and the findings,
 * joined by "; "), the target left as it was and no other file written.
 * Saving over the document's own file fails with 10 ("the PDF/A copy
 * cannot replace the open file: choose another path"). Status. */
KX_API int kx_doc_save_pdfa(KxDocument* doc, const char* path, const char* options);
/* The same, giving in *report (release with kx_free_text; NULL on
 * failure) what the copy changed: the embedded fonts, then the changes,
 * one per line, and "signatures are no longer valid in the copy" when the
 * document has signed fields. */
KX_API int kx_doc_save_pdfa_report(KxDocument* doc, const char* path, const char* options, char** report);

/* ---- Page labels ---- */

/* Page labels are the numbers a viewer shows instead of the page index
 * (i, ii, A-1, 1 ...): ranges, each starting at a page with a numbering
 * style, a prefix and a first number. */

/* One range, used in both directions. style is the style letter's code:
 * 'D' (68) decimal, 'R' (82) / 'r' (114) upper / lower-case roman, 'A' (65)
 * / 'a' (97) upper / lower-case letters, 0 no numbering (the prefix alone).
 * prefix is UTF-8, the empty text when the range has none. */
typedef struct KxPageLabelRange {
  int32_t start_page;   /* zero-based index of the range's first page */
  int32_t style;
  int32_t first_number; /* the number of the range's first page */
  char* prefix;
} KxPageLabelRange;

/* 1 when the document has at least one page label range, else 0 (also on
 * failure; the last error tells the two apart). */
KX_API int kx_doc_has_page_labels(KxDocument* doc);
/* The label of a page as new text (release with kx_free_text): the empty
 * text when no range covers the page; NULL on failure (page out of range). */
KX_API char* kx_doc_page_label(KxDocument* doc, int page);
/* The ranges in page order: *ranges receives an array of *count records
 * (NULL when there are none), released with kx_free_page_label_ranges.
 * Status; "ranges and count must not be NULL". */
KX_API int kx_doc_page_label_ranges(KxDocument* doc, KxPageLabelRange** ranges, int* count);
/* Replaces every range with the n given ones (any order; a NULL prefix is
 * empty); n = 0 removes the page labels. Pages before the first range are
 * numbered 1, 2, 3 ... Every record is checked before anything is written:
 * starts inside the document, no two at one page, first numbers of 1 or
 * more, a known style. Opens no operation: inside the caller's operation
 * its changes join it, otherwise each store is a step labelled "edit".
 * Status. */
KX_API int kx_doc_set_page_labels(KxDocument* doc, const KxPageLabelRange* ranges, int n);
/* Releases a range array and its prefixes; count must be the count that
 * came with it. NULL or count <= 0 releases nothing. */
KX_API void kx_free_page_label_ranges(KxPageLabelRange* ranges, int count);

/* ---- Document metadata ---- */

/* The document information dictionary: the keys Title, Author, Subject,
 * Keywords, Creator, Producer, CreationDate and ModDate (dates are plain
 * texts, not parsed). The XMP metadata stream is neither read nor changed. */

/* The entry under key as new text (release with kx_free_text): the empty
 * text when absent or not a text string; NULL on failure. Keys compare
 * exactly. Two reserved keys are computed: "format" gives "PDF 1.7" (the
 * header version) and "encryption" gives "None" or a description such as
 * "Standard V4 R4 AES 128-bit", naming the cipher the data is read with
 * ("Identity" when the crypt filters leave it in the clear; "Unknown" when
 * it cannot be read). Fails with 1 (I/O) when the bytes of the entry can no
 * longer be read (the file changed on disk). */
KX_API char* kx_doc_metadata(KxDocument* doc, const char* key);
/* Sets one of the eight keys above to the UTF-8 value; NULL or the empty
 * text removes the entry. One undoable step "set metadata" (or part of the
 * caller's open operation); a failure takes back its own changes. No other
 * entry changes: ModDate is not refreshed. Status. */
KX_API int kx_doc_set_metadata(KxDocument* doc, const char* key, const char* value);

/* ---- Rectangles, points, matrices and transforms ---- */

/* Coordinates are 32-bit floats in PDF user space (y up) unless a function
 * says otherwise. The matrix and transform functions cannot fail, keep no
 * state, may be called from any thread and never touch kx_last_error. */

typedef struct KxPoint {
  float x, y;
} KxPoint;

/* Lower-left (x0, y0) and upper-right (x1, y1) corner. Empty unless x0 < x1
 * and y0 < y1; (-inf, -inf, +inf, +inf) is the infinite rectangle. */
typedef struct KxRect {
  float x0, y0, x1, y1;
} KxRect;

/* Four points in the order of a PDF QuadPoints entry. */
typedef struct KxQuad {
  KxPoint p1, p2, p3, p4;
} KxQuad;

/* Affine matrix in PDF order: (x, y) maps to (a*x + c*y + e, b*x + d*y + f).
 * Wherever a function takes a const KxMatrix*, NULL stands for the identity. */
typedef struct KxMatrix {
  float a, b, c, d, e, f;
} KxMatrix;

/* (1, 0, 0, 1, 0, 0). */
KX_API KxMatrix kx_matrix_identity(void);
/* (1, 0, 0, 1, tx, ty). */
KX_API KxMatrix kx_matrix_translate(float tx, float ty);
/* (sx, 0, 0, sy, 0, 0). */
KX_API KxMatrix kx_matrix_scale(float sx, float sy);
/* Counter-clockwise turn in PDF space. Multiples of 90 degrees (of any sign)
 * give exact matrices; NaN or infinite angles give NaN coefficients. */
KX_API KxMatrix kx_matrix_rotate(float degrees);
/* The matrix that applies a first, then b. */
KX_API KxMatrix kx_matrix_concat(const KxMatrix* a, const KxMatrix* b);
/* The inverse of m; the identity when m is NULL or cannot be inverted (its
 * determinant is zero or not finite, or the inverse overflows a float). */
KX_API KxMatrix kx_matrix_invert(const KxMatrix* m);

/* p mapped by m. */
KX_API KxPoint kx_transform_point(const KxMatrix* m, KxPoint p);
/* The bounding box of r's four mapped corners (NaN coordinates skipped). An
 * empty r, or NULL, gives (0, 0, 0, 0); the infinite rectangle stays infinite. */
KX_API KxRect kx_transform_rect(const KxMatrix* m, const KxRect* r);
/* Each of q's points mapped by m, in the same order; all zeros for NULL q. */
KX_API KxQuad kx_transform_quad(const KxMatrix* m, const KxQuad* q);

/* ---- Page geometry and queries ---- */

/* Questions about one page that never change the document. Page indexes are
 * zero-based; an index below 0 or not below the page count fails with 10,
 * "page {index} out of range (document has {count} pages)". Each call reads
 * the page afresh, so answers follow every edit, undo and redo. Any thread
 * may call these at once on one document.
 *
 * Display space is the page as shown: the crop box turned clockwise by the
 * page's rotation and scaled by its user unit, origin at the top-left
 * corner, y downwards. */

/* Number of pages, or minus the error code. */
KX_API int kx_doc_page_count(KxDocument* doc);
/* Display width and height in points times the user unit: the crop box's
 * size, swapped for rotations of 90 and 270. Either pointer may be NULL.
 * Status. */
KX_API int kx_doc_page_size(KxDocument* doc, int page, float* out_w, float* out_h);
/* One of the page's boxes in page space, normalised: which 0 MediaBox,
 * 1 CropBox (clipped to the media box), 2 BleedBox, 3 TrimBox, 4 ArtBox.
 * Boxes 2 to 4 are read from the page itself (never inherited) and clipped
 * to the media box; a missing, malformed or empty one gives the crop box.
 * A which outside 0..4 fails with 10, "box {which}: expected 0..=4". out is
 * checked last. Status; *out is written only on success. */
KX_API int kx_doc_page_box(KxDocument* doc, int page, int which, KxRect* out);
/* The shown page in display space: (0, 0, display width, display height).
 * Status; *out is written only on success. */
KX_API int kx_doc_page_bounds(KxDocument* doc, int page, KxRect* out);
/* The matrix from display space back to page space; the identity when the
 * page's display matrix cannot be inverted. For rotation 0 and user unit 1
 * it is (1, 0, 0, -1, x0, y1) of the crop box. Status; *out is written only
 * on success. */
KX_API int kx_doc_page_ctm(KxDocument* doc, int page, KxMatrix* out);
/* 0, 90, 180 or 270 (clockwise); 0 on failure as well, which only
 * kx_last_error tells apart. */
KX_API int kx_doc_page_rotation(KxDocument* doc, int page);
/* The index of the first page whose page object is the indirect object with
 * this number (the generation is not compared). -1 when there is none or
 * the number is negative, which are successes, and -1 on failure. */
KX_API int kx_doc_page_index(KxDocument* doc, int object_number);
/* A stamp (0 to 2147483647) that changes whenever something the page draws
 * from changes, undo and redo included; compare stamps for equality only.
 * -1 on failure. */
KX_API int kx_doc_page_revision(KxDocument* doc, int page);

/* 1 when the page's content draws at least one glyph whose character is not
 * white space (white or hidden-by-colour text counts; text in hidden layers
 * and in annotations does not), else 0; minus the error code on failure.
 * Interprets the whole page on every call. */
KX_API int kx_doc_page_has_text(KxDocument* doc, int page);
/* 1 when every pixel of the page drawn in gray at one pixel a point,
 * without annotations, is 250 or lighter (an empty page is blank), else 0;
 * minus the error code on failure. Renders the whole page on every call. */
KX_API int kx_doc_page_is_blank(KxDocument* doc, int page);
/* The number of image drawings on the page: image XObjects and inline
 * images its content and the forms it draws paint, each drawing counted
 * (an image drawn twice counts twice); minus the error code on failure. A
 * form is walked once however often it is drawn; a page whose forms call
 * for more than 1,000,000 form draws, 20,000,000 operators or 2,000,000
 * placements fails with 5. At most 100,000 drawings are listed. */
KX_API int kx_doc_page_image_count(KxDocument* doc, int page);
/* Drawing `index` (0-based, in drawing order) of the page's images as a
 * handle (release with kx_obj_free): on the image object for an image
 * reached by reference, else a handle holding null (an inline image or a
 * stream stored in place). When out_bounds is not NULL it receives the
 * image's bounds in display space at one unit a point. An index outside
 * the listing fails with 10, "image {index} out of range ({count}
 * images)". NULL on failure. The listing is kept until the document
 * changes: asking for every index walks the page once. */
KX_API struct KxObj* kx_doc_page_image(KxDocument* doc, int page, int index, KxRect* out_bounds);

/* ---- Page rendering ---- */

/* A page drawn straight into pixels at `scale` pixels a point of display
 * space (the page as shown, see above). Rows are packed (stride = width x
 * channels); samples are 8-bit. Any number of threads may render pages of
 * one document at once.
 *
 * Checks report 10 with these texts: "out must not be NULL",
 * "scale must be positive and finite (got {scale})" (0, negatives, infinities
 * and NaN fail; subnormals pass), "compression must be -1, 0-9 or 100" and
 * the page range. Pages too large to render fail with 5. */

/* flags 0: 3 channels, RGB on white; any other value: 4 channels, RGBA
 * premultiplied on transparent. *out is zeroed first; release it with
 * kx_free_pixmap. Status. */
KX_API int kx_render_page(KxDocument* doc, int page, float scale, int flags, KxPixmap* out);
/* The page (RGB on white) as PNG bytes. compression: -1 default, 100 fast,
 * 0 stored, 1..9 a deflate level. *out_data and *out_len are set to NULL and
 * 0 first ("out_data/out_len must not be NULL"); release the bytes with
 * kx_free_buffer on {*out_data, *out_len, *out_len}. Status. */
KX_API int kx_render_page_png(KxDocument* doc, int page, float scale, int compression, uint8_t** out_data,
                              size_t* out_len);
/* The page (RGB on white) as a PNG file at path (UTF-8). The file is written
 * under a new name beside the target and moved over it once complete, so a
 * failure leaves an existing file as it was. Refuses the file the document
 * was opened from ("cannot write the PNG over the open PDF"); an output
 * folder that does not exist, is no folder or cannot be written fails with
 * 1 before anything is rendered. KXPDF_PNG_THREADS (1..256, default 8)
 * caps the threads that encode with compression 100, 0 or 1. Status. */
KX_API int kx_save_page_png(KxDocument* doc, int page, float scale, int compression, const char* path);

/* The display-list road: the page recorded once (kept in the engine's cache
 * while the page is unchanged) and drawn under ctm, which maps display space
 * at scale 1 (see kx_doc_page_bounds) to output pixels; NULL is the
 * identity. clip (optional) is the output area in those pixels, rounded to
 * whole pixels; it replaces the page area, so outside the page shows the
 * background. Flags (others ignored):
 *   0x01 alpha: an alpha channel and a transparent background
 *   0x02 no annotations            0x04 gray (ignored with 0x10)
 *   0x08 no anti-aliasing          0x10 BGRA: blue, green, red, alpha
 *   0x20 no form widgets           0x40 overprint preview
 * Output: 3 channels RGB on white; 0x01: 4, RGBA premultiplied; 0x04: 1,
 * gray on white; 0x04|0x01: 2, gray and alpha premultiplied; 0x10: 4,
 * BGRA with 255 alpha on white; 0x10|0x01: 4, BGRA straight alpha.
 * cancel (optional) is a record of five ints the caller zeroes: setting
 * [0] from any thread stops the render soon: within 1024 kids while a
 * damaged page tree is flattened to find the page, within 64 operators
 * while the page is recorded, before the next band or within 16 drawing items while
 * it is drawn ("render aborted by the caller", status 13, and [4] set to
 * 1); [1] and [2] receive the bands done and in all. Checks: "out must
 * not be NULL" (first), the page, then "clip rectangle is not finite" (a
 * coordinate beyond 1e9) and "clip rectangle is empty". *out is zeroed
 * first; release it with kx_free_pixmap. Status. */
KX_API int kx_doc_render(KxDocument* doc, int page, const KxMatrix* ctm, const KxRect* clip, unsigned flags,
                         int* cancel, KxPixmap* out);

/* ---- Display lists ---- */

/* A page recorded once and drawn many times, at other matrices, clips and
 * layouts, by any number of threads at once, without interpreting the page
 * again. A list shows the page as it was when recorded: after an edit its
 * revision differs from the page's and kx_doc_display_list records anew,
 * while an old handle keeps drawing the old page. */
typedef struct KxDisplayList KxDisplayList;

/* The page's list (shared with the engine's cache while the page and its
 * layers are unchanged). Only flags 0x02 and 0x20 matter here. Release
 * with kx_display_list_drop; NULL on failure. */
KX_API KxDisplayList* kx_doc_display_list(KxDocument* doc, int page, unsigned flags);
/* One more reference: each keep needs one more drop. NULL gives NULL. */
KX_API KxDisplayList* kx_display_list_keep(KxDisplayList* dl);
/* Drops a reference; the last one frees the handle. NULL is ignored. */
KX_API void kx_display_list_drop(KxDisplayList* dl);
/* The page's rectangle in display space at scale 1, (0, 0, w, h) as
 * kx_doc_page_bounds gave it when recorded; (0, 0, 0, 0) when the recorded
 * page cannot be read. "display list must not be NULL", then "out must not
 * be NULL". Status. */
KX_API int kx_display_list_bounds(KxDisplayList* dl, KxRect* out);
/* The page revision the list shows (kx_doc_page_revision at recording);
 * -1 on failure. */
KX_API int kx_display_list_revision(KxDisplayList* dl);
/* Draws the list into a new pixmap, as kx_doc_render does. Status. */
KX_API int kx_display_list_render(KxDisplayList* dl, const KxMatrix* ctm, const KxRect* clip, unsigned flags,
                                  int* cancel, KxPixmap* out);
/* Draws the list over the pixels of the caller's pixmap (1 or 2 channels
 * gray, 3 or 4 RGB; 2 and 4 with alpha, premultiplied, or BGRA with
 * straight alpha when flags has 0x10), its pixel (0, 0) at output pixel
 * (0, 0) of ctm. Bytes past each row's end up to the stride stay untouched;
 * on failure the pixels stay as they were. Checks: "display list must not be
 * NULL", "pixmap must not be NULL", "pixmap with {n} channels", "pixmap size
 * overflows", "pixmap data is smaller than width x height". Status. */
KX_API int kx_display_list_render_into(KxDisplayList* dl, const KxMatrix* ctm, KxPixmap* target, unsigned flags,
                                       int* cancel);

/* ---- QR codes ---- */

/* A QR Code symbol of the text's UTF-8 bytes at error correction level Q:
 * one gray channel, light 255, dark 0, a square of n x m pixels where n is
 * the symbol's modules a side plus twice the quiet zone and m the smallest
 * whole module size reaching `size` (at least 1). size is kept within
 * 0..32768; quiet_zone (modules) within 0..64, a negative one meaning 4.
 * *out is zeroed first; release it with kx_free_pixmap. A text too long for
 * any symbol fails with 10 ("QR data too long: ..."). Status. */
KX_API int kx_qr_pixmap(const char* text, int size, int quiet_zone, KxPixmap* out);
/* The same symbol, 320 pixels wanted with a quiet zone of 4, as a gray PNG
 * file at path, written beside the target and moved over it when complete.
 * An output folder that does not exist or cannot be written fails with 1.
 * Status. */
KX_API int kx_qr_png(const char* text, const char* path);

/* ---- Conversions ---- */

/* Converts the PDF file at input into output as format "pdf" (a rewrite),
 * "docx", "text"/"txt", "png" (one file per page: a "%d" or "%03d" in
 * output takes the page number, else it follows the file stem: scan.png
 * gives scan1.png, scan2.png, ...) or "ocr", ASCII case ignored. options
 * (NULL for none) is a comma-separated key=value list of password, pages,
 * compression, garbage, object-streams, dedup, resolution, png-compression,
 * alpha, ocr-language, ocr-datadir, ocr-threads, page-breaks and
 * reading-order; an unknown key fails with 10 ("unknown option 'dpi';
 * known keys: ..."), a key that does not apply to the format is ignored.
 * docx and text read each page in reading-order "columns" (the default: top
 * to bottom a column at a time, as kx_doc_text_page's flag 2 reads) or
 * "content" (the order the content draws in); docx also keeps the pictures
 * of image XObjects the page and its annotations' appearances draw, each an
 * inline PNG picture of its size on the page where it is read.
 * Options and every output path are checked before the input is opened; an
 * output that is the input under any name (a hard link too) is refused. A
 * page that cannot be drawn or read is skipped (the conversion fails only
 * when every listed page is); pdf, docx, text and ocr replace the target
 * whole only on success and leave no temporary file on failure.
 * "ocr" writes a searchable PDF: each listed page drawn at resolution
 * (default 300 dpi; lowered to a whole dpi for a page whose raster would
 * pass 32000 pixels a side or 200,000,000 in all) as its page image, with
 * the words Tesseract reads there (ocr-language, default "eng") as
 * invisible text; ocr-threads 0 (default) gives one page all the threads
 * (at most 8) and several pages one each. A document without pages is
 * written as it is. The models come from ocr-datadir (an absolute folder,
 * or "tessdata" for the models installed beside the running program, in
 * its folder's "tessdata"; any other relative value fails with 10:
 * "ocr-datadir 'x' is relative; give an absolute folder, or 'tessdata' for
 * the models installed beside the program"), else
 * from $KXPDF_TESSDATA, $TESSDATA_PREFIX, the kx_set_ocr_defaults folder
 * or /usr/share/tesseract-ocr/5/tessdata, never the current folder; missing
 * ones fail with 11 before anything is written ("ocr-datadir '/x' does not
 * exist", "no OCR model for 'kor' (kor.traineddata) in ...; installed in
 * '...': eng, osd; set ocr-datadir=DIR", "the OCR models for 'eng+kor' are
 * not in one directory (...) ..."), a model Tesseract cannot read with 9.
 * Set OMP_THREAD_LIMIT first (see "Text recognition (OCR)" below).
 * Checks, in order: input, output, format must not be NULL and must be
 * UTF-8, then the format name ("unknown format 'pdfx'"). Status: 1 for
 * file errors naming the path, 4 for a missing or wrong password. */
KX_API int kx_convert(const char* input, const char* output, const char* format, const char* options);
/* kx_convert with progress (may be NULL): it hears (0, n) once the listed
 * pages are known, before anything is written, then for ocr each page as
 * kx_doc_convert tells it, for the other formats (n, n) once when done.
 * Returning 0 stops the conversion, at (0, n) for every format and at any
 * page for ocr (the page under recognition given up at once): 13 with
 * "conversion cancelled", an existing output kept as it was and no
 * temporary file left. Status, as kx_convert. */
KX_API int kx_convert_with_progress(const char* input, const char* output, const char* format, const char* options,
                                    KxProgressFn progress, void* user);
/* The same for an open document with its unsaved edits, every format of
 * kx_convert; unknown option keys are ignored. progress (may be NULL) hears
 * (0, n) before anything is written and then each page ((n, n) once for
 * pdf; for ocr as each page is written, from one of the engine's threads,
 * one call at a time); returning 0 stops the conversion: 13 with
 * "conversion cancelled", no output left (page files the call created are
 * removed; existing ones are only ever replaced whole), and for ocr the
 * page under recognition is given up at once. Output (or, for png, any page file) that is
 * the document's own file fails with 10 ("output is the document's own
 * file; use kx_doc_save to save over it"). Opens no undo step. Status. */
KX_API int kx_doc_convert(KxDocument* doc, const char* output, const char* format, const char* options,
                          KxProgressFn progress, void* user);
/* Checks the file at path (UTF-8; opened with no password) against the
 * PDF/A-2b rules: one finding per broken rule, joined by line feeds, as
 * new text (release with kx_free_text); the empty text when it passes.
 * What the pages and their annotations draw is read too: a font needs its
 * program only where it draws visible text, an output intent is needed
 * only where device colour is drawn, and an attachment passes when its
 * dictionary (/Type /Filespec) names the file in both /F and /UF and the
 * attached file claims PDF/A-1 or -2.
 * NULL when the file cannot be opened (1, or 4 when it needs a password). */
KX_API char* kx_pdfa_check_file(const char* path);

/* ---- Zip archives ---- */

/* Classic zip archives: no ZIP64 records, data descriptors, extra fields,
 * comments or encryption; stored (method 0) and deflated (method 8) entries.
 * Archive failures are codec errors (6) reading "zip: ...". */

/* An archive being written. One thread at a time. */
typedef struct KxZipWriter KxZipWriter;
/* An archive read into memory. Any number of threads may read entries at
 * once; kx_zip_reader_free must not overlap another use. */
typedef struct KxZipReader KxZipReader;

/* Starts an archive to be written at path (UTF-8). The archive is kept
 * beside the target and replaces it only when kx_zip_close completes it, so
 * an archive that fails never destroys an existing file. A folder that does
 * not exist or cannot be written fails with 1. NULL on failure. */
KX_API KxZipWriter* kx_zip_create(const char* path);
/* Adds an entry: name is UTF-8 of 1..65535 bytes (flagged UTF-8 in the
 * archive when it holds a byte beyond ASCII); data NULL is an empty entry
 * whatever len says. compress non-zero deflates at level 6 and keeps the
 * result when smaller, else the entry is stored. At most 65535 entries of at
 * most 4294967294 bytes each, the archive below 4 GiB; a refused entry
 * leaves the writer usable. Status. */
KX_API int kx_zip_add(KxZipWriter* zip, const char* name, const void* data, size_t len, int compress);
/* Writes the central directory, completes the file and releases the writer,
 * also when it fails (the target then stays as it was). Status. */
KX_API int kx_zip_close(KxZipWriter* zip);

/* Reads the archive at path whole into memory. NULL on failure. */
KX_API KxZipReader* kx_zip_open(const char* path);
/* Number of entries, or minus the error code. */
KX_API int kx_zip_entry_count(KxZipReader* zip);
/* Entry `index`'s name as new UTF-8 text (names not flagged UTF-8 are read
 * as code page 437), released with kx_free_text; NULL on failure
 * ("zip entry {index} out of range"). */
KX_API char* kx_zip_entry_name(KxZipReader* zip, int index);
/* Entry `index`'s bytes into *out (zeroed first; release with
 * kx_free_buffer), their CRC-32 checked. A negative index fails with
 * "negative entry index"; entries above 2 GiB with 5. Status. */
KX_API int kx_zip_entry_data(KxZipReader* zip, int index, KxBuffer* out);
/* Releases the reader. NULL is ignored. */
KX_API void kx_zip_reader_free(KxZipReader* zip);

/* ---- Pixmap encoding and operations ---- */

/* A caller's pixmap as PNG bytes: 1 channel gray, 2 gray and alpha, 3 RGB,
 * 4 RGBA, alpha taken as premultiplied (as the render functions give it) and
 * written straight. compression as for kx_render_page_png. Checks, each 10:
 * "out must not be NULL" (then *out is zeroed), "pixmap must not be NULL",
 * "pixmap with {n} channels", "pixmap size overflows", "pixmap data is
 * smaller than width x height", "compression must be -1, 0-9 or 100".
 * Release the bytes with kx_free_buffer. Status. */
KX_API int kx_pixmap_png(const KxPixmap* pix, int compression, KxBuffer* out);
/* A caller's pixmap as baseline JPEG bytes: 1 or 2 channels give a gray
 * file, 3 or 4 an RGB one; alpha is taken as premultiplied and laid over
 * white (each colour c becomes min(c + 255 - alpha, 255)). quality is
 * clamped to 1..100; chroma is subsampled 2x2 below 90. Checks, each 10:
 * "out must not be NULL" (then *out is zeroed), "pixmap must not be NULL",
 * those of kx_pixmap_png's pixmap, "cannot store a {w}x{h} image as JPEG"
 * (a side outside 1..65535). The encoder's refusals, sides beyond 65500
 * among them, are 6 ("JPEG encoding failed: {}"). Release the bytes with
 * kx_free_buffer. Status. */
KX_API int kx_pixmap_jpeg(const KxPixmap* pix, int quality, KxBuffer* out);
/* Decodes a PNG, JPEG or BMP file held in memory into *out (zeroed first):
 * 8-bit RGB, 3 channels, or 4 with premultiplied alpha when some pixel is
 * not opaque; rows packed. Checks, each 10: "out must not be NULL", "no
 * image data" (data NULL or len 0). GIF, TIFF and unknown files are refused
 * with 3, images of a zero side or over 2^28 pixels with 5, damaged files
 * with their decoder's error. Release with kx_free_pixmap. Status. */
KX_API int kx_pixmap_decode(const void* data, size_t len, KxPixmap* out);

/* Inverts the lightness of a caller's pixmap in place for dark-mode display,
 * keeping hue: white becomes black, pure blue (0, 0, 255) becomes
 * (197, 197, 255), and a second call restores every pixel the first did not
 * clamp. Each colour c of a pixel moves by m - Y2 and is clamped to 0..m,
 * where Y2 = ((77 R + 150 G + 29 B + 128) >> 7) & 0x7FE and m is 255, or the
 * alpha (byte 3) of a 4-channel pixmap taken as premultiplied RGBA. flags
 * 0x10 with 4 channels reads the pixels as B, G, R, X (BGRA render output:
 * byte 0 is blue) with m = 255; other bits are ignored. 2 channels (gray,
 * alpha): g becomes a - g when a >= g, else 0; 1 channel: 255 - g. The
 * fourth byte and the bytes between rows are never changed. Checks, each 10:
 * "pixmap must not be NULL", then those of kx_pixmap_png's pixmap. Status. */
KX_API int kx_pixmap_invert_luminance_ex(KxPixmap* pix, unsigned flags);
/* kx_pixmap_invert_luminance_ex with flags 0. Status. */
KX_API int kx_pixmap_invert_luminance(KxPixmap* pix);

/* The angle of a scanned page's text lines in degrees, positive when they
 * rise toward the right, in steps of 0.1 within -15..15; meant to be passed
 * to kx_pixmap_deskew unchanged. 0.0 for a page narrower or lower than 16
 * pixels, with too little or too much ink, or whose best angle beats 0 by
 * less than 2 %. Checks: "pixmap must not be NULL", then those of
 * kx_pixmap_png's pixmap; a failed call returns 0.0 and sets the last
 * error. */
KX_API float kx_pixmap_detect_skew(const KxPixmap* pix);
/* A copy of the pixmap turned about its centre by `degrees` (positive:
 * clockwise on screen), the same size, sampled bilinearly; what comes from
 * outside the page is white, or transparent for 2 and 4 channels. 0 gives
 * an identical copy. Checks, each 10: "out must not be NULL" (then *out is
 * zeroed), "pixmap must not be NULL", those of kx_pixmap_png's pixmap,
 * "skew angle is not finite". Release with kx_free_pixmap. Status. */
KX_API int kx_pixmap_deskew(const KxPixmap* pix, float degrees, KxPixmap* out);
/* Whitens the paper of a scan in place: each 32 x 32 tile's background
 * (the brightest gray more than 2 % of its pixels reach, then the largest
 * of the tiles around it, at least 64) becomes white, samples at or below
 * about 16 % of it black, the rest stretched between; colours stay
 * premultiplied, alpha and the bytes between rows are never changed.
 * Checks: "pixmap must not be NULL", then those of kx_pixmap_png's pixmap.
 * Status. */
KX_API int kx_pixmap_clean_scan(KxPixmap* pix);

/* ---- Vector paths ---- */

/* An outline handed out by the engine (glyph outlines of kx_font_glyph_path):
 * an ordered list of segments. Segment kinds and the points they carry:
 * 0 move (1 point), 1 line (1), 2 quadratic (control point, end), 3 cubic
 * (two control points, end), 4 close (none). Any number of threads may read
 * one path; kx_path_free must not overlap another use. */
typedef struct KxPath KxPath;

/* Releases the path. NULL is ignored. */
KX_API void kx_path_free(KxPath* path);
/* Number of segments, or minus the error code. */
KX_API int kx_path_segment_count(KxPath* path);
/* Segment `index`: its kind into *out_kind and its points as x, y pairs into
 * out_points (room for 6 floats; 2, 2, 4, 6 or 0 written by kind). Either
 * output may be NULL. "segment index out of range" for a bad index. Status. */
KX_API int kx_path_segment(KxPath* path, int index, int* out_kind, float* out_points);
/* The box of every point, control points included; (0, 0, 0, 0) for a path
 * without points. Status; *out untouched on failure. */
KX_API int kx_path_bounds(KxPath* path, KxRect* out);
/* The path as content-stream operators after mapping by m, one per line
 * ("x y m", "x y l", "x1 y1 x2 y2 x y c", "h"; quadratic segments written as
 * the equal cubic), numbers with at most three decimals. New text (release
 * with kx_free_text), the empty text for an empty path; NULL on failure. */
KX_API char* kx_path_to_pdf(KxPath* path, const KxMatrix* m);

/* ---- Font handles ---- */

/* A font held without any document: loaded from a file or bytes, or an
 * installed font. Handles are counted: kx_font_keep adds a holder and
 * kx_font_drop removes one; the last drop releases the font. Any number of
 * threads may query one handle at once. Units: advances and widths are in
 * ems (multiply by the font size); glyph outlines are in thousandths of an
 * em, y up, origin on the baseline. None of these functions touches a
 * document. */
typedef struct KxFont KxFont;

/* Style flag bits of kx_font_flags. */
#define KX_FONT_BOLD 1u
#define KX_FONT_ITALIC 2u
#define KX_FONT_SERIF 4u
#define KX_FONT_FIXED_PITCH 8u

/* Outline kinds of kx_font_kind. */
#define KX_FONT_KIND_TRUETYPE 1
#define KX_FONT_KIND_CFF 2
#define KX_FONT_KIND_TYPE1 3

/* One more holder of the handle; returns it (NULL stays NULL). Cannot fail. */
KX_API KxFont* kx_font_keep(KxFont* font);
/* One holder less; the last releases the font. NULL is ignored. */
KX_API void kx_font_drop(KxFont* font);

/* Loads face face_index (0 unless the file is a collection) of a font file
 * (path UTF-8). NULL on failure: 1 when the file cannot be read, 7 for data
 * that is no font or a face it does not have ("font has no face N"). */
KX_API KxFont* kx_font_load_file(const char* path, int face_index);
/* The same from bytes, which are copied; NULL data or len 0 is empty input
 * ("unrecognized font program format"). */
KX_API KxFont* kx_font_load_memory(const uint8_t* data, size_t len, int face_index);
/* The installed font standing in for a standard-14 font name (Times,
 * Courier, Helvetica or Arial, Symbol, dingbats; styles from the name; a
 * subset tag is ignored). NULL with 11 when none is installed. */
KX_API KxFont* kx_font_base14(const char* name);
/* The installed face nearest to a family and style. NULL with 11 when no
 * family matches. */
KX_API KxFont* kx_font_system(const char* family, int bold, int italic);
/* An installed font for Chinese, Japanese or Korean text: lang is a tag
 * such as "ko", "ko_KR", "ja", "zh-Hans", "zh-TW" or an ordering such as
 * "Adobe-Korea1"; serif non-zero asks for a serif design. NULL with 11 when
 * the language is not known or no installed font serves it. */
KX_API KxFont* kx_font_system_cjk(const char* lang, int serif);

/* The font's name as new text (release with kx_free_text); NULL on failure. */
KX_API char* kx_font_name(KxFont* font);
/* KX_FONT_KIND_*, or 0 on failure. */
KX_API int kx_font_kind(KxFont* font);
/* KX_FONT_* style bits, 0 on failure. */
KX_API unsigned kx_font_flags(KxFont* font);
/* Units per em (0 to 65535); 0 on failure. */
KX_API int kx_font_units_per_em(KxFont* font);
/* Number of glyphs; 0 on failure. */
KX_API int kx_font_glyph_count(KxFont* font);
/* Ascent (positive) and descent (negative) in ems into the non-NULL
 * pointers. Status. */
KX_API int kx_font_metrics(KxFont* font, float* ascent, float* descent);
/* 1 when the font is an installed font standing in for a document font's
 * missing program (handles of kx_doc_load_font), else 0; 0 on failure. */
KX_API int kx_font_is_embedded_substitute(KxFont* font);
/* The glyph of a Unicode character, 0 when the font has none (also for
 * negative values, surrogates and values above 0x10FFFF); 0 on failure. */
KX_API int kx_font_glyph(KxFont* font, int codepoint);
/* 1 when kx_font_glyph gives a glyph, else 0; 0 on failure. */
KX_API int kx_font_has_glyph(KxFont* font, int codepoint);
/* The glyph's advance in ems; 0.0 for a glyph the font does not have (a
 * success) and on failure. */
KX_API float kx_font_advance(KxFont* font, int glyph);
/* The sum of the advances of the UTF-8 text's characters in ems, without
 * kerning (characters without a glyph add 0); 0.0 on failure. */
KX_API float kx_font_text_width(KxFont* font, const char* text);
/* The UTF-8 text broken into lines set at `size` (widths in the units of
 * size): the first line of each paragraph at most first_width wide, the
 * others width wide (a width that is not a positive finite number sets no
 * limit). Breaks after spaces (dropped), after hyphens not before a digit
 * and, with cjk_breaks non-zero, around CJK characters; a word wider than a
 * line is broken between characters. New text with the lines joined by line
 * feeds, trailing spaces removed (release with kx_free_text); NULL on
 * failure. */
KX_API char* kx_font_wrap_text(KxFont* font, const char* text, float size, float first_width, float width,
                               int cjk_breaks);
/* The glyph's outline in thousandths of an em (an empty path for a glyph
 * without one), independent of the font handle; release with kx_path_free.
 * "glyph id out of range" beyond the glyph count. NULL on failure. */
KX_API KxPath* kx_font_glyph_path(KxFont* font, int glyph);
/* The font file's bytes into *out (a collection's face as a file of its
 * own); release with kx_free_buffer. *out is written only on success. */
KX_API int kx_font_data(KxFont* font, KxBuffer* out);
/* The first 16 bytes of the SHA-256 of kx_font_data's bytes: equal digests
 * mean the same font file. Status. */
KX_API int kx_font_digest(KxFont* font, uint8_t out[16]);

/* Face face_index of a font file or collection as a standalone font file
 * into *out (release with kx_free_buffer). Status: 7 with "not an sfnt font /
 * bad face index" or "font has no tables". */
KX_API int kx_font_extract_ttc(const uint8_t* data, size_t len, int face_index, KxBuffer* out);
/* The first face of a TrueType file cut down to the count glyph ids (negative
 * ids ignored; glyph ids keep their numbers) into *out (release with
 * kx_free_buffer). Status: 7 with "not a TrueType font", "font has no glyf
 * table", "font has no glyf table (CFF outlines)" or "font has no glyphs". */
KX_API int kx_font_subset_ttf(const uint8_t* data, size_t len, const int* glyphs, int count, KxBuffer* out);

/* ---- Text pages: structure ---- */

/* The extracted text of one page: blocks (text or image) in reading order,
 * text blocks of lines, lines of characters, and the fonts they use. A text
 * page never changes once made; it stays valid after the document is
 * closed, and any number of threads may read one at once. Coordinates are
 * in display space (see Page geometry: origin at the top-left corner of the
 * shown page, y downwards). Block indexes count blocks in reading order;
 * line and character indexes count within their block and line.
 *
 * Every function below first fails with 10, "text page handle must not be
 * NULL". Block, line, character and font indexes outside their range fail
 * with 10: "block {b} out of range (0..{count})", "block {b} is an image
 * block", "line {l} out of range (0..{count})", "char {i} out of range
 * (0..{count})", "font {f} out of range (0..{count})". Optional out
 * pointers may be NULL; nothing is written on failure. */
typedef struct KxTextPage KxTextPage;

/* One character of a line. */
typedef struct KxChar {
  uint32_t codepoint; /* Unicode value */
  uint32_t code;      /* character code in the font (32 for an inserted space) */
  uint32_t glyph;     /* glyph id (0 for an inserted space or when unknown) */
  KxPoint origin;     /* pen position of the glyph */
  KxQuad quad;        /* upper-left, upper-right, lower-left, lower-right as read */
  float size;         /* font size */
  float r, g, b;      /* fill colour, 0..1 */
  int32_t font;       /* index into the page's fonts */
  uint8_t render_mode; /* text render mode 0..7 */
  uint8_t font_flags; /* the font's style flags (kx_textpage_font_flags) */
  uint8_t wmode;      /* 0 horizontal, 1 vertical writing of its line */
  uint8_t synthetic;  /* 1 for a space the layout inserted at a word gap */
} KxChar;

/* The text page of a page, made once and shared while the page, its layers
 * and its fonts are unchanged (the document keeps the 32 most recent ones,
 * within a memory budget). flags (others ignored; the program passes 0,
 * and 2 for its exports):
 *   1 no annotation appearances       2 lines in any order, columns followed
 *   4 ligatures kept as ligatures     8 no effect
 *  16 no image blocks
 * Without 2 blocks follow the order the content draws them in; with 2 they
 * and the image blocks are read top to bottom a column at a time, wherever
 * the content drew them (an edit's text appended to the content included).
 * Invisible text (render mode 3) is always included. Release with
 * kx_textpage_free; NULL on failure (extraction errors keep their code). */
KX_API KxTextPage* kx_doc_text_page(KxDocument* doc, int page, unsigned flags);
/* The text page of a display list's recorded page, with the flags of
 * kx_doc_text_page; the list keeps up to eight of its text pages (one per
 * flags value). The text page holds the recording, so it stays valid after
 * the list is dropped. "display list must not be NULL". */
KX_API KxTextPage* kx_display_list_text_page(KxDisplayList* dl, unsigned flags);
/* Releases the handle. NULL is ignored. */
KX_API void kx_textpage_free(KxTextPage* tp);

/* Number of blocks, text and image. */
KX_API int kx_textpage_block_count(KxTextPage* tp);
/* 0 text, 1 image. */
KX_API int kx_textpage_block_type(KxTextPage* tp, int block);
/* The block's bounding box. Status. */
KX_API int kx_textpage_block_bbox(KxTextPage* tp, int block, KxRect* out);
/* An image block's object number (0 for an inline image) and placement
 * matrix; a text block fails with "block {b} is a text block". Status. */
KX_API int kx_textpage_block_image(KxTextPage* tp, int block, int* out_object, KxMatrix* out_matrix);
/* Lines of a block; 0 for an image block. */
KX_API int kx_textpage_line_count(KxTextPage* tp, int block);
/* The line's bounding box. Status. */
KX_API int kx_textpage_line_bbox(KxTextPage* tp, int block, int line, KxRect* out);
/* The line's writing direction, a unit vector. Status. */
KX_API int kx_textpage_line_dir(KxTextPage* tp, int block, int line, KxPoint* out);
/* 0 horizontal, 1 vertical. */
KX_API int kx_textpage_line_wmode(KxTextPage* tp, int block, int line);
/* The line's characters as new text (release with kx_free_text). */
KX_API char* kx_textpage_line_text(KxTextPage* tp, int block, int line);
/* The line nearest to p whose box is at most max_dist away (0 inside; a
 * max_dist that is not finite and positive counts as 0): 1 and its block and
 * line written, or 0 when there is none. Equal distances go to the smaller
 * box, then to the line met first. */
KX_API int kx_textpage_line_at(KxTextPage* tp, KxPoint p, float max_dist, int* out_block, int* out_line);
/* Characters of a line. */
KX_API int kx_textpage_char_count(KxTextPage* tp, int block, int line);
/* Character `index` of a line. Status. */
KX_API int kx_textpage_char(KxTextPage* tp, int block, int line, int index, KxChar* out);

/* Number of fonts the page's characters use. */
KX_API int kx_textpage_font_count(KxTextPage* tp);
/* The font's program as a new handle (release with kx_font_drop): the
 * embedded program, else an installed font standing in for the name. A
 * Type 3 font fails with 3, "{name} is a Type 3 font (no font program)"; a
 * font nothing stands in for with 7, "no font program available for {name}". */
KX_API KxFont* kx_textpage_font(KxTextPage* tp, int index);
/* The font's name without a subset tag, as new text. */
KX_API char* kx_textpage_font_name(KxTextPage* tp, int index);
/* Style flags 0..15: 1 bold, 2 italic, 4 serif, 8 monospace. */
KX_API int kx_textpage_font_flags(KxTextPage* tp, int index);
/* The font dictionary's object number; 0 for a direct dictionary. */
KX_API int kx_textpage_font_obj(KxTextPage* tp, int index);

/* The whole text as new text: text blocks in reading order joined by two
 * line feeds, their lines by one; inserted spaces are characters. The empty
 * text for a page without text. */
KX_API char* kx_textpage_text(KxTextPage* tp);
/* The characters whose quad centre lies in rect (x0 <= x < x1, y0 <= y <
 * y1), each line's trimmed of white space, lines joined by one line feed,
 * as new text. "rect must not be NULL". */
KX_API char* kx_textpage_text_in_rect(KxTextPage* tp, const KxRect* rect);

/* ---- Text pages: search, selection, tables and form candidates ---- */

/* One search hit: its quads are quads[quad_start .. quad_start + quad_count)
 * of the caller's array (one per line the hit touches, as many as fitted);
 * block, line and char_index locate its first character. */
typedef struct KxSearchHit {
  int32_t quad_start;
  int32_t quad_count;
  int32_t block;
  int32_t line;
  int32_t char_index;
} KxSearchHit;

/* A cell of a detected table; text is the caller's, released with
 * kx_free_table_cells. */
typedef struct KxTableCell {
  int32_t row, col;
  int32_t row_span, col_span;
  KxRect box;
  char* text;
} KxTableCell;

/* A place that looks like a form field to fill; label is the caller's,
 * released with kx_free_form_candidates. */
typedef struct KxFormCandidate {
  KxRect rect;
  int32_t kind; /* 0 text field, 1 check box */
  char* label;  /* the text beside it, possibly empty */
} KxFormCandidate;

/* Finds the needle (UTF-8; white-space runs match any white space, also
 * across the lines of one block; never across blocks). flags: 1 match case,
 * 2 whole words only. With hits given (hit_cap > 0) at most hit_cap hits
 * are looked for and written, their quads filling quads up to quad_cap;
 * without, nothing is written. Returns the number of hits. "needle must not
 * be NULL", "needle is not valid UTF-8". */
KX_API int kx_textpage_search(KxTextPage* tp, const char* needle, int flags, KxSearchHit* hits, int hit_cap,
                              KxQuad* quads, int quad_cap);
/* Selection between two points, mode 1 words, 2 lines, else characters. */
/* The selected text as new text; lines joined by one line feed; empty when
 * nothing is selected. */
KX_API char* kx_textpage_select_text(KxTextPage* tp, KxPoint a, KxPoint b, int mode);
/* One quad per selected line; copies at most cap and returns the total. */
KX_API int kx_textpage_select_quads(KxTextPage* tp, KxPoint a, KxPoint b, int mode, KxQuad* out, int cap);
/* Moves *a and *b to the middles of the first selected character's leading
 * edge and the last one's trailing edge and writes the selection's box:
 * 1; or 0 when nothing is selected (the points kept, the box zeroed).
 * "a and b must not be NULL". */
KX_API int kx_textpage_snap(KxTextPage* tp, KxPoint* a, KxPoint* b, int mode, KxRect* out_box);
/* Tables found on the page (detected on the first request, then kept). */
KX_API int kx_textpage_table_count(KxTextPage* tp);
/* A table's box and grid size. "table index {t} out of range (page has
 * {count})". Status. */
KX_API int kx_textpage_table(KxTextPage* tp, int table, KxRect* out_bbox, int* out_rows, int* out_cols);
/* Copies at most cap cells (row-major) and returns the table's cell count. */
KX_API int kx_textpage_table_cells(KxTextPage* tp, int table, KxTableCell* out, int cap);
/* Copies at most cap form-field candidates and returns their count. */
KX_API int kx_textpage_form_candidates(KxTextPage* tp, KxFormCandidate* out, int cap);
/* Release the texts of the first count records (set to NULL, so a second
 * call is harmless); the array stays the caller's. NULL or count <= 0 does
 * nothing. */
KX_API void kx_free_table_cells(KxTableCell* cells, int count);
KX_API void kx_free_form_candidates(KxFormCandidate* items, int count);

/* ---- Text recognition (OCR) ---- */

/* Words of images and pages through Tesseract, loaded on first use from
 * libkxocr_tess.so beside this library. Debian's Tesseract runs OpenMP
 * threads and libgomp reads OMP_THREAD_LIMIT once, when it is loaded: set
 * it to "1" before the first recognition (best at the start of main). The
 * engine's parallelism is its line groups, several recognitions of runs of
 * lines at once; OpenMP threads on top of them only contend (one page here:
 * 3.3 s with the limit, 4.0 to 5.1 s without). Pages are laid out as
 * Tesseract's own program lays them out: the words of a column come before
 * those of the next, and the rules of tables and frames are never read as
 * words ("|"), on one thread as on several.
 *
 * Languages are names joined by '+' ("eng", "kor+eng"; each 1..64 letters,
 * digits, '_' or '-', at most 16, white space around the list ignored); NULL
 * takes the kx_set_ocr_defaults languages, "eng" when none were set. The
 * model folder holds {name}.traineddata for each: datadir when given (taken
 * as it is), else the defaults' folder, else the first of KXPDF_TESSDATA,
 * TESSDATA_PREFIX (each joined with "tessdata", then as given) and
 * /usr/share/tesseract-ocr/5/tessdata holding every model; none fails with
 * 11, "no tessdata directory with {languages}". Bad lists fail with 10:
 * "empty OCR language", `invalid OCR language "x" in "list"`, "too many OCR
 * languages (max 16)"; a missing model with 11, `OCR model {file}
 * (language "x")`. A recognition keeps its engine, with the models read,
 * for the next one of the same languages and folder (at most 2 are kept;
 * kx_trim_caches and kx_empty_caches release them).
 *
 * abort_flag (may be NULL) is the caller's integer, only read, which any of
 * its threads may set: a non-zero value stops the render and recognition
 * (the call ends within 100 ms of it) and fails the call with "render
 * aborted by the caller", even when the recognition had finished; no
 * partial result is returned. A result is never changed once made; any
 * number of threads may read one, none while kx_ocr_free releases it. */
typedef struct KxOcrResult KxOcrResult;

/* One word. From kx_ocr_word: text points into the result (valid until
 * kx_ocr_free, NULs made spaces); line and block are indexes from 0, and
 * block_index_2 repeats block. To kx_ocr_from_words: text may be NULL (the
 * empty text), negative line and block read as 0, block_index_2 is not
 * read. Boxes have y growing downward. */
typedef struct KxOcrWord {
  const char* text;
  float x0, y0, x1, y1;
  float confidence; /* 0..100 */
  int line;
  int block;
  int block_index_2;
} KxOcrWord;

/* 1 when recognition can run with the default languages and the models in
 * datadir (NULL: found as above), 0 otherwise; never an error, and the last
 * error is left as it was. */
KX_API int kx_ocr_available(const char* datadir);
/* The words of the caller's pixels (1 channel gray, 3 RGB, 4 RGB with
 * premultiplied alpha, laid over white) in its pixels, origin top left. dpi
 * 0 or below means 300, above 2400 means 2400 (the result's resolution);
 * below 70 is recognised as 70. Checks in order: "pixmap must not be NULL",
 * "languages is not valid UTF-8", "datadir is not valid UTF-8", the
 * languages and folder, "OCR needs 1, 3 or 4 channels (got {n})", "pixmap
 * data is smaller than width x height" (stride below width x channels, or
 * len below the rows). Release with kx_ocr_free; NULL on failure. */
KX_API KxOcrResult* kx_ocr_pixmap(const KxPixmap* pix, int dpi, const char* languages, const char* datadir,
                                  const int* abort_flag);
/* The words of a page, or of rect (NULL: the whole page; corners in any
 * order), in display space at scale 1 (points, y down, as
 * kx_doc_page_bounds), annotations and widgets left out. dpi 0 or below
 * means 300, above 1200 means 1200; it is lowered further, before the page
 * is drawn, until the raster fits recognition (at most 32000 pixels a side
 * and 200,000,000 in all). The result's resolution is the dpi used. Checks
 * in order: doc, the page, the two texts, the languages and folder, "empty
 * OCR rectangle" (no width or no height). The document is not
 * changed. Release with kx_ocr_free; NULL on failure. */
KX_API KxOcrResult* kx_doc_ocr(KxDocument* doc, int page, const KxRect* rect, int dpi, const char* languages,
                               const char* datadir, const int* abort_flag);
/* Releases a result. NULL is ignored. */
KX_API void kx_ocr_free(KxOcrResult* ocr);
/* The number of words; "ocr must not be NULL". */
KX_API int kx_ocr_word_count(KxOcrResult* ocr);
/* Word `index` into *out. Checks: "ocr must not be NULL", "out must not be
 * NULL", "negative word index", "word {index} out of range". Status. */
KX_API int kx_ocr_word(KxOcrResult* ocr, int index, KxOcrWord* out);
/* The words joined: a space between words of one line and block, else a
 * newline; no trailing separator. Release with kx_free_text; NULL on
 * failure ("ocr must not be NULL"). */
KX_API char* kx_ocr_text(KxOcrResult* ocr);
/* A result of the caller's words in page points (resolution 72), texts
 * copied. Checks: "negative word count", "words must not be NULL" (count
 * not 0), "word text is not valid UTF-8". NULL on failure. */
KX_API KxOcrResult* kx_ocr_from_words(const KxOcrWord* words, int count);
/* Writes the result's words onto the page as invisible, searchable text
 * (render mode 3, font KxInvisible), one undoable step "Add text layer" (or
 * part of the caller's open operation). Boxes of a pixel result are taken
 * at its resolution; those of kx_doc_ocr and kx_ocr_from_words as display
 * space points. Words of one line and block (or, numbered 0, with boxes
 * overlapping by half their height) share one baseline and size, with a
 * space glyph between words and none between the close pieces of a Korean,
 * Chinese or Japanese word, so text readers and search see the words and
 * lines. Blank words are left out; with none left nothing changes.
 * Checks: doc, the page, "ocr must not be NULL"; "page has a degenerate
 * geometry". Status. */
KX_API int kx_doc_add_text_layer(KxDocument* doc, int page, KxOcrResult* ocr);

/* ---- Page tree edits ---- */

/* Changing which pages a document has and how they are laid out. Each call
 * checks its arguments before changing anything (code 10 with the texts
 * given) and is one undoable step under the label named, or part of the
 * caller's open operation. A call that fails after it began changing the
 * document takes back its own changes only: an operation the caller has
 * open stays open with the caller's earlier changes. Page indexes are
 * zero-based; "page {index} out of range (document has {count} pages)". */

/* Removes page `page` from the tree ("delete page"); the page object stays
 * in the file, unreferenced. A page that is a direct object fails with 11,
 * "page {n} is not an indirect object". Status. */
KX_API int kx_doc_delete_page(KxDocument* doc, int page);
/* The document's pages become order[0..n-1], each an old page index
 * ("rearrange pages"): an index may repeat (the page dictionary is stored
 * again as a new object sharing contents and resources) and pages no entry
 * names leave the tree. Checks: "n must be >= 0", "the new order must list
 * at least one page", "order must not be NULL", then each entry's range.
 * Every page must be an indirect object (else 11). Status. */
KX_API int kx_doc_rearrange_pages(KxDocument* doc, const int* order, int n);
/* Sets box `which` (0 MediaBox, 1 CropBox, 2 BleedBox, 3 TrimBox, 4 ArtBox)
 * in the page's own dictionary to rect, normalised. Checks: "box {which}:
 * expected 0..=4", "rect must not be NULL", "the box must be a non-empty
 * finite rectangle", the page range. Status. */
KX_API int kx_doc_set_page_box(KxDocument* doc, int page, int which, const KxRect* rect);
/* Sets the page's own /Rotate to degrees reduced to 0..359 (-90 gives 270).
 * "rotation {degrees} is not a multiple of 90", then the page range. */
KX_API int kx_doc_set_page_rotation(KxDocument* doc, int page, int degrees);

/* ---- Copying objects between documents ---- */

/* A graft map remembers which objects of the source document were already
 * copied into the destination and what they became, so that objects shared
 * by several copies (fonts, images) are copied once. Both documents must
 * stay open until the map is released. Copies through one map are
 * serialised by its lock. A copy that fails is taken back whole (or, inside
 * the caller's open operation, its own part of it) and the map forgets the
 * objects it had recorded for it. */
typedef struct KxGraftMap KxGraftMap;

/* A new empty map for copying from src into dst (the same document may be
 * both). "document handle must not be NULL". NULL on failure. */
KX_API KxGraftMap* kx_graft_map_new(KxDocument* dst, KxDocument* src);
/* Releases the map; nothing copied changes. NULL is ignored. */
KX_API void kx_graft_map_free(KxGraftMap* map);

/* Copies page `page` of src into dst before page `at` (-1 after the last)
 * with everything it uses ("copy page"), through map when given (made for
 * exactly dst and src: else "the graft map was made for other documents")
 * or a map of the call's own. Inherited attributes become the copy's own;
 * pages, page-tree nodes and the catalog reached from the page are not
 * copied. flags bit 0 also copies the page's annotations other than links,
 * pop-ups and widgets, each pointing at the new page. With dst == src the
 * new page shares the source page's contents and resources. Checks:
 * documents, map, "page {page} out of range (document has {n} pages)",
 * "insert position {at} is invalid". More than 2000000 objects fail with 5,
 * "too many objects to copy". Status. */
KX_API int kx_doc_graft_page(KxDocument* dst, int at, KxDocument* src, int page, int flags, KxGraftMap* map);

/* ---- Page contents ---- */

/* What a page draws. Content bytes are PDF content-stream operators; a NULL
 * pointer stands for no bytes whatever the length says, and the bytes are
 * copied before anything else. New content streams are new objects
 * (Flate-compressed); streams another page shares are never changed. Each
 * edit is one undoable step under the label named, or part of the caller's
 * open operation; a failure takes back only the call's own changes. A page
 * that is a direct object fails with 11, "page {n} is not an indirect
 * object" (n one-based). */

/* The page's decoded content streams joined by line feeds into *out
 * (release with kx_free_buffer); length 0 for a page without content.
 * "out must not be NULL" is checked first. *out is written only on
 * success. Status. */
KX_API int kx_doc_page_contents(KxDocument* doc, int page, KxBuffer* out);
/* Replaces the page's content with one new stream ("set page contents");
 * the old streams stay in the file. Status. */
KX_API int kx_doc_page_set_contents(KxDocument* doc, int page, const uint8_t* data, size_t len);
/* Adds a stream after the content ("append page contents"), its bytes
 * preceded by a line feed. With wrap non-zero and existing content, that
 * content is put between a "q" and a "Q" stream first, so that it cannot
 * leave its graphics state to the new stream. Status. */
KX_API int kx_doc_page_append_contents(KxDocument* doc, int page, const uint8_t* data, size_t len, int wrap);
/* Adds a stream before the content ("prepend page contents"), its bytes
 * followed by a line feed. Status. */
KX_API int kx_doc_page_prepend_contents(KxDocument* doc, int page, const uint8_t* data, size_t len);
/* Cleans the page's content as one step "Sanitize page": operators the
 * content grammar does not know, or with operands of the wrong number or
 * kinds, are dropped (surplus leading operands cut), q/Q, BT/ET, BX/EX and
 * marked content balanced, and the page gets one new stream; its resources
 * stay. The content is read strictly: a stream that cannot be decoded
 * fails with 2 ("page {n}: content stream {k} cannot be read"), content
 * past the page's budget or more than 20,000,000 operations with 5;
 * nothing is changed then. The save option sanitize=yes writes every page
 * so, on the copy it writes. Status. */
KX_API int kx_doc_page_sanitize(KxDocument* doc, int page);
/* Turns everything the page paints gray, as one step "Convert page to
 * gray": colour operators and inline images of its content become DeviceGray
 * (0.299 R + 0.587 G + 0.114 B, four decimals); the forms, images, patterns
 * and shadings its resources reach are replaced by gray copies stored as new
 * objects (images re-encoded as 8-bit gray, JPEG when they were JPEG or
 * JPEG 2000, soft and stencil masks kept; shadings of every type and colour
 * space in DeviceGray, their functions sampled, the vertex colours of mesh
 * shadings without one packed again as one gray component); its
 * annotations' C, IC, widget MK BC/BG and DA colours and their appearance
 * streams (as new objects) go gray, and its transparency group's CS becomes
 * DeviceGray. An image that does not decode stays as it is; a shading the
 * renderer draws that gets no gray copy fails with 3 ("page 1: a shading
 * would stay in colour: ShadingType 7 (object 26): ...", each one named).
 * The content is read as kx_doc_page_sanitize reads it, with its errors and
 * nothing changed then; a failure later takes the whole step back. Status. */
KX_API int kx_doc_page_recolor_gray(KxDocument* doc, int page);
/* Draws the page's text as glyph outlines, as one step "Convert text to
 * outlines": every text-showing operator of the page's content, of the
 * forms its resources reach and of its annotations' appearance streams
 * becomes the paths of its glyphs, filled, stroked or clipped as the text
 * rendering mode asks (mode 3 draws nothing). A glyph filled in a colour
 * (not a pattern, nor a colour the content inherits) becomes one form
 * "KxG_{num}_{gen}" per glyph of a font, drawn by Do under each use's
 * matrix and shared by the pages converted inside one operation; Type 3
 * glyphs become forms "KxT3_{num}_{gen}"; the page keeps no Font resource. Forms
 * and appearance streams are rewritten as new objects, so what other pages
 * share stays as it was. The content is read as kx_doc_page_sanitize reads
 * it, with its errors and nothing changed then; a failure later takes the
 * whole step back. New content that would pass the page content limit
 * (256 MiB, or the document's smaller stream limit) fails with
 * KX_ERR_LIMIT ("page 1: text as outlines would pass the page content
 * limit of 268435456 bytes; the page is left as it was"), the page, the
 * object count and the undo history unchanged (a failure gives back the
 * numbers of the objects it had added); the new content is deflated as it
 * is made, never held whole. Status. */
KX_API int kx_doc_page_vectorize(KxDocument* doc, int page);
/* Reduces the images the pages draw for dpi dots per inch, as one step
 * "Rewrite images": an image drawn sharper than 1.5 x dpi somewhere is
 * shrunk by floor(sharpest / dpi) (at least 2) with a box filter, keeping
 * its colour space, Decode, soft mask and stencil mask; a colour-key mask
 * becomes a soft mask. DCT and JPX images of 1 or 3 components are stored
 * as JPEG at jpeg_quality (clamped to 1..100), others with Flate; an image
 * is replaced only when it gets smaller. Masks, 1-bit, 16-bit, Indexed,
 * CCITT and JBIG2 images stay as they are. dpi below 1 fails with 10, "dpi
 * must be positive". JPEG and JPEG 2000 images of more than 4 Mi pixels
 * (without a colour key or JPEG 2000 opacity) are decoded at the reduced
 * size nearest above the target (a JPEG at 1/2, 1/4 or 1/8, JPEG 2000 at a
 * lower resolution), as a render at that scale is, and shrunk from it:
 * their full-size samples are never held, and a progressive JPEG's scans
 * past the 128th are not read. The save option image-dpi=N (with
 * jpeg-quality) does the same on the copy it writes. Status. */
KX_API int kx_doc_rewrite_images(KxDocument* doc, int dpi, int jpeg_quality);

/* ---- Document images ---- */

/* Image XObjects of a document. An image argument is an object handle: a
 * handle made on an object number names that object of doc; any other
 * handle gives the value at its end (a reference or a stream). Anything
 * but a stream fails with 10, "not an image stream". Checks in order: doc,
 * then "object handle must not be NULL". KxObj is described under "Object
 * handles and values" below. */
struct KxObj;

/* The image's declared width, height, colour components (1 with no colour
 * space or one of 1; 3 for RGB, CalRGB and Lab; 4 for CMYK; n for DeviceN)
 * and bits per component (8 unless 1..16 is given); a stencil mask is 1
 * component of 1 bit. Any out pointer may be NULL; nothing is written on
 * failure. A width or height that is not an integer of 1..4294967295
 * fails with 2, "bad image size {w}x{h}" (0 for a non-integer). Status. */
KX_API int kx_doc_image_info(KxDocument* doc, struct KxObj* image, int* out_width, int* out_height, int* out_components,
                             int* out_bits);
/* The image decoded at full size with its masks into *out (release with
 * kx_free_pixmap): 1 channel gray, 3 RGB, or 4 RGB with alpha
 * (premultiplied); a stencil mask gives 1 channel, 0 where it paints.
 * "out must not be NULL" is checked first, then *out is zeroed and stays
 * so on any failure. Status. */
KX_API int kx_doc_image_pixmap(KxDocument* doc, struct KxObj* image, KxPixmap* out);
/* Adds an image file (len bytes at data) as a new image XObject, one
 * undoable step "Add image" (or part of the caller's open operation), and
 * returns a handle on it (release with kx_obj_free); placing it on a page
 * is the caller's. A JPEG (data starting FF D8) of 8-bit samples in a
 * baseline, extended or progressive Huffman frame is stored byte for byte
 * under DCTDecode as DeviceGray, DeviceRGB or DeviceCMYK (an Adobe-written
 * CMYK file with /Decode [1 0 1 0 1 0 1 0]); any other JPEG (12-bit,
 * lossless, arithmetic, hierarchical) is decoded like a PNG, or refused
 * with the decoder's codec error (6 "DCT: ...").
 * A PNG or BMP is decoded and stored Flate-compressed as DeviceRGB, with a
 * gray soft mask when some pixel is not fully opaque. Failures: NULL data
 * or len 0, 10 "no image data"; 6 "JPEG without a frame header", "JPEG
 * without a size (DNL) is not supported", "JPEG with {n} components",
 * "PNG: {decoder message}", "truncated BMP", ...; 3 "unknown image format",
 * "GIF images are not supported", "TIFF images are not supported"; 5 "image
 * of {w}x{h} pixels" (above 2^28 pixels). A failure adds nothing. Handle
 * or NULL. */
KX_API struct KxObj* kx_doc_add_image_file(KxDocument* doc, const void* data, size_t len);
/* Adds raw 8-bit pixels as a new image XObject, one undoable step "Add
 * image" (or part of the caller's open operation), and returns a handle on
 * it (release with kx_obj_free). Rows of width x channels bytes (1 gray, 3
 * RGB, 4 RGB then straight alpha) start stride bytes apart (0: packed);
 * the call reads stride x (height - 1) + width x channels bytes. encoding
 * 0 stores Flate (lossless), 1 JPEG at quality (clamped to 1..100); with 4
 * channels an alpha other than all 255 becomes a Flate gray soft mask.
 * width, height and channels are read as unsigned 32-bit values. Failures
 * (10): "image too large" (the byte count does not fit), "data must not be
 * NULL", "unknown image encoding {n}" (1 too for 2 channels), "bad image
 * size {w}x{h}" (sides 1..65536), "images need 1, 3 or 4 channels (got
 * {n})", "image data is shorter than height x stride" (stride below a
 * row), "cannot store a {w}x{h} image as JPEG" (JPEG sides up to 65535;
 * the encoder itself refuses sides above 65500 with 6). A failure adds
 * nothing.
 * Handle or NULL. */
KX_API struct KxObj* kx_doc_add_image_pixels(KxDocument* doc, int width, int height, int channels,
                                             const uint8_t* data, size_t stride, int encoding, int quality);

/* ---- Object handles and values ---- */

/* One PDF value: an indirect object of a document, a value nested inside
 * one, the document's trailer, or a value of its own bound to no document.
 * A handle is a way to a place, not a copy: every read follows it again and
 * sees the latest edits. A write through a handle on a document's object
 * stores the whole object back as one undoable edit (undo label "edit", or
 * part of the operation the caller opened with kx_doc_begin_op); a write
 * through a free-standing handle changes its value, which the handles
 * derived from it share. Reads of something absent give null, 0, an empty
 * text or the caller's default, never a failure.
 *
 * Every handle a function returns is new and the caller's: release it with
 * kx_obj_free. A handle keeps its document's engine data alive: after
 * kx_close every call on it fails with "the document of this object handle
 * was closed", and releasing it stays harmless. Writes through handles on
 * one object of a document are each read, changed and stored at once, so
 * concurrent writes never lose one another.
 *
 * Kind codes: 0 null, 1 boolean, 2 integer, 3 real, 4 string, 5 name,
 * 6 array, 7 dictionary, 8 stream, 9 reference. Keys and names are UTF-8,
 * one leading '/' dropped ("key must not be NULL", "key is not valid
 * UTF-8"). Text strings are stored in PDFDocEncoding when every character
 * has a code there, else as FE FF and UTF-16BE. A NULL handle fails with 10
 * "object handle must not be NULL". The int queries below (kinds, tests,
 * numbers, flags, equality) return 0 on failure. */
typedef struct KxObj KxObj;

/* Releases a handle; NULL is ignored. Never touches the document. */
KX_API void kx_obj_free(KxObj* obj);

/* New free-standing values bound to no document. These six cannot fail and
 * leave the last error alone. kx_obj_new_real stores 0.0 for NaN and
 * infinities. */
KX_API KxObj* kx_obj_new_null(void);
KX_API KxObj* kx_obj_new_bool(int value);
KX_API KxObj* kx_obj_new_int(int64_t value);
KX_API KxObj* kx_obj_new_real(double value);
KX_API KxObj* kx_obj_new_array(void);
KX_API KxObj* kx_obj_new_dict(void);
/* A name; NULL on failure (the key messages). */
KX_API KxObj* kx_obj_new_name(const char* name);
/* A byte string of len bytes (empty when data is NULL). */
KX_API KxObj* kx_obj_new_string(const void* data, size_t len);
/* A text string from UTF-8 ("text must not be NULL", "text is not valid
 * UTF-8"). */
KX_API KxObj* kx_obj_new_text_string(const char* text);
/* [x0 y0 x1 y1] as given / [a b c d e f]; whole numbers below 1e9 become
 * integers ("rect must not be NULL", "matrix must not be NULL"). */
KX_API KxObj* kx_obj_new_rect(const KxRect* rect);
KX_API KxObj* kx_obj_new_matrix(const KxMatrix* m);
/* A free-standing reference "num gen R" bound to doc: reads follow it,
 * writes change the handle's own value ("object number must be > 0",
 * "generation must be 0..=65535"). */
KX_API KxObj* kx_obj_new_ref(KxDocument* doc, int num, int gen);
/* A free-standing copy of the (resolved) value, bound like obj; writes
 * through either never reach the other. */
KX_API KxObj* kx_obj_copy(KxObj* obj);

/* Kind code of the value, references resolved through the document (9 only
 * for a reference an unbound handle holds). */
KX_API int kx_obj_kind(KxObj* obj);
/* Kind code of the value as held: 9 for a handle on an indirect object
 * (nothing read) or a value that is a reference. */
KX_API int kx_obj_raw_kind(KxObj* obj);
/* 1 when the resolved value is of the kind, else 0. kx_obj_is_dict is true
 * for streams too, kx_obj_is_number for integers and reals;
 * kx_obj_is_indirect tests the held kind (9). */
KX_API int kx_obj_is_null(KxObj* obj);
KX_API int kx_obj_is_bool(KxObj* obj);
KX_API int kx_obj_is_number(KxObj* obj);
KX_API int kx_obj_is_string(KxObj* obj);
KX_API int kx_obj_is_name(KxObj* obj);
KX_API int kx_obj_is_array(KxObj* obj);
KX_API int kx_obj_is_dict(KxObj* obj);
KX_API int kx_obj_is_stream(KxObj* obj);
KX_API int kx_obj_is_indirect(KxObj* obj);
/* Object number and generation of the reference behind the handle; 0 when
 * there is none. */
KX_API int kx_obj_num(KxObj* obj);
KX_API int kx_obj_gen(KxObj* obj);
/* 1 when the two resolved values are equal (kinds must match, so 2 and 2.0
 * differ; dictionaries compare in order; nested references are not
 * followed). Two handles on the same indirect object of one document are
 * equal unread. */
KX_API int kx_obj_equals(KxObj* a, KxObj* b);
/* 1 when the resolved value is the name (one leading '/' of name ignored). */
KX_API int kx_obj_name_eq(KxObj* obj, const char* name);

/* Conversions of the resolved value; another kind gives 0, 0.0 or an empty
 * text with success. Reals become integers truncated toward zero and
 * saturated; non-finite reals give 0. */
KX_API int kx_obj_to_bool(KxObj* obj);
KX_API int64_t kx_obj_to_int(KxObj* obj);
KX_API double kx_obj_to_real(KxObj* obj);
/* The name without its slash (released with kx_free_text); NULL on failure. */
KX_API char* kx_obj_to_name(KxObj* obj);
/* Strings decoded as PDF text, numbers and names written out; NULL on
 * failure. */
KX_API char* kx_obj_to_text_string(KxObj* obj);
/* The value in PDF syntax, for display: << /Type /Page >>, [1 2.5], (text),
 * <0A>, 12 0 R, a stream as its dictionary and " stream(N bytes)". */
KX_API char* kx_obj_to_string(KxObj* obj);
/* The string's bytes into *out (release with kx_free_buffer). "out must not
 * be NULL" is tested first; another kind fails with 2 "expected string,
 * found {kind}". Status. */
KX_API int kx_obj_string_bytes(KxObj* obj, KxBuffer* out);
/* A four-number array, normalised (x0 <= x1, y0 <= y1); referenced items
 * are resolved. Else 2 "expected rectangle, found {kind}". Status. */
KX_API int kx_obj_to_rect(KxObj* obj, KxRect* out);
/* A six-number array a..f. Else 2 "expected matrix, found {kind}". Status. */
KX_API int kx_obj_to_matrix(KxObj* obj, KxMatrix* out);

/* Handles into a document (bound to it). The trailer's handle reads the
 * current trailer; the catalog's is the object /Root refers to (or the
 * trailer's /Root entry when that is no reference); kx_doc_object reads
 * nothing, so a number no object uses reads as null ("object number must be
 * >= 0", "generation must be 0..=65535"). NULL on failure. */
KX_API KxObj* kx_doc_trailer(KxDocument* doc);
KX_API KxObj* kx_doc_catalog(KxDocument* doc);
KX_API KxObj* kx_doc_object(KxDocument* doc, int num, int gen);

/* ---- Dictionaries ---- */

/* A handle on a stream acts on the stream's dictionary. Reads give handles
 * attached to the place they read (a later put through one changes it); an
 * absent key, a position out of range or a value that is no dictionary
 * give a handle reading null, 0, an empty text or the default, and no
 * error. Puts and removal refuse a value that is no dictionary with 2
 * "expected dictionary, found {kind}"; a null value removes the key; a
 * present key keeps its position, a new one is appended. */

/* Number of entries (0 for no dictionary), or minus the code. */
KX_API int kx_dict_len(KxObj* dict);
/* The key of entry index as a free-standing name bound to no document /
 * the value of entry index. */
KX_API KxObj* kx_dict_key(KxObj* dict, int index);
KX_API KxObj* kx_dict_val(KxObj* dict, int index);
/* The value at the key (a handle on the referenced object when it is a
 * reference). */
KX_API KxObj* kx_dict_get(KxObj* dict, const char* key);
/* The key in this dictionary or the nearest one up the /Parent chain (at
 * most 64 dictionaries). */
KX_API KxObj* kx_dict_get_inheritable(KxObj* dict, const char* key);
/* The value at a '/'-separated key path ("Root/AcroForm/Fields"); a decimal
 * component indexes an array ("Kids/0"); empty components are skipped
 * ("path must not be NULL", "path is not valid UTF-8"). */
KX_API KxObj* kx_dict_getp(KxObj* obj, const char* path);
/* Typed reads: a number (reals truncated and saturated) or def. */
KX_API int64_t kx_dict_get_int(KxObj* dict, const char* key, int64_t def);
KX_API double kx_dict_get_real(KxObj* dict, const char* key, double def);
/* The name's text, else empty / a decoded text string or a name's text,
 * else empty. Released with kx_free_text; NULL on failure. */
KX_API char* kx_dict_get_name(KxObj* dict, const char* key);
KX_API char* kx_dict_get_text_string(KxObj* dict, const char* key);
/* Puts. A handle on an indirect object is stored as a reference to it; any
 * other handle as a copy of its value. Reals that are not finite store 0.0;
 * string data NULL stores the empty string. Status. */
KX_API int kx_dict_put(KxObj* dict, const char* key, KxObj* value);
KX_API int kx_dict_put_bool(KxObj* dict, const char* key, int value);
KX_API int kx_dict_put_int(KxObj* dict, const char* key, int64_t value);
KX_API int kx_dict_put_real(KxObj* dict, const char* key, double value);
KX_API int kx_dict_put_name(KxObj* dict, const char* key, const char* name);
KX_API int kx_dict_put_string(KxObj* dict, const char* key, const void* data, size_t len);
KX_API int kx_dict_put_text_string(KxObj* dict, const char* key, const char* text);
KX_API int kx_dict_put_rect(KxObj* dict, const char* key, const KxRect* rect);
KX_API int kx_dict_put_matrix(KxObj* dict, const char* key, const KxMatrix* m);
/* A new empty array / dictionary at the key, and a handle on it through
 * which it is filled in place. NULL on failure. */
KX_API KxObj* kx_dict_put_array(KxObj* dict, const char* key);
KX_API KxObj* kx_dict_put_dict(KxObj* dict, const char* key);
/* Removes the key (an absent key is no error). Status. */
KX_API int kx_dict_del(KxObj* dict, const char* key);

/* ---- Arrays ---- */

/* Reads give handles attached to the item; a value that is no array has no
 * items. Writes refuse it with 2 "expected array, found {kind}"; negative
 * indexes fail with "array index {i} is negative", indexes past the end
 * with "array index {i} out of range (length {n})". */

/* Number of items, or minus the code. */
KX_API int kx_array_len(KxObj* array);
/* Item index; a handle reading null for an index out of range. */
KX_API KxObj* kx_array_get(KxObj* array, int index);
/* Index of the first item equal to the item's value (or that is a
 * reference to the indirect object the item stands for); -1 when none. */
KX_API int kx_array_find(KxObj* array, KxObj* item);
/* Replaces item index (index == length appends). Status. */
KX_API int kx_array_put(KxObj* array, int index, KxObj* value);
/* Inserts before item index (index == length appends). Status. */
KX_API int kx_array_insert(KxObj* array, int index, KxObj* value);
/* Removes item index. Status. */
KX_API int kx_array_delete(KxObj* array, int index);
/* Appends. Status. */
KX_API int kx_array_push(KxObj* array, KxObj* value);
KX_API int kx_array_push_int(KxObj* array, int64_t value);
KX_API int kx_array_push_real(KxObj* array, double value);
KX_API int kx_array_push_name(KxObj* array, const char* name);
KX_API int kx_array_push_text_string(KxObj* array, const char* text);
/* Appends a new empty array / dictionary and gives a handle on it. */
KX_API KxObj* kx_array_push_array(KxObj* array);
KX_API KxObj* kx_array_push_dict(KxObj* array);

/* ---- Streams ---- */

/* The decoded data into *out (release with kx_free_buffer); decoding stops
 * before an image codec filter, so a JPEG stream gives its JPEG bytes. A
 * value that is no stream fails with 2 "expected stream, found {kind}";
 * "out must not be NULL" is tested first. Status. */
KX_API int kx_stream_data(KxObj* stream, KxBuffer* out);
/* The stored (still encoded) bytes. Status. */
KX_API int kx_stream_raw(KxObj* stream, KxBuffer* out);
/* A handle on the stream's dictionary: kinds report a dictionary, reads
 * and puts act on the stream's dictionary. Reads nothing. */
KX_API KxObj* kx_stream_dict(KxObj* stream);
/* Replaces the data (len bytes; none when data is NULL), deflated with
 * /Filter /FlateDecode when compress is non-zero and there are bytes, else
 * stored as they are without /Filter; /DecodeParms removed, /Length set,
 * other keys kept. A dictionary becomes a stream. Status. */
KX_API int kx_stream_set_data(KxObj* stream, const void* data, size_t len, int compress);
/* Replaces the data with bytes already encoded: /Filter the name given
 * (leading slashes dropped; none when NULL), /DecodeParms the value given
 * (none when NULL or null), /DL removed, /Length set ("filter is not valid
 * UTF-8"). Status. */
KX_API int kx_stream_set_raw(KxObj* stream, const void* data, size_t len, const char* filter,
                             KxObj* decode_parms);

/* ---- Document fonts ---- */

/* Fonts inside a document for new text. A font is named by an object
 * handle; kx_doc_font_add_tounicode, kx_doc_font_used_glyphs and
 * kx_doc_subset_font need the font dictionary's indirect object (a handle of
 * the object, or one whose value is a reference to it: "the font dictionary
 * must be an indirect object"); the others also take a direct font
 * dictionary ("not a font dictionary" for anything else). A NULL document is
 * refused before any other argument. Edits are undoable steps ("Embed font",
 * "Font ToUnicode", "Subset font", "Subset fonts"), joined to an operation
 * the caller opened; an edit that fails takes back only its own changes. */

/* Embeds the font whole: flags 0 as a composite font whose two-byte codes
 * are glyph ids (Identity-H), flags non-zero as a simple WinAnsiEncoding
 * font. Embedding the same font the same way again returns the same font
 * dictionary (and records nothing) while that dictionary is unchanged. A
 * handle on the font dictionary (release with kx_obj_free); NULL on
 * failure (3 for Type 1 programs). */
KX_API KxObj* kx_doc_embed_font(KxDocument* doc, KxFont* font, int flags);
/* As kx_doc_embed_font with flags 0, but a TrueType program goes in cut down
 * to glyph 0 and the count glyph ids (negative ids and ids beyond the font's
 * ignored; ids keep their numbers, widths are the whole font's, the names
 * carry a subset tag). Asking again for the same font returns the same font
 * dictionary while it is unchanged, its program grown in place ("Embed
 * font") when some ids are new to it. CFF programs go in whole. A handle on
 * the font dictionary; NULL on failure. */
KX_API KxObj* kx_doc_embed_font_glyphs(KxDocument* doc, KxFont* font, const int* glyphs, int count);
/* The program of a document font as a font handle (its embedded program,
 * else the installed font standing in for it; release with kx_font_drop).
 * NULL on failure (7 "no font program for {name}"). */
KX_API KxFont* kx_doc_load_font(KxDocument* doc, KxObj* font);
/* The advance of a character code (read as unsigned) in text space for a
 * font size of 1 (its width / 1000); 0.0 on failure. */
KX_API float kx_doc_font_code_advance(KxDocument* doc, KxObj* font, int code);
/* The code that writes a Unicode character in the font: its bytes (most
 * significant first) into out_code (room for 4; may be NULL) and the glyph
 * it shows into *out_glyph (may be NULL). The number of code bytes, 0 when
 * the font has no code for the character (outputs untouched), or minus the
 * error code. */
KX_API int kx_doc_font_encode(KxDocument* doc, KxObj* font, int codepoint, uint8_t* out_code, int* out_glyph);
/* Sets the text of count codes (codes[i] shows the character unicodes[i];
 * negative codes are skipped) in the font's ToUnicode map, keeping its
 * other entries. Codes are one byte in simple fonts and two in composite
 * fonts; longer codes and values that are no Unicode scalar are skipped.
 * Status. */
KX_API int kx_doc_font_add_tounicode(KxDocument* doc, KxObj* font, const int* codes, const int* unicodes,
                                     int count);
/* The distinct glyph ids the document shows with the font (page contents,
 * the forms and patterns they draw, annotation appearances), ascending: the
 * first min(total, cap) into out (when not NULL and cap > 0). The total, or
 * minus the error code. */
KX_API int kx_doc_font_used_glyphs(KxDocument* doc, KxObj* font, int* out, int cap);
/* Cuts the font's embedded TrueType program down to the count glyph ids
 * (negative ids ignored), plus, with flags non-zero, every glyph the
 * document shows with it. Glyph ids and codes stay valid; the font's name
 * gains a subset tag. Status. */
KX_API int kx_doc_subset_font(KxDocument* doc, KxObj* font, const int* glyphs, int count, int flags);
/* Subsets every embedded TrueType font the pages show to the glyphs they
 * show, as one step. A font that cannot be subset is left whole and named
 * in a document warning. Status. */
KX_API int kx_doc_subset_fonts(KxDocument* doc);
/* 0 when an installed Korean font maps U+D55C; else 7 ("Korean fallback
 * missing") or the error of the font lookup. */
KX_API int kx_check_korean_font(void);

/* ---- Document-level objects ---- */

/* The number of object slots: one more than the highest object number the
 * document knows (from its file or allocated by its edits), at most
 * 2147483647; minus the error code on failure. */
KX_API int kx_doc_object_count(KxDocument* doc);
/* A new indirect object (the next free number, generation 0: above every
 * object the file holds, those the repair scan finds included, and every
 * number its objects refer to; the first new object of a document reads
 * every object once to find it) holding a copy of obj's value: the handle
 * of an indirect object gives its current value, never a reference to it. One undoable step "edit", or part of the
 * caller's open operation. A value read from another document that holds
 * references is refused (copy it with kx_graft_object); a number beyond
 * the document's limit fails with 5. Returns a handle on the new object
 * (release with kx_obj_free), NULL on failure. */
KX_API KxObj* kx_doc_add_object(KxDocument* doc, KxObj* obj);
/* A new stream object of the len bytes at data (NULL: no bytes) with the
 * entries of dict (NULL or null: none; a stream gives its dictionary; other
 * kinds fail with 2, "expected dictionary, found {kind}"). compress non-zero
 * deflates non-empty data (/Filter /FlateDecode); /Length is set, /Filter
 * and /DecodeParms otherwise removed. As kx_doc_add_object otherwise. */
KX_API KxObj* kx_doc_add_stream(KxDocument* doc, KxObj* dict, const uint8_t* data, size_t len, int compress);

/* ---- Page objects ---- */

/* The page object of page `page` as a handle on its indirect object (release
 * with kx_obj_free); a direct page fails with 11, "page {n} is not an
 * indirect object" (n one-based). NULL on failure. */
KX_API KxObj* kx_doc_page_obj(KxDocument* doc, int page);
/* A new page dictionary, not yet in the page tree: /Type /Page, /MediaBox
 * [0 0 width height], /Resources (NULL or null: empty; the handle of an
 * indirect object: a reference to it; else the handle's value) and
 * /Contents, a new compressed stream of the bytes (stored at once). Returns
 * a value handle to pass to kx_doc_insert_page; NULL on failure ("page width
 * and height must be positive"; resources of another document that hold or
 * are references: "the value refers to objects of another document; copy it
 * with kx_graft_object"). */
KX_API KxObj* kx_doc_new_page(KxDocument* doc, float width, float height, KxObj* resources,
                              const uint8_t* contents, size_t contents_len);
/* Puts a page into the tree before page `at` (-1 after the last) ("insert
 * page"): a handle on an indirect object (or a value holding a reference)
 * inserts that object of this document; a dictionary is stored as a new
 * page object each time. Checks: "insert position {at} is invalid",
 * "object handle must not be NULL", "insert position {at} beyond the last
 * page ({n} pages)"; another value fails with 2, "expected page dictionary,
 * found {kind}"; a handle of another document naming or holding
 * references is refused as kx_doc_new_page says. The handle stays the
 * caller's. Status. */
KX_API int kx_doc_insert_page(KxDocument* doc, int at, KxObj* page);

/* ---- Copying objects through a graft map ---- */

/* Copies obj's value with every object it references from the map's source
 * into its destination ("copy object"): the handle of an indirect object
 * copies that object of the source. Objects met before through the map are
 * not copied again; pages, page-tree nodes and the catalog are left out
 * (null in arrays, absent from dictionaries); stream data is shared as
 * stored. Returns a handle bound to the destination: on the new object, or
 * on a value of its own. Checks: "map must not be NULL", "object handle must
 * not be NULL"; a closed document of the map fails with 10. More than
 * 2000000 objects fail with 5, "too many objects to copy", and the copy is
 * taken back. NULL on failure. */
KX_API KxObj* kx_graft_object(KxGraftMap* map, KxObj* obj);

/* ---- Resource dictionaries ---- */

/* Puts obj into the resource dictionary `resources` under category (Font,
 * XObject, ExtGState, ColorSpace, Pattern, Shading or Properties, exactly)
 * and name (UTF-8, leading slashes dropped; NULL: the first free name of the
 * category's prefix F, X, GS, CS, P, Sh or MC and a number from 1). The
 * handle of an indirect object stores a reference to it; other handles
 * their value. A name already present gets the new value. The name is
 * chosen and stored in one step, so concurrent additions never share one.
 * Returns the name used without "/" (release with kx_free_text), NULL on
 * failure: "category must not be NULL", "unknown resource category '{c}'
 * (expected Font XObject ExtGState ColorSpace Pattern Shading Properties)",
 * "resource name must not be empty", a category entry of another kind (2,
 * "expected resource category dictionary, found {kind}"). */
KX_API char* kx_resources_add(KxObj* resources, const char* category, const char* name, KxObj* obj);
/* A handle on the page's own resource dictionary: the direct /Resources
 * entry, or the shared dictionary object it refers to (changes reach every
 * page sharing it). A page that only inherits resources first gets a copy
 * of them as its own (an edit). Release with kx_obj_free; NULL on failure. */
KX_API KxObj* kx_doc_page_resources(KxDocument* doc, int page);
/* kx_resources_add on the page's own resources ("add resource"), with the
 * same checks and result. */
KX_API char* kx_doc_page_add_resource(KxDocument* doc, int page, const char* category, const char* name,
                                      KxObj* obj);
/* Page `page` of src as a new form XObject of dst ("page as form"): the
 * page's decoded content under /BBox its crop box and a /Matrix that shows
 * it upright as displayed with its lower-left corner at the origin, its
 * resources copied through map (made for exactly dst and src) or a map of
 * the call's own. Draw it with Do after adding it to a page's resources.
 * Returns a handle on the form, NULL on failure. */
KX_API KxObj* kx_doc_page_as_xobject(KxDocument* dst, KxDocument* src, int page, KxGraftMap* map);

/* ---- Annotations ---- */

/* The annotation families take and give display space, unlike the PDF user
 * space of the rest of this header: the page as shown at scale 1, origin at
 * the crop box's top-left corner, x to the right, y down, the page's
 * rotation and user unit applied. Setters map values back to PDF space.
 *
 * Annotation ids name one annotation of a page: its object number, or
 * 0x7F000000 plus its position in /Annots for a dictionary written directly
 * there (such an id keeps naming it after the engine makes it an object of
 * its own). Ids are listed unsigned but taken as int, so positions past
 * 16,777,215 of /Annots cannot be reached.
 *
 * Checks run in a fixed order and stop at the first failure: the id ("bad
 * annotation id {id}" for 0 and below), then the handle ("document handle
 * must not be NULL"), the page ("page {p} out of range (document has {n}
 * pages)"), the export's own arguments, and the annotation ("not found:
 * annotation {id} is not on page {p+1}"). Text arguments are UTF-8 ("{name}
 * must not be NULL", "{name} is not valid UTF-8"); texts handed out are new
 * copies (release with kx_free_text), empty for an absent entry.
 *
 * Each export's change is one undo step labelled "edit", or joins the
 * operation the caller opened; a failure leaves nothing of it. Setters that
 * change the drawing refresh the appearance: an annotation without one gets
 * one, a caller-supplied appearance is replaced only by a style or
 * geometry change, a Stamp keeps its own (kx_annot_update with force
 * replaces it). */

/* Annotation types, the positions of their /Subtype names. */
#define KX_ANNOT_TEXT 0
#define KX_ANNOT_LINK 1
#define KX_ANNOT_FREE_TEXT 2
#define KX_ANNOT_LINE 3
#define KX_ANNOT_SQUARE 4
#define KX_ANNOT_CIRCLE 5
#define KX_ANNOT_POLYGON 6
#define KX_ANNOT_POLY_LINE 7
#define KX_ANNOT_HIGHLIGHT 8
#define KX_ANNOT_UNDERLINE 9
#define KX_ANNOT_SQUIGGLY 10
#define KX_ANNOT_STRIKE_OUT 11
#define KX_ANNOT_REDACT 12
#define KX_ANNOT_STAMP 13
#define KX_ANNOT_CARET 14
#define KX_ANNOT_INK 15
#define KX_ANNOT_POPUP 16
#define KX_ANNOT_FILE_ATTACHMENT 17
#define KX_ANNOT_SOUND 18
#define KX_ANNOT_MOVIE 19
#define KX_ANNOT_RICH_MEDIA 20
#define KX_ANNOT_WIDGET 21
#define KX_ANNOT_SCREEN 22
#define KX_ANNOT_PRINTER_MARK 23
#define KX_ANNOT_TRAP_NET 24
#define KX_ANNOT_WATERMARK 25
#define KX_ANNOT_3D 26
#define KX_ANNOT_PROJECTION 27

/* The page's annotations in /Annots order (the drawing order) without
 * pop-ups or repeated references: the count, or minus the code. */
KX_API int kx_page_annot_count(KxDocument* doc, int page);
/* The same list: copies min(cap, count) ids into out (NULL or cap 0 copy
 * nothing) and returns the count, or minus the code. */
KX_API int kx_page_annots(KxDocument* doc, int page, unsigned int* out, int cap);
/* The type, or -1 for a missing or unknown /Subtype (the last error tells a
 * failure apart). */
KX_API int kx_annot_type(KxDocument* doc, int page, int id);
/* The type of a /Subtype name, leading slashes skipped, case-sensitive; -1
 * when unknown (last error empty) or for a NULL or non-UTF-8 argument. */
KX_API int kx_annot_type_from_string(const char* subtype);
/* The /Subtype name of a type: a static text, "" for other codes. */
KX_API const char* kx_annot_type_string(int type);
/* A new annotation of the type with its defaults (no appearance, /Rect
 * [0 0 0 0]): its id, or minus the code ("use kx_widget_create for widgets"
 * before the page check, "unknown annotation type" after it). */
KX_API int kx_annot_create(KxDocument* doc, int page, int type);
/* Deletes the annotation with its pop-up and its replies (and theirs); a
 * widget's field leaves the form with it. */
KX_API int kx_annot_delete(KxDocument* doc, int page, int id);
/* The id of the topmost annotation at the point, 0 for none, or minus the
 * code. Pop-ups and hidden annotations never count; flags bit 0 skips links
 * and widgets. */
KX_API int kx_annot_at(KxDocument* doc, int page, KxPoint p, int flags);
/* A handle on the annotation's dictionary (its object, or a copy of a
 * dictionary written directly into /Annots); release with kx_obj_free. */
KX_API KxObj* kx_annot_obj(KxDocument* doc, int page, int id);
/* Regenerates the appearance; without force, an appearance that is still
 * right (the file's, the caller's, a Stamp's) stays. Status. */
KX_API int kx_annot_update(KxDocument* doc, int page, int id, int force);
/* 1 when the key (leading slashes skipped) holds a value other than null,
 * 0 when not, or minus the code. */
KX_API int kx_annot_has(KxDocument* doc, int page, int id, const char* key);

/* Author (/T), text (/Contents), icon name (/Name) as new text, NULL on
 * failure. */
KX_API char* kx_annot_author(KxDocument* doc, int page, int id);
KX_API char* kx_annot_contents(KxDocument* doc, int page, int id);
KX_API char* kx_annot_icon_name(KxDocument* doc, int page, int id);
/* The author is checked before the handle; the text and name after the page. */
KX_API int kx_annot_set_author(KxDocument* doc, int page, int id, const char* author);
KX_API int kx_annot_set_contents(KxDocument* doc, int page, int id, const char* text);
KX_API int kx_annot_set_icon_name(KxDocument* doc, int page, int id, const char* name);
/* Dates in seconds since 1970 UTC; 0 when absent or unreadable (and on
 * failure). Setting a negative time stores now. */
KX_API int64_t kx_annot_creation_date(KxDocument* doc, int page, int id);
KX_API int64_t kx_annot_modification_date(KxDocument* doc, int page, int id);
KX_API int kx_annot_set_creation_date(KxDocument* doc, int page, int id, int64_t seconds);
KX_API int kx_annot_set_modification_date(KxDocument* doc, int page, int id, int64_t seconds);
/* The /F flag word (0..2147483647, negatives read as 0), or minus the code. */
KX_API int kx_annot_flags(KxDocument* doc, int page, int id);
KX_API int kx_annot_set_flags(KxDocument* doc, int page, int id, int flags);
/* /Open: 1 or 0, or minus the code. Opening a markup annotation without a
 * pop-up makes one beside it. */
KX_API int kx_annot_is_open(KxDocument* doc, int page, int id);
KX_API int kx_annot_set_open(KxDocument* doc, int page, int id, int open);

/* Colours: out_n gets 0, 1, 3 or 4 and the four slots of out the components
 * then zeros (either pointer may be NULL). Setting takes n = 0 (removes the
 * colour; components not read), 1, 3 or 4 ("colour must have 0, 1, 3 or 4
 * components", "color must not be NULL"). Components are clamped to 0..1. */
KX_API int kx_annot_color(KxDocument* doc, int page, int id, int* out_n, float* out);
KX_API int kx_annot_interior_color(KxDocument* doc, int page, int id, int* out_n, float* out);
KX_API int kx_annot_set_color(KxDocument* doc, int page, int id, int n, const float* components);
KX_API int kx_annot_set_interior_color(KxDocument* doc, int page, int id, int n, const float* components);
/* /CA in 0..1; 1.0 on failure. */
KX_API float kx_annot_opacity(KxDocument* doc, int page, int id);
KX_API int kx_annot_set_opacity(KxDocument* doc, int page, int id, float opacity);
/* The /DA font name (new text), size (0: automatic) and colour; each out
 * pointer may be NULL. */
KX_API int kx_annot_default_appearance(KxDocument* doc, int page, int id, char** out_font, float* out_size,
                                       int* out_n, float* out_color);
/* The font name without leading slashes, written as an escaped name. */
KX_API int kx_annot_set_default_appearance(KxDocument* doc, int page, int id, const char* font, float size, int n,
                                           const float* color);
/* /Q clamped to 0..2 (left, centred, right). */
KX_API int kx_annot_set_quadding(KxDocument* doc, int page, int id, int quadding);
/* /Rect; bounds fall back to the appearance's box for an empty /Rect.
 * "out must not be NULL" is checked after the annotation. */
KX_API int kx_annot_rect(KxDocument* doc, int page, int id, KxRect* out);
KX_API int kx_annot_set_rect(KxDocument* doc, int page, int id, const KxRect* rect);
KX_API int kx_annot_bounds(KxDocument* doc, int page, int id, KxRect* out);
/* Border width (0.0 on failure) and style: 0 solid, 1 dashed (dash values,
 * "dash: negative count"), 2 beveled, 3 inset, 4 underline. */
KX_API float kx_annot_border_width(KxDocument* doc, int page, int id);
KX_API int kx_annot_set_border_width(KxDocument* doc, int page, int id, float width);
KX_API int kx_annot_set_border_style(KxDocument* doc, int page, int id, int style, const float* dash, int n);
/* Cloudy border intensity 0..2 (-1.0 on failure); only Square, Circle,
 * Polygon and FreeText take one; 0 removes it. */
KX_API float kx_annot_border_effect(KxDocument* doc, int page, int id);
KX_API int kx_annot_set_border_effect(KxDocument* doc, int page, int id, float intensity);

/* Geometry. Copying getters return the full count and copy min(cap, count)
 * items when out is not NULL; counts are checked before pointers
 * ("{name}: negative count"). No export checks the annotation's type. */
KX_API int kx_annot_ink_stroke_count(KxDocument* doc, int page, int id);
/* "stroke {i} out of range". */
KX_API int kx_annot_ink_stroke(KxDocument* doc, int page, int id, int stroke, KxPoint* out, int cap);
KX_API int kx_annot_ink_add_stroke(KxDocument* doc, int page, int id, const KxPoint* points, int n);
KX_API int kx_annot_ink_clear(KxDocument* doc, int page, int id);
KX_API int kx_annot_quad_count(KxDocument* doc, int page, int id);
KX_API int kx_annot_quads(KxDocument* doc, int page, int id, KxQuad* out, int cap);
KX_API int kx_annot_set_quads(KxDocument* doc, int page, int id, const KxQuad* quads, int n);
KX_API int kx_annot_vertices(KxDocument* doc, int page, int id, KxPoint* out, int cap);
KX_API int kx_annot_set_vertices(KxDocument* doc, int page, int id, const KxPoint* points, int n);

/* Lines: end points ("not found: annotation has no /L"), endings (codes 0
 * None, 1 Square, 2 Circle, 3 Diamond, 4 OpenArrow, 5 ClosedArrow, 6 Butt,
 * 7 ROpenArrow, 8 RClosedArrow, 9 Slash; others store None), the caption
 * and the leader lines. Out pointers may be NULL. */
KX_API int kx_annot_line(KxDocument* doc, int page, int id, KxPoint* out_a, KxPoint* out_b);
KX_API int kx_annot_line_endings(KxDocument* doc, int page, int id, int* out_start, int* out_end);
KX_API int kx_annot_set_line(KxDocument* doc, int page, int id, KxPoint a, KxPoint b);
KX_API int kx_annot_set_line_endings(KxDocument* doc, int page, int id, int start, int end);
KX_API int kx_annot_set_line_caption(KxDocument* doc, int page, int id, int show, float dx, float dy);
KX_API int kx_annot_set_line_leader(KxDocument* doc, int page, int id, float length, float extension,
                                    float offset);
/* Measurement settings of Line, Polygon and PolyLine annotations: 1 with
 * the ratio text, unit and factor written to the non-NULL outputs, 0 when
 * there are none, or minus the code. */
KX_API int kx_annot_measure(KxDocument* doc, int page, int id, char** out_ratio, char** out_unit,
                            float* out_factor);
/* A NULL unit, or a factor that is not a positive finite number, removes
 * the settings. */
KX_API int kx_annot_set_measure(KxDocument* doc, int page, int id, const char* ratio, const char* unit,
                                float factor);
/* A Line's length, a Polygon's area or a PolyLine's length in the measure's
 * units; with perimeter set the length of /Vertices (closed for a Polygon).
 * -1.0 on failure. */
KX_API double kx_annot_measure_value(KxDocument* doc, int page, int id, int perimeter);

/* Replies and review states. A reply is a hidden Text annotation whose
 * /IRT names its parent; review states 0 None, 1 Accepted, 2 Rejected,
 * 3 Cancelled, 4 Completed ("bad review state {s}" for others). NULL texts
 * are empty. */
/* The parent's object number, 0 when the annotation is no reply. */
KX_API int kx_annot_in_reply_to(KxDocument* doc, int page, int id);
/* The plain replies oldest first: copies min(cap, count) ids, returns the count. */
KX_API int kx_annot_replies(KxDocument* doc, int page, int id, uint32_t* out, int cap);
/* The new reply's id ("only markup annotations take replies"). */
KX_API int kx_annot_reply_create(KxDocument* doc, int page, int id, const char* contents, const char* author);
/* 1 when the annotation is itself a state reply. */
KX_API int kx_annot_is_state(KxDocument* doc, int page, int id);
/* The latest state (by /M, then id) and its author (new text, may be NULL). */
KX_API int kx_annot_state(KxDocument* doc, int page, int id, char** out_author);
/* The author's state reply, updated or added: its id. */
KX_API int kx_annot_set_state(KxDocument* doc, int page, int id, int state, const char* author);

/* Appearances. A handle on the normal appearance stream ("not found: the
 * annotation has no normal appearance stream"). */
KX_API KxObj* kx_annot_appearance(KxDocument* doc, int page, int id);
/* A handle on the /Resources of the normal appearance, made (with an empty
 * appearance over /Rect) when missing, for fonts and images a caller adds
 * before kx_annot_set_appearance. */
KX_API KxObj* kx_annot_appearance_resources(KxDocument* doc, int page, int id);
/* The content bytes (NULL or len 0: empty) as the normal appearance: bbox
 * NULL is /Rect's size at the origin, matrix NULL the identity, resources a
 * dictionary or NULL ("resources must be a dictionary"). The appearance is
 * the caller's: refreshes keep it until a style or geometry change. */
KX_API int kx_annot_set_appearance(KxDocument* doc, int page, int id, const char* content, size_t len,
                                   const KxRect* bbox, const KxMatrix* matrix, KxObj* resources);
/* An image XObject drawn over /Rect (keep_aspect: scaled uniformly and
 * centred) as the caller's appearance; a stamp also gets /Name /Image. */
KX_API int kx_annot_set_appearance_image(KxDocument* doc, int page, int id, KxObj* image, int keep_aspect);
KX_API int kx_annot_set_stamp_image(KxDocument* doc, int page, int id, KxObj* image);
/* A handle on /FS ("not found: the annotation has no /FS"); setting stores
 * the handle's object (a bare indirect handle as its reference). */
KX_API KxObj* kx_annot_filespec(KxDocument* doc, int page, int id);
KX_API int kx_annot_set_filespec(KxDocument* doc, int page, int id, KxObj* filespec);
/* Draws annotations (and with widgets set, form widgets) into their pages'
 * content and removes them, as one step "Flatten annotations". Links,
 * Redact marks and annotations never shown on screen stay; a flattened
 * widget's field leaves the form. */
KX_API int kx_doc_bake(KxDocument* doc, int annotations, int widgets);

/* ---- Redaction ---- */

/* Applying a Redact annotation removes from the file what the page draws
 * under its /QuadPoints (else its /Rect): the glyphs, paths, image pixels
 * and form content there, and the annotations over the area (a covered
 * widget's field leaves the form); its overlay (/IC, /OverlayText, /DA, /Q)
 * is painted and the mark deleted. A document holding an applied redaction
 * is saved whole from then on: an appended update would keep the old
 * content (kx_doc_can_save_incrementally answers 0).
 *
 * Flags (ORed): */
#define KX_REDACT_BOX_IMAGES 1     /* a wholly covered image becomes a filled box */
#define KX_REDACT_PATHS 2          /* paths under the area go too */
#define KX_REDACT_TEXT_ONLY 4      /* glyphs only, by their centres; annotations and overlay stay out of it */
#define KX_REDACT_PATHS_INSIDE 8   /* a path goes only when it lies inside the area */
#define KX_REDACT_FILL_COLOR 16    /* blanked pixels and boxes take /IC (else black) */
#define KX_REDACT_NO_BOXES 32      /* no boxes over images and no overlay */
#define KX_REDACT_KEEP_ANNOTS 64   /* annotations over the area stay; only the page's content goes */
/* One mark, one undo step "Apply redaction"; "not a Redact annotation" for
 * any other. A failure leaves the document and its history as they were. */
KX_API int kx_annot_apply_redaction(KxDocument* doc, int page, int id, int flags);
/* Every Redact mark of the page as one step "Apply redactions" (their
 * combined areas, boxes and pixels black): their number, or minus the
 * code; 0, with no step, for a page without marks. */
KX_API int kx_page_apply_redactions(KxDocument* doc, int page, int flags);

/* ---- Form fields and widgets ---- */

/* A widget is addressed as any annotation (document, 0-based page, id) and
 * must be an object of its own: a Widget written directly into /Annots is
 * "annotation {id} is not a widget", as is any other annotation. The field
 * of a widget is the widget itself when it holds /T, else its /Parent;
 * entries (/FT, /Ff, /V, /Opt, /DA ...) are read inherited. Field names are
 * fully qualified (the /T of the field and its parents joined with ".").
 * Rectangles are in display space, as for annotations.
 *
 * Checks of the widget exports run in this order: the id, the handle, the
 * page, the annotation, then the export's own arguments; the fills and
 * kx_widget_set_text check their text argument first of all. A fill is one
 * undo step "Fill form field" (or joins the caller's operation) and
 * recalculates the form; a failed fill leaves nothing of itself, and inside
 * a caller's operation keeps that operation at the depth it had. Creating,
 * duplicating, renaming and ordering are each one step "edit" outside an
 * operation, all or nothing. */

/* Widget kinds (kx_widget_type, kx_widget_create). */
#define KX_WIDGET_UNKNOWN 0
#define KX_WIDGET_BUTTON 1
#define KX_WIDGET_CHECKBOX 2
#define KX_WIDGET_COMBOBOX 3
#define KX_WIDGET_LISTBOX 4
#define KX_WIDGET_RADIOBUTTON 5
#define KX_WIDGET_SIGNATURE 6
#define KX_WIDGET_TEXT 7

/* Field flag bits (/Ff) the engine reads. */
#define KX_FIELD_READ_ONLY 0x1
#define KX_FIELD_MULTILINE 0x1000
#define KX_FIELD_NO_TOGGLE_TO_OFF 0x4000
#define KX_FIELD_RADIO 0x8000
#define KX_FIELD_PUSHBUTTON 0x10000
#define KX_FIELD_COMBO 0x20000
#define KX_FIELD_RADIOS_IN_UNISON 0x2000000

/* A new field of the kind (1..7, else "unknown widget kind") with one widget
 * on the page over rect; its id, or minus the code. name NULL (or empty) gives
 * the kind's default name numbered from 1 (Text1, CheckBox1 ...); a taken
 * name gets the next free number; a name holding "." is refused ("a field
 * name must not be empty or contain '.'"). A radio button named after an
 * existing radio group joins it. options (option_count of them, not read
 * for 0 or less) are a choice field's /Opt; flags are added to the kind's
 * own /Ff bits. */
KX_API int kx_widget_create(KxDocument* doc, int page, int kind, const KxRect* rect, const char* name,
                            const char* const* options, int option_count, int flags);
/* A further widget of the same field on target_page (which may be page),
 * over the same rectangle; its id. A widget that is its own field is split
 * first into a parent field and two widgets. Signatures are refused. */
KX_API int kx_widget_duplicate(KxDocument* doc, int page, int id, int target_page);
/* A handle on the widget's field object (release with kx_obj_free). */
KX_API KxObj* kx_widget_field(KxDocument* doc, int page, int id);
/* The inherited /Ff (a real truncated toward zero); 0 on failure too. */
KX_API int kx_widget_field_flags(KxDocument* doc, int page, int id);
/* Texts: new copies (release with kx_free_text), NULL on failure. */
KX_API char* kx_widget_field_name(KxDocument* doc, int page, int id);
/* The value as the field's format action shows it, else the plain value. */
KX_API char* kx_widget_formatted_value(KxDocument* doc, int page, int id);
/* 1 when the widget is on, 0 when off, or minus the code. */
KX_API int kx_widget_is_checked(KxDocument* doc, int page, int id);
/* /TU when it is not empty, else the field name. */
KX_API char* kx_widget_label(KxDocument* doc, int page, int id);
/* The display text of option index ("option {index} out of range"). */
KX_API char* kx_widget_option(KxDocument* doc, int page, int id, int index);
KX_API int kx_widget_option_count(KxDocument* doc, int page, int id);
/* Fills; 0 or the code. The field must be writable ("the field is
 * read-only") and of a fitting kind. */
KX_API int kx_widget_set_checked(KxDocument* doc, int page, int id, int on);
/* An option's export value or display text; for an editable combo box
 * also any text the field's keystroke check takes. Other text is refused
 * (KX_ERR_NOT_FOUND, "... is not one of the field's options"). */
KX_API int kx_widget_set_choice(KxDocument* doc, int page, int id, const char* choice);
/* Sets the last part of the field name (trimmed of white space at both
 * ends); "a field named {name} already exists" when it would clash. */
KX_API int kx_widget_set_field_name(KxDocument* doc, int page, int id, const char* name);
KX_API int kx_widget_set_text(KxDocument* doc, int page, int id, const char* text);
KX_API int kx_widget_toggle(KxDocument* doc, int page, int id);
/* The kind (KX_WIDGET_*); 0 on failure too. */
KX_API int kx_widget_type(KxDocument* doc, int page, int id);
/* The value as text; a check box or radio button without /V gives its /AS
 * name, or "Off"; a list box with several choices gives them one per line. */
KX_API char* kx_widget_value(KxDocument* doc, int page, int id);

/* The page's widget ids in /Annots order: the total, with the first cap of
 * them copied into out when out is not NULL. */
KX_API int kx_page_widget_count(KxDocument* doc, int page);
KX_API int kx_page_widgets(KxDocument* doc, int page, int* out, int cap);
/* Tab order: the n given ids first (a repeat counts once), the page's other
 * widgets after them in their order; other annotations keep their places in
 * /Annots, and /Tabs is removed. */
KX_API int kx_page_set_widget_order(KxDocument* doc, int page, const int* ids, int n);
/* The document's terminal fields: their number (0 without a form) and their
 * names, an array for kx_free_text_array with the count. */
KX_API int kx_doc_field_count(KxDocument* doc);
KX_API int kx_doc_field_names(KxDocument* doc, char*** names, int* count);
/* Runs the form's calculations, one step "Recalculate form"; the number of
 * fields whose value changed. */
KX_API int kx_doc_form_recalculate(KxDocument* doc);
/* Every field back to its default, one step "Reset form". */
KX_API int kx_doc_reset_form(KxDocument* doc);

/* ---- Links, destinations and outline ---- */

/* Points and rectangles of this family are in the page as shown at scale 1
 * (origin at the crop box's top-left corner, y down, rotation and user unit
 * applied). A NaN coordinate is one the target leaves as the viewer has it;
 * zoom is a factor (1 = 100 %), 0 when the target leaves it. */

/* One link of a page. page is -1 when the link leads to no page (x and y are
 * then NaN). uri is UTF-8 or NULL: a /URI action's address, or for links into
 * other files "file:NAME" with "#page=N" or "#nameddest=NAME". The caller owns
 * the array; release its uri texts with kx_free_links. */
typedef struct KxLink {
  KxRect rect;
  int page;
  float x, y;
  float zoom;
  int id; /* the Link annotation's id */
  char* uri;
} KxLink;

/* One outline row, in document order: each item is followed by its
 * descendants, then by its next sibling. page is -1 when the item leads to
 * no page; uri as for KxLink (when given to the writers, a uri wins over a
 * page). r, g, b 0..1; flags 1 italic, 2 bold. */
typedef struct KxOutlineItem {
  int level; /* 0 for a top-level item */
  char* title;
  int page;
  float x, y;
  char* uri;
  int open;
  float r, g, b;
  int flags;
} KxOutlineItem;

/* The number of Link annotations of the page with a /Rect of four finite
 * numbers, or minus the code. */
KX_API int kx_page_link_count(KxDocument* doc, int page);
/* The page's links in /Annots order: the first min(total, cap) into out
 * (nothing when out is NULL or cap <= 0). Returns the total, not the number
 * copied, or minus the code. */
KX_API int kx_page_links(KxDocument* doc, int page, KxLink* out, int cap);
/* Releases the uri texts of the first count records (setting them to NULL);
 * the array stays the caller's. NULL or count <= 0 releases nothing. */
KX_API void kx_free_links(KxLink* links, int count);
/* A new Link annotation over rect (any corner order), as one step: a target
 * "#nameddest=NAME" stores the name as it is, another text starting with "#"
 * (page=, zoom=, x=, y=, nameddest= parts, or a bare name) the destination it
 * leads to now ("bad link target TEXT" when it leads nowhere), any other text
 * a /URI action of that text. Returns the new annotation's id, or minus the
 * code; a failure leaves the document unchanged. */
KX_API int kx_page_add_link(KxDocument* doc, int page, const KxRect* rect, const char* target);
/* The page a target text leads to (as for kx_page_add_link; a text naming
 * another file or holding a scheme leads to none), with its point into *out
 * when out is not NULL. -1 with (NaN, NaN) when it leads to no page (not an
 * error: the last error is cleared) and on failure. */
KX_API int kx_doc_resolve_dest(KxDocument* doc, const char* uri, KxPoint* out);
/* The same for a destination object: an array, a name or string of a named
 * destination, or a dictionary with /D. */
KX_API int kx_doc_resolve_dest_obj(KxDocument* doc, struct KxObj* dest, KxPoint* out);
/* The outline: *out_items receives an array of *out_count rows (NULL and 0
 * when there is none), released with kx_free_outline. A loop or an outline
 * deeper than 256 levels or longer than 1,000,000 items is read in part,
 * with a document warning. Status; "items and count must not be NULL". */
KX_API int kx_doc_outline(KxDocument* doc, KxOutlineItem** out_items, int* out_count);
/* The zoom of each outline row (0 when none), parallel to kx_doc_outline:
 * the first min(count, cap) into out. Returns the count, or minus the code;
 * "bad zoom array". */
KX_API int kx_doc_outline_zooms(KxDocument* doc, float* out, int cap);
/* The item object each outline row was read from (0 for none), parallel to
 * kx_doc_outline, for kx_doc_set_outline_ex. Returns the count, or minus the
 * code; "bad source array". */
KX_API int kx_doc_outline_sources(KxDocument* doc, int* out, int cap);
/* Releases an outline array and its texts; count as it came. NULL or
 * count <= 0 releases nothing. */
KX_API void kx_free_outline(KxOutlineItem* items, int count);
/* Replaces the outline with count rows (0 removes it), reusing the old item
 * objects, as one step that leaves the document unchanged when it fails.
 * zooms (may be NULL) gives each row's zoom (above 0, at most 64). sources
 * (may be NULL) names each row's item from kx_doc_outline_sources: a row
 * whose target still reads as its item's keeps that item's /Dest, /A and /SE
 * as stored; other rows are written as an /XYZ destination or a /URI action.
 * A row keeps its item's other keys and the stored form of every entry whose
 * reading it leaves alone (a title's encoding, /C, /F, a leaf's /Count); an
 * item that would be stored unchanged is not stored again.
 * A closed item's /Count is minus the descendants it shows when opened.
 * An outline that kx_doc_outline reads in part for its depth or length is
 * not replaced (the rows would drop what was never read): limit exceeded
 * "the outline was read only in part (deeper than 256 levels): ...".
 * Status; "bad outline array", "title is not valid UTF-8", "uri is not valid
 * UTF-8", not found "page is not indirect". */
KX_API int kx_doc_set_outline_ex(KxDocument* doc, const KxOutlineItem* items, const float* zooms, const int* sources,
                                 int count);
KX_API int kx_doc_set_outline_zoom(KxDocument* doc, const KxOutlineItem* items, const float* zooms, int count);
KX_API int kx_doc_set_outline(KxDocument* doc, const KxOutlineItem* items, int count);

/* ---- Layers (optional content) ---- */
/* One row of the layer list, in the display order of /OCProperties /D
 * /Order (or /OCGs when there is no order). type 0 is a label (text only,
 * selected 1, locked 0), 1 a group, 2 a group of a radio-button group. A
 * group's selected is 1 exactly when the renderer draws its content. */
typedef struct KxLayer {
  char* text;
  int depth; /* 0 at the top */
  int type;
  int selected;
  int locked;
} KxLayer;

#define KX_LAYER_LABEL 0
#define KX_LAYER_GROUP 1
#define KX_LAYER_RADIO 2

/* The layer rows (NULL and 0 when there are none), released with
 * kx_free_layers. Each group has one row, at its first place; an order
 * deeper than 32 levels, past 100,000 rows or past 1,000,000 items walked
 * is read in part, with a document warning. Status; "layers and count must
 * not be NULL". */
KX_API int kx_doc_layers(KxDocument* doc, KxLayer** out_layers, int* out_count);
/* Switches the group of a row on (on != 0) or off as one step "Switch
 * layer": the other members of its radio-button groups go off when it goes
 * on; locked groups switch too. Every page is drawn again. Status; "negative
 * layer index", "layer {} out of range", "layer row is a label", not found
 * "no /OCProperties". */
KX_API int kx_doc_set_layer(KxDocument* doc, int index, int on);
/* Releases a layer array and its texts; count as it came. NULL or count <= 0
 * releases nothing. */
KX_API void kx_free_layers(KxLayer* layers, int count);

/* ---- Embedded files ---- */
/* One attached file: the entries of /Names /EmbeddedFiles in tree order,
 * then the FileAttachment annotations page by page. name is the file
 * dictionary's /UF, /F or /Desc as text (never a path to open); mime the
 * stream's /Subtype ("" when none); size /Params /Size, else the stored
 * length; mod_date seconds since 1970 UTC (0 when unknown); page and annot
 * the annotation's page and id (-1 and 0 for the name tree); object the file
 * dictionary's object number (0 when direct). */
typedef struct KxEmbeddedFile {
  char* name;
  char* mime;
  int64_t size;
  int64_t mod_date;
  int page;
  int annot;
  int object;
} KxEmbeddedFile;

/* The attached files (NULL and 0 when there are none), released with
 * kx_free_embedded_files. Status; "files and count must not be NULL". */
KX_API int kx_doc_embedded_files(KxDocument* doc, KxEmbeddedFile** out_files, int* out_count);
/* The decoded bytes of file index (as kx_doc_embedded_files lists them now)
 * into out, released with kx_free_buffer; out is not written on failure,
 * and a file is never handed out shortened. Status; "negative index",
 * "embedded file {} out of range", not found "file specification has no
 * /EF", "embedded file stream missing", limit exceeded "embedded file larger
 * than {} bytes" (the largest decoded stream the document allows; a file
 * that decodes past 64 MiB, or declares more in /Params /Size, is counted to
 * its end before more is held, so one past the limit is refused holding at
 * most 64 MiB of it, and one within it is then decoded into a buffer of its
 * exact length), a codec error for data that does not decode to its end. */
KX_API int kx_doc_embedded_file_data(KxDocument* doc, int index, KxBuffer* out);
/* Attaches len bytes of data (none when data is NULL) as a new file
 * dictionary named filename, with mime as its type (may be NULL), as one
 * step "Attach file", all or nothing; flags != 0 also lists it in the name
 * tree, under the name or, when taken, "name (2)", "name (3)" ... up to
 * "name (10000)"; the tree's other entries stay as they are. filename is a
 * file name: empty, ".", "..", "/", "\\" and control characters are
 * refused. Returns a handle on the reference to the new file dictionary
 * (kx_obj_free), or NULL: "filename must not be NULL", "filename is not
 * valid UTF-8", "filename must be a file name, not a path", "mime is not
 * valid UTF-8", "no free name for the attachment". */
KX_API KxObj* kx_doc_add_embedded_file(KxDocument* doc, const char* filename, const char* mime, const void* data,
                                       size_t len, int flags);
/* Releases a file array and its texts; count as it came. NULL or count <= 0
 * releases nothing. */
KX_API void kx_free_embedded_files(KxEmbeddedFile* files, int count);

/* ---- Signatures ---- */
/* One signature field, in the form's field order. page and widget: the
 * field's first widget (-1 and 0 when it has none or the field is a direct
 * object); name the qualified field name; is_signed 1 when /V is a
 * signature dictionary; byte_range /V /ByteRange as offset 1, length 1,
 * offset 2, length 2 (all 0 unless it holds exactly four numbers);
 * covers_file 1 when the two ranges cover every byte of the file the
 * document was opened from except the signature's own /Contents hex string,
 * which holds the DER signature and zero padding and nothing else (0 reads
 * as: the file was changed after this signature); reason, location, date
 * (/M as stored) and signer (/Name) are "" when absent. */
typedef struct KxSignature {
  int page;
  int widget;
  char* name;
  int is_signed;
  int64_t byte_range[4];
  int covers_file;
  char* reason;
  char* location;
  char* date;
  char* signer;
} KxSignature;

/* The signature fields (NULL and 0 when there are none), released with
 * kx_free_signatures; an index is a position in this list, valid while the
 * form is unchanged. Status; "sigs and count must not be NULL". */
KX_API int kx_doc_signatures(KxDocument* doc, KxSignature** out_sigs, int* out_count);
/* The bytes signature index covers, both ranges of the opened file joined,
 * into out (kx_free_buffer); out is not written on failure. Status;
 * "negative index", "signature {} out of range", not found "the field is
 * not signed", syntax "negative /ByteRange", "/ByteRange outside the file". */
KX_API int kx_doc_signature_signed_bytes(KxDocument* doc, int index, KxBuffer* out);
/* The signature blob of signature index: the file's /Contents hex string
 * between the two ranges (the parsed /Contents when the gap is not exactly
 * one hex string), cut to its DER element, else without trailing zero
 * bytes. As kx_doc_signature_signed_bytes, and syntax "/Contents is not a
 * string". */
KX_API int kx_doc_signature_contents(KxDocument* doc, int index, KxBuffer* out);
/* Releases a signature array and its texts; count as it came. NULL or
 * count <= 0 releases nothing. */
KX_API void kx_free_signatures(KxSignature* sigs, int count);
/* Signs the document into out_path (UTF-8) as one incremental update of the
 * file it was opened from, holding every unsaved edit and a detached CMS
 * signature (adbe.pkcs7.detached) that sign makes over the covered bytes.
 * widget > 0 signs that unsigned signature widget of page; otherwise a new
 * signature field is made on page at rect (display space; NULL: an empty
 * rectangle). appearance (may be NULL) is the widget's normal appearance
 * content with resources (may be NULL). signer_name, reason, location and
 * contact (each may be NULL) go into the signature dictionary.
 * contents_size bytes are reserved for the signature (0: 8192; at least
 * 256, at most 1048576). The file is written through a temporary file
 * beside out_path and renamed over it. On success the handle stands for the
 * signed file, with no history; on failure nothing is written and the
 * document, its history and its redo steps are as they were. Status;
 * "cannot sign while an operation is open (kx_doc_end_op first)", "page {}
 * out of range (document has {} pages)", "callback must not be NULL",
 * "out_path must not be NULL", "{} is not valid UTF-8", "the annotation is
 * not a signature field", "the signature field is already signed", 3
 * "cannot save incrementally: ...", 99 "the signature callback failed", 5
 * "signature is {} bytes, only {} reserved", 1 for the file, 14 "certified:
 * the document is certified to allow no changes, ..." for a document whose
 * certification (DocMDP) allows none. */
KX_API int kx_doc_sign(KxDocument* doc, int page, int widget, const KxRect* rect, const uint8_t* appearance,
                       size_t appearance_len, KxObj* resources, const char* signer_name, const char* reason,
                       const char* location, const char* contact, size_t contents_size, KxSignFn sign, void* user,
                       const char* out_path);
/* kx_doc_sign with options (NULL or "" for none): certified=sign signs a
 * document certified to allow no changes, breaking its certification.
 * Unknown keys and other values fail with 10. */
KX_API int kx_doc_sign_with_options(KxDocument* doc, int page, int widget, const KxRect* rect,
                                    const uint8_t* appearance, size_t appearance_len, KxObj* resources,
                                    const char* signer_name, const char* reason, const char* location,
                                    const char* contact, size_t contents_size, KxSignFn sign, void* user,
                                    const char* options, const char* out_path);
/* The permission of the document's certification (/Perms /DocMDP): 1 no
 * changes, 2 filling forms and signing, 3 also annotating (2 when the
 * certification names none); 0 when the document is not certified. */
KX_API int kx_doc_certification(KxDocument* doc);

#ifdef __cplusplus
}
#endif

#endif
