// vrangsti-bench: the drawing, the load and a key press against what the
// machine cannot beat. Runs on Qt's offscreen platform unless told
// otherwise, and ends with the ratios that the targets are set in.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reports through the reporter that Google Benchmark's own flags choose
// (--benchmark_format, --benchmark_color, ...), and keeps the times by name
// for the ratios. With repetitions the medians are taken.
class RatioReporter : public benchmark::BenchmarkReporter {
public:
    RatioReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}

    // The console output is for people, and the ratios follow it; JSON and
    // CSV are for programs, which get standard output to themselves.
    bool Console() const
    {
        return dynamic_cast<const benchmark::ConsoleReporter*>(display_.get()) != nullptr;
    }

    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }

    void Finalize() override { display_->Finalize(); }

    void ReportRuns(const std::vector<Run>& reports) override
    {
        display_->ReportRuns(reports);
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

    void PrintRatios(std::FILE* to) const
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
            {"BM_Tegn/2000", {"BM_Tegn/20"}, 2.0},
            {"BM_KeyPress/2000", {"BM_KeyPress/20"}, 2.0},
            {"BM_LoadLevel/100", {"BM_ReadFile/100"}, 0.0},
            {"BM_LoadLevel/2000", {"BM_ReadFile/2000"}, 0.0},
            {"BM_StoreCells/2000", {"BM_ReadFile/2000"}, 0.0},
            {"BM_LoadLevel/2000", {"BM_ReadFile/2000", "BM_StoreCells/2000"}, 2.5},
            {"BM_LoadLevel/2000", {"BM_ReadLevel/2000"}, 0.0},
        };
        std::fprintf(to, "\n%-20s %-38s %7s %8s\n", "Measured", "Limit", "Ratio", "Target");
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
            std::fprintf(to, "%-20s %-38s %7.2f", target.Measured, names.c_str(), ratio);
            if (target.Most > 0) {
                std::fprintf(to, " %5s%.1f %s\n", "<= ", target.Most,
                             ratio <= target.Most ? "met" : "MISSED");
            } else {
                std::fprintf(to, " %8s\n", "-");
            }
        }
    }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(reporter.Console() ? stdout : stderr);
    benchmark::Shutdown();
    return 0;
}
