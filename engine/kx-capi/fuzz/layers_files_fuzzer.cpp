// The C interface's layer and attachment families on arbitrary documents:
// the layer rows listed and a few switched, the attached files listed and
// read, files attached (with and without the name tree, and refused under
// a path), the attachments undone and done again, then the whole document
// saved to memory and opened again. Nothing may crash, leak or hang, hostile
// orders and name trees must list in bounded time, and every promise of
// the header checked below must hold.
//
// Input: a 4-byte header, then the PDF file.
//   [0] bits 0-1 how many rows to switch (0..3), bits 2-4 on or off for
//       each, bit 5 ask for a negative row, bit 6 ask for the row past the
//       end
//   [1] row choices (each switch takes the next multiple of this byte)
//   [2] bit 0 attach with the name tree, bit 1 attach without it, bit 2 a
//       second attachment under the same name, bit 3 undo and redo the
//       first, bit 4 a MIME type, bits 5-7 which refused name to try
//   [3] how many bytes of the input to attach (times 4)
#include <kxengine.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_engine.h"

namespace {

constexpr size_t kHeader = 4;
// The files whose bytes are read: each read lists the files again.
constexpr int kMaxReads = 6;
// A listing longer than this may have been cut by the walk's bounds, so
// that a new entry need not be reached.
constexpr int kUncutFiles = 100'000;
// The document keeps at most this many warnings.
constexpr int kMaxKeptWarnings = 256;

constexpr const char* kRefusedNames[] = {"a/b.txt", "../../.config/autostart/x.desktop", "/etc/passwd",
                                         "tab\there", "line\nbreak", "\x01lead", "x\x1f", "\xff\xfe"};

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "layers_files_fuzzer: %s (last error: %s)\n", what, kx_last_error());
    std::abort();
  }
}

std::string take_text(char* text) {
  std::string copy = text ? text : "";
  kx_free_text(text);
  return copy;
}

int history_position(KxDocument* doc) { return kx_doc_history_position(doc); }

std::string last_label(KxDocument* doc) { return take_text(kx_doc_history_label(doc, -1)); }

// The rows, their fields checked; the count, or -1 when the listing failed.
int list_layers(KxDocument* doc, KxLayer** out) {
  KxLayer* rows = nullptr;
  int count = -1;
  if (kx_doc_layers(doc, &rows, &count) != 0) {
    check(rows == nullptr, "a failed layer listing handed out rows");
    return -1;
  }
  check(count >= 0 && (count == 0) == (rows == nullptr), "layer count and array disagree");
  for (int i = 0; i < count; ++i) {
    const KxLayer& row = rows[i];
    check(row.text != nullptr, "layer row without text");
    check(row.depth >= 0 && row.depth <= 64, "layer depth out of bounds");
    check(row.type >= KX_LAYER_LABEL && row.type <= KX_LAYER_RADIO, "layer type out of range");
    check(row.selected == 0 || row.selected == 1, "layer selected is not a flag");
    check(row.locked == 0 || row.locked == 1, "layer locked is not a flag");
    if (row.type == KX_LAYER_LABEL) check(row.selected == 1 && row.locked == 0, "label row selected or locked");
  }
  if (out) {
    *out = rows;
  } else {
    kx_free_layers(rows, count);
  }
  return count;
}

