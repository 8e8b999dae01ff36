/*
 * Turns the textual options of a save into a SaveOptions value and answers questions about the
 * result. from_options stops at the first bad value and leaves defaults where a key is absent; it
 * does not look for unknown keys, so a caller who wants those refused calls unknown_save_options
 * as well. The optional passes live in process-wide hook slots and are copied into the options at
 * parse time, so a hook set later does not reach options already made. decide_incremental and
 * reopen_password work from the finished options.
 */
#include "kx/writer/save_options.h"

#include <array>
#include <mutex>
#include <shared_mutex>

#include "kx/core/document.h"
#include "kx/writer/incremental_check.h"

namespace kx {

// The presence of one of these keys, whatever its value, sets rewrite_requested and so rules out
// an incremental save: garbage=no counts as much as garbage=yes.
const std::vector<std::string_view> kRewriteOptionKeys = {
    "garbage", "compress", "compression", "object-streams", "dedup", "sanitize", "encrypt",
    "subset-fonts", "image-dpi", "jpeg-quality", "user-password", "owner-password", "permissions"};

// The keys unknown_save_options accepts, in the order its message lists them.
const std::vector<std::string_view> kSaveOptionKeys = {
    "incremental", "garbage", "compress", "compression", "object-streams", "dedup", "sanitize", "encrypt",
    "subset-fonts", "image-dpi", "jpeg-quality", "user-password", "owner-password", "permissions", "signatures"};

namespace {

// The shared lock lets several saves copy hooks at once, while setting one takes the slots
// exclusively.
struct HookSlots {
  std::shared_mutex lock;
  std::array<SaveHook, kSaveHookSlots> hooks;
};

// Built on first use, which C++ makes thread-safe, so a hook can be registered even during static
// initialization.
HookSlots& hook_slots() {
  static HookSlots slots;
  return slots;
}

// An absent key leaves into untouched, so the default already in it stands.
Status read_bool(const OptionList& options, std::string_view key, bool& into) {
  KX_TRY_ASSIGN(std::optional<bool> value, options.get_bool(key));
  if (value) into = *value;
  return {};
}

// Values compared as unsigned, so negative numbers fail the range too.
Result<std::optional<uint64_t>> read_in_range(const OptionList& options, std::string_view key, uint64_t low,
                                              uint64_t high, const char* message) {
  KX_TRY_ASSIGN(std::optional<int64_t> value, options.get_i64(key));
  if (!value) return std::optional<uint64_t>();
  // -1 becomes 18446744073709551615 here, far above any upper bound passed in.
  const auto v = static_cast<uint64_t>(*value);
  if (v < low || v > high) return Error::invalid_argument(message);
  return std::optional<uint64_t>(v);
}

// A comma does not split: print,copy would reach parse_permissions as one unknown piece.
bool is_separator(char c) { return c == ' ' || c == ';' || c == '|'; }

std::string_view trim_unicode_space(std::string_view s) {
  // ASCII white space and the multi-byte spaces of UTF-8 (U+0085, U+00A0,
  // U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
  auto space_at_front = [](std::string_view t) -> size_t {
    // The lambda returns the byte length of the white space character t starts with, or 0 if there
    // is none, which ends the trimming loop.
    if (t.empty()) return 0;
    const auto c = static_cast<unsigned char>(t[0]);
    if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ') return 1;
    if (t.size() >= 2 && c == 0xC2 && (static_cast<unsigned char>(t[1]) == 0x85 || static_cast<unsigned char>(t[1]) == 0xA0)) return 2;
    if (t.size() >= 3) {
      const auto b1 = static_cast<unsigned char>(t[1]);
      const auto b2 = static_cast<unsigned char>(t[2]);
      if (c == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;
      if (c == 0xE2 && b1 == 0x80 && (b2 <= 0x8A || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return 3;
      if (c == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;
      if (c == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;
    }
    return 0;
  };
  // Tries tails of 1, 2 and 3 bytes and accepts one only if a single space fills it. After a word
  // ending in U+00A0, the tail A0 does not match but C2 A0 does. For "a b" the tail " b" starts
  // with a space, yet that gives 1 where 2 is needed, so nothing is cut.
  auto space_at_back = [&](std::string_view t) -> size_t {
    for (size_t n = 1; n <= 3 && n <= t.size(); ++n) {
      if (space_at_front(t.substr(t.size() - n)) == n) return n;
    }
    return 0;
  };
  while (size_t n = space_at_front(s)) s.remove_prefix(n);
  while (size_t n = space_at_back(s)) s.remove_suffix(n);
  return s;
}

}  // namespace

// The base value leaves the eight permission bits and bits 0 and 1 clear, counting from 0, and has
// the others set. Print and copy alone add 4 + 16, giving 0xFFFFF0D4 or -3884 as a signed number;
// all eight give -4.
int32_t Permissions::p_value() const {
  uint32_t p = 0xFFFFF0C0u;
  if (print) p |= 1u << 2;
  if (modify) p |= 1u << 3;
  if (copy) p |= 1u << 4;
  if (annotate) p |= 1u << 5;
  if (fill_forms) p |= 1u << 8;
  if (accessibility) p |= 1u << 9;
  if (assemble) p |= 1u << 10;
  if (print_high_quality) p |= 1u << 11;
  return static_cast<int32_t>(p);
}

// Replaces the slot's earlier hook; a slot out of range is ignored without an error. from_options
// fixes what each slot means, so its numbers and those of the callers must agree.
void set_save_hook(size_t slot, SaveHook hook) {
  if (slot >= kSaveHookSlots) return;
  HookSlots& slots = hook_slots();
  std::unique_lock lock(slots.lock);
  slots.hooks[slot] = std::move(hook);
}

// Returns a copy, so the lock is released before the hook runs and a long pass does not block
// set_save_hook. A slot out of range gives an empty hook, the same as one never set.
SaveHook save_hook(size_t slot) {
  if (slot >= kSaveHookSlots) return {};
  HookSlots& slots = hook_slots();
  std::shared_lock lock(slots.lock);
  return slots.hooks[slot];
}

std::optional<Error> unknown_save_options(const OptionList& options) {
  const std::vector<std::string> unknown =
      options.unknown_keys(std::span<const std::string_view>(kSaveOptionKeys.data(), kSaveOptionKeys.size()));
  if (unknown.empty()) return std::nullopt;
  std::string listed;
  for (const std::string& key : unknown) listed += (listed.empty() ? "'" : ", '") + key + "'";
  std::string known;
  for (std::string_view key : kSaveOptionKeys) (known += known.empty() ? "" : ", ") += key;
  return Error::invalid_argument("unknown save option" + std::string(unknown.size() > 1 ? "s" : "") + " " + listed +
                                 "; known keys: " + known);
}

// Pieces apply from left to right. Most add a flag, but all and none replace what was set so far:
// "print none copy" ends as copy on top of none. Text without pieces gives the same result as
// none.
Result<Permissions> parse_permissions(std::string_view text) {
  Permissions p;
  size_t at = 0;
  // at moves one past each separator, so it ends the loop only beyond text.size(). "print copy"
  // has pieces at 0 to 4 and 6 to 9; after the second, at is 11 against a size of 10.
  while (at <= text.size()) {
    size_t end = at;
    while (end < text.size() && !is_separator(text[end])) ++end;
    const std::string_view piece = trim_unicode_space(text.substr(at, end - at));
    at = end + 1;
    // Repeated, leading and trailing separators give empty pieces, which are skipped.
    if (piece.empty()) continue;
    if (piece == "all") {
      p = Permissions::all();
    } else if (piece == "none") {
      p = Permissions{};
    } else if (piece == "print") {
      p.print = true;
    } else if (piece == "print-hq" || piece == "print-high") {
      // High-quality printing also sets plain print, so the flag is not granted without the one it
      // builds on.
      p.print = p.print_high_quality = true;
    } else if (piece == "copy") {
      p.copy = true;
    } else if (piece == "edit" || piece == "modify") {
      p.modify = true;
    } else if (piece == "annotate") {
      p.annotate = true;
    } else if (piece == "form" || piece == "fill-forms") {
      p.fill_forms = true;
    } else if (piece == "accessibility") {
      p.accessibility = true;
    } else if (piece == "assemble") {
      p.assemble = true;
    } else {
      return Error::invalid_argument("unknown permission '" + std::string(piece) +
                                     "' (expected print, print-hq, copy, edit, annotate, form, accessibility, "
                                     "assemble)");
    }
  }
  return p;
}

Result<EncryptionChoice> parse_encryption_options(const OptionList& options) {
  EncryptionChoice choice;
  EncryptSettings& s = choice.settings;
  // A missing password and an empty one are treated alike from here on.
  s.user_password = std::string(options.get("user-password").value_or(""));
  s.owner_password = std::string(options.get("owner-password").value_or(""));
  const std::optional<std::string_view> permissions = options.get("permissions");
  if (const std::optional<std::string_view> encrypt = options.get("encrypt")) {
    const std::string_view e = *encrypt;
    if (e == "no" || e == "none") {
      // A fresh choice, so passwords given along with none or keep are not carried over, and a
      // permissions text is not parsed.
      return EncryptionChoice{EncryptionChoice::Mode::Remove, {}};
    } else if (e == "keep") {
      return EncryptionChoice{EncryptionChoice::Mode::Keep, {}};
    } else if (e == "yes" || e == "aes256" || e == "aes-256") {
      s.method = EncryptMethod::Aes256;
    } else if (e == "aes128" || e == "aes-128") {
      s.method = EncryptMethod::Aes128;
    } else if (e == "rc4" || e == "rc4-128") {
      s.method = EncryptMethod::Rc4_128;
    } else {
      return Error::invalid_argument("encrypt=" + std::string(e) + ": expected none|rc4-128|aes-128|aes-256");
    }
  } else if (s.user_password.empty() && s.owner_password.empty() && !permissions) {
    // With none of the four keys in effect, a rewrite comes out unencrypted even if the source was
    // encrypted; retaining that takes encrypt=keep.
    return EncryptionChoice{EncryptionChoice::Mode::Remove, {}};
  }
  // Reached through a named method, or through a password or permissions alone, in which case the
  // method stays at the default of EncryptSettings.
  choice.mode = EncryptionChoice::Mode::Encrypt;
  if (permissions) {
    KX_TRY_ASSIGN(s.permissions, parse_permissions(*permissions));
    // Lets set_up_encryption tell requested permissions from defaults: with no owner password it
    // then makes up a random one.
    s.permissions_given = true;
  }
  return choice;
}

Result<SaveOptions> SaveOptions::from_options(const OptionList& options) {
  SaveOptions o;
  for (std::string_view key : kRewriteOptionKeys) o.rewrite_requested = o.rewrite_requested || options.has(key);
  KX_TRY_ASSIGN(std::optional<bool> incremental, options.get_bool("incremental"));
  if (incremental) o.incremental = *incremental ? IncrementalMode::Yes : IncrementalMode::No;
  KX_TRY_ASSIGN(std::optional<bool> compress, options.get_bool("compress"));
  if (compress) o.compression = *compress ? CompressionMode::Flate : CompressionMode::Keep;
  // Read after compress and so wins over it: compress=yes with compression=none ends as None.
  if (const std::optional<std::string_view> c = options.get("compression")) {
    if (*c == "flate" || *c == "deflate" || *c == "yes") {
      o.compression = CompressionMode::Flate;
    } else if (*c == "none" || *c == "no") {
      o.compression = CompressionMode::None;
    } else if (*c == "keep") {
      o.compression = CompressionMode::Keep;
    } else {
      return Error::invalid_argument("compression=" + std::string(*c) + ": expected flate|none|keep");
    }
  }
  KX_TRY(read_bool(options, "garbage", o.garbage));
  KX_TRY(read_bool(options, "object-streams", o.object_streams));
  KX_TRY(read_bool(options, "dedup", o.dedup));
  KX_TRY_ASSIGN(std::optional<uint64_t> resolution,
                read_in_range(options, "resolution", 1, 2400, "resolution must be 1..=2400"));
  if (resolution) o.resolution = static_cast<uint32_t>(*resolution);
  if (const std::optional<std::string_view> lang = options.get("ocr-language")) o.ocr_language = std::string(*lang);
  if (const std::optional<std::string_view> dir = options.get("ocr-datadir")) o.ocr_datadir = std::filesystem::path(*dir);
  KX_TRY_ASSIGN(o.encryption, parse_encryption_options(options));
  KX_TRY(read_bool(options, "sanitize", o.sanitize));
  KX_TRY(read_bool(options, "subset-fonts", o.subset_fonts));
  // 0 is allowed and means no image pass, since with_save_hooks runs that one only for a nonzero
  // value.
  KX_TRY_ASSIGN(std::optional<uint64_t> dpi, read_in_range(options, "image-dpi", 0, 10000, "image-dpi must be 0..=10000"));
  if (dpi) o.image_dpi = static_cast<uint32_t>(*dpi);
  KX_TRY_ASSIGN(std::optional<uint64_t> quality,
                read_in_range(options, "jpeg-quality", 1, 100, "jpeg-quality must be 1..=100"));
  if (quality) o.jpeg_quality = static_cast<uint8_t>(*quality);
  if (const std::optional<std::string_view> signatures = options.get("signatures")) {
    if (*signatures != "drop") {
      return Error::invalid_argument("signatures=" + std::string(*signatures) + ": expected drop");
    }
    o.drop_signatures = true;
  }
  // Copied whether or not the pass is enabled; with_save_hooks refuses the save if an enabled pass
  // has an empty hook.
  o.sanitize_hook = save_hook(0);
  o.subset_fonts_hook = save_hook(1);
  o.image_dpi_hook = save_hook(2);
  o.drop_signatures_hook = save_hook(3);
  return o;
}

// Auto answers false where an incremental save will not do, and the caller rewrites the file; Yes
// reports such an obstacle as an error instead of quietly rewriting.
Result<bool> decide_incremental(const Document& doc, const SaveOptions& options) {
  switch (options.incremental) {
    case IncrementalMode::No:
      return false;
    case IncrementalMode::Auto:
      return !options.rewrite_requested && incremental_possible(doc);
    case IncrementalMode::Yes:
      break;
  }
  if (options.rewrite_requested) {
    return Error::invalid_argument("incremental=yes cannot be combined with rewrite options");
  }
  if (const std::optional<std::string_view> refusal = incremental_refusal(doc)) {
    return Error::unsupported("cannot save incrementally: " + std::string(*refusal));
  }
  return true;
}

// Gives the password to open the saved file with: the current one if encryption was kept, none if
// it was removed. After new encryption it is the user password, which may be empty when only an
// owner password or permissions were given.
std::string reopen_password(const SaveOptions& options, std::string_view current_password) {
  switch (options.encryption.mode) {
    case EncryptionChoice::Mode::Keep:
      return std::string(current_password);
    case EncryptionChoice::Mode::Remove:
      return {};
    case EncryptionChoice::Mode::Encrypt:
      break;
  }
  return options.encryption.settings.user_password;
}

}  // namespace kx
