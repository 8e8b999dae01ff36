/*
 * Brings one object into the form in which it is written: a text, and for a stream its data as
 * well. Plain objects only have their strings encrypted where needed. A stream first has its
 * filter chain read, then its data repaired, recompressed, unpacked or left alone, then its
 * dictionary and data encrypted, in that order. Dictionary and data are changed together
 * throughout, since the filters must describe the bytes beside them. The helpers at the end choose
 * the PDF version, gather references and load pages.
 */
#include "kx/writer/prepare_object.h"

#include <mutex>

#include "kx/core/filter_pipeline.h"
#include "kx/core/page.h"
#include "kx/core/stream_decoder.h"
#include "kx/writer/deflate_check.h"
#include "kx/writer/encrypt_strings.h"
#include "kx/writer/output_record.h"
#include "kx/writer/stream_output.h"
#include "kx/writer/work_batch.h"
#include "kx/writer/zlib_compress.h"

namespace kx {
namespace {

// General filters that can be undone and replaced by deflate, under their full and abbreviated
// names. A name outside the list, such as an image codec, keeps a stream from being recoded.
constexpr std::string_view kRecodable[] = {"FlateDecode", "LZWDecode", "ASCII85Decode", "ASCIIHexDecode",
                                           "RunLengthDecode", "Fl", "LZW", "A85", "AHx", "RL"};

bool recodable(std::string_view name) {
  for (std::string_view n : kRecodable) {
    if (n == name) return true;
  }
  return false;
}

// Lets a name from the dictionary be compared with the one the decoder stopped at: DCT and
// DCTDecode are the same filter.
std::string_view full_image_name(std::string_view name) {
  if (name == "CCF") return "CCITTFaxDecode";
  if (name == "DCT") return "DCTDecode";
  return name;
}

// The two lists run in parallel: parms[j] belongs to names[j], with a null object where a filter
// has no parameters.
struct Chain {
  std::vector<Name> names;
  std::vector<Object> parms;
  bool had_crypt = false;
};

// The filter names and one parameter entry per name, /Crypt taken out.
Chain read_chain(const Document& doc, const Dict& dict) {
  Chain chain;
  const Object* filter = dict.get("Filter");
  if (filter != nullptr) {
    Result<Object> resolved = doc.resolve(*filter);
    if (resolved.ok() && resolved->is_name()) {
      chain.names.push_back(*resolved->bytes_payload());
    } else if (resolved.ok() && resolved->is_array()) {
      for (const Object& item : *resolved->as_array()) {
        Result<Object> name = doc.resolve(item);
        if (name.ok() && name->is_name()) chain.names.push_back(*name->bytes_payload());
      }
    }
  }
  const Object* parms = dict.get("DecodeParms");
  Object resolved_parms;
  if (parms != nullptr) {
    Result<Object> r = doc.resolve(*parms);
    if (r.ok()) resolved_parms = std::move(*r);
  }
  // A single dictionary belongs to the first filter: two names with one dictionary give that
  // dictionary and then null. An array shorter than the names is filled up with nulls.
  for (size_t j = 0; j < chain.names.size(); ++j) {
    if (const Array* list = resolved_parms.as_array()) {
      chain.parms.push_back(j < list->size() ? (*list)[j] : Object());
    } else {
      chain.parms.push_back(j == 0 ? resolved_parms : Object());
    }
  }
  // Going backwards, an erase moves only entries that were already looked at. Both lists lose the
  // same position, so the pairs stay matched.
  for (size_t j = chain.names.size(); j-- > 0;) {
    if (chain.names[j] == "Crypt") {
      chain.names.erase(chain.names.begin() + static_cast<ptrdiff_t>(j));
      chain.parms.erase(chain.parms.begin() + static_cast<ptrdiff_t>(j));
      chain.had_crypt = true;
    }
  }
  return chain;
}

struct Decoded {
  std::vector<uint8_t> data;
  std::optional<ImageFilterStop> image_filter;
};

// The stream's data decoded up to the first image filter, or nothing when
// decoding fails or would pass kMaxRecodeBytes.
std::optional<Decoded> decode_capped(const Document& doc, const Stream& stream) {
  Result<FilterChain> chain = doc.stream_filters(stream.dict);
  if (!chain.ok()) return std::nullopt;
  DocumentFilterContext ctx(doc);
  // The limit is one byte past the cap, so that data of exactly kMaxRecodeBytes is accepted while
  // a longer result still reaches the check in the loop.
  StreamDecoder decoder(ctx, stream, *chain, kMaxRecodeBytes + 1);
  Decoded out;
  std::vector<uint8_t> piece(64 << 10);
  while (!decoder.finished()) {
    Result<size_t> n = decoder.read(piece);
    if (!n.ok()) return std::nullopt;
    if (out.data.size() + *n > kMaxRecodeBytes) return std::nullopt;
    out.data.insert(out.data.end(), piece.begin(), piece.begin() + static_cast<ptrdiff_t>(*n));
  }
  out.image_filter = decoder.image_filter();
  return out;
}

// Only the first filter counts, since the stored bytes are what that filter reads.
bool starts_with_deflate(const Chain& chain) {
  return !chain.names.empty() && (chain.names[0] == "FlateDecode" || chain.names[0] == "Fl");
}

// A stream whose stored deflate data breaks off, given what it decodes to
// (as far as the damage, as the readers show it): deflated again, or plain
// when `plain`; an image codec's data behind the deflate filter keeps that
// one filter. False, nothing changed, when it does not decode within the cap.
bool recover_damaged_deflate(const Document& doc, const Chain& chain, const Stream& stored, bool plain, Dict& dict,
                             PreparedStreamData& data) {
  std::optional<Decoded> decoded = decode_capped(doc, stored);
  if (!decoded) return false;
  if (decoded->image_filter) {
    // The decoder must have stopped at the last filter, or the filters after it would be lost.
    // FlateDecode followed by DCT stops at DCTDecode and matches; with one more filter behind DCT
    // it does not, and the stream is left alone. The chain is not empty here, because the caller
    // checks for a leading deflate filter first.
    if (decoded->image_filter->name != full_image_name(chain.names.back().view())) return false;
    const Name names[] = {decoded->image_filter->name};
    const Object parms[] = {decoded->image_filter->parms ? Object::from_dict(*decoded->image_filter->parms)
                                                         : Object()};
    set_stream_filters(dict, names, parms);
    data = std::move(decoded->data);
    return true;
  }
  // Decoding has already applied the parameters, a predictor for example. Left in the dictionary,
  // they would be applied a second time.
  dict.remove("DecodeParms");
  if (plain) {
    dict.remove("Filter");
    data = std::move(decoded->data);
  } else {
    dict.set("Filter", Object::from_name(Name::intern("FlateDecode")));
    data = zlib_compress(decoded->data, 6);
  }
  return true;
}

// When encrypt_strings is off, as for objects bound for an object stream, the strings are written
// as they are, because that stream is encrypted as a whole. An object nested too deeply gives an
// error, never a partial text.
Result<PreparedObject> prepare_plain(const Object& object, const RefMapper& mapper,
                                     const std::optional<OutputEncryption>& encryption) {
  std::string text;
  text.reserve(64);
  if (encryption && encryption->encrypt_strings) {
    KX_TRY_ASSIGN(Object sealed, encrypt_object_strings(object, *encryption->security, encryption->num, 0, 0));
    if (!write_object(text, sealed, mapper, 0)) return nesting_error();
  } else if (!write_object(text, object, mapper, 0)) {
    return nesting_error();
  }
  return PreparedObject::plain(std::move(text));
}

}  // namespace

// The dictionary becomes text only near the end, when its filters are final, and encryption comes
// after every step that has to read or compress the data. A recompression that cannot be done is
// no error: the stream keeps its stored bytes and filters.
Result<PreparedObject> prepare_output_object(const Document& doc, const Object& object,
                                             std::optional<FileByteRange> raw_range, const RefMapper& mapper,
                                             CompressionMode compression,
                                             const std::optional<OutputEncryption>& encryption,
                                             DamagedDeflate damaged) {
  const Stream* stream = object.as_stream();
  if (stream == nullptr) return prepare_plain(object, mapper, encryption);

  Dict dict = stream->dict;
  // The length may change in any of the steps below, so the old value must not be written.
  dict.remove("Length");
  const Chain chain = read_chain(doc, dict);
  // Without a Crypt filter the entries are left just as the source had them.
  if (chain.had_crypt) set_stream_filters(dict, chain.names, chain.parms);
  PreparedStreamData data = stream->data;
  // With a range the bytes come from the file, and the data of the stream object is not used.
  if (raw_range) data = *raw_range;

  // The stored bytes as a stream of their own, for decoding.
  auto stored_stream = [&]() -> std::optional<Stream> {
    // Captures dict and data by reference, so it must be called before either is changed.
    // Afterwards the filters would no longer fit the bytes to be decoded.
    const std::optional<Bytes> bytes = stream_source_bytes(data, &doc.source().file());
    if (!bytes) return std::nullopt;
    // Data held in memory is shared; only bytes that lie in the file are copied.
    SharedBytes shared = std::holds_alternative<SharedBytes>(data) ? std::get<SharedBytes>(data)
                                                                   : SharedBytes::copy_of(*bytes);
    return Stream{dict, std::move(shared)};
  };

  // Metadata without a filter is not given one, so that it stays readable as plain text. The flag
  // also decides below whether the data is encrypted.
  const bool metadata = dict.get_type() == "Metadata";
  bool recovered = false;
  if (damaged == DamagedDeflate::Recover && starts_with_deflate(chain)) {
    // Read where it lies; only damaged data is copied out to be decoded.
    const std::optional<Bytes> stored = stream_source_bytes(data, &doc.source().file());
    // Only data known to be damaged is touched. Data that could not be checked, or that passes the
    // limit, goes on to the ordinary steps.
    if (stored && deflate_end(*stored, kMaxRecodeBytes) == DeflateEnd::Damaged) {
      if (const std::optional<Stream> s = stored_stream()) {
        const bool plain = metadata || compression == CompressionMode::None;
        recovered = recover_damaged_deflate(doc, chain, *s, plain, dict, data);
      }
    }
  }
  if (recovered) {
    // Written as what the damaged data decodes to.
  } else if (compression == CompressionMode::Flate) {
    if (chain.names.empty()) {
      const uint64_t size = stream_source_size(data);
      if (!metadata && size > 0) {
        if (const std::optional<Stream> s = stored_stream()) {
          std::vector<uint8_t> packed = zlib_compress(s->data.span(), 6);
          // The packed form is taken only when it is smaller: 10 bytes that would pack into 18
          // stay as they are, without a filter.
          if (packed.size() < s->data.size()) {
            dict.set("Filter", Object::from_name(Name::intern("FlateDecode")));
            dict.remove("DecodeParms");
            data = std::move(packed);
          }
        }
      }
    } else {
      // One filter that cannot be recoded leaves the whole stream as stored, and a lone
      // FlateDecode is already in the wanted form. ASCII85Decode followed by FlateDecode is
      // decoded and becomes a single FlateDecode. A lone Fl is recoded too, as only the full name
      // is let through.
      bool all_recodable = true;
      for (const Name& n : chain.names) all_recodable = all_recodable && recodable(n.view());
      const bool only_flate = chain.names.size() == 1 && chain.names[0] == "FlateDecode";
      if (all_recodable && !only_flate) {
        if (const std::optional<Stream> s = stored_stream()) {
          if (std::optional<Decoded> decoded = decode_capped(doc, *s); decoded && !decoded->image_filter) {
            dict.set("Filter", Object::from_name(Name::intern("FlateDecode")));
            dict.remove("DecodeParms");
            data = zlib_compress(decoded->data, 6);
          }
        }
      }
    }
  } else if (compression == CompressionMode::Keep && !raw_range) {
    // A raw range is copied as stored. It is kept out here because the stream object does not hold
    // its bytes.
    if (std::optional<std::vector<uint8_t>> packed = deferred_deflate(*stream, dict)) data = std::move(*packed);
  } else if (compression == CompressionMode::None && !chain.names.empty()) {
    if (const std::optional<Stream> s = stored_stream()) {
      if (std::optional<Decoded> decoded = decode_capped(doc, *s)) {
        if (!decoded->image_filter) {
          dict.remove("Filter");
          dict.remove("DecodeParms");
          data = std::move(decoded->data);
        } else if (decoded->image_filter->name == full_image_name(chain.names.back().view())) {
          // Only the image codec remains, with its own parameters: ASCII85Decode followed by
          // DCTDecode becomes DCTDecode over binary data. If the decoder stopped before some other
          // filter than the last, nothing is changed.
          const Name names[] = {decoded->image_filter->name};
          const Object parms[] = {decoded->image_filter->parms ? Object::from_dict(*decoded->image_filter->parms)
                                                               : Object()};
          set_stream_filters(dict, names, parms);
          data = std::move(decoded->data);
        }
      }
    }
  }

  if (encryption) {
    // Done whatever encrypt_strings says, since a stream cannot lie inside an object stream and
    // nothing else would cover its strings.
    KX_TRY_ASSIGN(dict, encrypt_dict_strings(dict, *encryption->security, encryption->num, 0, 1));
  }
  std::string text;
  text.reserve(64);
  if (!write_dict(text, dict, mapper, 1)) return nesting_error();
  // Metadata may be left in the clear when the security settings say so. Its dictionary strings
  // have been encrypted all the same.
  if (encryption && !(metadata && !encryption->security->encrypt_metadata)) {
    const std::optional<Bytes> plain = stream_source_bytes(data, &doc.source().file());
    if (!plain) return Error::io("the data of a stream cannot be read from the file");
    // Number and generation 0 are those of the object in the new file, not in the source. The last
    // argument marks embedded files, which may have a rule of their own.
    KX_TRY_ASSIGN(std::vector<uint8_t> sealed,
                  encryption->security->encrypt_stream(encryption->num, 0, *plain, std::nullopt,
                                                        dict.get_type() == "EmbeddedFile"));
    data = std::move(sealed);
  }
  return PreparedObject::stream(std::move(text), std::move(data));
}

// Puts the data back into a stream whose record kept only its dictionary. The dictionary is taken
// from the record, not from the document, because the record's has already lost its reserved
// references.
Result<Object> object_for_output(const Document& doc, uint64_t key, const Object& object) {
  const Stream* stream = object.as_stream();
  if (stream == nullptr) return object;
  std::optional<SharedBytes> data = stored_stream_data(doc, key);
  // Written without its data, the stream would lose it without a word.
  if (!data) return Error::io("the data of object " + std::to_string(key) + " can no longer be read");
  return Object::from_stream(Stream{stream->dict, std::move(*data)});
}

PdfVersion output_version(const Document& doc, const Object& catalog) {
  PdfVersion v = doc.version();
  if (const Dict* d = catalog.as_dict()) {
    if (const std::optional<std::string_view> name = d->get_name("Version")) {
      const std::string_view s = *name;
      if (s.size() == 3 && s[0] >= '0' && s[0] <= '9' && s[1] == '.' && s[2] >= '0' && s[2] <= '9') {
        const PdfVersion named{static_cast<uint8_t>(s[0] - '0'), static_cast<uint8_t>(s[2] - '0')};
        if (named.major > v.major || (named.major == v.major && named.minor > v.minor)) v = named;
      }
    }
  }
  // A major version other than 1 or 2 is written as 1.7.
  if (v.major != 1 && v.major != 2) v = PdfVersion{1, 7};
  return v;
}

namespace {

void gather(const Object& object, std::vector<ObjRef>& out, uint32_t depth) {
  if (depth > kMaxWriteNesting) return;
  if (const std::optional<ObjRef> r = object.as_ref()) {
    out.push_back(*r);
  } else if (const Array* items = object.as_array()) {
    for (const Object& item : *items) gather(item, out, depth + 1);
  } else if (const Dict* dict = object.dict_like()) {
    const bool stream = object.is_stream();
    for (const DictEntry& e : *dict) {
      // The length entry is not written from the dictionary, so an object that only it refers to
      // must not count as referenced.
      if (stream && e.key == "Length") continue;
      gather(e.value, out, depth + 1);
    }
  }
}

}  // namespace

// Appends to out without clearing it, and a reference met twice is listed twice.
void gather_object_references(const Object& object, std::vector<ObjRef>& out) { gather(object, out, 0); }

// Gives all the pages in the order of the indexes, or an error and no pages.
Result<std::vector<Page>> collect_pages(const Document& doc, const std::vector<uint64_t>& indexes) {
  std::atomic<bool> stop{false};
  std::mutex error_lock;
  std::optional<Error> first_error;
  auto pages = map_work_batch(
      indexes.size(), 0,
      [&](size_t i) -> std::optional<Page> {
        Result<Page> page = doc.page(indexes[i]);
        if (page.ok()) return std::move(*page);
        std::lock_guard lock(error_lock);
        // The error kept is the first to occur among the workers, which need not be that of the
        // lowest index.
        if (!first_error) first_error = std::move(page).error();
        stop.store(true);
        return std::nullopt;
      },
      &stop);
  // Must come before the loop below: after a failure some entries are empty, and both levels of
  // each optional are dereferenced there unchecked.
  if (first_error) return *first_error;
  std::vector<Page> out;
  out.reserve(pages.size());
  for (auto& p : pages) out.push_back(std::move(**p));
  return out;
}

}  // namespace kx
