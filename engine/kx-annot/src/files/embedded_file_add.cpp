// Attaching a file: its embedded-file stream, its file dictionary and,
// when asked, its entry in the name tree, as one compound edit.
#include "embedded_file_tree.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/embedded_files.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace {

constexpr std::string_view kAttachLabel = "Attach file";

// A name another program could take for a place in a file system: empty,
// "." or "..", or holding a separator or a control character (C0, DEL, C1).
bool is_path_like(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return true;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F) return true;
  }
  return false;
}

Dict embedded_file_dict(std::optional<std::string_view> mime, size_t length) {
  Dict params = dict_from_entries({{"Size", Object::from_int(static_cast<int64_t>(length))},
                                   {"ModDate", Object::new_string(pdf_date(now_seconds()))}});
  return dict_from_entries({{"Type", Object::new_name("EmbeddedFile")},
                            {"Subtype", mime ? Object::new_name(*mime) : Object::null()},
                            {"Params", Object::from_dict(std::move(params))}});
}

Dict new_file_dict(std::string_view filename, ObjRef stream) {
  Dict ef = dict_from_entries({{"F", Object::from_ref(stream)}, {"UF", Object::from_ref(stream)}});
  return dict_from_entries({{"Type", Object::new_name("Filespec")},
                            {"F", encode_text_string(filename)},
                            {"UF", encode_text_string(filename)},
                            {"EF", Object::from_dict(std::move(ef))}});
}

}  // namespace

Result<ObjRef> add_embedded_file(const DocProvider& provider, std::string_view filename,
                                 std::optional<std::string_view> mime, Bytes data, bool add_to_name_tree) {
  if (is_path_like(filename)) return Error::invalid_argument("filename must be a file name, not a path");
  if (mime && mime->empty()) mime.reset();
  ProviderOp op(provider, kAttachLabel);
  KX_TRY_ASSIGN(const ObjRef stream, provider.add_stream(embedded_file_dict(mime, data.size()), data, true));
  KX_TRY_ASSIGN(const ObjRef file_ref, provider.add_object(Object::from_dict(new_file_dict(filename, stream))));
  if (add_to_name_tree) KX_TRY(list_in_name_tree(provider, filename, file_ref));
  op.commit();
  return file_ref;
}

}  // namespace kx
