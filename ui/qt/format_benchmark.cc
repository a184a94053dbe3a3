// Format on a 10 MB passage in the real text box, beside the text box's own
// read and replace of the same text: how much of the wait is the cleaning.
#include <benchmark/benchmark.h>

#include <QString>
#include <cstdlib>

#include "text/strip_quote_marks.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"
#include "ui/qt/qt_text.h"

namespace {

QString QuotedPassage(qsizetype bytes) {
  const QString lines[] = {
      QString::fromUtf8("> Dzień dobry, przesyłam poprawioną wersję umowy.\n"),
      QString::fromUtf8("> > Czy możemy przesunąć spotkanie na czwartek?\n"),
      QString::fromUtf8(">> Zażółć gęślą jaźń -> to zdanie ma wszystkie litery.\n"),
      QString::fromUtf8("Odpowiadam pod cytatem, bez znaczników.\n"),
  };
  QString text;
  text.reserve(bytes);
  for (int i = 0; text.size() < bytes; ++i) text += lines[i % 4];
  return text;
}

constexpr qsizetype kTenMegabytes = 10 << 20;

using pryzmol::ui::qt::TForm1;

// Times `work` on the text box, filled afresh with the passage each time.
void BM_OnTheFilledTextBox(benchmark::State& state, void (*work)(TForm1&)) {
  const QString passage = QuotedPassage(kTenMegabytes);
  TForm1 form;
  for (auto _ : state) {
    state.PauseTiming();
    form.Memo1->setPlainText(passage);
    state.ResumeTiming();
    work(form);
  }
}
BENCHMARK_CAPTURE(BM_OnTheFilledTextBox, Format, [](TForm1& form) { form.Button1Click(); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OnTheFilledTextBox, TextBoxReadAndReplace,
                  [](TForm1& form) { form.Memo1->replaceAllUndoably(form.Memo1->text()); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_CleaningAlone(benchmark::State& state) {
  const QString passage = QuotedPassage(kTenMegabytes);
  const std::u16string_view units = pryzmol::ui::qt::Utf16View(passage);
  for (auto _ : state) benchmark::DoNotOptimize(pryzmol::StripQuoteMarks(units));
}
BENCHMARK(BM_CleaningAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  pryzmol::ui::qt::Application application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
