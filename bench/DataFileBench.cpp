// The data files' reader on long objects: an object of N keys against the same text as an
// array (the baseline, same run), which has no keys to check. `ratio` is the object's time
// over the array's; flat from 1,000 to 100,000 keys means the duplicate-key check is linear
// (it was quadratic: 15 s and more for 100,000 keys). `remote_defaults` is the same for the
// remote defaults loader, whose entries once were merged by a scan each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/data/RemoteDefaults.h"
#include "platform/core/JsonValue.h"

namespace {

// {"k0":"v","k1":"v",...} and ["k0","v","k1","v",...]
std::string Text(int keys, bool object) {
    std::string text(1, object ? '{' : '[');
    for (int i = 0; i < keys; ++i) {
        if (i) text += ',';
        text += "\"k" + std::to_string(i) + "\"" + (object ? ":" : ",") + "\"v\"";
    }
    text += object ? '}' : ']';
    return text;
}

void BM_LongObject(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const std::string object = Text(keys, true), array = Text(keys, false);
    platform::JsonValue doc;
    platform::JsonValue::ParseError error;
    double objectSeconds = 0.0, arraySeconds = 0.0, remoteSeconds = 0.0;
    long runs = 0;
    for (auto _ : state) {
        arraySeconds += bench::Seconds([&] { platform::JsonValue::Parse(array, doc, error); });
        objectSeconds += bench::Seconds([&] {
            if (!platform::JsonValue::Parse(object, doc, error)) state.SkipWithError("refused");
        });
        remoteSeconds += bench::Seconds([&] {
            std::vector<std::string> problems;
            benchmark::DoNotOptimize(app::RemoteDefaults::LoadText(object, "bench", problems));
        });
        ++runs;
    }
    state.counters["us_per_key"] = objectSeconds / static_cast<double>(runs) / keys * 1e6;
    state.counters["ratio"] = objectSeconds / arraySeconds;
    state.counters["remote_defaults"] = remoteSeconds / arraySeconds;
}

}  // namespace

BENCHMARK(BM_LongObject)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
