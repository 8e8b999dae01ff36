#pragma once
// Which members of the voice pack's two archives are taken, named by their
// path in the archive less its first folder ("lib/libonnxruntime.so"), as
// the archive reader hands them over (tar_bz2.h). Both lists of each
// archive are kept here side by side: what an installation unpacks, and
// what the scripted runs' voice-archive step counts. The step counts only
// the files speech is made from; an installation also unpacks the
// licences, the model's README.md and its unicode_indexer.bin. One matcher
// reads both, so a name is never judged two ways.

#include <QString>
#include <QStringList>

#include "tar_bz2.h"

namespace pack_members {

struct Lists {
  QStringList installed;  // unpacked by an installation
  QStringList counted;    // counted by the scripted voice-archive step
};

// The speech library's archive and the voice model's.
const Lists& engine();
const Lists& model();

// The filter that keeps a member when one of the patterns matches its
// whole path, case-sensitively, with file-name wildcards: "*" stands for
// any run of characters but "/", "?" for one. So "*.onnx" keeps
// "x.y.onnx" but neither "a/x.onnx" nor "X.ONNX", and a name without
// wildcards keeps that path only.
TarBz2::Filter filter(const QStringList& patterns);

}  // namespace pack_members
