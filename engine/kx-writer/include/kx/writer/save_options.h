// The record that steers a save, read from an option string of key=value
// pairs: incremental or full, stream compression, object streams, garbage
// collection, deduplication, the clean-up passes run before writing, and
// the output's encryption.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kx/options.h"
#include "kx/result.h"

namespace kx {

class Document;
struct SaveOptions;

enum class IncrementalMode : uint8_t { No = 0, Yes = 1, Auto = 2 };

// What a full rewrite does to stream encodings: leave them, compress with
// FlateDecode, or store streams decoded.
enum class CompressionMode : uint8_t { Keep = 0, Flate = 1, None = 2 };

enum class EncryptMethod : uint8_t { Rc4_128 = 0, Aes128 = 1, Aes256 = 2 };

struct Permissions {
  bool print = false;
  bool modify = false;
  bool copy = false;
  bool annotate = false;
  bool fill_forms = false;
  bool accessibility = false;
  bool assemble = false;
  bool print_high_quality = false;

  static Permissions all() { return {true, true, true, true, true, true, true, true}; }
  bool operator==(const Permissions&) const = default;
  // The /P value of the standard security handler (bits 3-6 and 9-12, the
  // reserved bits set).
  int32_t p_value() const;
};

struct EncryptSettings {
  std::string user_password;
  std::string owner_password;
  Permissions permissions = Permissions::all();
  EncryptMethod method = EncryptMethod::Aes256;
  // Permissions were given: without an owner password a random one is made,
  // so that the user password does not also grant every right.
  bool permissions_given = false;
};

struct EncryptionChoice {
  enum class Mode : uint8_t { Keep, Remove, Encrypt };
  Mode mode = Mode::Remove;
  EncryptSettings settings;  // Encrypt only
};

// A clean-up pass run on the document before it is written.
using SaveHook = std::function<Status(Document&, const SaveOptions&)>;

struct SaveOptions {
  IncrementalMode incremental = IncrementalMode::Auto;
  CompressionMode compression = CompressionMode::Keep;
  bool garbage = true;
  bool object_streams = false;
  bool dedup = true;
  uint32_t resolution = 300;
  std::string ocr_language = "eng";
  std::optional<std::filesystem::path> ocr_datadir;
  std::optional<std::vector<uint64_t>> pages;
  EncryptionChoice encryption;
  bool sanitize = false;
  bool subset_fonts = false;
  uint32_t image_dpi = 0;
  uint8_t jpeg_quality = 75;
  bool rewrite_requested = false;
  // A full rewrite writes the copy without the document's signatures
  // (which it would leave invalid); an update keeps them.
  bool drop_signatures = false;
  SaveHook sanitize_hook;
  SaveHook subset_fonts_hook;
  SaveHook image_dpi_hook;
  SaveHook drop_signatures_hook;
  // Told the work done of the total as the file is written (objects of a
  // full rewrite, bytes of an incremental update); false stops the save,
  // which then fails and leaves the target as it was.
  std::function<bool(uint64_t done, uint64_t total)> progress;

  // Every option at its default, no hooks.
  static SaveOptions default_options() { return SaveOptions{}; }
  // The defaults overridden by each key given; the hooks are those of the
  // slots at this moment. The first bad value is an invalid-argument error.
  static Result<SaveOptions> from_options(const OptionList& options);
};

// The thirteen keys whose presence asks for a full rewrite.
extern const std::vector<std::string_view> kRewriteOptionKeys;
// The fifteen keys the save functions accept: "incremental", the above and
// "signatures" (drop), which alone asks for no rewrite.
extern const std::vector<std::string_view> kSaveOptionKeys;

// The invalid-argument error for keys outside kSaveOptionKeys, or nothing.
std::optional<Error> unknown_save_options(const OptionList& options);

Result<EncryptionChoice> parse_encryption_options(const OptionList& options);
Result<Permissions> parse_permissions(std::string_view text);

// True for an incremental update, false for a full rewrite, or the error of
// a request that cannot be met.
Result<bool> decide_incremental(const Document& doc, const SaveOptions& options);

// The password the written file opens with.
std::string reopen_password(const SaveOptions& options, std::string_view current_password);

// Hook slots: 0 sanitize, 1 subset-fonts, 2 image-dpi, 3 signatures=drop.
// Process-wide.
inline constexpr size_t kSaveHookSlots = 4;
void set_save_hook(size_t slot, SaveHook hook);
SaveHook save_hook(size_t slot);

}  // namespace kx
