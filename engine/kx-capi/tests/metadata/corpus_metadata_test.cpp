// Information entries, format and encryption of the public corpus compared
// with pdfinfo and qpdf.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <future>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace corpus_metadata_test {
namespace {

using kx::testing::CorpusFile;

// Undamaged files the engine opens without a password, small enough to keep
// the run short. (Damaged files are left out: where a repair finds several
// candidate objects the tools may rightly choose differently.)
std::vector<const CorpusFile*> openable_files(uint64_t max_bytes) {
  std::vector<const CorpusFile*> out;
  for (const CorpusFile& f : kx::testing::corpus_manifest()) {
    if (!f.pages || f.bytes > max_bytes || f.has_tag("damaged")) continue;
    if (f.encrypted && f.password != "(none)") continue;
    out.push_back(&f);
  }
  return out;
}

// fn over the items, four at a time: the tools are slow to start.
template <class T, class F>
auto map_four_at_a_time(const std::vector<T>& items, F fn) {
  using R = decltype(fn(items[0]));
  std::vector<R> out(items.size());
  for (size_t begin = 0; begin < items.size(); begin += 4) {
    std::vector<std::future<R>> runs;
    for (size_t i = begin; i < std::min(begin + 4, items.size()); ++i) {
      runs.push_back(std::async(std::launch::async, fn, items[i]));
    }
    for (size_t i = begin; i < begin + runs.size(); ++i) out[i] = runs[i - begin].get();
  }
  return out;
}

// pdfinfo's "Key:" lines, the value from column 17 on (values keep their
// own leading blanks). NUL bytes read as spaces, as the engine hands them out.
std::map<std::string, std::string> pdfinfo_fields(const std::string& path) {
  constexpr size_t kValueColumn = 17;
  std::map<std::string, std::string> fields;
  auto run = kx::testing::run_tool({"pdfinfo", "-enc", "UTF-8", "-rawdates", path});
  if (!run || run->exit_code != 0) return fields;
  std::istringstream lines(run->out);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon >= kValueColumn) continue;
    std::string value = line.size() > kValueColumn ? line.substr(kValueColumn) : "";
    for (char& c : value) {
      if (c == '\0') c = ' ';
    }
    fields[line.substr(0, colon)] = value;
  }
  return fields;
}

std::string meta(KxDocument* doc, const char* key) { return take_text(kx_doc_metadata(doc, key)); }

// pdfinfo does not know UTF-8 text strings: it shows their byte order mark
// as three Latin-1 characters, so those values cannot be compared.
bool pdfinfo_misread_utf8(const std::string& value) { return value.rfind("\xC3\xAF\xC2\xBB\xC2\xBF", 0) == 0; }

TEST(CorpusMetadata, InformationEntriesAndVersionMatchPdfinfo) {
  if (!kx::testing::have_tool("pdfinfo")) GTEST_SKIP() << "pdfinfo not installed";
  const char* keys[] = {"Title", "Author", "Subject", "Keywords", "Creator", "Producer", "CreationDate", "ModDate"};
  const std::vector<const CorpusFile*> all = openable_files(1u << 20);
  // pdfinfo is slow to start: every fourth file.
  std::vector<const CorpusFile*> sample;
  for (size_t i = 0; i < all.size(); i += 4) sample.push_back(all[i]);
  std::vector<std::map<std::string, std::string>> tool_fields =
      map_four_at_a_time(sample, [](const CorpusFile* f) { return pdfinfo_fields(f->full_path().string()); });

  int files = 0, compared = 0, skipped = 0;
  for (size_t i = 0; i < sample.size(); ++i) {
    const CorpusFile* f = sample[i];
    const std::string path = f->full_path().string();
    std::map<std::string, std::string>& info = tool_fields[i];
    if (info.empty()) continue;
    KxDocument* raw = nullptr;
    if (kx_open(path.c_str(), nullptr, &raw) != 0) continue;
    OwnedDoc doc(raw);
    ++files;
    for (const char* key : keys) {
      const std::string ours = meta(doc.get(), key);
      const std::string theirs = info.count(key) ? info[key] : "";
      // pdfinfo prints one line per entry; texts with line breaks are cut.
      if (ours.find_first_of("\r\n") != std::string::npos || pdfinfo_misread_utf8(theirs)) {
        ++skipped;
        continue;
      }
      ++compared;
      EXPECT_EQ(ours, theirs) << f->path << " " << key;
    }
    EXPECT_EQ(meta(doc.get(), "format"), "PDF " + info["PDF version"]) << f->path;
  }
  EXPECT_GT(files, 60);
  RecordProperty("files", files);
  RecordProperty("entries_compared", compared);
  RecordProperty("entries_skipped", skipped);
}

