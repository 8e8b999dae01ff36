// The command palette's rebuild on each keystroke: ranking a 500-entry table
// (the window's 126 names, repeated with a suffix) against each prefix of a
// ten-key query, beside a plain case-insensitive substring filter as a floor.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>

#include "window/command_search.h"

namespace {

QStringList table() {
  QStringList base;
  QFile file(QStringLiteral(KESTREL_COMMAND_NAMES));
  if (file.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (const qsizetype tab = line.indexOf('\t'); tab > 0)
        base.append(QString::fromUtf8(line.left(tab)));
    }
  }
  QStringList names;
  for (int i = 0; names.size() < 500 && !base.isEmpty(); ++i)
    names.append(i < base.size() ? base.at(i) : base.at(i % base.size()) + QStringLiteral(" %1").arg(i));
  return names;
}

// The query as it grows key by key; Hangul syllables count as one key each,
// as the input method commits them.
const QStringList& keystrokes(int which) {
  static const QList<QStringList> queries = [] {
    QList<QStringList> out;
    for (const QString& query : {QStringLiteral("페이지 회전하기 오른"), QStringLiteral("ㅍㅇㅎㅊㄱ ㅂㅎ ㅊ"),
                                 QStringLiteral("compress p")}) {
      QStringList steps;
      for (qsizetype n = 1; n <= query.size(); ++n)
        steps.append(query.left(n));
      out.append(steps);
    }
    return out;
  }();
  return queries.at(which);
}

void BM_RankPerKeystroke(benchmark::State& state) {
  const QStringList names = table();
  const QList<int> needs(names.size(), CommandSearch::NeedsNothing);
  const QStringList& steps = keystrokes(int(state.range(0)));
  qsizetype listed = 0;
  for (auto _ : state) {
    for (const QString& query : steps) {
      const QList<int> order = CommandSearch::rank(names, needs, query, true, true);
      listed += order.size();
      benchmark::DoNotOptimize(order.data());
    }
  }
  state.counters["entries"] = double(names.size());
  // Seconds per keystroke: the iteration types the whole query.
  state.counters["per_key"] = benchmark::Counter(
      double(steps.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(listed);
}
BENCHMARK(BM_RankPerKeystroke)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_SubstringFloor(benchmark::State& state) {
  const QStringList names = table();
  const QStringList& steps = keystrokes(int(state.range(0)));
  for (auto _ : state) {
    for (const QString& query : steps) {
      qsizetype found = 0;
      for (const QString& name : names)
        found += name.contains(query, Qt::CaseInsensitive) ? 1 : 0;
      benchmark::DoNotOptimize(found);
    }
  }
}
BENCHMARK(BM_SubstringFloor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
