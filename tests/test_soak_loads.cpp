// Many loads through the core: a thousand loads of good and broken level
// files leave nothing behind on the heap (LeakSanitizer checks it too in
// the sanitizer build).
#include "play/Game.h"
#include "recording/RecordingWindow.h"
#include "support/LevelFolder.h"
#include "support/ProcessMemory.h"

#include <QTest>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace vrangsti;
using vrangsti::testing::HeapInUse;
using vrangsti::testing::LevelFolder;

class SoakLoads : public QObject {
    Q_OBJECT

private slots:
    void aThousandLoadsLeaveNothingBehind();
};

void SoakLoads::aThousandLoadsLeaveNothingBehind()
{
    // Every way a load can end: good files of several forms and sizes, and
    // a failure at each step of the reading.
    const LevelFolder folder;
    const std::array<std::string, 10> files{
        "5,1,3\n3333333333110112222222222\n",
        "3\r\n2\r\n2\r\n123456789 and more\r\nanother line\r\n",
        "40,40,40\n" + std::string(1600, '8') + "\n",
        "",
        "nan,1,1\n0\n",
        "5,1,3\n33333\n",
        "3,1,1\n1234x6789\n",
        "3,9,1\n123456789\n",
        "2000,1,1\n0\n",
        "7," + std::string(100, '7') + ",1\n",
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        folder.Write(static_cast<int>(i + 1), files[i]);
    }
    std::filesystem::create_directory(folder.File(11));  // and a folder, and level 12 missing

    const auto loadRound = [&](int loads) {
        int loaded = 0;
        for (int load = 0; load < loads; ++load) {
            RecordingWindow window(folder.Path());
            window.SetRecordDrawing(false);
            Game game(window, window, window);
            game.LoadLevel(static_cast<std::int16_t>(1 + load % 12));
            loaded += window.Ended() ? 0 : 1;
        }
        return loaded;
    };
    loadRound(12);  // what the library sets up once, at its first use
    const std::size_t before = HeapInUse();
    const int loaded = loadRound(1000);
    const std::size_t after = HeapInUse();

    QCOMPARE(loaded, 84 * 3);  // levels 1 to 3 of 84 rounds of twelve, the last cut short
    QVERIFY2(after <= before, (std::to_string(after - before) + " bytes left on the heap").c_str());
#if defined(__SANITIZE_ADDRESS__)
    QCOMPARE(__lsan_do_recoverable_leak_check(), 0);
#endif
}

QTEST_APPLESS_MAIN(SoakLoads)
#include "test_soak_loads.moc"
