// The tail every content fuzz target shares: open the fixture's bytes, run
// the content against the resources of object 3, replay the recording on a
// small canvas and read every byte of it, so the sanitizers see each write.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "kx/core/content_runner.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/canvas.h"
#include "kx/render/render_interpreter.h"

namespace kx::fuzz {

inline int render_fixture(std::string_view file_bytes, std::string_view content, int width, int height) {
  kx::Limits limits;
  limits.operator_limit = 100'000;
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(file_bytes)), "", limits, false);
  if (!source.ok()) return 0;
  const kx::DocPtr doc = kx::Document::from_source(std::move(source).value());
  auto res = doc->resolve(kx::Object::from_ref(3, 0));

  const kx::IRect area{0, 0, width, height};
  kx::RenderInterpreter interp(doc, std::make_shared<kx::RenderCaches>(*doc),
                               kx::Matrix{1, 0, 0, -1, 0, static_cast<float>(height)}, area, 0);
  interp.run_content(kx::ContentSource::from_memory(kx::as_bytes(content)), res ? *res : kx::Object::null());
  const kx::Recording recording = interp.finish();

  kx::Canvas canvas = kx::Canvas::create(area.x0, area.y0, width, height, true);
  canvas.replay(recording.items);
  const std::vector<uint8_t> pixels = std::move(canvas).into_pixels();
  unsigned sum = 0;
  for (uint8_t b : pixels) sum += b;
  return sum == 0xFFFFFFFFu ? 1 : 0;
}

}  // namespace kx::fuzz
