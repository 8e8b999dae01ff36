// The writer's hot paths: full rewrite of the corpus (MB/s of source bytes,
// and the median per file) and of its largest files, the incremental update
// beside the file size, duplicate merging and object-stream packing, with
// zlib at the same level as the floor of compression.
//
// Times are wall-clock: preparation and large compressions run on the pool.
// Peers: ../shared/tools/peerbench save runs MuPDF and qpdf over the same
// files (see the issue note for a run beside these figures).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/source.h"
#include "kx/writer/full_rewrite.h"
#include "kx/writer/incremental_save.h"
#include "kx/writer/save.h"
#include "kx/writer/stream_output.h"
#include "kx/writer/zlib_compress.h"

namespace {

struct CorpusEntry {
  std::string path;
  uint64_t bytes = 0;
};

// Unencrypted files of the corpus manifest that open, largest first.
const std::vector<CorpusEntry>& corpus_files() {
  static const std::vector<CorpusEntry> files = [] {
    std::ifstream manifest(std::string(KX_SHARED_DIR) + "/corpus/MANIFEST.tsv");
    std::string line;
    std::getline(manifest, line);
    std::vector<CorpusEntry> out;
    while (std::getline(manifest, line)) {
      std::istringstream fields(line);
      std::string path, bytes, pages, encrypted;
      std::getline(fields, path, '\t');
      std::getline(fields, bytes, '\t');
      std::getline(fields, pages, '\t');
      std::getline(fields, encrypted, '\t');
      if (encrypted != "no" || pages == "error") continue;
      out.push_back({std::string(KX_SHARED_DIR) + "/corpus/" + path, std::stoull(bytes)});
    }
    std::sort(out.begin(), out.end(), [](const CorpusEntry& a, const CorpusEntry& b) { return a.bytes > b.bytes; });
    return out;
  }();
  return files;
}

kx::DocPtr open_file(const std::string& path) {
  auto data = kx::FileData::open(path);
  if (!data.ok()) return nullptr;
  auto src = kx::Source::open(std::move(*data), "", kx::Limits{}, false);
  return src.ok() ? kx::Document::from_source(std::move(src).value()) : nullptr;
}

kx::SaveOptions options_of(const char* text) { return *kx::SaveOptions::from_options(*kx::OptionList::parse(text)); }

void rewrite_files(benchmark::State& state, const std::vector<CorpusEntry>& files, const char* options_text) {
  std::vector<kx::DocPtr> docs;
  uint64_t bytes = 0;
  for (const CorpusEntry& f : files) {
    if (kx::DocPtr doc = open_file(f.path)) {
      docs.push_back(std::move(doc));
      bytes += f.bytes;
    }
  }
  const kx::SaveOptions options = options_of(options_text);
  std::vector<double> per_file(docs.size());
  for (auto _ : state) {
    for (size_t i = 0; i < docs.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      auto out = kx::rewrite_to_memory(*docs[i], options);
      per_file[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      benchmark::DoNotOptimize(out);
      docs[i]->drop_caches();
    }
  }
  std::vector<double> sorted = per_file;
  std::sort(sorted.begin(), sorted.end());
  state.counters["files"] = static_cast<double>(docs.size());
  state.counters["median_ms"] = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_RewriteCorpus(benchmark::State& state) { rewrite_files(state, corpus_files(), ""); }
BENCHMARK(BM_RewriteCorpus)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The work MuPDF's default save does: no collection, no merging.
void BM_RewriteCorpusPlain(benchmark::State& state) { rewrite_files(state, corpus_files(), "garbage=no,dedup=no"); }
BENCHMARK(BM_RewriteCorpusPlain)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_RewriteCorpusObjectStreams(benchmark::State& state) {
  rewrite_files(state, corpus_files(), "object-streams,compression=flate");
}
BENCHMARK(BM_RewriteCorpusObjectStreams)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_RewriteLargest(benchmark::State& state) {
  const auto& all = corpus_files();
  const size_t n = static_cast<size_t>(state.range(0));
  rewrite_files(state, {all.begin(), all.begin() + std::min(n, all.size())}, "");
}
BENCHMARK(BM_RewriteLargest)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RewriteLargestNoDedup(benchmark::State& state) {
  const auto& all = corpus_files();
  const size_t n = static_cast<size_t>(state.range(0));
  rewrite_files(state, {all.begin(), all.begin() + std::min(n, all.size())}, "dedup=no");
}
BENCHMARK(BM_RewriteLargestNoDedup)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// A full rewrite replacing a file as the C interface saves it (temporary
// file synced before the rename), beside the floor: the same output bytes
// written, synced and renamed into place with nothing else done. On a disk
// shared with other writers the sync is most of a small file's save, and
// peers that do not sync are faster by that much.
void save_files_to_disk(benchmark::State& state, bool floor_only) {
  std::vector<kx::DocPtr> docs;
  std::vector<std::vector<uint8_t>> outputs;
  const kx::SaveOptions options = options_of("incremental=no");
  for (const CorpusEntry& f : corpus_files()) {
    kx::DocPtr doc = open_file(f.path);
    if (!doc) continue;
    auto out = kx::rewrite_to_memory(*doc, options);
    if (!out.ok()) continue;
    docs.push_back(std::move(doc));
    outputs.push_back(std::move(*out));
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kx-writer-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string target = (dir / "saved.pdf").string();
  const std::string temp = (dir / ".saved.pdf.tmp").string();
  std::vector<double> per_file(docs.size());
  for (auto _ : state) {
    for (size_t i = 0; i < docs.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      if (floor_only) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, outputs[i].data(), outputs[i].size()) != static_cast<ssize_t>(outputs[i].size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
          state.SkipWithError("the floor's write failed");
          return;
        }
      } else if (!kx::save_document(*docs[i], target, options).ok()) {
        state.SkipWithError("save failed");
        return;
      }
      per_file[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      ::unlink(target.c_str());
      docs[i]->drop_caches();
    }
  }
  std::filesystem::remove_all(dir);
  std::sort(per_file.begin(), per_file.end());
  state.counters["files"] = static_cast<double>(docs.size());
  state.counters["median_ms"] = per_file.empty() ? 0 : per_file[per_file.size() / 2];
}

void BM_SaveCorpusToFile(benchmark::State& state) { save_files_to_disk(state, false); }
BENCHMARK(BM_SaveCorpusToFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_DurableReplaceFloor(benchmark::State& state) { save_files_to_disk(state, true); }
BENCHMARK(BM_DurableReplaceFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One edited object appended to files of growing size: the cost follows
// the edit, not the file.
void BM_IncrementalSave(benchmark::State& state) {
  const auto& all = corpus_files();
  const CorpusEntry& f = all[static_cast<size_t>(state.range(0))];
  kx::DocPtr doc = open_file(f.path);
  kx::Dict info;
  info.set("Title", kx::Object::new_string("edited"));
  doc->set_trailer_entry("Info", kx::Object::from_ref(*doc->add_object(kx::Object::from_dict(info))));
  for (auto _ : state) benchmark::DoNotOptimize(kx::save_incremental(*doc));
  state.counters["file_MB"] = static_cast<double>(f.bytes) / 1e6;
}
BENCHMARK(BM_IncrementalSave)->Arg(0)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// 20,000 small dictionaries of which half are duplicates, merged.
void BM_DedupSmallObjects(benchmark::State& state) {
  std::string text = "%PDF-1.7\n1 0 obj<</Type/Catalog/Pages 2 0 R/All[";
  const int count = 20000;
  for (int i = 0; i < count; ++i) text += std::to_string(3 + i) + " 0 R ";
  text += "]>>endobj\n2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\n";
  for (int i = 0; i < count; ++i) {
    text += std::to_string(3 + i) + " 0 obj<</K " + std::to_string(i % (count / 2)) + "/Name(some text)>>endobj\n";
  }
  text += "trailer<</Root 1 0 R>>\n";  // no table: opened by scanning
  auto src = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(text)), "", kx::Limits{}, false);
  kx::DocPtr doc = kx::Document::from_source(std::move(src).value());
  const kx::SaveOptions dedup = options_of("");
  for (auto _ : state) benchmark::DoNotOptimize(kx::rewrite_to_memory(*doc, dedup));
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DedupSmallObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

// Object streams of 200 members built and compressed, beside zlib's
// compress2 over the same bytes (the floor).
std::vector<kx::ObjStmMember> members() {
  std::vector<kx::ObjStmMember> m;
  for (uint32_t i = 0; i < 200; ++i) {
    m.push_back({i + 1, "<</Type/Annot/Subtype/Link/Rect[" + std::to_string(i) + " 10 200 30]/Border[0 0 0]>>"});
  }
  return m;
}

void BM_ObjectStreamPacking(benchmark::State& state) {
  const auto m = members();
  size_t bytes = 0;
  for (const auto& x : m) bytes += x.text.size() + 1;
  for (auto _ : state) benchmark::DoNotOptimize(kx::build_object_stream(m, true));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ObjectStreamPacking);

void BM_ZlibFloor(benchmark::State& state) {
  std::string body;
  for (const auto& x : members()) body += x.text + "\n";
  std::vector<uint8_t> out(compressBound(body.size()));
  for (auto _ : state) {
    uLongf len = out.size();
    compress2(out.data(), &len, reinterpret_cast<const Bytef*>(body.data()), body.size(), 6);
    benchmark::DoNotOptimize(len);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ZlibFloor);

// Large stream compression: pieces on the pool beside one zlib call.
void BM_ZlibCompressLarge(benchmark::State& state) {
  std::vector<uint8_t> data(size_t{8} << 20);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 2654435761u) >> 27);
  for (auto _ : state) benchmark::DoNotOptimize(kx::zlib_compress(data, 6));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_ZlibCompressLarge)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibCompressLargeFloor(benchmark::State& state) {
  std::vector<uint8_t> data(size_t{8} << 20);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 2654435761u) >> 27);
  std::vector<uint8_t> out(compressBound(data.size()));
  for (auto _ : state) {
    uLongf len = out.size();
    compress2(out.data(), &len, data.data(), data.size(), 6);
    benchmark::DoNotOptimize(len);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_ZlibCompressLargeFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
