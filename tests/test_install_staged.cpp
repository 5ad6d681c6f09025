// Installs the game into a staging root, as a package build does, and checks
// what lands there: the game with its levels in a folder of its own, the
// command that starts it from anywhere, the desktop entry, the icons and the
// software-centre metadata; then starts the installed command on a real X
// display.
#include "InstallTree.h"
#include "support/XSession.h"

#include "files/FolderLevelFiles.h"
#include "game/LevelFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <filesystem>
#include <map>
#include <variant>

using namespace vrangsti::testing;

namespace {

// Installs the finished build once below a temporary DESTDIR and compares the tree that results
// with the source tree, with outside validators and with expected values. initTestCase sets root_,
// on which Staged() and thus the tests depend; after that they only read the staged files, so
// their order does not matter. The helpers here read whole files, desktop keys and level names for
// them. The last test goes further: it runs the staged command on an X display and measures a
// screenshot against level 1 as the game's own reader gives it, for which the tile sizes and
// colours below are needed.
constexpr int TilePixelWidth = 43;  // at 96 dots per inch
constexpr int TilePixelHeight = 41;
// Compared with QImage::pixel for equality. Both give an opaque colour the alpha 255, so the whole
// values can be compared, and a blended shade does not count.
constexpr QRgb TileGreen = qRgb(4, 254, 4);
constexpr QRgb PlayerRed = qRgb(255, 0, 0);

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keys of the [Desktop Entry] group, as written.
std::map<QString, QString> DesktopKeys(const QString& path)
{
    std::map<QString, QString> keys;
    bool inEntry = false;
    for (const QString& line : QString::fromUtf8(Contents(path)).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            // Each group heading switches the flag, so keys of a later group, such as a desktop
            // action with an Exec of its own, do not replace those of the entry.
            inEntry = line == QStringLiteral("[Desktop Entry]");
        } else if (inEntry && line.contains(QLatin1Char('='))) {
            // Only the first equals sign parts key and value: "Exec=a --b=c" gives the key Exec
            // and the value "a --b=c". A translated key such as Name[nb] stays a key of its own.
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            keys[line.left(equals)] = line.mid(equals + 1);
        }
    }
    return keys;
}

// Sorted by name, so that the lists of two folders can be compared directly. The order is that of
// text: Level10.dat comes before Level2.dat.
QStringList LevelNames(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("Level*.dat")}, QDir::Files, QDir::Name);
}

}  // namespace

class InstallStagedTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void commandIsRelativeLinkToGame();
    void levelsAreThoseOfLevelsFolder();
    void compressedAsTheTreeHasThem_data();
    void compressedAsTheTreeHasThem();
    void copyrightIsTheTreesOwn();
    void validators_data();
    void validators();
    void desktopEntry_data();
    void desktopEntry();
    void desktopEntryNamesInstalledFiles();
    void metainfoNamesEntryReleaseAndLicence();
    void largeIconsRepeatPixels_data();
    void largeIconsRepeatPixels();
    void installedCommandOpensLevelOne();

private:
    // Takes a path relative to /usr, as the shared path constants are, and gives its place below
    // the staging root.
    QString Staged(const QString& relative) const { return root_ + QLatin1Char('/') + relative; }

    // Owns the whole staged tree and removes it at the end. The last test also uses it as a
    // working folder that holds no levels.
    QTemporaryDir stage_;
    QString root_;  // the staged /usr
};

void InstallStagedTest::initTestCase()
{
    QVERIFY(stage_.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR in front of every absolute install path. The files land in the temporary
    // folder while the prefix stays /usr, so nothing is written to the real /usr.
    environment.insert(QStringLiteral("DESTDIR"), stage_.path());
    const ToolResult install =
        RunTool(QStringLiteral(VRANGSTI_CMAKE),
                {QStringLiteral("--install"), qEnvironmentVariable("VRANGSTI_BINARY_DIR"),
                 QStringLiteral("--prefix"), QStringLiteral("/usr")},
                environment);
    QVERIFY2(install.Ran && install.ExitCode == 0, qPrintable(install.Output));
    // Set only once the install has succeeded; when initTestCase fails, Qt Test runs none of the
    // other tests.
    root_ = stage_.path() + QStringLiteral("/usr");
}

void InstallStagedTest::layout_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    QTest::newRow("game") << InstalledGame << true;
    QTest::newRow("command") << InstalledCommand << true;
    QTest::newRow("level tool") << InstalledLevelTool << true;
    QTest::newRow("desktop entry") << DesktopEntry << false;
    QTest::newRow("metainfo") << Metainfo << false;
    QTest::newRow("manual page of the game") << ManualPage(InstalledCommand) << false;
    QTest::newRow("manual page of the level tool") << ManualPage(InstalledLevelTool) << false;
    QTest::newRow("copyright") << Copyright << false;
    QTest::newRow("changelog") << Changelog << false;
    QTest::newRow("lintian overrides") << LintianOverrides << false;
    for (const InstalledIcon& icon : InstalledIcons) {
        QTest::addRow("icon %d", icon.Size) << icon.Path << false;
    }
}

