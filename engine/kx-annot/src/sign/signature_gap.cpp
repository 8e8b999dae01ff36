#include "signature_gap.h"

#include <string_view>

#include "kx/core/document.h"
#include "kx/core/lexer.h"
#include "kx/core/source.h"
#include "kx/core/xref.h"

namespace kx {
namespace {

// Tokens read from the stored object before giving up: a signature
// dictionary is a few dozen; this bounds a hostile one.
constexpr uint32_t kMaxObjectTokens = 100'000;

int hex_value(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One open container of the stored object while its tokens are read.
struct Level {
  bool dict = false;
  bool key_next = true;      // a dictionary expects a key
  Name key;                  // the key whose value comes next
  // Tokens of "num gen R" read after an integer value: 1 after num, 2 after gen.
  int reference_part = 0;
  bool signature = false;    // this dictionary is the signature dictionary
  bool v_value_next = false; // the field dictionary, whose /V is the signature's
};

}  // namespace

std::optional<GapBounds> gap_bounds(const std::array<int64_t, 4>& range, uint64_t file_size) {
  const auto [start1, length1, start2, length2] = range;
  if (start1 < 0 || length1 < 0 || start2 < 0 || length2 < 0) return std::nullopt;
  const auto s1 = static_cast<uint64_t>(start1), l1 = static_cast<uint64_t>(length1);
  const auto s2 = static_cast<uint64_t>(start2);
  if (l1 > file_size || s1 > file_size - l1) return std::nullopt;
  const uint64_t end1 = s1 + l1;
  // '<' and '>' at the least.
  if (s2 > file_size || end1 >= s2 || s2 - end1 < 2) return std::nullopt;
  return GapBounds{end1, s2};
}

std::optional<std::vector<uint8_t>> exact_gap_hex(Bytes file, const GapBounds& gap) {
  if (gap.end > file.size() || gap.end - gap.begin < 2) return std::nullopt;
  if (file[gap.begin] != '<' || file[gap.end - 1] != '>') return std::nullopt;
  const uint64_t digits = gap.end - gap.begin - 2;
  if (digits % 2 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(digits / 2);
  for (uint64_t i = gap.begin + 1; i + 1 < gap.end; i += 2) {
    const int high = hex_value(file[i]), low = hex_value(file[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return out;
}

std::optional<uint64_t> der_element_length(const std::vector<uint8_t>& blob) {
  // Tag 0 is no element: a placeholder of zeros is padding, not a blob.
  if (blob.size() < 2 || blob[0] == 0) return std::nullopt;
  const uint8_t first = blob[1];
  if (first < 0x80) return uint64_t{first} + 2;
  if (first < 0x81 || first > 0x84) return std::nullopt;
  const size_t count = first - 0x80;
  if (blob.size() < 2 + count) return std::nullopt;
  uint64_t length = 0;
  for (size_t i = 0; i < count; ++i) length = length << 8 | blob[2 + i];
  return length + 2 + count;
}

std::vector<uint8_t> trim_signature_blob(std::vector<uint8_t> blob) {
  if (const std::optional<uint64_t> length = der_element_length(blob); length && *length <= blob.size()) {
    blob.resize(*length);
    return blob;
  }
  while (!blob.empty() && blob.back() == 0) blob.pop_back();
  return blob;
}

bool gap_is_stored_contents(const DocProvider& provider, Bytes file, const SignatureHome& home,
                            const GapBounds& gap) {
  const Document* doc = provider.engine_document();
  if (doc == nullptr) return false;
  // An object inside an object stream is compressed: its /Contents cannot
  // be the file's bytes.
  const XrefEntry entry = doc->source().active_table().get(home.object.num);
  if (entry.kind != XrefEntry::kInUse || entry.generation != home.object.gen) return false;
  if (entry.offset >= gap.begin) return false;
  Lexer lexer(file, entry.offset);
  const std::optional<ObjRef> header = lexer.read_object_header();
  if (!header || header->num != home.object.num || header->gen != home.object.gen) return false;

  std::vector<Level> levels;
  bool contents_match = false, byte_range_seen = false;
  for (uint32_t tokens = 0; tokens < kMaxObjectTokens; ++tokens) {
    std::optional<Token> token = lexer.next_token();
    if (!token || token->is_structure_keyword()) return false;
    Level* level = levels.empty() ? nullptr : &levels.back();
    if (level && level->dict && level->key_next) {
      // An integer value may be the start of a reference.
      if (level->reference_part == 1 && token->kind == TokenKind::Integer) {
        level->reference_part = 2;
        continue;
      }
      if (level->reference_part == 2 && token->is_keyword("R")) {
        level->reference_part = 0;
        continue;
      }
      level->reference_part = 0;
      if (token->kind == TokenKind::DictClose) {
        // The signature dictionary read whole: both keys must be its own.
        if (level->signature) return contents_match && byte_range_seen;
        levels.pop_back();
        if (levels.empty()) return false;
        continue;
      }
      if (token->kind != TokenKind::Name) return false;
      level->key = token->bytes;
      level->key_next = false;
      if (level->signature && level->key.view() == "ByteRange") byte_range_seen = true;
      continue;
    }
    // A value: of a dictionary's key, an array item or the object itself.
    const bool signature_contents = level && level->signature && level->key.view() == "Contents";
    const bool opens_signature = level ? (level->v_value_next && level->key.view() == "V") : !home.direct_in_field;
    if (level && level->dict) {
      level->key_next = true;
      level->reference_part = token->kind == TokenKind::Integer ? 1 : 0;
    }
    switch (token->kind) {
      case TokenKind::DictOpen: {
        Level next;
        next.dict = true;
        next.signature = opens_signature;
        next.v_value_next = !level && home.direct_in_field;
        levels.push_back(next);
        break;
      }
      case TokenKind::ArrayOpen:
        levels.push_back(Level{});
        break;
      case TokenKind::ArrayClose:
        if (!level || level->dict) return false;
        levels.pop_back();
        if (levels.empty()) return false;
        break;
      case TokenKind::String:
        if (signature_contents) {
          if (lexer.token_start() != gap.begin || lexer.position() != gap.end) return false;
          contents_match = true;
        }
        break;
      default:
        if (!level) return false;  // the object is no dictionary
        break;
    }
    // Nothing but the /Contents string may lie in the gap.
    if (!contents_match && lexer.position() > gap.begin) return false;
  }
  return false;
}

}  // namespace kx
