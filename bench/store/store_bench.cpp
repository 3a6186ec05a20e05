// Progress-store costs as ratios: saves of many writes against a save of one write (one
// transaction each), and decoding a stored integer array against a bare split-and-parse loop.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <charconv>
#include <filesystem>
#include <string>

#include "framework/player_prefs_x.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/player_prefs.h"

namespace {

namespace fs = std::filesystem;

struct BenchDir {
    BenchDir() {
        std::string pattern = (fs::temp_directory_path() / "ps-bench-store-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~BenchDir() { fs::remove_all(path); }
    fs::path path;
};

// Saves `range(0)` changed keys per save.
void SaveWrites(benchmark::State& state) {
    BenchDir dir;
    auto store = pf::KeyValueStore::open(dir.path);
    const int writes = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < writes; ++i) store->set_int("Gun_" + std::to_string(i), round);
        benchmark::DoNotOptimize(store->save());
    }
}
BENCHMARK(SaveWrites)->Arg(1)->Arg(100)->Arg(1000);

std::string IntText(int count) {
    std::vector<std::int32_t> values(count);
    for (int i = 0; i < count; ++i) values[i] = i * 37 - 5000;
    return Tarsel::prefs_text::EncodeIntArray(values);
}

// Reference: split at "|" and from_chars each piece, nothing else.
void ReferenceSplitParse(benchmark::State& state) {
    const std::string text = IntText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::int32_t> out;
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            std::int32_t v = 0;
            p = std::from_chars(p, end, v).ptr + 1;
            out.push_back(v);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(ReferenceSplitParse)->Arg(1000);

void GetIntArray(benchmark::State& state) {
    pf::KeyValueStore store;
    pf::PlayerPrefs::use(&store);
    store.set_string("UnlockedExecutions", IntText(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto values = Tarsel::PlayerPrefsX::GetIntArray("UnlockedExecutions");
        benchmark::DoNotOptimize(values.data());
    }
    pf::PlayerPrefs::use(nullptr);
}
BENCHMARK(GetIntArray)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