void InstallStagedTest::layout()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo file(Staged(path));
    // Both questions follow links, so the row of the command is judged by the game it leads to,
    // and a dangling link fails.
    QVERIFY2(file.exists() && file.isFile(), qPrintable(path));
    // Compared both ways: a data file with an execute bit fails just as a program without one
    // does.
    QCOMPARE(file.isExecutable(), executable);
    // The game is run by users who do not own its files, so reading must be open to all, whatever
    // umask the build had.
    QVERIFY(file.permissions().testFlag(QFileDevice::ReadOther));
}

void InstallStagedTest::commandIsRelativeLinkToGame()
{
    // Relative, so the link still works once the staging root is gone and
    // the package is unpacked at /.
    const QFileInfo command(Staged(InstalledCommand));
    QVERIFY(command.isSymLink());
    // Reads the text stored in the link itself. QFileInfo would give the target as an absolute
    // path, and whether the link is relative could no longer be told.
    const std::filesystem::path link = std::filesystem::read_symlink(command.filePath().toStdString());
    QVERIFY2(link.is_relative(), link.c_str());
    // Links are resolved on both sides, so the comparison also holds when the temporary folder
    // itself is reached through a link.
    QCOMPARE(command.canonicalFilePath(), QFileInfo(Staged(InstalledGame)).canonicalFilePath());
}

void InstallStagedTest::levelsAreThoseOfLevelsFolder()
{
    const QString source = qEnvironmentVariable("VRANGSTI_SOURCE_DIR") + QStringLiteral("/levels");
    const QString installed = QFileInfo(Staged(InstalledGame)).path();
    const QStringList names = LevelNames(source);
    // Keeps the comparison below from passing on two empty lists, as it would if the source folder
    // were not found.
    QVERIFY(names.contains(QStringLiteral("Level1.dat")));
    QCOMPARE(LevelNames(installed), names);
    for (const QString& name : names) {
        // Compared as raw bytes, so even a changed line end counts; the message names the level in
        // place of printing its content.
        QVERIFY2(Contents(installed + QLatin1Char('/') + name) == Contents(source + QLatin1Char('/') + name),
                 qPrintable(name));
    }
    // The game's folder holds the game and its levels, nothing else.
    QCOMPARE(QDir(installed).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), names.size() + 1);
}

void InstallStagedTest::compressedAsTheTreeHasThem_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("source");  // in the source tree
    QTest::newRow("manual page of the game") << ManualPage(InstalledCommand) << "docs/man/vrangsti.6";
    QTest::newRow("manual page of the level tool")
        << ManualPage(InstalledLevelTool) << "docs/man/vrangsti-levels.6";
    QTest::newRow("changelog") << Changelog << "packaging/changelog";
}

void InstallStagedTest::compressedAsTheTreeHasThem()
{
    QFETCH(QString, installed);
    QFETCH(QString, source);
    const QByteArray compressed = Contents(Staged(installed));
    // The fixed part of a gzip header is ten bytes: two that mark the format, the method, the
    // flags, four for the time, the extra flags and the system. A longer file makes every index
    // used below valid.
    QVERIFY(compressed.size() > 10);
    QCOMPARE(QByteArray(compressed.left(3)), QByteArray("\x1f\x8b\x08"));
    // Neither a file name nor a time in the header, so every build gives
    // the same bytes; and the strongest compression, as Debian asks.
    constexpr char NameFlag = 0x08;
    // Tests one bit of the flags byte; when it is set, a file name follows the header.
    QCOMPARE(compressed[3] & NameFlag, 0);
    QCOMPARE(QByteArray(compressed.mid(4, 4)), QByteArray(4, '\0'));
    constexpr char Strongest = 0x02;
    QCOMPARE(compressed[8], Strongest);
    // With -c the unpacked bytes go to the output and the staged file stays as it is. The error
    // stream is kept apart so that no message mixes with the bytes compared.
    const SeparateResult unpacked =
        RunToolSeparately(QStringLiteral("gzip"), {QStringLiteral("-dc"), Staged(installed)});
    QVERIFY2(unpacked.Ran && unpacked.ExitCode == 0, qPrintable(unpacked.Err));
    QVERIFY(unpacked.Out ==
            Contents(qEnvironmentVariable("VRANGSTI_SOURCE_DIR") + QLatin1Char('/') + source));
}

