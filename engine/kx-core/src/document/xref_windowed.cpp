// The cross-reference readers over a file loaded as it is read: each section
// is read from a view that covers it, grown until the section fits.
#include "kx/core/parser.h"
#include "kx/core/xref.h"
#include "xref_table_reading.h"

namespace kx {

Result<XrefSection> Xref::read_table_section(const FileData& file, uint64_t offset, const Limits& limits,
                                             EndstreamIndex* endstreams) {
  KX_TRY_ASSIGN(XrefSection section, parse_in_window(file, offset, offset, [&](Bytes view, uint64_t* stopped) {
                  return read_table_body(view, offset, limits, file.size(), stopped);
                }));
  // The stream of a hybrid file is optional: if it fails to parse, the table's own entries stand
  // alone.
  if (auto at = hybrid_stream_offset(section, file.size())) {
    auto extra = read_stream_section(file, *at, limits, endstreams);
    if (extra) {
      merge_hybrid_stream(section, *extra);
    } else if (extra.error().kind() == ErrorKind::Io) {
      // A read failure says nothing about the stream's content, so it fails the whole section
      // instead of passing for a damaged stream.
      return std::move(extra).error();
    }
  }
  return section;
}

Result<XrefSection> Xref::read_stream_section(const FileData& file, uint64_t offset, const Limits& limits,
                                              EndstreamIndex* endstreams) {
  // The dictionary first: its /Length tells how far the data run.
  struct Head {
    Bytes view;
    uint64_t dict_end = 0;
    std::optional<int64_t> length;
  };
  // This pass only finds where the dictionary ends and its /Length. The header and dictionary are
  // parsed again by the last call, over a view extended to take in the data.
  auto head = parse_in_window(file, offset, offset, [&](Bytes view, uint64_t* stopped) -> Result<Head> {
    Lexer lexer(view, std::min<uint64_t>(offset, view.size()));
    if (!lexer.read_object_header()) {
      *stopped = offset;
      return Error::syntax("expected xref stream object", offset);
    }
    auto token = lexer.next_token();
    if (!token) return Error::syntax("unexpected end of data", lexer.position());
    KX_TRY_ASSIGN(Object obj, Parser::object_from_token(lexer, std::move(*token), limits.nesting_limit));
    *stopped = lexer.position();
    Head h{view, lexer.position(), std::nullopt};
    // An object that is not a dictionary still gives a Head, without a length; the reader over
    // bytes rejects it later.
    if (const Dict* dict = obj.as_dict()) {
      if (const Object* l = dict->get("Length")) h.length = number_to_i64(*l);
    }
    return h;
  });
  if (!head) return std::move(head).error();
  KX_TRY_ASSIGN(Bytes view, stream_extent_view(file, head->view, head->dict_end, head->length, offset));
  // Views start at the beginning of the file, so the same offset holds in the extended one.
  return read_stream_section(view, offset, limits, endstreams);
}

}  // namespace kx
