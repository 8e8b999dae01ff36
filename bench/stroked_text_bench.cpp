// The outlined-text item's paint beside the plain text it is laid over: a
// long text (40 lines of 80 characters at 16 px) drawn into a 1280x800 image
// by StrokedText::paint after a new text and after only a new pen, by
// QPainter::drawText line by line (the text item's own cost in the raster
// engine, the floor), and the outline alone built without stroking (how much
// of a new text's paint is layout). Offscreen; reported, never asserted.
//
// Usage: build/release/bench/stroked_text_bench

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include "view/stroked_text.h"
#include "view/stroked_text_outline.h"

namespace {

constexpr int kLines = 40, kColumns = 80;
constexpr double kFirstBaseline = 16, kLineStep = 19.5;

QString longText() {
  const QString words = QStringLiteral("Outlined text preview 글자 두께 미리보기 ");
  QStringList lines;
  for (int i = 0; i < kLines; ++i) {
    QString line;
    while (line.size() < kColumns)
      line += words;
    lines << line.left(kColumns);
  }
  return lines.join(QLatin1Char('\n'));
}

QFont benchFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(16);
  return font;
}

void setUp(StrokedText& item) {
  item.setSize(QSizeF(1280, 800));
  item.setProperty("text", longText());
  item.setProperty("font", benchFont());
  item.setProperty("strokeWidth", 0.6);
  item.setProperty("firstBaseline", kFirstBaseline);
  item.setProperty("lineStep", kLineStep);
}

void paintOnce(StrokedText& item, QImage& image) {
  image.fill(Qt::transparent);
  QPainter painter(&image);
  item.paint(&painter);
}

// A new text every paint (a trailing line break toggled): the outline is built anew.
void BM_StrokedTextNewText(benchmark::State& state) {
  StrokedText item;
  setUp(item);
  const QString texts[] = {longText(), longText() + QLatin1Char('\n')};
  QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
  int i = 0;
  for (auto _ : state) {
    item.setProperty("text", texts[++i % 2]);
    paintOnce(item, image);
  }
}
BENCHMARK(BM_StrokedTextNewText)->Unit(benchmark::kMillisecond);

// Only the pen changes between paints, as while a weight is being chosen.
void BM_StrokedTextNewPen(benchmark::State& state) {
  StrokedText item;
  setUp(item);
  QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
  int i = 0;
  for (auto _ : state) {
    item.setProperty("strokeWidth", ++i % 2 ? 0.7 : 0.6);
    paintOnce(item, image);
  }
}
BENCHMARK(BM_StrokedTextNewPen)->Unit(benchmark::kMillisecond);

void BM_PlainTextDraw(benchmark::State& state) {
  const QStringList lines = longText().split(QLatin1Char('\n'));
  const QFont font = benchFont();
  QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(font);
    for (qsizetype i = 0; i < lines.size(); ++i)
      painter.drawText(QPointF(0, kFirstBaseline + double(i) * kLineStep), lines.at(i));
  }
}
BENCHMARK(BM_PlainTextDraw)->Unit(benchmark::kMillisecond);

void BM_OutlineOnly(benchmark::State& state) {
  const QString text = longText();
  const QFont font = benchFont();
  for (auto _ : state)
    benchmark::DoNotOptimize(strokedTextOutline(text, font, {1280, kFirstBaseline, kLineStep, 0, 0}));
}
BENCHMARK(BM_OutlineOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts need a GUI application
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
