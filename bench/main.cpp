// vrangsti-bench: the drawing, the load and a key press against what the
// machine cannot beat. Runs on Qt's offscreen platform unless told
// otherwise, and ends with the ratios that the targets are set in.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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
        // Measured against the sum of the limits named.
        struct Target {
            const char* Measured;
            std::vector<const char*> Limits;
            double Most;  // 0: shown, with no target
        };
        const Target targets[] = {
            {"BM_Tegn/5", {"BM_PlainCopy/5"}, 0.0},
            {"BM_Tegn/20", {"BM_PlainCopy/20"}, 2.0},
            {"BM_Tegn/100", {"BM_PlainCopy/100"}, 2.0},
            {"BM_LoadLevel/100", {"BM_ReadFile/100"}, 0.0},
            {"BM_LoadLevel/2000", {"BM_ReadFile/2000"}, 2.5},
            {"BM_StoreCells/2000", {"BM_ReadFile/2000"}, 0.0},
            {"BM_LoadLevel/2000", {"BM_ReadFile/2000", "BM_StoreCells/2000"}, 0.0},
        };
        std::printf("\n%-20s %-38s %7s %8s\n", "Measured", "Limit", "Ratio", "Target");
        for (const Target& target : targets) {
            const auto measured = nanoseconds_.find(target.Measured);
            double limit = 0;
            std::string names;
            for (const char* name : target.Limits) {
                const auto found = nanoseconds_.find(name);
                limit = found == nanoseconds_.end() || limit < 0 ? -1 : limit + found->second;
                names += (names.empty() ? "" : " + ") + std::string(name);
            }
            if (measured == nanoseconds_.end() || limit <= 0) {
                continue;
            }
            const double ratio = measured->second / limit;
            std::printf("%-20s %-38s %7.2f", target.Measured, names.c_str(), ratio);
            if (target.Most > 0) {
                std::printf(" %5s%.1f %s\n", "<= ", target.Most, ratio <= target.Most ? "met" : "MISSED");
            } else {
                std::printf(" %8s\n", "-");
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
