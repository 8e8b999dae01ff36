#include "kx/writer/save.h"

#include <exception>

#include "kx/writer/full_rewrite.h"
#include "kx/writer/replace_file.h"
#include "kx/writer/rewrite_plan.h"

namespace kx {

Status with_save_hooks(const Document& doc, const SaveOptions& options,
                       const std::function<Status(const Document&, const SaveOptions&)>& write) {
  struct Pass {
    bool enabled;
    const SaveHook* hook;
    const char* name;
  };
  // The signatures go first: the other passes then see the copy as written.
  const Pass passes[] = {{options.drop_signatures, &options.drop_signatures_hook, "signatures=drop"},
                         {options.sanitize, &options.sanitize_hook, "sanitize"},
                         {options.subset_fonts, &options.subset_fonts_hook, "subset-fonts"},
                         {options.image_dpi != 0, &options.image_dpi_hook, "image-dpi"}};
  bool any = false;
  for (const Pass& p : passes) {
    if (p.enabled && !*p.hook) return Error::unsupported(std::string(p.name) + " is not available in this build");
    any = any || p.enabled;
  }
  if (!any) return write(doc, options);
  if (doc.op_depth() != 0) {
    return Error::invalid_argument(
        "sanitize, subset-fonts, image-dpi and signatures=drop cannot be used while an operation is open");
  }
  // The passes change a copy: render and text threads keep reading the
  // document as it is, and nothing needs undoing afterwards.
  KX_TRY_ASSIGN(DocPtr snapshot, doc.snapshot());
  snapshot->begin_op("save hooks");
  // The image pass tells images and the write objects: both go on one scale
  // that never runs back, the images first, then the objects after them.
  uint64_t images = 0;
  SaveOptions pass_options = options;
  if (options.progress) {
    const uint64_t objects = snapshot->object_count();
    pass_options.progress = [&images, &options, objects](uint64_t done, uint64_t total) {
      images = total;
      return options.progress(done, total + objects);
    };
  }
  for (const Pass& p : passes) {
    if (!p.enabled) continue;
    Status ran = (*p.hook)(*snapshot, pass_options);
    if (!ran.ok()) return ran;
  }
  snapshot->end_op();
  SaveOptions write_options = options;
  if (options.progress && images != 0) {
    write_options.progress = [&](uint64_t done, uint64_t total) {
      return options.progress(images + done, images + total);
    };
  }
  return write(*snapshot, write_options);
}

Result<std::vector<uint8_t>> save_to_memory(const Document& doc, const SaveOptions& options) {
  std::vector<uint8_t> bytes;
  KX_TRY(with_save_hooks(doc, options, [&](const Document& target, const SaveOptions& write_options) -> Status {
    KX_TRY_ASSIGN(bytes, rewrite_to_memory(target, write_options));
    return {};
  }));
  return bytes;
}

Status save_to_file(const Document& doc, const std::string& path, const SaveOptions& options) {
  KX_TRY_ASSIGN(RewritePlan plan, build_rewrite_plan_with_defaults(doc, options));
  return replace_file(path, [&](OutputSink& sink) { return write_plan(std::move(plan), options, doc, sink); });
}

Result<IncrementalUpdate> save_incremental_guarded(const Document& doc) {
  try {
    return save_incremental(doc);
  } catch (const std::exception& e) {
    const std::string what = e.what();
    return Error::internal(what.empty() ? "unknown panic" : what);
  } catch (...) {
    return Error::internal("unknown panic");
  }
}

Status save_document(const Document& doc, const std::string& path, const SaveOptions& options,
                     const WrittenFileReader& while_syncing) {
  KX_TRY_ASSIGN(bool incremental, decide_incremental(doc, options));
  if (incremental) {
    KX_TRY_ASSIGN(IncrementalUpdate update, save_incremental_guarded(doc));
    const FileData& file = doc.source().file();
    return replace_file(path, [&](OutputSink& sink) -> Status {
      const uint64_t total = file.size() + update.bytes.size();
      const auto report = [&](uint64_t done) -> Status {
        if (options.progress && !options.progress(done, total)) return save_stopped();
        return {};
      };
      // The opened file, then the update. The file's bytes are copied by the
      // kernel where it can, without reading them in here; the rest (a file
      // held in memory, a kernel or file system that cannot) a block at a time.
      KX_TRY_ASSIGN(uint64_t at, sink.copy_unloaded(file, 0, report));
      while (at < file.size()) {
        KX_TRY_ASSIGN(Bytes block, file.range(at, FileData::kBlockSize));
        KX_TRY(sink.write(block));
        at += block.size();
        KX_TRY(report(at));
      }
      // The update may rest on a reading that took unloadable bytes for damage.
      KX_TRY(file.failed_load());
      KX_TRY(sink.write(update.bytes));
      if (options.progress) options.progress(total, total);
      return {};
    }, while_syncing);
  }
  return with_save_hooks(doc, options, [&](const Document& target, const SaveOptions& write_options) -> Status {
    KX_TRY_ASSIGN(RewritePlan plan, build_rewrite_plan_with_defaults(target, write_options));
    return replace_file(
        path, [&](OutputSink& sink) { return write_plan(std::move(plan), write_options, target, sink); },
        while_syncing);
  });
}

}  // namespace kx
