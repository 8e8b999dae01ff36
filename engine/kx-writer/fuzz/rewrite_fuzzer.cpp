// Open, edit, save (full rewrite under options chosen by the input's first
// byte, and an incremental update), then open what was written: the output
// of any input that opens must open again, with as many pages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kx/core/document.h"
#include "kx/core/source.h"
#include "kx/writer/full_rewrite.h"
#include "kx/writer/incremental_check.h"
#include "kx/writer/incremental_save.h"

namespace {

constexpr const char* kOptions[] = {"", "object-streams", "compression=none", "compression=flate,dedup=no",
                                    "garbage=no", "object-streams,compression=flate", "user-password=a",
                                    "encrypt=rc4-128,owner-password=o"};

// Gives null when the source does not open, which the caller treats as input to skip or as a
// failure, depending on whose bytes they are.
kx::DocPtr open(const uint8_t* data, size_t size, const kx::Limits& limits, const char* password) {
  auto src = kx::Source::open(kx::FileData::from_bytes({data, size}), password, limits, false);
  return src.ok() ? kx::Document::from_source(std::move(src).value()) : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One byte picks the options, so at least one more is needed for the document.
  if (size < 2 || size > (1u << 20)) return 0;
  const uint8_t choice = data[0];
  ++data;
  --size;
  kx::Limits limits;
  limits.byte_limit = 16u << 20;
  limits.count_limit = 1u << 16;
  kx::DocPtr doc = open(data, size, limits, "");
  if (!doc) return 0;
  const uint64_t pages = doc->page_count();

  // An edit: a new object on the trailer, and page 0 rotated when it has a reference.
  kx::Dict info;
  info.set("Title", kx::Object::new_string("fuzz (edit)"));
  if (auto ref = doc->add_object(kx::Object::from_dict(info)); ref.ok()) {
    doc->set_trailer_entry("Info", kx::Object::from_ref(*ref));
  }
  if (pages > 0) {
    if (auto ref = doc->page_ref(0); ref.ok()) {
      if (auto page = doc->object(ref->num); page.ok() && page->is_dict()) {
        // Edits a copy of the page dictionary; set_object then stores it under the same number and
        // generation, so existing references to the page still lead to it.
        kx::Dict dict = *page->as_dict();
        dict.set("Rotate", kx::Object::from_int(90));
        (void)doc->set_object(ref->num, ref->gen, kx::Object::from_dict(std::move(dict)));
      }
    }
  }

  // The modulo keeps any byte inside the table: with eight entries, 9 picks the second.
  const char* options_text = kOptions[choice % std::size(kOptions)];
  auto list = kx::OptionList::parse(options_text);
  auto options = kx::SaveOptions::from_options(*list);
  auto written = kx::rewrite_to_memory(*doc, *options);
  if (written.ok()) {
    // The password "a" matches the one entry in kOptions that sets a user password. With an owner
    // password alone, the file must open with an empty one. A new entry with another user password
    // needs a change here too.
    const char* password = options->encryption.mode == kx::EncryptionChoice::Mode::Encrypt
                               ? (options->encryption.settings.user_password.empty() ? "" : "a")
                               : "";
    kx::DocPtr again = open(written->data(), written->size(), limits, password);
    if (!again) abort();
    // Compared with the edited document, not with the count taken before the edit.
    if (again->page_count() != doc->page_count()) abort();
  }
  if (kx::incremental_possible(*doc)) {
    auto update = kx::save_incremental(*doc);
    if (update.ok()) {
      // The update holds just the bytes to append, so it goes after the original document. data
      // was already moved past the option byte, which keeps the file offsets right.
      std::string whole(reinterpret_cast<const char*>(data), size);
      whole.append(update->bytes.begin(), update->bytes.end());
      // Uses the empty password, the same one that opened the original.
      kx::DocPtr again = open(reinterpret_cast<const uint8_t*>(whole.data()), whole.size(), limits, "");
      if (!again) abort();
    }
  }
  return 0;
}
