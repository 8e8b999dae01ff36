// Signature pictures harness (not a test): what the signature dialog waits
// for when it makes its pictures.
//
// - "typed": App.typedSignature of a short and a long name in each of the
//   four typing families, the PNG data URL included. The first call of a
//   family (its face read from disk) is reported on its own row; the rest
//   are the median and longest of --runs calls. Goal: 30 ms each.
// - "seal fonts": App.sealFontFamilies the first time in a fresh process
//   (the seal tab's font list), in --runs child processes: once right after
//   the program object is made, once after the font list the interface has
//   already read by then (QFontDatabase::families). Goal: 0.5 s.
//
// TSV rows to standard output; the figures beside their goals to standard
// error.
//
// Usage: signature_pictures_bench [--runs N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/signature_pictures_bench

#include <QFontDatabase>
#include <QGuiApplication>
#include <QProcess>
#include <cstdio>

#include "harness_figures.h"
#include "shell/app_controller.h"

namespace {

constexpr double kTypedGoalMs = 30;
constexpr double kFontListGoalMs = 500;

const char* const kChildOption = "--seal-fonts-child";

// In a child: the first sealFontFamilies call, after the families were read
// when warm is "warm". Prints its milliseconds and the number of families.
int sealFontsChild(const QString& mode) {
  AppController app;
  if (mode == QLatin1String("warm"))
    QFontDatabase::families();
  QStringList families;
  const double ms = harness::timedMs([&] { families = app.sealFontFamilies(); });
  std::printf("%.3f\t%lld\n", ms, static_cast<long long>(families.size()));
  return families.isEmpty() ? 1 : 0;
}

struct ChildFigure {
  double ms = -1;
  int families = 0;
};

ChildFigure runChild(const QString& mode) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildOption), mode});
  if (!child.waitForFinished(60000) || child.exitCode() != 0)
    return {};
  const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char('\t'));
  if (fields.size() != 2)
    return {};
  return {fields[0].toDouble(), fields[1].toInt()};
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const QString childMode = harness::option(kChildOption, QString());
  if (!childMode.isEmpty())
    return sealFontsChild(childMode);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("20")).toInt());

  AppController app;
  const QColor ink(QStringLiteral("#16181D"));
  const QStringList families{QStringLiteral("Segoe Script"), QStringLiteral("Gungsuh"), QStringLiteral("Batang"),
                             QStringLiteral("Malgun Gothic")};
  const QList<QPair<QString, QString>> names{
      {QStringLiteral("short"), QStringLiteral("홍길동")},
      {QStringLiteral("long"), QStringLiteral("김수한무 거북이와 두루미 삼천갑자 동방삭 Kim")}};

  std::printf("measure\tfamily\tname\tfirst_ms\tmedian_ms\tmax_ms\truns\n");
  bool typedMet = true;
  for (const QString& family : families) {
    for (const auto& [label, text] : names) {
      QString picture;
      const double first = harness::timedMs([&] { picture = app.typedSignature(text, family, ink); });
      if (picture.isEmpty()) {
        std::fprintf(stderr, "typed %s: no picture\n", qPrintable(family));
        return 1;
      }
      QList<double> times;
      for (int run = 0; run < runs; ++run)
        times.append(harness::timedMs([&] { picture = app.typedSignature(text, family, ink); }));
      const double median = harness::percentile(times, 0.5), longest = harness::maximum(times);
      typedMet = typedMet && first <= kTypedGoalMs && longest <= kTypedGoalMs;
      std::printf("typed\t%s\t%s\t%.2f\t%.2f\t%.2f\t%d\n", qPrintable(family), qPrintable(label), first, median,
                  longest, runs);
      std::fprintf(stderr, "typed %-14s %-5s first %6.2f ms, median %6.2f ms, longest %6.2f ms (goal %.0f ms)\n",
                   qPrintable(family), qPrintable(label), first, median, longest, kTypedGoalMs);
    }
  }

  bool fontsMet = true;
  for (const QString& mode : {QStringLiteral("cold"), QStringLiteral("warm")}) {
    QList<double> times;
    int count = 0;
    for (int run = 0; run < runs; ++run) {
      const ChildFigure figure = runChild(mode);
      if (figure.ms < 0) {
        std::fprintf(stderr, "seal fonts %s: the child failed\n", qPrintable(mode));
        return 1;
      }
      times.append(figure.ms);
      count = figure.families;
    }
    const double median = harness::percentile(times, 0.5), longest = harness::maximum(times);
    fontsMet = fontsMet && longest <= kFontListGoalMs;
    std::printf("seal fonts\t%s\t%d families\t\t%.2f\t%.2f\t%d\n", qPrintable(mode), count, median, longest, runs);
    std::fprintf(stderr, "seal fonts %s: %d families, median %.1f ms, longest %.1f ms (goal %.0f ms)\n",
                 qPrintable(mode), count, median, longest, kFontListGoalMs);
  }
  std::fprintf(stderr, "typed goal %s; seal font goal %s\n", typedMet ? "met" : "MISSED", fontsMet ? "met" : "MISSED");
  return 0;
}
