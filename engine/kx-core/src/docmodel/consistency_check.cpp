// The inspection: every live object loaded, every stream decoded (one of a
// lone deflate filter only counted, at the cost of its stored bytes), every
// page built and its content assembled; each problem recorded as a warning.
// The bytes decoded in all are bounded in proportion to the file's size;
// what is left undecoded once they are spent is recorded as unchecked.
// Object streams count as well: each is checked within the allowance before
// the first of its objects loads, and the loads are charged what they cost.
// Stream data and page content are decoded a piece at a time and dropped
// as they pass, and progress is reported at a fixed cadence and whenever a
// time slice has passed, between objects and between the pieces of one
// long decode.
#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/check_progress.h"
#include "kx/core/page.h"
#include "kx/core/page_tree.h"
#include "kx/core/stream_decoder.h"
#include "kx/wrapping.h"

namespace kx {
namespace {

constexpr uint64_t kObjectProgressStep = 256;
constexpr uint64_t kPageProgressStep = 64;
constexpr size_t kDecodePiece = size_t{64} << 10;

// Counts problems and records each text once on the document's warnings.
class ProblemLog {
 public:
  explicit ProblemLog(const Document& doc) : doc_(doc) { refresh(); }

  void record(std::string text) {
    ++count_;
    if (known_.count(text)) return;
    // A loader may have recorded the same text meanwhile; look again, but
    // only while the list can still take warnings.
    if (known_.size() < Source::kMaxWarnings) refresh();
    if (known_.count(text)) return;
    known_.insert(text);
    doc_.warn(std::move(text));
  }
  uint64_t count() const { return count_; }

 private:
  void refresh() {
    for (auto& w : doc_.warnings()) known_.insert(std::move(w));
  }

  const Document& doc_;
  std::unordered_set<std::string> known_;
  uint64_t count_ = 0;
};

std::string ref_text(const ObjRef& r) { return std::to_string(r.num) + " " + std::to_string(r.gen); }

uint64_t steady_ns() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Calls the progress function at the fixed cadence (`report`) and in
// between whenever a slice has passed since the last call (`tick`).
class Reporter {
 public:
  Reporter(const std::function<bool(uint64_t, uint64_t)>& progress, const InspectProgressTiming& timing,
           InspectCounts& counts)
      : progress_(progress), timing_(timing), counts_(counts), last_(progress ? now() : 0) {}

  bool report(uint64_t done, uint64_t total) {
    if (!progress_) return true;
    ++counts_.reports;
    const bool go_on = progress_(done, total);
    last_ = now();
    return go_on;
  }

  bool tick(uint64_t done, uint64_t total) {
    if (!progress_ || now() - last_ < timing_.slice_ns) return true;
    return report(done, total);
  }

 private:
  uint64_t now() const { return timing_.clock_ns ? timing_.clock_ns() : steady_ns(); }

  const std::function<bool(uint64_t, uint64_t)>& progress_;
  const InspectProgressTiming& timing_;
  InspectCounts& counts_;
  uint64_t last_;
};

// The bytes the inspection decodes in all, in proportion to the file: a
// file of small bombs would otherwise keep it busy for hours.
class DecodeAllowance {
 public:
  explicit DecodeAllowance(const Document& doc) {
    const Limits& limits = doc.limits();
    total_ = std::max(limits.inspect_budget_floor,
                      saturating_mul(doc.source().file().size(), limits.inspect_bytes_per_file_byte));
    left_ = total_;
  }
  bool spent() const { return left_ == 0; }
  uint64_t left() const { return left_; }
  void take(uint64_t bytes) { left_ -= std::min(left_, bytes); }
  void spend_all() { left_ = 0; }
  std::string unchecked() const {
    return "left unchecked: the inspection's budget of " + std::to_string(total_) + " decoded bytes is spent";
  }

