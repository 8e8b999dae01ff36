// The attached files of a document: the /EmbeddedFiles name tree's, then
// the FileAttachment annotations', each read from its file dictionary.
#include <span>
#include <unordered_map>

#include "kx/annot/doc_provider.h"
#include "kx/annot/embedded_files.h"
#include "kx/annot/name_tree.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace {

// An empty text falls through to the next key, so a blank /UF beside an /F of "a.pdf" gives
// "a.pdf". With no text under the three keys the name is empty, and the file is still listed.
std::string first_text(const DocProvider& provider, const Dict& file_dict) {
  for (const std::string_view key : {"UF", "F", "Desc"}) {
    std::string text = object_text(provider.get_resolved(file_dict, key));
    if (!text.empty()) return text;
  }
  return {};
}

void read_stream_facts(const DocProvider& provider, const Stream& stream, EmbeddedFileInfo& info) {
  const Object subtype = provider.get_resolved(stream.dict, "Subtype");
  if (subtype.is_name()) info.mime = object_text(subtype);
  const Dict params = provider.get_dict(stream.dict, "Params").value_or(Dict());
  // The declared size wins. Without a whole number there, the stored length stands in, which is
  // counted before the filters run: 1000 deflated bytes are reported as 1000, whatever they
  // inflate to.
  info.size = whole_number(provider.get_resolved(params, "Size")).value_or(static_cast<int64_t>(stream.data.size()));
  const Object date = provider.get_resolved(params, "ModDate");
  // A date that does not parse is reported as 0.
  if (const std::optional<std::string_view> text = date.as_string()) info.modified = parse_pdf_date(*text).value_or(0);
}

// A missing catalog, /Names or tree adds no rows and is no error. The tree is read without a row
// limit; list_embedded_files cuts the result afterwards.
void add_name_tree_files(const DocProvider& provider, std::vector<EmbeddedFileInfo>& out) {
  Result<Dict> catalog = provider.catalog();
  if (!catalog.ok()) return;
  const std::optional<Dict> names = provider.get_dict(*catalog, "Names");
  if (!names) return;
  const Object* tree = names->get("EmbeddedFiles");
  if (tree == nullptr) return;
  for (const NameTreeEntry& entry : collect_name_tree(provider, *tree)) {
    if (std::optional<EmbeddedFileInfo> info = read_file_entry(provider, entry.value, FileOrigin{})) {
      out.push_back(std::move(*info));
    }
  }
}

// The FileAttachment rows of one page's /Annots, their page left at 0.
std::vector<EmbeddedFileInfo> annotation_rows(const DocProvider& provider, std::span<const Object> annots) {
  std::vector<EmbeddedFileInfo> rows;
  for (const Object& item : annots) {
    const std::optional<ObjRef> ref = item.as_ref();
    // An annotation written directly in the array has no object number for its row to carry, so it
    // is passed over.
    if (!ref) continue;
    const std::optional<Dict> annot = provider.object_dict(ref->num, ref->gen);
    if (!annot) continue;
    const std::optional<std::string_view> subtype = provider.get_resolved(*annot, "Subtype").as_name();
    const Object* file_dict = annot->get("FS");
    if (subtype != "FileAttachment" || file_dict == nullptr) continue;
    if (std::optional<EmbeddedFileInfo> info = read_file_entry(provider, *file_dict, FileOrigin{true, 0, ref->num})) {
      rows.push_back(std::move(*info));
    }
  }
  return rows;
}