void InstallStagedTest::copyrightIsTheTreesOwn()
{
    const QString source = qEnvironmentVariable("VRANGSTI_SOURCE_DIR");
    QVERIFY(Contents(Staged(Copyright)) == Contents(source + QStringLiteral("/packaging/copyright")));
}

void InstallStagedTest::validators_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("desktop entry") << QStringLiteral("desktop-file-validate") << QStringList()
                                   << DesktopEntry;
    // Without the network the result does not depend on whether the addresses in the file can be
    // reached just now.
    QTest::newRow("metainfo") << QStringLiteral("appstreamcli")
                              << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                                             QStringLiteral("--pedantic")}
                              << Metainfo;
}

void InstallStagedTest::validators()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    // The file goes last, after the options. The list is this row's own copy, so appending to it
    // leaves the test data alone.
    const ToolResult check = RunTool(program, arguments << Staged(file));
    QVERIFY2(check.Ran, qPrintable(program + QStringLiteral(" did not run")));
    // A failing exit code is reported first; the search below is for remarks that still leave the
    // code at 0.
    QVERIFY2(check.ExitCode == 0, qPrintable(check.Output));
    // Not even hints or pedantic notes: the files pass clean.
    const QRegularExpression remark(QStringLiteral("(^|\\n)(\\w: |.*: (error|warning|hint): )"));
    // The pattern knows two forms: a single letter and a colon at the start of a line, as in "I:
    // ...", and the word error, warning or hint between colons after a file name.
    QVERIFY2(!remark.match(check.Output).hasMatch(), qPrintable(check.Output));
}

void InstallStagedTest::desktopEntry_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("type") << "Type"
                          << "Application";
    QTest::newRow("name") << "Name"
                          << "Vrangsti";
    // Qt Test reads a plain literal in a QString column as UTF-8, and DesktopKeys decodes the file
    // the same way, so the Norwegian letters compare equal.
    QTest::newRow("comment") << "Comment"
                             << "Følg pilene fram til den svarte prikken";
    // Values are compared as written, so the semicolon that ends the list belongs to the expected
    // text.
    QTest::newRow("categories") << "Categories"
                                << "Game;LogicGame;";
    QTest::newRow("icon") << "Icon"
                          << "vrangsti";
    QTest::newRow("exec") << "Exec"
                          << "vrangsti";
    QTest::newRow("terminal") << "Terminal"
                              << "false";
}

void InstallStagedTest::desktopEntry()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    const std::map<QString, QString> keys = DesktopKeys(Staged(DesktopEntry));
    // Checked before at(), which throws for a missing key and would not say which one it was.
    QVERIFY2(keys.count(key) == 1, qPrintable(key));
    QCOMPARE(keys.at(key), value);
}

void InstallStagedTest::desktopEntryNamesInstalledFiles()
{
    // The menu finds the command on the path and the icon in the theme by
    // these names, and the desktop ties the running window to the entry
    // by its window class.
    const std::map<QString, QString> keys = DesktopKeys(Staged(DesktopEntry));
    // The entry holds the bare command, with neither folder nor arguments; either would fail here.
    QCOMPARE(keys.at(QStringLiteral("Exec")), QFileInfo(InstalledCommand).fileName());
    for (const InstalledIcon& icon : InstalledIcons) {
        // Strips folder and suffix: vrangsti.png gives vrangsti. Every installed size has to carry
        // the same name, since the theme picks the size by itself.
        QCOMPARE(keys.at(QStringLiteral("Icon")), QFileInfo(icon.Path).completeBaseName());
    }
    // The same name is asked of the running window's WM_CLASS in installedCommandOpensLevelOne, so
    // the two have to change together.
    QCOMPARE(keys.at(QStringLiteral("StartupWMClass")), QStringLiteral("Vrangsti"));
}