 private:
  uint64_t total_ = 0;
  uint64_t left_ = 0;
};

enum class Outcome : uint8_t { Checked, Unchecked, Stopped };

// Decodes the stream as the document would (image codec filters not run),
// keeping nothing of the data, until the allowance is spent or the stream's
// decoding has cost more than `cap`. Nothing looks at the bytes, so a
// stream of one deflate filter is only counted (at the cost of its stored
// bytes): its findings, the caps and limits its length meets, are the same.
Result<Outcome> check_stream(const Document& doc, const Stream& stream, std::span<uint8_t> piece, Reporter& reporter,
                             uint64_t done, uint64_t total, InspectCounts& counts, DecodeAllowance& allowance,
                             StreamDecoder::Use use, uint64_t cap = UINT64_MAX) {
  if (doc.source().locked()) return Error::password();
  KX_TRY_ASSIGN(FilterChain chain, doc.stream_filters(stream.dict));
  const DocumentFilterContext ctx(doc);
  StreamDecoder decoder(ctx, stream, chain, UINT64_MAX, use);
  while (!decoder.finished()) {
    if (allowance.spent() || decoder.cost() > cap) return Outcome::Unchecked;
    const uint64_t before = decoder.work();
    const uint64_t cost_before = decoder.cost();
    const Result<size_t> read = decoder.read(piece);
    counts.decoded_bytes += decoder.work() - before;
    counts.charged_bytes += decoder.cost() - cost_before;
    allowance.take(decoder.cost() - cost_before);
    if (!read.ok()) return read.error();
    if (!reporter.tick(done, total)) return Outcome::Stopped;
  }
  return Outcome::Checked;
}

// A page's content passing through: nothing kept (nor looked at, so that
// content of one deflate filter is only counted), progress reported as it
// goes, cut off when the allowance is spent.
class ContentCheck final : public ContentSink {
 public:
  ContentCheck(Reporter& reporter, uint64_t done, uint64_t total, DecodeAllowance& allowance, InspectCounts& counts)
      : reporter_(reporter), done_(done), total_(total), allowance_(allowance), counts_(counts) {}
  void begin_stream() override {}
  bool put(Bytes) override {
    if (allowance_.spent()) {
      cut_ = true;
      return false;
    }
    allowance_.take(cost_);
    counts_.charged_bytes += cost_;
    cost_ = 0;
    return reporter_.tick(done_, total_);
  }
  void drop_stream() override {}
  bool wants_bytes() const override { return false; }
  void decoded(uint64_t cost) override { cost_ += cost; }
  bool cut() const { return cut_; }

 private:
  Reporter& reporter_;
  const uint64_t done_;
  const uint64_t total_;
  DecodeAllowance& allowance_;
  InspectCounts& counts_;
  uint64_t cost_ = 0;  // what the pieces since the last put cost
  bool cut_ = false;
};

// The object stream that holds object `num` in the file, if any.
std::optional<uint32_t> holding_stream(const Document& doc, uint32_t num) {
  const XrefEntry e = doc.source().active_table().get(num);
  if (e.kind != XrefEntry::kInStream) return std::nullopt;
  return e.stream_number;
}

// Loads from object streams under the allowance. A stream is checked once,
// before the first of its objects loads, within half of what is left, since
// the load decodes it once more; one that does not fit spends the
// allowance, so that no load after it decodes anything unbudgeted. Each
// load is charged the decoding and parsing it did.
class ObjectStreamGate {
 public:
  ObjectStreamGate(const Document& doc, DecodeAllowance& allowance, InspectCounts& counts)
      : doc_(doc), allowance_(allowance), counts_(counts), work_seen_(doc.source().object_stream_work()) {}

  // Whether object `num` may be loaded now: Checked yes, Unchecked no,
  // Stopped when the progress function said so during the check. A stream
  // that cannot be read or decoded lets its objects through: their loads
  // report the failure, at no more cost than the check had.
  Outcome admit(uint32_t num, std::span<uint8_t> piece, Reporter& reporter, uint64_t done, uint64_t total) {
    const std::optional<uint32_t> holder = holding_stream(doc_, num);
    if (!holder) return Outcome::Checked;
    if (auto it = held_.find(*holder); it != held_.end()) {
      return it->second == Held::Unchecked ? Outcome::Unchecked : Outcome::Checked;
    }
    if (allowance_.spent()) return Outcome::Unchecked;
    Result<Object> obj = doc_.object_nocache(*holder);
    const Stream* stream = obj.ok() ? obj->as_stream() : nullptr;
    if (!stream) return Outcome::Checked;
    Result<Outcome> checked = check_holder(*holder, *stream, piece, reporter, done, total);
    return checked.ok() ? *checked : Outcome::Checked;
  }
  // An object stream met before any of its objects, not checked yet.
  bool is_new_holder(uint32_t num, const Stream& stream) const {
    auto type = stream.dict.get_type();
    return type && *type == "ObjStm" && !held_.count(num);
  }
  // Checks object stream `num` for its objects' loads (see above).
  Result<Outcome> check_holder(uint32_t num, const Stream& stream, std::span<uint8_t> piece, Reporter& reporter,
                               uint64_t done, uint64_t total) {
    // The load decodes the stream for its objects: checked alike.
    Result<Outcome> checked = check_stream(doc_, stream, piece, reporter, done, total, counts_, allowance_,
                                           StreamDecoder::Use::Bytes, allowance_.left() / 2);
    Held held = Held::Failed;
    if (checked.ok() && *checked == Outcome::Unchecked) {
      allowance_.spend_all();
      held = Held::Unchecked;
    } else if (checked.ok()) {
      held = Held::Checked;
    }
    held_[num] = held;
    return checked;
  }
  // True for an object stream decoded to its end by a check.
  bool was_checked(uint32_t num) const {
    auto it = held_.find(num);
    return it != held_.end() && it->second == Held::Checked;
  }
  // An object whose load would decode an object stream not checked.
  bool needs_unchecked_stream(uint32_t num) const {
    const std::optional<uint32_t> holder = holding_stream(doc_, num);
    return holder && !was_checked(*holder);
  }
  // Charges what the loads since the last call decoded and parsed.
  void charge_loads() {
    const uint64_t work = doc_.source().object_stream_work();
    const uint64_t spent = work - std::min(work, work_seen_);
    work_seen_ = std::max(work, work_seen_);
    counts_.decoded_bytes += spent;
    counts_.charged_bytes += spent;
    allowance_.take(spent);
  }

