// Opening a file: header, startxref, the chain of cross-reference sections,
// their merge, and the repair by scanning when they cannot be used.
#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "kx/core/source.h"
#include "kx/core/source_serial.h"
#include "kx/core/xref_repair.h"

namespace kx {
namespace {

// Turns a loaded file into a usable Source. Source::open finds startxref in the tail, follows
// /Prev from section to section and merges the sections, newest first, into one table; if that
// yields no objects or no /Root, a scan of the whole file builds the table instead. finish_open
// then sets up encryption and tests the catalog, which can still lead to a rebuild. A registry
// behind a mutex holds a serial number for each live Source.
constexpr uint64_t kHeaderWindow = 4096;
constexpr uint64_t kStartxrefWindow = 0x11000;
constexpr int kStartxrefCandidates = 4;
constexpr uint64_t kSectionSearch = 1024;

// The defaults, offset 0 and version 1.4, stand when no header is found. A nonzero offset makes
// locate_section also try positions counted from the header.
struct Header {
  uint64_t offset = 0;
  uint8_t major = 1;
  uint8_t minor = 4;
};

Header read_header(Bytes file) {
  Header h;
  Bytes window = file.subspan(0, std::min<uint64_t>(file.size(), kHeaderWindow));
  if (auto at = find_bytes(window, 0, "%PDF-")) h.offset = *at;
  uint64_t v = h.offset + 5;
  if (v + 3 <= file.size() && is_digit(file[v]) && file[v + 1] == '.' && is_digit(file[v + 2])) {
    h.major = static_cast<uint8_t>(file[v] - '0');
    h.minor = static_cast<uint8_t>(file[v + 2] - '0');
  }
  return h;
}

// The value of the last usable "startxref" near the end of the file; `file`
// is loaded from `floor` (kStartxrefWindow before its end) on.
std::optional<uint64_t> find_startxref(Bytes file, uint64_t floor) {
  uint64_t end = file.size();
  for (int tries = 0; tries < kStartxrefCandidates; ++tries) {
    auto at = rfind_bytes(file.subspan(floor), end - floor, "startxref");
    if (!at) return std::nullopt;
    *at += floor;
    end = *at + 8;  // the next search ends just before this occurrence
    Lexer lexer(file, *at + 9);
    lexer.skip_whitespace();
    uint64_t p = lexer.position();
    uint64_t value = 0;
    uint64_t digits = 0;
    while (p < file.size() && is_digit(file[p])) {
      uint64_t d = file[p] - '0';
      // Saturates instead of wrapping, so an overlong number fails the size test below rather than
      // turning into a plausible small offset.
      value = value > (UINT64_MAX - d) / 10 ? UINT64_MAX : value * 10 + d;
      ++p;
      ++digits;
    }
    // A number that runs into other characters, or that lies at or past the file's end, is passed
    // over and an earlier startxref is tried.
    if (digits > 0 && ends_token(file, p) && value < file.size()) return value;
  }
  return std::nullopt;
}

bool section_starts_at(Bytes file, uint64_t pos, uint64_t* located) {
  Lexer lexer(file, pos);
  lexer.skip_whitespace();
  uint64_t p = lexer.position();
  if (bytes_at(file, p, "xref") || lexer.read_object_header()) {
    *located = p;
    return true;
  }
  return false;
}

// `file` is a view holding kSectionSearch bytes around `offset`;
// `file_size` the size of the whole file.
std::optional<uint64_t> locate_section(Bytes file, uint64_t offset, uint64_t header_offset, uint64_t file_size) {
  uint64_t located = 0;
  if (offset < file.size() && section_starts_at(file, offset, &located)) return located;
  // Offsets may have been counted from the header. With 100 bytes before it, a stated 5000 is also
  // tried at 5100. Comparing with file_size - header_offset keeps the sum inside the file.
  if (header_offset > 0 && offset < file_size - header_offset &&
      section_starts_at(file, offset + header_offset, &located)) {
    return located;
  }
  // This last resort finds tables only, since it searches for the word xref; a stream section must
  // be hit by one of the two exact tries.
  const uint64_t lo = offset > kSectionSearch ? offset - kSectionSearch : 0;
  const uint64_t hi = std::min<uint64_t>(file.size(), offset + kSectionSearch);
  Bytes window = file.subspan(0, hi);
  std::optional<uint64_t> best;
  uint64_t best_distance = 0;
  uint64_t from = lo;
  while (auto hit = find_bytes(window, from, "xref")) {
    uint64_t c = *hit;
    from = c + 1;
    // Skips the xref inside startxref, where the byte before it is a t.
    if (c > 0 && !is_white_space(file[c - 1]) && !is_delimiter(file[c - 1])) continue;
    if (!ends_token(file, c + 4)) continue;
    uint64_t d = c > offset ? c - offset : offset - c;
    if (!best || d < best_distance) {
      best = c;
      best_distance = d;
    }
  }
  return best;
}

bool is_table_at(Bytes file, uint64_t pos) {
  Lexer lexer(file, pos);
  lexer.skip_whitespace();
  uint64_t p = lexer.position();
  return bytes_at(file, p, "xref") && ends_token(file, p + 4);
}

// Sections stand in chain order, newest first. The newest_ fields describe the first one read:
// where it was located, and kind 0 for a table or 1 for a stream.
struct ChainResult {
  std::vector<XrefSection> sections;
  std::optional<Error> error;  // recorded: the open repairs by scanning
  uint64_t newest_offset = 0;
  uint8_t newest_kind = 2;
};

// A syntax failure in the first section is recorded; one further down merely ends the chain and
// keeps what was read. Read failures and the entry limit are recorded at any depth, and open then
// does not use the sections gathered.
ChainResult read_chain(const FileData& file, uint64_t start, uint64_t header_offset, const Limits& limits,
                       EndstreamIndex& endstreams) {
  ChainResult out;
  std::unordered_set<uint64_t> visited;
  uint64_t total = 0;
  const uint64_t max_total = uint64_t{4} * limits.count_limit;
  uint64_t offset = start;
  for (;;) {
    // A /Prev that leads back to an offset already followed stops here; without this, sections
    // pointing at each other could be read endlessly.
    if (!visited.insert(offset).second) break;
    // The search around the offset reads kSectionSearch bytes either way
    // (and the byte before), and a section's first line follows it.
    const uint64_t lo = offset > kSectionSearch ? offset - kSectionSearch - 1 : 0;
    auto around = file.view(lo, offset + kSectionSearch + kHeaderWindow + header_offset);
    if (!around) {
      out.error = std::move(around).error();
      break;
    }
    auto located = locate_section(*around, offset, header_offset, file.size());
    if (!located) {
      if (out.sections.empty()) out.error = Error::syntax("startxref does not point to xref", start);
      break;
    }
    const bool table = is_table_at(*around, *located);
    auto section = table ? Xref::read_table_section(file, *located, limits, &endstreams)
                         : Xref::read_stream_section(file, *located, limits, &endstreams);
    if (!section.ok()) {
      if (out.sections.empty() || section.error().kind() == ErrorKind::Io) out.error = std::move(section).error();
      break;
    }
    if (out.sections.empty()) {
      out.newest_offset = *located;
      out.newest_kind = table ? 0 : 1;
    }
    total += section->entries.size();
    if (total > max_total) {
      out.error = Error::limit("too many cross-reference entries");
      break;
    }
    std::optional<int64_t> prev;
    if (const Object* p = section->trailer.get("Prev")) prev = number_to_i64(*p);
    out.sections.push_back(std::move(section).value());
    if (!prev || *prev < 0) break;
    offset = static_cast<uint64_t>(*prev);
  }
  return out;
}

// Sections come newest first, so the first entry set for a number has to win, as does the first
// value of a trailer key. Object 7 at 9000 in the newest section and at 300 in an older one ends
// up at 9000.
XrefTable merge_sections(std::vector<XrefSection>& sections, const ChainResult& chain, const Limits& limits) {
  XrefTable table;
  std::vector<uint32_t> to_find;
  for (auto& s : sections) {
    for (const auto& [num, entry] : s.entries) {
      if (num < limits.count_limit) table.set(num, entry, false);
    }
    for (uint32_t num : s.unusable) {
      // Runs after the section's own entries are set, so a number is marked only if neither this
      // section nor a newer one placed it. An older section may still supply an entry; the number
      // stays marked, and the scan in open replaces that entry if it finds the object.
      if (num < limits.count_limit && table.get(num).kind == XrefEntry::kNone) to_find.push_back(num);
    }
    for (const auto& e : s.trailer) {
      if (e.key == "Prev" || e.key == "XRefStm" || table.trailer.get(e.key.view())) continue;
      table.trailer.insert_name(e.key, e.value);
    }
  }
  // Sorted because open uses binary_search on this list.
  std::sort(to_find.begin(), to_find.end());
  to_find.erase(std::unique(to_find.begin(), to_find.end()), to_find.end());
  if (!to_find.empty() && to_find.front() == 0) to_find.erase(to_find.begin());
  table.unusable = std::move(to_find);
  XrefEntry zero = table.get(0);
  if (zero.kind != XrefEntry::kNone) {
    zero.kind = XrefEntry::kFree;
    table.set(0, zero, true);
  }
  table.newest_offset = chain.newest_offset;
  table.newest_kind = chain.newest_kind;
  return table;
}

// The error that leaves the open when the rebuild fails.
Error open_failure(const std::optional<Error>& recorded, Error rebuild_error) {
  // Syntax and unsupported errors in the chain are what the scan tries to get around, so its own
  // error is reported for them. Any other recorded kind, such as the entry limit, takes
  // precedence.
  if (recorded && recorded->kind() != ErrorKind::Syntax && recorded->kind() != ErrorKind::Unsupported) {
    return *recorded;
  }
  return rebuild_error;
}

}  // namespace

namespace {

// Serial numbers of the sources alive: given when a source is made and
// dropped when it goes, so a source made later at the same address gets a
// new one.
struct SourceSerials {
  std::mutex mutex;
  std::unordered_map<const Source*, uint64_t> live;
  // Starts at 1 because source_serial returns 0 for a source that is not registered.
  uint64_t next = 1;
};

SourceSerials& source_serials() {
  // Allocated and not freed, so a Source destroyed during static destruction still finds a valid
  // mutex and map.
  static SourceSerials* serials = new SourceSerials;  // used until the process ends
  return *serials;
}

}  // namespace

Source::Source(FileData file, XrefTable xref, const Limits& limits)
    : file_(std::move(file)), xref_(std::move(xref)), limits_(limits), decode_budget_(limits.decode_budget) {
  SourceSerials& serials = source_serials();
  std::lock_guard lock(serials.mutex);
  serials.live[this] = serials.next++;
}

Source::~Source() {
  SourceSerials& serials = source_serials();
  std::lock_guard lock(serials.mutex);
  serials.live.erase(this);
}

uint64_t source_serial(const Source& source) {
  SourceSerials& serials = source_serials();
  std::lock_guard lock(serials.mutex);
  const auto it = serials.live.find(&source);
  return it == serials.live.end() ? 0 : it->second;
}

Result<std::unique_ptr<Source>> Source::open(FileData file, std::string_view password, const Limits& limits,
                                             bool allow_locked) {
  const uint64_t size = file.size();
  if (size == 0) return Error::syntax("empty file");
  auto endstreams = std::make_unique<EndstreamIndex>(file);
  KX_TRY_ASSIGN(Bytes head, file.view(0, kHeaderWindow));
  const Header header = read_header(head);

  std::optional<Error> recorded;
  std::optional<XrefTable> table;
  bool repaired_some = false;
  // In a file of 100000 bytes the tail starts at 30368; a file shorter than the window is searched
  // whole.
  const uint64_t tail_floor = size > kStartxrefWindow ? size - kStartxrefWindow : 0;
  KX_TRY_ASSIGN(Bytes tail, file.view(tail_floor, size));
  if (auto start = find_startxref(tail, tail_floor)) {
    ChainResult chain = read_chain(file, *start, header.offset, limits, *endstreams);
    recorded = chain.error;
    if (!recorded) {
      XrefTable merged = merge_sections(chain.sections, chain, limits);
      // Failing this test leaves table empty with no error recorded, and the rebuild below takes
      // over.
      if (merged.has_objects() && merged.trailer.get("Root")) {
        if (!merged.unusable.empty()) {
          KX_TRY_ASSIGN(Bytes all, file.all());
          ScanResult scan = Xref::scan_objects(all, limits.nesting_limit, limits.count_limit, endstreams.get());
          for (const auto& o : scan.objects) {
            if (std::binary_search(merged.unusable.begin(), merged.unusable.end(), o.num)) {
              merged.set(o.num, XrefEntry::in_use(o.offset, o.gen), true);
            }
          }
          repaired_some = true;
        }
        table = std::move(merged);
      }
    }
  } else {
    recorded = Error::syntax("startxref not found");
  }

  std::vector<uint32_t> rebuilt_streams;
  bool rebuilt = false;
  if (!table) {
    // A read failure says nothing about the file's structure, so it is returned instead of
    // starting a scan.
    if (recorded && recorded->kind() == ErrorKind::Io) return *recorded;
    KX_TRY_ASSIGN(Bytes all, file.all());
    auto rebuild = Xref::rebuild_by_scan(all, limits.nesting_limit, limits.count_limit, endstreams.get());
    if (!rebuild.ok()) return open_failure(recorded, std::move(rebuild).error());
    table = std::move(rebuild->table);
    rebuilt_streams = std::move(rebuild->object_streams);
    rebuilt = true;
  }

  std::unique_ptr<Source> src(new Source(std::move(file), std::move(*table), limits));
  // The index and the rebuilt_ flag must be in place before finish_open, which may scan with the
  // one and reads the other.
  src->endstreams_ = std::move(endstreams);
  src->version_major_ = header.major;
  src->version_minor_ = header.minor;
  src->repaired_ = repaired_some || rebuilt;
  src->rebuilt_ = rebuilt;
  // A non-null list tells finish_open that the table already came from a scan, so it does not scan
  // again. On failure src is destroyed, and its destructor removes the serial.
  KX_TRY(src->finish_open(rebuilt ? &rebuilt_streams : nullptr, password, allow_locked));
  return src;
}

namespace {

bool pages_root_resolves(const Source& src, const Dict& catalog) {
  const Object* pages = catalog.get("Pages");
  if (!pages) return false;
  auto resolved = src.resolve(*pages);
  return resolved.ok() && (resolved->is_dict() || resolved->is_stream());
}

}  // namespace

// Steps after the table is chosen: encryption, the catalog check (with its
// own rebuild), and the numbers kept for later.
Status Source::finish_open(const std::vector<uint32_t>* rebuilt_streams, std::string_view password,
                           bool allow_locked) {
  // Comes first because objects loaded from here on, the catalog included, may need the key.
  KX_TRY(setup_encryption(password, allow_locked));
  if (rebuilt_streams) {
    add_object_stream_entries(*rebuilt_streams);
  } else {
    // A catalog whose page tree does not resolve means the table is unusable
    // too: a cross-reference stream that decodes only in part leaves later
    // objects unreachable though the catalog itself was found.
    auto cat = catalog();
    // Without the key, objects packed in object streams cannot be read, so a
    // locked file is judged by the catalog's /Pages entry alone.
    const bool tree_usable = cat.ok() && (locked_ ? cat->get("Pages") != nullptr : pages_root_resolves(*this, *cat));
    if (!tree_usable) {
      KX_TRY_ASSIGN(Bytes all, file_.all());
      KX_TRY_ASSIGN(RebuiltXref rebuild, Xref::rebuild_by_scan(all, limits_.nesting_limit, limits_.count_limit,
                                                               endstreams_.get()));
      // Saved before the table is replaced, since the scan's trailer may lack some keys. Where
      // both have a key, the scan's value is kept.
      Dict old_trailer = std::move(xref_.trailer);
      xref_ = std::move(rebuild.table);
      for (const auto& e : old_trailer) {
        if (!xref_.trailer.get(e.key.view())) xref_.trailer.insert_name(e.key, e.value);
      }
      // Objects and object streams cached so far were found through the old table and may be wrong
      // under the new one.
      drop_caches();
      repaired_ = true;
      rebuilt_ = true;
      // Repeated only if the first attempt left no security and no lock, as the rebuilt trailer
      // may name encryption the old one did not. It has to precede the object streams, whose
      // contents may need the key.
      if (!security_ && !locked_) KX_TRY(setup_encryption(password, allow_locked));
      add_object_stream_entries(rebuild.object_streams);
    }
  }
  if (!xref_.has_objects()) return Error::syntax("no objects found: not a PDF file");
  last_xref_ = rebuilt_ ? LastXref{} : LastXref{xref_.newest_offset, xref_.newest_kind};
  max_object_number_ = xref_.max_object_number();
  if (auto cat = catalog(); cat.ok()) {
    if (auto v = cat->get_name("Version"); v && v->size() >= 3) {
      auto c = as_bytes(*v);
      if (is_digit(c[0]) && c[1] == '.' && is_digit(c[2])) {
        auto major = static_cast<uint8_t>(c[0] - '0');
        auto minor = static_cast<uint8_t>(c[2] - '0');
        // The catalog can raise the header's version but not lower it: header 1.4 with /Version
        // 1.7 gives 1.7, while header 1.7 with /Version 1.5 stays 1.7.
        if (major > version_major_ || (major == version_major_ && minor > version_minor_)) {
          version_major_ = major;
          version_minor_ = minor;
        }
      }
    }
  }
  return {};
}

}  // namespace kx
