// Speed of the MD5 digest text and of Base64 encoding against OpenSSL's
// MD5() and EVP_EncodeBlock, over 64-byte and 1 MiB inputs, in one run.
// After Google Benchmark's own table it prints one line per pair:
//   md5 1MiB: 1.12x OpenSSL (target 1.50x) ok
// and exits with 1 when a pair misses its target.
#define OPENSSL_SUPPRESS_DEPRECATED  // MD5(): the plain one-shot digest, the fairest baseline
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "hashing/nvo_md5.h"

namespace {

// Returns the same pseudo-random bytes for a given size on every call. The generator is seeded
// with the size itself, and each size is filled once and kept in a static map whose nodes never
// move, so the returned reference stays valid across benchmarks. Byte values run from 1 to 255, so
// no input byte is zero.
const std::string& input(std::size_t n) {
    static std::map<std::size_t, std::string> cache;
    auto& s = cache[n];
    // A new map entry starts empty, so only its first request fills it; a size of 0 is already
    // right and stays empty.
    if (s.size() != n) {
        std::mt19937 rng(static_cast<unsigned>(n));
        std::uniform_int_distribution<int> byte(1, 255);
        s.resize(n);
        for (auto& c : s) c = static_cast<char>(byte(rng));
    }
    return s;
}

// The input becomes an rt::String once, before the loop, so the timed loop holds only uf_md5;
// bytes processed over all iterations give the bytes-per-second column.
void md5_partsbin(benchmark::State& state) {
    partsbin::nvo_md5 m;
    const rt::String text = input(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(m.uf_md5(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void md5_openssl(benchmark::State& state) {
    const std::string& text = input(static_cast<std::size_t>(state.range(0)));
    unsigned char digest[MD5_DIGEST_LENGTH];
    // The digest buffer is reused on each pass; DoNotOptimize and ClobberMemory keep the compiler
    // from dropping a call whose result is never read.
    for (auto _ : state) {
        MD5(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
        benchmark::DoNotOptimize(digest);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void base64_partsbin(benchmark::State& state) {
    partsbin::nvo_md5 m;
    const rt::String text = input(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(m.encode(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void base64_openssl(benchmark::State& state) {
    const std::string& text = input(static_cast<std::size_t>(state.range(0)));
    // EVP_EncodeBlock writes four characters per started group of three bytes plus a terminating
    // NUL: 64 bytes need 4 * 22 + 1 = 89, and 1 MiB needs 4 * 349526 + 1 = 1398105.
    std::vector<unsigned char> out(4 * ((text.size() + 2) / 3) + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                                 static_cast<int>(text.size())));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

constexpr long kSmall = 64;
constexpr long kLarge = 1 << 20;

// Each Arg becomes a separate run named like md5_partsbin/64, the same keys main rebuilds to find
// the pairs.
BENCHMARK(md5_partsbin)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(md5_openssl)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(base64_partsbin)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(base64_openssl)->Arg(kSmall)->Arg(kLarge);

// Keeps the time per iteration of every run next to the normal console table.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            // Aggregate rows such as means over repetitions, errored runs and runs with no
            // iterations are skipped, the last so the division below never divides by zero.
            if (r.run_type != Run::RT_Iteration || r.error_occurred || r.iterations == 0) continue;
            seconds[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    struct Pair {
        const char* label;
        std::string ours, theirs;
        const char* baseline;
        double target;  // 0: reported only
    };
    const std::string small = "/" + std::to_string(kSmall), large = "/" + std::to_string(kLarge);
    const std::vector<Pair> pairs = {
        {"md5 64B", "md5_partsbin" + small, "md5_openssl" + small, "OpenSSL MD5", 3.0},
        {"md5 1MiB", "md5_partsbin" + large, "md5_openssl" + large, "OpenSSL MD5", 1.5},
        {"base64 64B", "base64_partsbin" + small, "base64_openssl" + small, "OpenSSL EVP_EncodeBlock", 0},
        {"base64 1MiB", "base64_partsbin" + large, "base64_openssl" + large, "OpenSSL EVP_EncodeBlock", 2.0},
    };
    int rc = 0;
    std::printf("\n");
    for (const auto& p : pairs) {
        auto a = collector.seconds.find(p.ours), b = collector.seconds.find(p.theirs);
        // A name is missing when a --benchmark_filter left that run out; a zero baseline time is
        // skipped to keep the ratio finite.
        if (a == collector.seconds.end() || b == collector.seconds.end() || b->second <= 0) continue;  // filtered out
        const double ratio = a->second / b->second;
        if (p.target > 0) {
            const bool ok = ratio <= p.target;
            if (!ok) rc = 1;
            std::printf("%s: %.2fx %s (target %.2fx) %s\n", p.label, ratio, p.baseline, p.target, ok ? "ok" : "MISSED");
        } else {
            std::printf("%s: %.2fx %s\n", p.label, ratio, p.baseline);
        }
    }
    // 1 when any targeted pair missed; an unrecognized argument also exits with 1 above, so the
    // status alone cannot tell the two apart.
    return rc;
}
