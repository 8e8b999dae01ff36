// What the independent tools read from a redacted file: the images
// pdfimages takes out (as 8-bit samples, whatever their depth), qpdf's JSON
// of objects and pages, mutool's text, and byte searches in every spelling
// of a text a file may hold.
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"
#include "kx/testing/corpus.h"
#include "kx/testing/json_value.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {

using kx::testing::JsonValue;

inline bool have_peer_tools() {
  for (const char* tool : {"qpdf", "pdftotext", "pdftoppm", "pdfimages", "mutool"}) {
    if (!kx::testing::have_tool(tool)) return false;
  }
  return true;
}

// PNG bytes as 8-bit samples of `channels`; 16-bit files keep the high
// byte of each sample (libpng's 8-bit reading would take 16-bit samples
// for linear light and convert them).
inline std::optional<DecodedPng> read_png_8bit(const std::string& bytes, uint32_t channels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if ((image.format & PNG_FORMAT_FLAG_LINEAR) == 0) {
    png_image_free(&image);
    return decode_png(bytes, channels);
  }
  image.format = channels == 1 ? PNG_FORMAT_LINEAR_Y : PNG_FORMAT_LINEAR_RGB;
  std::vector<uint16_t> wide(PNG_IMAGE_SIZE(image) / 2);
  if (!png_image_finish_read(&image, nullptr, wide.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  DecodedPng out{image.width, image.height, channels, {}};
  out.pixels.reserve(wide.size());
  for (const uint16_t v : wide) out.pixels.push_back(static_cast<uint8_t>(v >> 8));
  return out;
}

// The type column of `pdfimages -list` for page 1 ("image", "smask", "stencil" ...).
inline std::vector<std::string> pdfimages_types(const std::filesystem::path& pdf) {
  std::vector<std::string> types;
  const auto run = kx::testing::run_tool({"pdfimages", "-f", "1", "-l", "1", "-list", pdf.string()});
  if (!run || run->exit_code != 0) return types;
  std::istringstream lines(run->out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string page, num, type;
    if (fields >> page >> num >> type && page == "1") types.push_back(type);
  }
  return types;
}

// Every image of page 1 as `pdfimages -png` writes it, read with the
// channel counts given in order; nothing for a file it did not write.
inline std::vector<std::optional<DecodedPng>> pdfimages_png(const std::filesystem::path& pdf,
                                                             const std::vector<uint32_t>& channels) {
  const kx::testing::TempDir dir;
  std::vector<std::optional<DecodedPng>> images;
  const auto run = kx::testing::run_tool(
      {"pdfimages", "-f", "1", "-l", "1", "-png", pdf.string(), (dir.path() / "img").string()});
  if (!run || run->exit_code != 0) return images;
  for (size_t i = 0; i < channels.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "img-%03zu.png", i);
    const std::filesystem::path file = dir.path() / name;
    images.push_back(std::filesystem::exists(file) ? read_png_8bit(kx::testing::read_file(file), channels[i])
                                                   : std::nullopt);
  }
  return images;
}

// qpdf's JSON (version 2) of a file; a null value when qpdf fails.
inline JsonValue qpdf_json(const std::filesystem::path& pdf, const std::vector<std::string>& options = {}) {
  std::vector<std::string> argv = {"qpdf", "--json=2"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(pdf.string());
  JsonValue json;
  const auto run = kx::testing::run_tool(argv);
  if (!run || (run->exit_code != 0 && run->exit_code != 3) || !kx::testing::JsonParser(run->out).parse(json)) {
    return JsonValue{};
  }
  return json;
}

// JSON text of a value, members in their order.
inline void write_json(const JsonValue& v, std::string& out) {
  switch (v.kind) {
    case JsonValue::Null: out += "null"; return;
    case JsonValue::Bool: out += v.flag ? "true" : "false"; return;
    case JsonValue::Number: out += v.text; return;
    case JsonValue::String:
      out += '"';
      for (const char c : v.text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
      }
      out += '"';
      return;
    case JsonValue::Array:
      out += '[';
      for (size_t i = 0; i < v.items.size(); ++i) {
        if (i) out += ',';
        write_json(v.items[i], out);
      }
      out += ']';
      return;
    case JsonValue::Object:
      out += '{';
      for (size_t i = 0; i < v.members.size(); ++i) {
        if (i) out += ',';
        write_json(JsonValue{JsonValue::String, false, v.members[i].first, {}, {}}, out);
        out += ':';
        write_json(v.members[i].second, out);
      }
      out += '}';
      return;
  }
}

inline std::string json_text(const JsonValue& v) {
  std::string out;
  write_json(v, out);
  return out;
}

inline std::string json_text(const JsonValue* v) { return v ? json_text(*v) : "(absent)"; }

// Bytes for a message: printable ASCII as it is, others as \xNN.
inline std::string printable(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<uint8_t>(c));
      out += hex;
    }
  }
  return out;
}