// One switch: a success is one step "Switch layer" at most, and the group
// then reads as switched; a failure changes nothing.
void switch_row(KxDocument* doc, int index, int on) {
  KxLayer* before = nullptr;
  const int count = list_layers(doc, &before);
  const int position = history_position(doc);
  const int revision = kx_doc_revision(doc);
  const int status = kx_doc_set_layer(doc, index, on);
  if (status != 0) {
    check(status > 0 && status != KX_ERR_INTERNAL, "layer switch failed with an internal error");
    check(index >= 0 || std::strstr(kx_last_error(), "negative layer index") != nullptr,
          "negative row not refused as such");
    check(index < count || count < 0 || std::strstr(kx_last_error(), "out of range") != nullptr,
          "row past the end not refused as out of range");
    check(history_position(doc) == position && kx_doc_revision(doc) == revision, "a failed switch changed the document");
    kx_free_layers(before, count);
    return;
  }
  check(index >= 0 && index < count, "a row outside the list switched");
  check(before[index].type != KX_LAYER_LABEL, "a label row switched");
  const int after_position = history_position(doc);
  check(after_position == position || after_position == position + 1, "a switch made more than one step");
  if (after_position == position + 1) check(last_label(doc) == "Switch layer", "a switch's step is not \"Switch layer\"");
  KxLayer* after = nullptr;
  const int after_count = list_layers(doc, &after);
  // The order is not written, so the row is the same group and reads as switched.
  if (after_count == count && std::strcmp(after[index].text, before[index].text) == 0) {
    check(after[index].selected == (on != 0), "a switched group does not read as switched");
  }
  kx_free_layers(after, after_count);
  kx_free_layers(before, count);
}

// The files, their fields checked; the count, or -1 when the listing failed.
int list_files(KxDocument* doc, KxEmbeddedFile** out) {
  KxEmbeddedFile* files = nullptr;
  int count = -1;
  if (kx_doc_embedded_files(doc, &files, &count) != 0) {
    check(files == nullptr, "a failed file listing handed out files");
    return -1;
  }
  check(count >= 0 && (count == 0) == (files == nullptr), "file count and array disagree");
  for (int i = 0; i < count; ++i) {
    const KxEmbeddedFile& f = files[i];
    check(f.name != nullptr && f.mime != nullptr, "file row without name or type");
    check(f.page >= -1, "file page below -1");
    check(f.page >= 0 || f.annot == 0, "name tree file with an annotation");
    check(f.object >= 0, "negative file dictionary number");
  }
  if (out) {
    *out = files;
  } else {
    kx_free_embedded_files(files, count);
  }
  return count;
}

void read_files(KxDocument* doc, int count) {
  for (int i = 0; i < std::min(count, kMaxReads); ++i) {
    KxBuffer out{};
    if (kx_doc_embedded_file_data(doc, i, &out) == 0) {
      check(out.len <= out.cap && (out.len == 0 || out.data != nullptr), "file bytes record inconsistent");
      kx_free_buffer(&out);
    } else {
      check(out.data == nullptr && out.len == 0, "a failed read wrote its buffer");
    }
  }
  if (count >= 0) {
    KxBuffer out{};
    check(kx_doc_embedded_file_data(doc, count, &out) == KX_ERR_ARGUMENT, "read past the last file accepted");
    check(kx_doc_embedded_file_data(doc, -1, &out) == KX_ERR_ARGUMENT, "negative file index accepted");
  }
}

// Whether a name tree was read in part (a node reached twice, say), so that
// a listing may end before a new entry: the walk says so among the
// warnings, unless they are too many to tell.
bool name_tree_cut(KxDocument* doc) {
  const int count = kx_doc_warning_count(doc);
  if (count >= kMaxKeptWarnings) return true;
  for (int i = 0; i < count; ++i) {
    if (take_text(kx_doc_warning(doc, i)).starts_with("name tree read in part")) return true;
  }
  return false;
}

bool listed(KxDocument* doc, int object) {
  KxEmbeddedFile* files = nullptr;
  const int count = list_files(doc, &files);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) found = files[i].object == object;
  kx_free_embedded_files(files, count);
  return found;
}

