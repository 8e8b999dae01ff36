// libjpeg's output into a buffer of malloc'd memory that doubles as it
// fills; the caller frees `bytes`.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <jerror.h>

namespace kx::jpeg_sink {

// `base` first, so the library's pointer to it is a pointer to the whole.
struct MemorySink {
  jpeg_destination_mgr base;
  JOCTET* bytes;
  size_t capacity;
  size_t length;
};

inline void start(j_compress_ptr cinfo) {
  auto* sink = reinterpret_cast<MemorySink*>(cinfo->dest);
  sink->base.next_output_byte = sink->bytes;
  sink->base.free_in_buffer = sink->capacity;
}

// Called when the buffer is full: everything in it is kept, room is doubled.
inline boolean grow(j_compress_ptr cinfo) {
  auto* sink = reinterpret_cast<MemorySink*>(cinfo->dest);
  const size_t capacity = sink->capacity * 2;
  auto* bytes = static_cast<JOCTET*>(std::realloc(sink->bytes, capacity));
  if (bytes == nullptr) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  sink->base.next_output_byte = bytes + sink->capacity;
  sink->base.free_in_buffer = capacity - sink->capacity;
  sink->bytes = bytes;
  sink->capacity = capacity;
  return TRUE;
}

inline void end(j_compress_ptr cinfo) {
  auto* sink = reinterpret_cast<MemorySink*>(cinfo->dest);
  sink->length = sink->capacity - sink->base.free_in_buffer;
}

// The three callbacks set on the sink's manager.
inline void use_callbacks(MemorySink& sink) {
  sink.base.init_destination = start;
  sink.base.empty_output_buffer = grow;
  sink.base.term_destination = end;
}

}  // namespace kx::jpeg_sink
