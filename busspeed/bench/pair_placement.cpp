// Where the two workers of a two-thread measurement run: starts many worker pairs the
// way the bus and memory tests do (WorkerPair, then the common start), gives each worker
// the same fixed work (20 ms alone unless given), and has it note the processor it runs on as
// it goes. Prints how many pairs began on one processor, the share of the time the two
// spent on one processor, and how much longer the slower worker took than the work
// takes alone. A benchmark helper, never a test.
// usage: busspeed_pair_placement [pairs] [work ms]   (default 40 pairs of 20 ms)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "measure/worker_pair.h"
#include "platform/platform.h"

namespace {

const int kMaxSamples = 4096;

struct Sample {
  int64_t count;
  int processor;
};

struct Trace {
  int64_t start = 0;  // the common start, set before the release
  int64_t end = 0;
  int samples = 0;
  Sample sample[kMaxSamples];
};

int64_t workSteps = 16;  // calibrated to the work's length on one thread
int64_t commonStart = 0;
volatile uint32_t sink;

// The fixed work: reads of a 24 KB block (in the level-1 cache, like the bus test's small
// sizes) in words of the build's width, sampling the processor every 64 reads of the block.
const int kBlockWords = 24 * 1024 / static_cast<int>(sizeof(uintptr_t));

void Work(Trace* trace) {
  std::vector<uintptr_t> block(kBlockWords, static_cast<uintptr_t>(0x5555555555555555u));
  uintptr_t a = 0, b = 0, c = 0, d = 0;
  for (int64_t i = 0; i < workSteps; ++i) {
    for (int w = 0; w < kBlockWords; w += 4) {
      a &= block[w];
      b &= block[w + 1];
      c &= block[w + 2];
      d &= block[w + 3];
      __asm__ volatile("" : "+r"(a), "+r"(b), "+r"(c), "+r"(d));
    }
    if ((i & 63) == 0 && trace && trace->samples < kMaxSamples)
      trace->sample[trace->samples++] = Sample{plat::CounterNow(), plat::CurrentProcessor()};
  }
  sink = static_cast<uint32_t>(a & b & c & d);
}

void Worker(void* arg) {
  Trace* trace = static_cast<Trace*>(arg);
  trace->start = commonStart;
  Work(trace);
  trace->end = plat::CounterNow();
}

double Milliseconds(int64_t counts) {
  return 1000.0 * static_cast<double>(counts) / static_cast<double>(plat::CounterFrequency());
}

// The processor a trace shows at the given count (its latest sample before it).
int ProcessorAt(const Trace& t, int64_t count) {
  int p = t.samples ? t.sample[0].processor : -1;
  for (int i = 0; i < t.samples && t.sample[i].count <= count; ++i) p = t.sample[i].processor;
  return p;
}

// Share of the first worker's samples, while both ran, taken on the processor the other
// was on at that moment.
double SharedShare(const Trace& a, const Trace& b) {
  int both = 0, shared = 0;
  for (int i = 0; i < a.samples; ++i) {
    if (a.sample[i].count > b.end || b.samples == 0 || a.sample[i].count < b.sample[0].count) continue;
    ++both;
    if (a.sample[i].processor == ProcessorAt(b, a.sample[i].count)) ++shared;
  }
  return both ? static_cast<double>(shared) / both : 0.0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::atoi(argv[1]) : 40;
  const int workMs = argc > 2 ? std::atoi(argv[2]) : 20;
  if (pairs < 1 || workMs < 1) {
    std::fprintf(stderr, "usage: %s [pairs] [work ms]  (whole numbers, at least 1)\n", argv[0]);
    return 2;
  }
  // Size the work to its length alone, then take the best of five lone runs.
  for (;;) {
    const int64_t begin = plat::CounterNow();
    Work(nullptr);
    const double ms = Milliseconds(plat::CounterNow() - begin);
    if (ms >= 2.0) {
      workSteps = static_cast<int64_t>(static_cast<double>(workSteps) * workMs / ms);
      break;
    }
    workSteps *= 2;
  }
  double alone = 1e30;
  for (int i = 0; i < 5; ++i) {
    const int64_t begin = plat::CounterNow();
    Work(nullptr);
    alone = std::min(alone, Milliseconds(plat::CounterNow() - begin));
  }

  std::vector<Trace> traces(2);
  std::vector<double> stretch, share;
  int sameStart = 0;
  for (int p = 0; p < pairs; ++p) {
    traces[0].samples = traces[1].samples = 0;
    measure::WorkerPair pair;
    if (const char* failure = pair.Start(Worker, &traces[0], &traces[1], 50000)) {
      std::fprintf(stderr, "%s\n", failure);
      pair.ReleaseAndFinish();
      return 1;
    }
    commonStart = plat::CounterNow();
    pair.ReleaseAndFinish();
    const Trace& a = traces[0];
    const Trace& b = traces[1];
    if (a.samples && b.samples && a.sample[0].processor == b.sample[0].processor) ++sameStart;
    const double slower = std::max(Milliseconds(a.end - a.start), Milliseconds(b.end - b.start));
    stretch.push_back(slower / alone);
    share.push_back(SharedShare(a, b));
  }
  std::printf("%d pairs, work of %.1f ms alone\n", pairs, alone);
  std::printf("  began on one processor: %d of %d pairs\n", sameStart, pairs);
  std::printf("  time on one processor:  median %.2f, highest %.2f\n", Median(share),
              *std::max_element(share.begin(), share.end()));
  std::printf("  slower worker / alone:  lowest %.2f, median %.2f, highest %.2f\n",
              *std::min_element(stretch.begin(), stretch.end()), Median(stretch),
              *std::max_element(stretch.begin(), stretch.end()));
  return 0;
}