// An object of qpdf's JSON ("12 0 R"): its entry, {"value": ...} or {"stream": ...}.
inline const JsonValue* qpdf_object(const JsonValue& json, const std::string& ref) {
  const JsonValue* qpdf = json.get("qpdf");
  if (qpdf == nullptr || qpdf->items.size() < 2) return nullptr;
  return qpdf->items[1].get("obj:" + ref);
}

inline const JsonValue* qpdf_value(const JsonValue& json, const std::string& ref) {
  const JsonValue* entry = qpdf_object(json, ref);
  return entry ? entry->get("value") : nullptr;
}

// The first page's dictionary.
inline const JsonValue* qpdf_first_page(const JsonValue& json) {
  const JsonValue* pages = json.get("pages");
  if (pages == nullptr || pages->items.empty()) return nullptr;
  const JsonValue* object = pages->items[0].get("object");
  return object ? qpdf_value(json, object->text) : nullptr;
}

// The values of the first page's annotations, in /Annots order.
inline std::vector<std::string> qpdf_page_annotations(const JsonValue& json) {
  std::vector<std::string> annots;
  const JsonValue* page = qpdf_first_page(json);
  const JsonValue* list = page ? page->get("/Annots") : nullptr;
  if (list == nullptr) return annots;
  if (list->kind == JsonValue::String) list = qpdf_value(json, list->text);
  if (list == nullptr) return annots;
  for (const JsonValue& ref : list->items) annots.push_back(json_text(qpdf_value(json, ref.text)));
  return annots;
}

inline size_t count_of(std::string_view text, std::string_view part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A text as it may stand in a file: itself, UTF-16BE, and both as hex
// digits in either case.
inline std::vector<std::string> spellings(std::string_view ascii) {
  std::string utf16;
  for (const char c : ascii) {
    utf16 += '\0';
    utf16 += c;
  }
  std::set<std::string> all = {std::string(ascii), utf16};
  for (const std::string& bytes : {std::string(ascii), utf16}) {
    for (const char* digits : {"0123456789abcdef", "0123456789ABCDEF"}) {
      std::string hex;
      for (const char c : bytes) {
        hex += digits[static_cast<uint8_t>(c) >> 4];
        hex += digits[static_cast<uint8_t>(c) & 15];
      }
      all.insert(hex);
    }
  }
  return {all.begin(), all.end()};
}

// The file in qpdf's uncompressed form (streams decoded where qpdf can).
inline std::string qdf_text(const std::filesystem::path& pdf) {
  const std::filesystem::path qdf = pdf.string() + ".qdf";
  const auto run = kx::testing::run_tool({"qpdf", "--qdf", "--object-streams=disable", pdf.string(), qdf.string()});
  EXPECT_TRUE(run && (run->exit_code == 0 || run->exit_code == 3));
  return kx::testing::read_file(qdf);
}

// mutool's plain text of page 1; "(mutool failed)" when it fails.
inline std::string mutool_text(const std::filesystem::path& pdf) {
  const kx::testing::TempDir dir;
  const std::filesystem::path out = dir.path() / "page.txt";
  const auto run = kx::testing::run_tool({"mutool", "draw", "-q", "-F", "txt", "-o", out.string(), pdf.string(), "1"});
  if (!run || run->exit_code != 0) return "(mutool failed)";
  return kx::testing::read_file(out);
}

}  // namespace kx::capi_test