 private:
  enum class Held : uint8_t { Checked, Unchecked, Failed };

  const Document& doc_;
  DecodeAllowance& allowance_;
  InspectCounts& counts_;
  uint64_t work_seen_;
  std::unordered_map<uint32_t, Held> held_;
};

}  // namespace

uint64_t Document::inspect(const std::function<bool(uint64_t, uint64_t)>& progress) const {
  return inspect(progress, InspectProgressTiming{}, nullptr);
}

uint64_t Document::inspect(const std::function<bool(uint64_t, uint64_t)>& progress, const InspectProgressTiming& timing,
                           InspectCounts* counts) const {
  InspectCounts own_counts;
  InspectCounts& tally = counts ? *counts : own_counts;
  Reporter reporter(progress, timing, tally);
  const std::vector<ObjRef> live = live_object_numbers();
  const uint64_t pages = page_count();
  const uint64_t objects = live.size();
  const uint64_t total = objects + pages;
  ProblemLog log(*this);
  // Where each stream's decoded pieces land, one after the other.
  std::vector<uint8_t> piece(kDecodePiece);
  DecodeAllowance allowance(*this);
  ObjectStreamGate gate(*this, allowance, tally);

  if (was_repaired()) log.record("the cross-reference table was damaged: the file was read by scanning it");

  for (uint64_t k = 0; k < objects; ++k) {
    const bool step = k % kObjectProgressStep == 0;
    if (!(step ? reporter.report(k, total) : reporter.tick(k, total))) return log.count();
    const ObjRef& r = live[k];
    const Outcome admitted = gate.admit(r.num, piece, reporter, k, total);
    if (admitted == Outcome::Stopped) return log.count();
    if (admitted == Outcome::Unchecked) {
      log.record("object " + ref_text(r) + ": " + allowance.unchecked());
      continue;
    }
    auto obj = object_nocache(r.num);
    gate.charge_loads();
    if (!obj.ok()) {
      log.record("object " + ref_text(r) + ": " + obj.error().to_string());
      continue;
    }
    if (const Stream* s = obj->as_stream(); s && !gate.was_checked(r.num)) {
      // Stopping in front of an image codec filter is no problem.
      Result<Outcome> checked = gate.is_new_holder(r.num, *s)
                                    ? gate.check_holder(r.num, *s, piece, reporter, k, total)
                                    : check_stream(*this, *s, piece, reporter, k, total, tally, allowance,
                                                   StreamDecoder::Use::Length);
      if (!checked.ok()) {
        log.record("stream " + ref_text(r) + ": " + checked.error().to_string());
      } else if (*checked == Outcome::Unchecked) {
        log.record("stream " + ref_text(r) + ": " + allowance.unchecked());
      } else if (*checked == Outcome::Stopped) {
        return log.count();
      }
    }
  }

  std::shared_ptr<const PageList> list;
  for (uint64_t j = 0; j < pages; ++j) {
    const bool step = j % kPageProgressStep == 0;
    if (!(step ? reporter.report(j + objects, total) : reporter.tick(j + objects, total))) return log.count();
    if (!list) list = page_list();
    const std::string number = std::to_string(j + 1);
    if (j < list->size() && (*list)[j].is_shortfall_stand_in()) {
      // No page object lies behind it: the tree's one shortfall, which the
      // list recorded when it was built, counted for each page it left out.
      log.record(page_shortfall_warning(list->size()));
      continue;
    }
    if (j >= list->size() || (*list)[j].is_placeholder) {
      log.record("page " + number + ": the page object could not be loaded");
      continue;
    }
    const std::optional<ObjRef>& at = (*list)[j].reference;
    if (allowance.spent() && at && gate.needs_unchecked_stream(at->num)) {
      log.record("page " + number + ": " + allowance.unchecked());
      continue;
    }
    auto record = page(j);
    gate.charge_loads();
    if (!record.ok()) {
      log.record("page " + number + ": " + record.error().to_string());
      continue;
    }
    if (allowance.spent()) {
      if (record->dict.get("Contents")) log.record("page " + number + " content: " + allowance.unchecked());
      continue;
    }
    ContentCheck check(reporter, j + objects, total, allowance, tally);
    Result<bool> content = page_content_to(*record, check);
    gate.charge_loads();
    if (!content.ok()) {
      log.record("page " + number + " content: " + content.error().to_string());
    } else if (check.cut()) {
      log.record("page " + number + " content: " + allowance.unchecked());
    } else if (!*content) {
      return log.count();
    }
  }

  reporter.report(total, total);
  return log.count();
}

}  // namespace kx
