#include "core/pinyin.h"

#include <QStringDecoder>
#include <benchmark/benchmark.h>
#include <random>

namespace {

// 1 MiB of GBK text like goods and customer names: words of level 1, level 2 and extension
// characters between model numbers, sizes and marks.
QByteArray mixedText()
{
    std::mt19937 random(20240501);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const char *const tokens[] = {"A4", "(157g)", " ", "-", "80x120", "No.5", "[B]", "#3"};
    QByteArray text;
    while (text.size() < (1 << 20)) {
        const int kind = pick(0, 9);
        if (kind < 6) {
            const int lead = pick(0xB0, 0xD7);
            text += char(lead);
            text += char(pick(0xA1, lead == 0xD7 ? 0xF9 : 0xFE));
        } else if (kind < 8) {
            text += char(pick(0xD8, 0xF7));
            text += char(pick(0xA1, 0xFE));
        } else if (kind == 8) {
            const int trail = pick(0x40, 0xFD);
            text += char(pick(0x81, 0xA0));
            text += char(trail < 0x7F ? trail : trail + 1);
        } else {
            text += tokens[pick(0, std::size(tokens) - 1)];
        }
    }
    return text;
}

void pinyinInitialsOfGbk(benchmark::State &state)
{
    const QByteArray text = mixedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetPinyinInitials(QByteArrayView(text)));
    state.SetBytesProcessed(state.iterations() * text.size());
}

// The form the program calls, with the conversion to GBK; bytes counted as GBK bytes.
void pinyinInitialsOfText(benchmark::State &state)
{
    const QByteArray gbk = mixedText();
    const QString text = QStringDecoder("GBK")(gbk);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetPinyinInitials(text));
    state.SetBytesProcessed(state.iterations() * gbk.size());
}

} // namespace

BENCHMARK(pinyinInitialsOfGbk)->Unit(benchmark::kMillisecond);
BENCHMARK(pinyinInitialsOfText)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
