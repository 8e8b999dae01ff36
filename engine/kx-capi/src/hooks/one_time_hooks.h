// Lower components offer hook slots instead of depending on the C
// interface: the writer's save-hook slots and the close-hook list that
// kx_close runs. The C interface fills them itself, each group once per
// process, on the first call of an export that needs the group; nothing
// has to be called at start-up. Each install is guarded by its own
// one-time flag: the first caller installs while concurrent callers wait.
#pragma once

struct KxDocument;

namespace kx::capi {

// The writer's save-hook slots, before the first save options are read.
// Slot 0 (sanitize) holds the sanitize pass, slot 1 (subset-fonts) the
// font-subset pass; slot 2 (image-dpi) has no pass in this build and stays
// empty, so that asking for it fails as unsupported instead of being
// ignored.
void install_save_hooks();

// Close hooks: each makes one component's process-wide caches forget a
// closing document (keyed by the engine document's id, so documents opened
// before the hook was installed are covered too).
void install_font_close_hook();
void install_render_close_hook();

// The annotation component's services, before the first page render or
// display list (and before any call into that component): the renderer's
// appearance hook for annotations without an appearance, the form code's
// widget services, and the close hook that makes the component forget a
// closing document.
void init_annotation_services();

// The bodies, for the tests that check what is installed.
void font_close_hook(KxDocument* handle);
void render_close_hook(KxDocument* handle);
void annot_close_hook(KxDocument* handle);

}  // namespace kx::capi
