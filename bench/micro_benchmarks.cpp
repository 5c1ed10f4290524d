// Micro-benchmarks: the number display form, the number answer conversion and the
// recomputation of the typical study, each on the values a study meets.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

#include "console/answer_conversion.h"
#include "console/number_form.h"
#include "study/range_computation.h"
#include "study/study_parameters.h"
#include "support/study_examples.h"
#include "support/study_harness.h"

namespace rangestudy::bench {

namespace {

// A spread of stored values: whole numbers, fractions, the derived levels, the typical
// range, tiny and huge magnitudes that take the exponent form, and zero.
constexpr std::array<float, 10> displayedValues = {100.0F, 0.35F, 30.6F,   -146.10699F, 155.0F,
                                                   12.3F,  0.05F, 1.0e-7F, 3.0e38F,     0.0F};

// Typical typed answers: whole numbers, fractions, exponents, the radix form, noise.
constexpr std::array<std::string_view, 8> typedAnswers = {
    "100", ".35", "1E39", "&HFFFF", "-146.107", "  12 34", "30.60000038146973", "abc"};

void formatNumberOfValue(benchmark::State& state) {
  const float value = displayedValues[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(formatNumber(value));
  for (auto _ : state) {
    float input = value;
    benchmark::DoNotOptimize(input);
    std::string form = formatNumber(input);
    benchmark::DoNotOptimize(form);
  }
}
BENCHMARK(formatNumberOfValue)->DenseRange(0, displayedValues.size() - 1);

void parseNumberAnswerOfText(benchmark::State& state) {
  const std::string_view answer = typedAnswers[static_cast<std::size_t>(state.range(0))];
  state.SetLabel("\"" + std::string(answer) + "\"");
  for (auto _ : state) {
    std::string_view line = answer;
    benchmark::DoNotOptimize(line);
    double value = parseNumberAnswer(line);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(parseNumberAnswerOfText)->DenseRange(0, typedAnswers.size() - 1);

// The recomputation on the program's own session (through the tests' harness), from the
// typical study as the initial entry leaves it; the console of a computation never draws.
void recomputeRangeOfTypicalStudy(benchmark::State& state) {
  testing::StudyHarness run;
  StudyParameters& parameters = run.session.study;
  parameters = testing::firstWorkedExample();
  for (auto _ : state) {
    recomputeRange(parameters, run.failures);
    benchmark::DoNotOptimize(parameters);
  }
  state.SetLabel(formatNumber(parameters.rangeMiles) + "miles");
}
BENCHMARK(recomputeRangeOfTypicalStudy);

}  // namespace

}  // namespace rangestudy::bench

BENCHMARK_MAIN();
