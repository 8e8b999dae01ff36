// The tail every content fuzz target shares: open the fixture's bytes, run
// the content against the resources of object 3, replay the recording on a
// small canvas and read every byte of it, so the sanitizers see each write;
// then run the content once more into a content sink, reading every report.
// Inputs of odd length record and replay with the overprint simulation.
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

// Reads every field of every report, so the sanitizers see them.
class ReadingSink final : public kx::RenderContentSink {
 public:
  void on_char(const kx::CharReport& r) override {
    sum_ += r.text.size() + (r.font_name ? r.font_name->size() : 0) + r.code + r.cid + r.render_mode;
    sum_ += static_cast<unsigned>(r.box.x0 + r.box.y1 + r.origin.x + r.size + r.advance + r.colour[0] > 0);
  }
  void on_text_end() override { ++sum_; }
  void on_image(const kx::ImageReport& r) override {
    sum_ += (r.ref ? r.ref->num : 0) + static_cast<unsigned>(r.box.x1 + r.ctm.a > 0);
  }
  unsigned sum() const { return sum_; }

 private:
  unsigned sum_ = 0;
};

inline int render_fixture(std::string_view file_bytes, std::string_view content, int width, int height) {
  kx::Limits limits;
  limits.operator_limit = 100'000;
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(file_bytes)), "", limits, false);
  if (!source.ok()) return 0;
  const kx::DocPtr doc = kx::Document::from_source(std::move(source).value());
  auto res = doc->resolve(kx::Object::from_ref(3, 0));

  const kx::IRect area{0, 0, width, height};
  const kx::Matrix device{1, 0, 0, -1, 0, static_cast<float>(height)};
  const auto caches = std::make_shared<kx::RenderCaches>(*doc);
  const bool overprint = content.size() % 2 == 1;
  kx::RenderInterpreter interp(doc, caches, device, area, 0);
  interp.set_overprint_simulation(overprint);
  interp.run_content(kx::ContentSource::from_memory(kx::as_bytes(content)), res ? *res : kx::Object::null());
  const kx::Recording recording = interp.finish();

  kx::Canvas canvas = kx::Canvas::create(area.x0, area.y0, width, height, true);
  canvas.set_overprint_simulation(overprint);
  canvas.replay(recording.items);
  const std::vector<uint8_t> pixels = std::move(canvas).into_pixels();
  unsigned sum = 0;
  for (uint8_t b : pixels) sum += b;

  ReadingSink sink;
  kx::RenderInterpreter scan(doc, caches, device, area, 0, &sink);
  scan.run_content(kx::ContentSource::from_memory(kx::as_bytes(content)), res ? *res : kx::Object::null());
  sum += sink.sum() + static_cast<unsigned>(scan.finish().items.size());
  return sum == 0xFFFFFFFFu ? 1 : 0;
}

}  // namespace kx::fuzz
