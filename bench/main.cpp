// vrangsti-bench: the drawing, the load and a key press against what the
// machine cannot beat. Runs on Qt's offscreen platform unless told
// otherwise, and ends with the ratios that the targets are set in.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <unistd.h>

namespace {

// The console output as usual, and the times kept by name for the ratios.
// With repetitions the medians are taken.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1)) {
                nanoseconds_[run.run_name.str()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            }
        }
    }

    void PrintRatios() const
    {
        struct Target {
            const char* Measured;
            const char* Limit;
            double Most;
        };
        static constexpr Target Targets[] = {
            {"BM_Tegn/5", "BM_PlainCopy/5", 0.0},
            {"BM_Tegn/20", "BM_PlainCopy/20", 2.0},
            {"BM_Tegn/100", "BM_PlainCopy/100", 2.0},
            {"BM_LoadLevel/100", "BM_ReadFile/100", 0.0},
            {"BM_LoadLevel/2000", "BM_ReadFile/2000", 2.5},
        };
        std::printf("\n%-20s %-20s %8s %8s\n", "Measured", "Limit", "Ratio", "Target");
        for (const Target& target : Targets) {
            const auto measured = nanoseconds_.find(target.Measured);
            const auto limit = nanoseconds_.find(target.Limit);
            if (measured == nanoseconds_.end() || limit == nanoseconds_.end()) {
                continue;
            }
            const double ratio = measured->second / limit->second;
            if (target.Most > 0) {
                std::printf("%-20s %-20s %8.2f %7s%.1f %s\n", target.Measured, target.Limit, ratio,
                            "<= ", target.Most, ratio <= target.Most ? "met" : "MISSED");
            } else {
                std::printf("%-20s %-20s %8.2f %8s\n", target.Measured, target.Limit, ratio, "-");
            }
        }
    }

private:
    std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    QApplication application(argc, argv);
    // Colours only on a terminal, so that the output of a script reads plain.
    RatioReporter reporter(::isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_Defaults
                                                          : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
