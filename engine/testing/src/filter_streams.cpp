#include "kx/testing/filter_streams.h"

#include <cctype>
#include <cstdlib>

#include "kx/testing/tools.h"

namespace kx::testing {
namespace {

// The text of object `number` in a QDF file: from its header to endobj.
std::string_view object_text(std::string_view qdf, long number) {
  const std::string head = "\n" + std::to_string(number) + " 0 obj\n";
  const size_t at = qdf.find(head);
  if (at == std::string_view::npos) return {};
  const size_t end = qdf.find("\nendobj", at + head.size());
  return qdf.substr(at + head.size(), end == std::string_view::npos ? std::string_view::npos : end - at - head.size());
}

// The object number of an indirect reference `/key N 0 R`.
std::optional<long> dict_reference(std::string_view dict, std::string_view key) {
  const std::string k = "/" + std::string(key) + " ";
  const size_t at = dict.find(k);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string rest(dict.substr(at + k.size(), 32));
  char* end = nullptr;
  const long n = std::strtol(rest.c_str(), &end, 10);
  if (end == rest.c_str() || std::string_view(end).substr(0, 4) != " 0 R") return std::nullopt;
  return n;
}

// The dictionary and data of the stream object whose text is `obj`.
std::optional<std::pair<std::string, std::string>> stream_of(std::string_view qdf, std::string_view obj) {
  const size_t s = obj.find(">>\nstream\n");
  if (s == std::string_view::npos) return std::nullopt;
  const std::string dict(obj.substr(0, s + 2));
  std::optional<long> length = dict_integer(dict, "Length");
  if (const std::optional<long> ref = dict_reference(dict, "Length")) {
    const std::string text(object_text(qdf, *ref));
    length = std::strtol(text.c_str(), nullptr, 10);
  }
  const size_t data_at = s + 10;
  if (!length || *length < 0 || data_at + static_cast<size_t>(*length) > obj.size()) return std::nullopt;
  return std::make_pair(dict, std::string(obj.substr(data_at, static_cast<size_t>(*length))));
}

bool only_filter(std::string_view dict, std::string_view filter) {
  const std::string name = "/Filter /" + std::string(filter) + "\n";
  const std::string array = "/Filter [\n    /" + std::string(filter) + "\n  ]";
  return dict.find(name) != std::string_view::npos || dict.find(array) != std::string_view::npos;
}

}  // namespace

std::optional<long> dict_integer(std::string_view dict, std::string_view key) {
  const std::string k = "/" + std::string(key) + " ";
  const size_t at = dict.find(k);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string rest(dict.substr(at + k.size(), 24));
  char* end = nullptr;
  const long v = std::strtol(rest.c_str(), &end, 10);
  if (end == rest.c_str()) return std::nullopt;
  return v;
}

bool dict_true(std::string_view dict, std::string_view key) {
  return dict.find("/" + std::string(key) + " true") != std::string_view::npos;
}

std::vector<FilterStream> filter_streams(const CorpusFile& file, std::string_view filter, size_t max_bytes) {
  std::vector<FilterStream> out;
  if (!have_tool("qpdf")) return out;
  TempDir dir;
  const std::string qdf_path = dir.file("out.qdf").string();
  std::vector<std::string> argv{"timeout", "60", "qpdf", "--qdf", "--object-streams=disable", "--decrypt"};
  if (file.encrypted && file.password != "-" && file.password != "(none)") {
    argv.push_back("--password=" + file.password);
  }
  argv.insert(argv.end(), {file.full_path().string(), qdf_path});
  const std::optional<ToolOutput> run = run_tool(argv);
  if (!run || (run->exit_code != 0 && run->exit_code != 3)) return out;  // 3: warnings
  const std::string qdf = read_file(qdf_path);
  const std::string_view v(qdf);
  for (size_t at = v.find(" 0 obj\n"); at != std::string_view::npos; at = v.find(" 0 obj\n", at + 1)) {
    size_t line = v.rfind('\n', at);
    line = line == std::string_view::npos ? 0 : line + 1;
    const long number = std::strtol(qdf.c_str() + line, nullptr, 10);
    const size_t body = at + 7;
    const size_t end = v.find("\nendobj", body);
    if (end == std::string_view::npos) break;
    const std::string_view obj = v.substr(body, end - body);
    if (obj.substr(0, 2) != "<<") continue;
    std::optional<std::pair<std::string, std::string>> stream = stream_of(v, obj);
    if (!stream || !only_filter(stream->first, filter) || stream->second.size() > max_bytes) continue;
    FilterStream s{file.path + " object " + std::to_string(number), std::move(stream->first),
                   std::move(stream->second), std::nullopt};
    // Parameters kept in an object of their own are read as if inline.
    if (const std::optional<long> parms = dict_reference(s.dict, "DecodeParms")) {
      s.dict += "\n/DecodeParms " + std::string(object_text(v, *parms));
    }
    if (const std::optional<long> g = dict_reference(s.dict, "JBIG2Globals")) {
      if (auto gs = stream_of(v, object_text(v, *g))) s.globals = std::move(gs->second);
    }
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace kx::testing