// The password a corpus file opens with, or nothing when none is known.
std::optional<std::string> known_password(const CorpusFile& f) {
  if (f.password == "(none)" || f.password == "-") return std::string();
  if (f.password == "unknown" || f.password == "pubkey-cert") return std::nullopt;
  if (f.password.rfind("owner:", 0) == 0) return f.password.substr(6);
  return f.password;
}

// A number after `"key":` in qpdf's JSON, or -1.
long long json_number(const std::string& json, const std::string& key) {
  const size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return -1;
  return std::atoll(json.c_str() + at + key.size() + 3);
}

std::string json_text(const std::string& json, const std::string& key) {
  const size_t at = json.find("\"" + key + "\":\"");
  if (at == std::string::npos) return {};
  const size_t begin = at + key.size() + 4;
  return json.substr(begin, json.find('"', begin) - begin);
}

// The description from what qpdf reports: V and R, and the method by the
// same rules (V 5 or R 5 and 6: AES-256; V 4: the stream method; else RC4
// with the key length).
std::string expected_encryption(const std::string& json) {
  const long long v = json_number(json, "V"), r = json_number(json, "R");
  std::string method;
  if (v == 5 || r == 5 || r == 6) {
    method = "AES 256-bit";
  } else if (v == 4) {
    method = json_text(json, "streammethod") == "AESv2" ? "AES 128-bit" : "RC4 128-bit";
  } else {
    method = "RC4 " + std::to_string(json_number(json, "bits")) + "-bit";
  }
  return "Standard V" + std::to_string(v) + " R" + std::to_string(r) + " " + method;
}

TEST(CorpusMetadata, EncryptionDescriptionsMatchQpdf) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  std::vector<std::pair<const CorpusFile*, std::string>> candidates;
  for (const CorpusFile& f : kx::testing::corpus_manifest()) {
    if (!f.encrypted || !f.pages) continue;
    if (const std::optional<std::string> password = known_password(f)) candidates.push_back({&f, *password});
  }
  const std::vector<std::string> reports = map_four_at_a_time(candidates, [](const auto& c) {
    auto run = kx::testing::run_tool(
        {"qpdf", "--json", "--json-key=encrypt", "--password=" + c.second, c.first->full_path().string()});
    std::string json;
    if (!run || (run->exit_code != 0 && run->exit_code != 3)) return json;
    for (char ch : run->out) {
      if (ch != ' ' && ch != '\n') json.push_back(ch);
    }
    return json;
  });
  int files = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const auto& [f, password] = candidates[i];
    if (reports[i].empty()) continue;
    const std::string path = f->full_path().string();
    KxDocument* raw = nullptr;
    if (kx_open(path.c_str(), password.empty() ? nullptr : password.c_str(), &raw) != 0) continue;
    OwnedDoc doc(raw);
    ++files;
    EXPECT_EQ(meta(doc.get(), "encryption"), expected_encryption(reports[i])) << f->path;
  }
  EXPECT_GE(files, 30);
  RecordProperty("files", files);
}

}  // namespace
}  // namespace corpus_metadata_test
}  // namespace kx::capi_test