void InstallStagedTest::metainfoNamesEntryReleaseAndLicence()
{
    QXmlStreamReader xml(Contents(Staged(Metainfo)));
    QString id;
    QString launchable;
    QStringList releases;
    QString binary;
    QString projectLicense;
    QString metadataLicense;
    while (!xml.atEnd()) {
        // Only start tags matter. readElementText reads on to the matching end tag, so the loop
        // then continues behind that element.
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto name = xml.name();
        // Elements are matched by name at any depth, and a later one of the same name replaces the
        // earlier value, except for releases, which are collected in file order.
        if (name == QLatin1String("id")) {
            id = xml.readElementText();
        } else if (name == QLatin1String("launchable")) {
            launchable = xml.readElementText();
        } else if (name == QLatin1String("binary")) {
            binary = xml.readElementText();
        } else if (name == QLatin1String("project_license")) {
            projectLicense = xml.readElementText();
        } else if (name == QLatin1String("metadata_license")) {
            metadataLicense = xml.readElementText();
        } else if (name == QLatin1String("release")) {
            // The version is an attribute, so the reader stays at the start tag and the loop goes
            // on through what the release contains.
            releases << xml.attributes().value(QLatin1String("version")).toString();
        }
    }
    // atEnd() is also true after a parse error, so only this check tells a file read to its end
    // from a broken one.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(QFileInfo(Metainfo).fileName(), id + QStringLiteral(".metainfo.xml"));
    QCOMPARE(launchable, QFileInfo(DesktopEntry).fileName());
    QCOMPARE(binary, QFileInfo(InstalledCommand).fileName());
    QCOMPARE(projectLicense, QStringLiteral("MIT"));
    QCOMPARE(metadataLicense, QStringLiteral("FSFAP"));
    // The newest release comes first and is the version being built.
    QVERIFY(!releases.isEmpty());
    QCOMPARE(releases.first(), QStringLiteral(VRANGSTI_VERSION));
}

void InstallStagedTest::largeIconsRepeatPixels_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    for (const InstalledIcon& icon : InstalledIcons) {
        QTest::addRow("%d", icon.Size) << icon.Path << icon.Size;
    }
}

void InstallStagedTest::largeIconsRepeatPixels()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    // The pixels to compare with come from the source tree, so a wrong icon installed in all sizes
    // would still be noticed.
    const QImage icon(qEnvironmentVariable("VRANGSTI_SOURCE_DIR") + QStringLiteral("/resources/icon.png"));
    const QImage large(Staged(path));
    QVERIFY(!icon.isNull());
    QVERIFY(!large.isNull());
    QCOMPARE(large.size(), QSize(size, size));
    QVERIFY(!large.hasAlphaChannel());
    // Each source pixel becomes a square of factor by factor pixels. With a source 32 wide and a
    // size of 128 the factor is 4, and columns 0 to 3 all come from source column 0. The mapping
    // holds for sizes that are whole multiples of the source width.
    const int factor = size / icon.width();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // An exact comparison, so smooth scaling would fail at the first blended pixel.
            if (large.pixel(x, y) != icon.pixel(x / factor, y / factor)) {
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not a copy of its source").arg(x).arg(y)));
            }
        }
    }
}