// Page by page; a page object that many pages share (a tree made small by
// repeating its kids) is read once, not once per page.
void add_annotation_files(const DocProvider& provider, size_t max_rows, std::vector<EmbeddedFileInfo>& out) {
  const uint64_t pages = provider.page_count();
  // When the references cannot be had the list is empty, and each page is then read by its index
  // with nothing shared.
  const std::vector<std::optional<ObjRef>> refs = provider.page_refs().value_or(std::vector<std::optional<ObjRef>>());
  std::unordered_map<uint32_t, std::vector<EmbeddedFileInfo>> by_object;
  for (uint64_t index = 0; index < pages && out.size() < max_rows; ++index) {
    const std::optional<ObjRef> ref = index < refs.size() ? refs[index] : std::nullopt;
    const auto known = ref ? by_object.find(ref->num) : by_object.end();
    std::vector<EmbeddedFileInfo> fresh;
    // A page that fails to load leaves no rows. If it has a reference, that empty result is
    // remembered too.
    if (known == by_object.end()) {
      if (Result<Page> page = provider.page(index); page.ok()) fresh = annotation_rows(provider, page->annots);
    }
    const std::vector<EmbeddedFileInfo>* rows = &fresh;
    if (known != by_object.end()) {
      rows = &known->second;
    } else if (ref) {
      // The pointer stays good while the map grows, since rehashing an unordered_map does not move
      // its elements.
      rows = &by_object.emplace(ref->num, std::move(fresh)).first->second;
    }
    for (const EmbeddedFileInfo& row : *rows) {
      if (out.size() == max_rows) break;
      out.push_back(row);
      // Only the copy gets the page; the remembered rows keep 0. If pages 0 and 3 share an object
      // with one attachment, it is read once and listed twice, with pages 0 and 3.
      out.back().page = index;
    }
  }
}

}  // namespace

// Gives the value as written under /EF, unresolved. The first of /UF and /F that leads to a stream
// wins; if neither does, the first one present is returned, so embedded_file_data can tell a
// missing /EF from a stream that fails to load.
std::optional<Object> embedded_file_stream_ref(const DocProvider& provider, const Dict& file_dict) {
  const std::optional<Dict> ef = provider.get_dict(file_dict, "EF");
  if (!ef) return std::nullopt;
  const Object* first = nullptr;
  for (const std::string_view key : {"UF", "F"}) {
    const Object* value = ef->get(key);
    if (value == nullptr) continue;
    if (first == nullptr) first = value;
    Result<Object> resolved = provider.resolve(*value);
    if (resolved.ok() && resolved->is_stream()) return *value;
  }
  if (first == nullptr) return std::nullopt;
  return *first;
}

// None only when the value does not resolve to a dictionary. A file whose stream is missing still
// gets its row, without the facts read from the stream.
std::optional<EmbeddedFileInfo> read_file_entry(const DocProvider& provider, const Object& value,
                                                const FileOrigin& origin) {
  Result<Object> resolved = provider.resolve(value);
  if (!resolved.ok()) return std::nullopt;
  const Dict* file_dict = resolved->dict_like();
  if (file_dict == nullptr) return std::nullopt;
  EmbeddedFileInfo info;
  info.from_annotation = origin.from_annotation;
  info.page = origin.from_annotation ? origin.page : 0;
  info.annotation = origin.from_annotation ? origin.annotation : 0;
  if (const std::optional<ObjRef> ref = value.as_ref()) info.object = ref->num;
  info.name = first_text(provider, *file_dict);
  info.file_dict = *file_dict;
  if (const std::optional<Object> stream_ref = embedded_file_stream_ref(provider, *file_dict)) {
    Result<Object> stream = provider.resolve(*stream_ref);
    if (stream.ok() && stream->is_stream()) read_stream_facts(provider, *stream->as_stream(), info);
  }
  return info;
}

// The order is a contract: embedded_file_data asks for index + 1 rows and takes the last, so a
// smaller max_rows must give a prefix of the longer list. A file both in the tree and on an
// annotation is listed for each.
std::vector<EmbeddedFileInfo> list_embedded_files(const DocProvider& provider, size_t max_rows) {
  std::vector<EmbeddedFileInfo> out;
  add_name_tree_files(provider, out);
  if (out.size() >= max_rows) {
    out.resize(max_rows);
    return out;
  }
  add_annotation_files(provider, max_rows, out);
  return out;
}

}  // namespace kx