// One attachment: a success is exactly one step "Attach file" and, in the
// name tree, listed; a failure changes nothing. Returns the new file
// dictionary's number, 0 on failure.
int attach(KxDocument* doc, const char* name, const char* mime, const uint8_t* data, size_t len, int flags) {
  const int before = list_files(doc, nullptr);
  const int position = history_position(doc);
  KxObj* attached = kx_doc_add_embedded_file(doc, name, mime, data, len, flags);
  if (!attached) {
    check(history_position(doc) == position, "a failed attachment left a step");
    check(list_files(doc, nullptr) == before, "a failed attachment changed the files");
    return 0;
  }
  const int number = kx_obj_num(attached);
  kx_obj_free(attached);
  check(number > 0, "attachment handle without an object number");
  check(history_position(doc) == position + 1, "an attachment is not exactly one step");
  check(last_label(doc) == "Attach file", "an attachment's step is not \"Attach file\"");
  if (flags != 0 && before >= 0 && before < kUncutFiles) {
    check(listed(doc, number) || name_tree_cut(doc), "attached file not listed");
  }
  return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kx::fuzz::configure_engine_once();
  if (size < kHeader + 8 || size > (size_t{1} << 20)) return 0;
  const uint8_t* h = data;
  const uint8_t* pdf = data + kHeader;
  const size_t pdf_size = size - kHeader;
  KxDocument* doc = nullptr;
  if (kx_open_memory(pdf, pdf_size, nullptr, &doc) != 0 || !doc) return 0;

  // Layers: listed, a few rows switched, refusals at both ends.
  const int rows = list_layers(doc, nullptr);
  const int switches = h[0] & 3;
  for (int k = 0; k < switches && rows > 0; ++k) {
    switch_row(doc, static_cast<int>((h[1] * (k + 1u)) % static_cast<unsigned>(rows)), (h[0] >> (2 + k)) & 1);
  }
  if (h[0] & 0x20) switch_row(doc, -1 - (h[1] & 7), 1);
  if (h[0] & 0x40) switch_row(doc, std::max(rows, 0), 0);

  // Files: listed and read, then attached.
  const int files = list_files(doc, nullptr);
  read_files(doc, files);
  const size_t len = std::min<size_t>(h[3] * size_t{4}, pdf_size);
  const char* mime = (h[2] & 0x10) ? "text/csv" : nullptr;
  int first = 0;
  const int before_first = history_position(doc);
  if (h[2] & 1) first = attach(doc, "data.csv", mime, pdf, len, 1);
  if (h[2] & 2) (void)attach(doc, "\xeb\xb3\xb4\xea\xb3\xa0\xec\x84\x9c.csv", mime, pdf, len, 0);
  if (h[2] & 4) (void)attach(doc, "data.csv", nullptr, nullptr, 100, 1);
  const char* refused = kRefusedNames[(h[2] >> 5) & 7];
  {
    const int position = history_position(doc);
    check(kx_doc_add_embedded_file(doc, refused, nullptr, pdf, len, 1) == nullptr, "a path accepted as a file name");
    check(history_position(doc) == position, "a refused name left a step");
  }
  // The attachment is one step: undone it is gone, done again it is back.
  if (first > 0 && (h[2] & 8) && files >= 0 && files < kUncutFiles) {
    const int with = list_files(doc, nullptr);
    const int steps = history_position(doc) - before_first;
    for (int k = 0; k < steps; ++k) check(kx_doc_undo(doc) == 0, "undo of an attachment");
    check(!listed(doc, first), "an undone attachment still listed");
    for (int k = 0; k < steps; ++k) check(kx_doc_redo(doc) == 0, "redo of an attachment");
    check(list_files(doc, nullptr) == with, "redo did not bring the files back");
  }
  const int layer_rows = list_layers(doc, nullptr);
  const int file_rows = list_files(doc, nullptr);
  read_files(doc, file_rows);

  // Saved whole and opened again: the file must open, with the same rows.
  KxBuffer saved{};
  if (kx_doc_save_memory(doc, nullptr, &saved) == 0) {
    KxDocument* again = nullptr;
    check(kx_open_memory(saved.data, saved.len, nullptr, &again) == 0 && again, "a saved document does not open");
    (void)list_layers(again, nullptr);
    const int again_files = list_files(again, nullptr);
    // A save loses no file, but may list more: a page-tree kid that is no
    // dictionary is written as a page, which a name tree naming the same
    // object then lists as a file dictionary.
    if (file_rows >= 0 && file_rows < kUncutFiles && layer_rows >= 0) {
      check(again_files >= file_rows, "saving lost a file");
    }
    read_files(again, again_files);
    kx_close(again);
  }
  kx_free_buffer(&saved);
  kx_close(doc);
  return 0;
}