void InstallStagedTest::installedCommandOpensLevelOne()
{
    // What the window should show is worked out from the installed level itself, so a new drawing
    // of level 1 needs no change here.
    const auto level = vrangsti::ReadLevelFile(
        (QFileInfo(Staged(InstalledGame)).path() + QStringLiteral("/Level1.dat")).toStdString());
    QVERIFY(std::holds_alternative<vrangsti::Level>(level));
    const vrangsti::Level& first = std::get<vrangsti::Level>(level);

    XSession session;
    QVERIFY2(session.Start(), qPrintable(session.Error()));
    // Started by the installed command from a folder without levels: the
    // game finds them beside its real executable, through the link.
    QProcess game;
    // The process object is declared after the session, so when a check fails and the function
    // returns early it is destroyed first, and its destructor kills the game.
    game.setProcessEnvironment(session.Environment());
    game.setWorkingDirectory(stage_.path());
    game.start(Staged(InstalledCommand), {});
    QVERIFY(game.waitForStarted(5000));
    const QString window = session.WaitForWindow(QStringLiteral("Vrangsti"));
    QVERIFY2(!window.isEmpty(), "the main window does not come up");
    // In its frame, where it stays.
    QVERIFY2(vrangsti::testing::WaitUntil([&] { return session.Framed(window); }),
             "the main window is not framed");
    // xprop prints the class names in quotes; with them in the search, only the full name matches.
    QVERIFY(session.Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_CLASS")})
                .contains("\"Vrangsti\""));

    // The board's green tiles fill the cells of level 1 that hold arrows;
    // the red player stands in its start cell.
    const QRect inside = session.InsideGeometry(window);
    // The bounds start the wrong way round so that the first arrow found sets them all. With
    // arrows in columns 2 to 4 of 5, firstColumn goes from 5 to 2 and lastColumn from 1 to 4.
    // Columns and rows count from 1.
    int firstColumn = first.Cells.Size();
    int lastColumn = 1;
    int firstRow = first.Cells.Size();
    int lastRow = 1;
    for (int column = 1; column <= first.Cells.Size(); ++column) {
        for (int row = 1; row <= first.Cells.Size(); ++row) {
            const std::int16_t value = first.Cells(column, row);
            if (value >= 1 && value <= 8) {
                firstColumn = std::min(firstColumn, column);
                lastColumn = std::max(lastColumn, column);
                firstRow = std::min(firstRow, row);
                lastRow = std::max(lastRow, row);
            }
        }
    }
    QRect green;
    QRect red;
    QImage shot;
    // The first frame may still be on its way to the screen.
    vrangsti::testing::WaitUntil([&] {
        // Cleared at each try, since the lambda works on the variables outside it and the boxes of
        // an earlier, half-drawn frame would otherwise be merged into this one.
        green = red = QRect();
        // Cut to the window's inside, so that the frame and the rest of the screen add no pixels
        // and the coordinates count from the window's own corner.
        shot = session.Screenshot().copy(inside);
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                if (pixel == TileGreen) {
                    // Uniting a null rectangle with a pixel gives that pixel, so the result grows
                    // into the smallest box around all pixels of the colour.
                    green |= QRect(x, y, 1, 1);
                } else if (pixel == PlayerRed) {
                    red |= QRect(x, y, 1, 1);
                }
            }
        }
        // Ends the waiting at the first frame with a green pixel. Whether there ever was one is
        // checked below, on the boxes the last try left behind.
        return !green.isNull();
    });
    // The screenshot is all that the checks below need, so the game is ended before any of them
    // can fail.
    game.kill();
    game.waitForFinished(3000);
    QVERIFY2(!green.isNull(), "no green tile in the window");
    // Each tile's green field is the tile less its one-pixel frame.
    QCOMPARE(green.width(), (lastColumn - firstColumn + 1) * TilePixelWidth - 2);
    // The box runs from the first tile's green to the last one's, so only the two outermost frame
    // pixels are missing. Three columns give 3 * 43 - 2 = 127 pixels across, three rows 3 * 41 - 2
    // = 121 down.
    QCOMPARE(green.height(), (lastRow - firstRow + 1) * TilePixelHeight - 2);
    QVERIFY2(!red.isNull(), "no player in the window");
    // Goes back from the green box to the corner of cell 1,1: one pixel for the frame, then one
    // tile for each column or row before the first arrow. With green.left() at 54 and firstColumn
    // 2, the left edge is 54 - 1 - 43 = 10.
    const QPoint boardOrigin(green.left() - 1 - (firstColumn - 1) * TilePixelWidth,
                             green.top() - 1 - (firstRow - 1) * TilePixelHeight);
    // The middle of the red box lies well inside the cell, so small margins around the figure do
    // not matter.
    const QPoint player = red.center() - boardOrigin;
    // Whole division gives the cell counted from 0, and the added 1 makes it the level's count: an
    // offset of 64 pixels gives 64 / 43 = 1, so column 2.
    QCOMPARE(player.x() / TilePixelWidth + 1, int(first.StartColumn));
    QCOMPARE(player.y() / TilePixelHeight + 1, int(first.StartRow));
}

// The game runs as its own process on the session's display, and QImage works without a GUI
// application, so this program needs no display itself.
QTEST_GUILESS_MAIN(InstallStagedTest)
#include "test_install_staged.moc"
