// Classic cross-reference tables: "xref", subsection headers, entry lines,
// "trailer" and its dictionary, and the /XRefStm stream of hybrid files.
#include <algorithm>
#include <unordered_map>

#include "kx/core/parser.h"
#include "kx/core/xref.h"
#include "xref_table_reading.h"

namespace kx {
namespace {

// Reads one classic table into an XrefSection of entries, unusable numbers and a trailer.
// read_table_body goes line by line, trying the strict entry form, then a subsection header, then
// loose runs of entries. An XrefTableReader carries the numbering between lines in current and
// expected, and an unreadable entry still uses up a number so that later ones keep theirs.
// read_table_section then lets the stream named by /XRefStm fill gaps.
constexpr uint64_t kMaxObjectNumber = 0xFFFFFFFFull;
constexpr size_t kMaxTriplesPerLine = 256;

// A run of 1 to 20 digits at `pos` (the value saturates); advances `pos`.
std::optional<uint64_t> read_digits(Bytes s, size_t& pos, size_t* digit_count = nullptr, bool* overflow = nullptr) {
  size_t begin = pos;
  uint64_t value = 0;
  bool over = false;
  while (pos < s.size() && is_digit(s[pos])) {
    uint64_t d = s[pos] - '0';
    // Tested before multiplying, as twenty digits can exceed 64 bits: 18446744073709551615 still
    // fits, 18446744073709551616 sets over and leaves UINT64_MAX.
    if (value > (UINT64_MAX - d) / 10) {
      over = true;
      value = UINT64_MAX;
    } else if (!over) {
      value = value * 10 + d;
    }
    ++pos;
  }
  size_t n = pos - begin;
  if (n == 0 || n > 20) return std::nullopt;
  if (digit_count) *digit_count = n;
  if (overflow) *overflow = over;
  return value;
}

bool only_white(Bytes s) {
  return std::all_of(s.begin(), s.end(), [](uint8_t c) { return is_white_space(c); });
}

// The entry line as writers make it: ten digits, a space, five digits, a
// space, 'n' or 'f', then nothing but white space. Nearly every line of a
// table has this form; reading it directly spares the general reading (a
// header attempt and a list of entries) on each of a large table's lines.
std::optional<XrefLineEntry> standard_entry_line(Bytes line) {
  // The letter stands at index 17, after offset digits 0 to 9, a space, generation digits 11 to 15
  // and another space.
  constexpr size_t kOffsetDigits = 10, kGenDigits = 5, kLetterAt = kOffsetDigits + 1 + kGenDigits + 1;
  if (line.size() <= kLetterAt || line[kOffsetDigits] != ' ' || line[kLetterAt - 1] != ' ') return std::nullopt;
  const uint8_t letter = line[kLetterAt];
  if ((letter != 'n' && letter != 'f') || !only_white(line.subspan(kLetterAt + 1))) return std::nullopt;
  auto digits = [&](size_t from, size_t count) -> std::optional<uint64_t> {
    uint64_t value = 0;
    for (size_t i = from; i < from + count; ++i) {
      if (!is_digit(line[i])) return std::nullopt;
      value = value * 10 + (line[i] - '0');
    }
    return value;
  };
  auto offset = digits(0, kOffsetDigits);
  auto gen = digits(kOffsetDigits + 1, kGenDigits);
  if (!offset || !gen) return std::nullopt;
  return XrefLineEntry{*offset, *gen, static_cast<char>(letter)};
}

// A line "first count [entries]": the two numbers and the entries after them.
struct SubsectionHeader {
  uint64_t first = 0;
  uint64_t count = 0;
  size_t first_digits = 0;
  std::vector<XrefLineEntry> entries;
};

// An entry line is declined because the text after its two numbers is no entry: in "0000000017
// 00000 n" only "n" remains, which parse_table_line refuses. "0 1 0000000000 65535 f" is accepted,
// with one entry on the header's own line.
std::optional<SubsectionHeader> parse_header_line(Bytes line) {
  SubsectionHeader h;
  size_t pos = 0;
  while (pos < line.size() && is_white_space(line[pos])) ++pos;
  auto first = read_digits(line, pos, &h.first_digits);
  if (!first) return std::nullopt;
  size_t ws = pos;
  while (pos < line.size() && is_white_space(line[pos])) ++pos;
  if (pos == ws) return std::nullopt;
  auto count = read_digits(line, pos);
  if (!count) return std::nullopt;
  h.first = *first;
  h.count = *count;
  Bytes rest = line.subspan(pos);
  if (only_white(rest)) return h;
  if (!is_white_space(rest[0])) return std::nullopt;
  auto entries = Xref::parse_table_line(rest.subspan(1));
  if (!entries) return std::nullopt;
  h.entries = std::move(*entries);
  return h;
}

// The first "trailer" in the line that starts it or follows white space or
// a delimiter.
std::optional<size_t> find_trailer_in_line(Bytes line) {
  if (line.size() <= 6) return std::nullopt;
  uint64_t from = 0;
  while (auto hit = find_bytes(line, from, "trailer")) {
    if (*hit == 0 || is_white_space(line[*hit - 1]) || is_delimiter(line[*hit - 1])) return *hit;
    from = *hit + 1;
  }
  return std::nullopt;
}

}  // namespace

// Looser than standard_entry_line: several entries may share a line, and the letter may touch the
// digits around it. "0000000017 00000n0000000081 00000 n" gives two entries. One malformed triple
// rejects the whole line, as does a line with no entry, so a partial list is not returned.
std::optional<std::vector<XrefLineEntry>> Xref::parse_table_line(Bytes line) {
  std::vector<XrefLineEntry> out;
  size_t pos = 0;
  for (;;) {
    while (pos < line.size() && is_white_space(line[pos])) ++pos;
    if (pos >= line.size()) break;
    if (out.size() == kMaxTriplesPerLine) return std::nullopt;
    XrefLineEntry e;
    bool over = false;
    auto offset = read_digits(line, pos, nullptr, &over);
    if (!offset || over) return std::nullopt;
    size_t ws = pos;
    while (pos < line.size() && is_white_space(line[pos])) ++pos;
    if (pos == ws) return std::nullopt;
    auto gen = read_digits(line, pos, nullptr, &over);
    if (!gen || over || pos >= line.size()) return std::nullopt;
    while (pos < line.size() && is_white_space(line[pos])) ++pos;
    if (pos >= line.size() || (line[pos] != 'n' && line[pos] != 'f')) return std::nullopt;
    e.letter = static_cast<char>(line[pos++]);
    if (pos < line.size() && !is_white_space(line[pos]) && !is_digit(line[pos])) return std::nullopt;
    e.offset = *offset;
    e.generation = *gen;
    out.push_back(e);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// The number is used up though no entry is stored, so the entries that follow keep their own
// numbers. When the sections are merged, the numbers listed here become candidates for the search
// by scanning.
void XrefTableReader::add_unusable() {
  if (current <= kMaxObjectNumber) section.unusable.push_back(static_cast<uint32_t>(current));
  header_just_read = false;
  ++current;
  if (expected > 0) --expected;
}

void XrefTableReader::add_table_entry(const XrefLineEntry& t) {
  // With the header "1 3" and a first line "0000000000 65535 f", that line becomes object 0 and
  // the next one object 1. The three tests together leave alone a subsection that rightly starts
  // at 1.
  if (header_just_read && current == 1 && t.letter == 'f' && t.generation == 65535) {
    // A first subsection that wrongly starts at 1 with object 0's entry.
    current = 0;
  }
  if (current <= kMaxObjectNumber) {
    auto num = static_cast<uint32_t>(current);
    // Checked before the narrowing casts below, which would cut 65536 down to 0.
    bool usable = t.generation <= 65535;
    if (usable && t.letter == 'f') {
      section.entries.emplace_back(num, XrefEntry::free_entry(static_cast<uint16_t>(t.generation), t.offset));
    } else if (usable && t.offset != 0 && t.offset < file_size) {
      section.entries.emplace_back(num, XrefEntry::in_use(t.offset, static_cast<uint16_t>(t.generation)));
    } else {
      // An in-use entry with offset 0, or one at or past the file's end, cannot lead to its
      // object, and a generation above 65535 is not believed either. The number is noted rather
      // than dropped, so a scan can look for it.
      section.unusable.push_back(num);
    }
  }
  header_just_read = false;
  ++current;
  if (expected > 0) --expected;
}

Result<XrefSection> read_table_body(Bytes file, uint64_t offset, const Limits& limits, uint64_t file_size,
                                    uint64_t* stopped) {
  Lexer lexer(file, offset);
  lexer.skip_whitespace();
  uint64_t pos = lexer.position();
  if (bytes_at(file, pos, "xref")) pos += 4;

  XrefTableReader r;
  r.file_size = file_size;
  uint64_t end = file.size();
  while (pos < file.size()) {
    uint64_t line_end = pos;
    while (line_end < file.size() && file[line_end] != '\r' && file[line_end] != '\n') ++line_end;
    uint64_t next = line_end;
    if (next < file.size()) next += (file[next] == '\r' && next + 1 < file.size() && file[next + 1] == '\n') ? 2 : 1;
    Bytes line = file.subspan(pos, line_end - pos);

    if (r.expected > 0) {
      if (auto entry = standard_entry_line(line)) {
        r.add_table_entry(*entry);
        pos = next;
        continue;
      }
    }
    auto trailer_at = find_trailer_in_line(line);
    bool ends_here = trailer_at.has_value();
    if (trailer_at) line = line.subspan(0, *trailer_at);

    if (only_white(line)) {
      // A blanked-out entry line still counts as one number; shorter runs of white space are taken
      // as mere spacing.
      if (!ends_here && !line.empty() && r.expected > 0 && line.size() >= 10) r.add_unusable();
    } else if (auto h = parse_header_line(line); h && (r.expected == 0 || h->first_digits < 10)) {
      // While entries are expected, a first number of ten or more digits does not make a header;
      // otherwise "0000000017 00000", an entry without its letter, would start a subsection at 17.
      // Values that saturated in read_digits are refused here too.
      if (h->first > kMaxObjectNumber || h->count > limits.count_limit) {
        return Error::limit("xref subsection too large");
      }
      r.current = h->first;
      r.expected = h->count;
      r.header_just_read = true;
      for (const auto& t : h->entries) {
        if (r.expected == 0) break;
        r.add_table_entry(t);
      }
    } else {
      auto triples = Xref::parse_table_line(line);
      if (r.expected > 0) {
        if (!triples) {
          // Estimates how many entries the unreadable line held, at about 20 bytes each: 18 bytes
          // give 30 / 20 = 1, and two entries in 38 bytes give 50 / 20 = 2. A wrong count would
          // shift the numbers of the entries after it.
          uint64_t n = std::max<uint64_t>(1, (line.size() + 12) / 20);
          n = std::min(n, r.expected);
          for (uint64_t i = 0; i < n; ++i) r.add_unusable();
        } else {
          for (const auto& t : *triples) {
            if (r.expected == 0) break;
            r.add_table_entry(t);
          }
        }
      } else if (triples && r.current != 0) {
        // More entries than the subsection declared: numbering continues.
        r.expected = triples->size();
        // Since expected was set to the size of the list, it is back at 0 afterwards, and the next
        // line can again be a header of any width.
        for (const auto& t : *triples) r.add_table_entry(t);
      } else {
        // Neither a header nor entries: the table ends where this line starts, and the trailer is
        // looked for from there.
        end = pos;
        break;
      }
    }
    if (ends_here) {
      end = pos + *trailer_at;
      break;
    }
    pos = next;
  }

  // The trailer: right here, or somewhere in the next 4096 bytes.
  Lexer tl(file, end);
  tl.skip_whitespace();
  uint64_t kw = tl.position();
  uint64_t dict_start;
  if (bytes_at(file, kw, "trailer") && ends_token(file, kw + 7)) {
    dict_start = kw + 7;
  } else {
    uint64_t window_end = std::min<uint64_t>(file.size(), end + 4096);
    auto hit = window_end - end >= 7 ? find_bytes(file.subspan(0, window_end), end, "trailer") : std::nullopt;
    if (!hit) return Error::syntax("missing trailer", end);
    dict_start = *hit + 7;
  }
  tl.set_position(dict_start);
  auto token = tl.next_token();
  if (!token) return Error::syntax("unexpected end of data", dict_start);
  KX_TRY_ASSIGN(Object trailer, Parser::object_from_token(tl, std::move(*token), limits.nesting_limit));
  const Dict* dict = trailer.as_dict();
  if (!dict) return Error::syntax("trailer is not a dictionary");
  r.section.trailer = *dict;
  *stopped = tl.position();
  return std::move(r.section);
}

// An /XRefStm that is missing, negative or outside the file is no error; the table is then used
// alone.
std::optional<uint64_t> hybrid_stream_offset(const XrefSection& section, uint64_t file_size) {
  const Object* stm = section.trailer.get("XRefStm");
  if (!stm) return std::nullopt;
  auto at = number_to_i64(*stm);
  if (!at || *at < 0 || static_cast<uint64_t>(*at) >= file_size) return std::nullopt;
  return static_cast<uint64_t>(*at);
}

// In-use entries of the table win over the stream, while free or absent ones are taken from it. If
// the table has 5 free and 6 in use, and the stream gives 5, 6 and 7, then 5 and 7 come from the
// stream.
void merge_hybrid_stream(XrefSection& s, const XrefSection& extra) {
  std::unordered_map<uint32_t, size_t> index;
  index.reserve(s.entries.size());
  for (size_t i = 0; i < s.entries.size(); ++i) index.try_emplace(s.entries[i].first, i);
  std::vector<uint32_t> supplied;
  for (const auto& [num, entry] : extra.entries) {
    auto it = index.find(num);
    if (it == index.end()) {
      index.emplace(num, s.entries.size());
      s.entries.emplace_back(num, entry);
    } else if (s.entries[it->second].second.kind == XrefEntry::kFree) {
      s.entries[it->second].second = entry;
    } else {
      continue;
    }
    supplied.push_back(num);
  }
  // Numbers the stream supplied no longer need a scan, so they leave the unusable list.
  if (!supplied.empty() && !s.unusable.empty()) {
    std::sort(supplied.begin(), supplied.end());
    std::erase_if(s.unusable,
                  [&](uint32_t n) { return std::binary_search(supplied.begin(), supplied.end(), n); });
  }
}

Result<XrefSection> Xref::read_table_section(Bytes file, uint64_t offset, const Limits& limits,
                                             EndstreamIndex* endstreams) {
  uint64_t stopped = 0;
  KX_TRY_ASSIGN(XrefSection section, read_table_body(file, offset, limits, file.size(), &stopped));
  // Hybrid file: the stream's entries fill numbers the table lacks or frees.
  if (auto at = hybrid_stream_offset(section, file.size())) {
    // If the stream cannot be read, its error is dropped and the table's own entries stand. Only
    // its entries are merged; its trailer is not used.
    if (auto extra = read_stream_section(file, *at, limits, endstreams)) merge_hybrid_stream(section, *extra);
  }
  return section;
}

}  // namespace kx
