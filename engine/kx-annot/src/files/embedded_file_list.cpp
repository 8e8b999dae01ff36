// The attached files of a document: the /EmbeddedFiles name tree's, then
// the FileAttachment annotations', each read from its file dictionary.
#include "kx/annot/doc_provider.h"
#include "kx/annot/embedded_files.h"
#include "kx/annot/name_tree.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace {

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
  info.size = whole_number(provider.get_resolved(params, "Size")).value_or(static_cast<int64_t>(stream.data.size()));
  const Object date = provider.get_resolved(params, "ModDate");
  if (const std::optional<std::string_view> text = date.as_string()) info.modified = parse_pdf_date(*text).value_or(0);
}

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

void add_annotation_files(const DocProvider& provider, std::vector<EmbeddedFileInfo>& out) {
  const uint64_t pages = provider.page_count();
  for (uint64_t index = 0; index < pages; ++index) {
    Result<Page> page = provider.page(index);
    if (!page.ok()) continue;
    for (const Object& item : page->annots) {
      const std::optional<ObjRef> ref = item.as_ref();
      if (!ref) continue;
      const std::optional<Dict> annot = provider.object_dict(ref->num, ref->gen);
      if (!annot) continue;
      const std::optional<std::string_view> subtype = provider.get_resolved(*annot, "Subtype").as_name();
      const Object* file_dict = annot->get("FS");
      if (subtype != "FileAttachment" || file_dict == nullptr) continue;
      const FileOrigin origin{true, index, ref->num};
      if (std::optional<EmbeddedFileInfo> info = read_file_entry(provider, *file_dict, origin)) {
        out.push_back(std::move(*info));
      }
    }
  }
}

}  // namespace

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

std::vector<EmbeddedFileInfo> list_embedded_files(const DocProvider& provider) {
  std::vector<EmbeddedFileInfo> out;
  add_name_tree_files(provider, out);
  add_annotation_files(provider, out);
  return out;
}

}  // namespace kx
