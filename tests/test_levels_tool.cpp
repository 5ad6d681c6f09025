// The level tool's commands: what check says about broken files, the
// board that show prints, the output of solve, and wrong usage.
#include "LevelTool.h"

#include "support/BadLevels.h"
#include "support/LevelFolder.h"
#include "support/TestProcesses.h"

#include <QProcess>
#include <QTest>

#include <fstream>
#include <sstream>

using namespace vrangsti;
using namespace vrangsti::levels;
using vrangsti::testing::BadLevel;
using vrangsti::testing::BadLevels;
using vrangsti::testing::LevelFolder;

namespace {

// Status starts at -1 and RunTool overwrites it with what the tool returns. Out and Err stay apart
// because the commands differ in where they report a broken file: check uses standard output,
// solve and show use standard error.
struct Run {
    int Status = -1;
    QString Out;
    QString Err;
};

// Calls the tool's entry function in this process, with string streams in place of the real output
// and error streams. The arguments hold no program name, so an empty list is the case where no
// command was given. The slots that start the built program cover what this shortcut leaves out:
// the real streams and the process exit status.
Run RunTool(const QStringList& arguments)
{
    std::vector<std::string> args;
    for (const QString& argument : arguments) {
        args.push_back(argument.toStdString());
    }
    std::ostringstream out;
    std::ostringstream err;
    Run run;
    run.Status = RunLevelTool(args, out, err);
    run.Out = QString::fromStdString(out.str());
    run.Err = QString::fromStdString(err.str());
    return run;
}

// The tool repeats the path it was given at the start of its reports, so tests pass this string as
// the argument and also build the expected text from it.
QString FilePath(const LevelFolder& folder, int number)
{
    return QString::fromStdString(folder.File(number).string());
}

}  // namespace

// Qt Test pairs a slot with the one of the same name ending in _data: the _data slot fills a
// table, then the test slot runs once per row and fetches the columns by name. Column names and
// types in addColumn, the values streamed into newRow and the QFETCH lines must therefore agree.
// The slots starting with "executable" and the hostile bytes test run the built program; the
// others call RunTool.
class LevelToolTest : public QObject {
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void checkOfSeveralFilesFailsWhenOneFails();
    void checkOfMissingFile();
    void checkOfAFileLongerThanAnyLevel();
    void showDrawsEveryCellValue();
    void solvePrintsTheWay();
    void solveWithIncomingHeading();
    void solveWithoutAWay();
    void solveAndShowOfABrokenFile();
    void usage_data();
    void usage();
    void executableExitStatus();
    void executableOptions_data();
    void executableOptions();
    void hostileBytesAreShownPlainly_data();
    void hostileBytesAreShownPlainly();
};

// Each expected text is what follows "path: " on the report line. Its beginning matters too:
// check() takes "ok," to mean ExitOk and everything else to mean ExitFailed.
void LevelToolTest::check_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");

    // The start cell is the fifth digit, 2, which is an up arrow. Rows count downwards, so up is
    // heading 0,-1. The board holds no 0 and thus no goal, and check still calls it ok.
    QTest::newRow("ok") << QByteArray("3,2,2\n111121111\n")
                        << "ok, 3 x 3, start column 2, row 2, heading 0,-1 ↑";
    // Row 3 is 811, so column 1 of it holds 8, the arrow down and to the right, with heading 1,1.
    QTest::newRow("ok diagonal") << QByteArray("3,1,3\n111101811\n")
                                 << "ok, 3 x 3, start column 1, row 3, heading 1,1 ↘";
    QTest::newRow("start on 9") << QByteArray("3,1,1\n911101111\n")
                                << "ok, 3 x 3, start column 1, row 1, heading brought from the level before "
                                   "(the start cell holds 9)";
    QTest::newRow("start on goal") << QByteArray("3,2,2\n111101111\n")
                                   << "ok, 3 x 3, start column 2, row 2, heading brought from the level "
                                      "before (the start cell is the goal)";
    // Off the diagonal, where the cell of the start and its mirror differ:
    // the note goes with the start cell alone.
    QTest::newRow("start on 9 off the diagonal, an arrow in its mirror")
        << QByteArray("3,2,1\n191411111\n")
        << "ok, 3 x 3, start column 2, row 1, heading brought from the level before "
           "(the start cell holds 9)";
    // The same board as in the row before with the start numbers swapped. Column 1, row 2 holds 4
    // and column 2, row 1 holds 9, so a tool that mixed up column and row would fail both rows.
    QTest::newRow("start on an arrow off the diagonal, 9 in its mirror")
        << QByteArray("3,1,2\n191411111\n") << "ok, 3 x 3, start column 1, row 2, heading -1,0 ←";
    // The fraction is dropped, not refused: column 2 of row 1 holds 2, the up arrow. Column 3
    // would hold 1 and give heading 1,0.
    QTest::newRow("start column 2.5 is 2")
        << QByteArray("3,2.5,1\n121101111\n") << "ok, 3 x 3, start column 2, row 1, heading 0,-1 ↑";
    QTest::newRow("numbers on lines of their own")
        << QByteArray("3\n1\n1\n411101111\n") << "ok, 3 x 3, start column 1, row 1, heading -1,0 ←";

    // The broken boards come from a shared list that brings its own error texts. None of those
    // texts may begin with "ok,", or check() would expect the file to pass.
    for (const BadLevel& level : BadLevels()) {
        QTest::newRow(level.Name.c_str())
            << QByteArray::fromStdString(level.Text) << QString::fromStdString(level.Described);
    }
}

// Writes the row's bytes as Level1 in a fresh folder, runs check on it and compares the whole
// output, so an extra or absent line fails as well.
void LevelToolTest::check()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);

    const LevelFolder folder;
    // The length is passed along with the pointer, so a board text with a NUL byte in it would be
    // written whole and not cut off there.
    folder.Write(1, std::string_view(file.constData(), static_cast<std::size_t>(file.size())));
    const QString path = FilePath(folder, 1);
    const Run run = RunTool({"check", path});
    QString lines = path + ": " + expected + "\n";
    // A start cell without an arrow adds what the game does with the
    // heading then, on a line of its own; the file is still ok.
    if (expected.contains("heading brought from the level before")) {
        // The phrase stands in the expected text both for a start on 9 and for a start on the
        // goal, so the rows of both kinds get this second line. It repeats the path, as the first
        // line does.
        lines += path +
                 ": note: the start cell holds no arrow: the heading is carried over from the level before "
                 "(0,0 on level 1), and a restart keeps the last heading, so players may meet this level "
                 "with different headings\n";
    }
    QCOMPARE(run.Out, lines);
    // The note does not change the status: a file that gets one still ends with ExitOk.
    QCOMPARE(run.Status, expected.startsWith("ok,") ? ExitOk : ExitFailed);
    QCOMPARE(run.Err, QString());
}

// The broken file stands between two good ones. The third line of output shows that check goes on
// after a failure, and the status shows that a later good file does not wipe the failure out.
void LevelToolTest::checkOfSeveralFilesFailsWhenOneFails()
{
    const LevelFolder folder;
    folder.Write(1, "3,1,1\n111101111\n");
    folder.Write(2, "3,1,1\n1111x1111\n");
    folder.Write(3, "3,3,3\n111101112\n");
    const Run run = RunTool({"check", FilePath(folder, 1), FilePath(folder, 2), FilePath(folder, 3)});
    QCOMPARE(run.Status, ExitFailed);
    const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
    // Must come before the lines are indexed: a failed QCOMPARE leaves the test function, so
    // lines[2] is not touched when fewer lines were printed.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].endsWith(": ok, 3 x 3, start column 1, row 1, heading 1,0 →"));
    QVERIFY(lines[1].endsWith(": line 2, column 5: 'x' is not a digit"));
    QVERIFY(lines[2].endsWith(": ok, 3 x 3, start column 3, row 3, heading 0,-1 ↑"));
}

// Two ways for a path to be no level file: nothing there, and a directory. Both count as a failed
// check, not as wrong usage, and the report goes to standard output like other check results.
void LevelToolTest::checkOfMissingFile()
{
    const LevelFolder folder;
    const QString path = FilePath(folder, 7);
    const Run run = RunTool({"check", path});
    QCOMPARE(run.Status, ExitFailed);
    QCOMPARE(run.Out, path + ": there is no file " + path + "\n");

    const Run directory = RunTool({"check", QString::fromStdString(folder.Path().string())});
    QCOMPARE(directory.Status, ExitFailed);
    QVERIFY2(directory.Out.endsWith(" is not a regular file\n"), qPrintable(directory.Out));
}

void LevelToolTest::checkOfAFileLongerThanAnyLevel()
{
    // What follows the board is ignored, however much of it there is.
    const LevelFolder folder;
    folder.Write(1, "3,1,1\n111101111\n");
    // Growing a file with resize_file fills the new part with zero bytes, so the board is followed
    // by NULs up to one byte more than MaxLevelTextLength.
    std::filesystem::resize_file(folder.File(1), MaxLevelTextLength + 1);
    const QString path = FilePath(folder, 1);
    const Run run = RunTool({"check", path});
    QCOMPARE(run.Status, ExitOk);
    QCOMPARE(run.Out, path + ": ok, 3 x 3, start column 1, row 1, heading 1,0 →\n");
}

// The sixteen cells hold each digit from 0 to 9 at least once. The digits 1 to 8 are the arrows, 0
// is the goal and 9 the dot. The brackets mark the start cell, column 2 of row 1, and take the
// place of the blanks around the other cells, so the columns stay in line.
void LevelToolTest::showDrawsEveryCellValue()
{
    const LevelFolder folder;
    folder.Write(1, "4,2,1\n1234567809111111\n");
    const QString path = FilePath(folder, 1);
    const Run run = RunTool({"show", path});
    QCOMPARE(run.Status, ExitOk);
    QCOMPARE(run.Out, path +
                          ": 4 x 4, start column 2, row 1, heading 0,-1 ↑\n"
                          " → [↑] ↓  ←\n"
                          " ↖  ↗  ↙  ↘\n"
                          " ●  ·  →  →\n"
                          " →  →  →  →\n");
}

// C steps along the heading and E takes over the arrow of the cell. On the first board C goes down
// to the 1, E turns right and C steps onto the goal. A position is a cell together with a heading,
// and the goal is not counted: the start, the 1 before and after the turn, and the bottom left 9,
// which is the trap. The second board starts on the goal, and its single press also tests the
// singular "press".
void LevelToolTest::solvePrintsTheWay()
{
    const LevelFolder folder;
    folder.Write(1, "3,1,1\n399109999\n");
    folder.Write(2, "3,2,2\n999909999\n");
    const Run run = RunTool({"solve", FilePath(folder, 1)});
    QCOMPARE(run.Status, ExitOk);
    QCOMPARE(run.Out, FilePath(folder, 1) + ": 3 presses: CEC\nreachable positions: 4, traps: 1\n");

    const Run one = RunTool({"solve", FilePath(folder, 2)});
    QCOMPARE(one.Status, ExitOk);
    QCOMPARE(one.Out, FilePath(folder, 2) + ": 1 press: E\nreachable positions: 1, traps: 0\n");
}

void LevelToolTest::solveWithIncomingHeading()
{
    const LevelFolder folder;
    // The start cell holds 9: only the heading brought along can move.
    folder.Write(1, "3,1,1\n999909999\n");
    const QString path = FilePath(folder, 1);
    // With no heading given the player cannot leave the 9, so solve finds no way and fails
    // although the file itself is well formed.
    QCOMPARE(RunTool({"solve", path}).Status, ExitFailed);
    // From column 1, row 1 a step of 1,1 lands on column 2, row 2, the goal, so one C is enough.
    const Run diagonal = RunTool({"solve", path, "--heading", "1,1"});
    QCOMPARE(diagonal.Status, ExitOk);
    QCOMPARE(diagonal.Out, path + ": 1 press: C\nreachable positions: 1, traps: 0\n");
    // The option may come first, and +1 is 1.
    QCOMPARE(RunTool({"solve", "--heading", "+1,+1", path}).Out, diagonal.Out);
    // Heading 1,0 does move the player, but only along the top row, where the 9s offer no turn
    // towards the goal in the middle.
    QCOMPARE(RunTool({"solve", path, "--heading", "1,0"}).Status, ExitFailed);
}

// The arrows lead round the eight outer cells and none points at the goal. Each of the four
// corners counts twice, with the heading on arrival and with the one after turning, and each of
// the four side cells once: 4 * 2 + 4 = 12. As the goal is out of reach from all of them, all 12
// are traps. The counts are printed even though solve fails.
void LevelToolTest::solveWithoutAWay()
{
    const LevelFolder folder;
    folder.Write(1, "3,1,1\n113203244\n");
    const Run run = RunTool({"solve", FilePath(folder, 1)});
    QCOMPARE(run.Status, ExitFailed);
    QCOMPARE(run.Out,
             FilePath(folder, 1) + ": no way leads to the goal\nreachable positions: 12, traps: 12\n");
}

// The same kind of error that check prints as its result is an error message here: it goes to
// standard error, and standard output stays empty. Column 5 is the place just after the four
// digits, where the fifth cell should have been.
void LevelToolTest::solveAndShowOfABrokenFile()
{
    const LevelFolder folder;
    folder.Write(1, "3,1,1\n1234\n");
    const QString path = FilePath(folder, 1);
    for (const QString command : {"solve", "show"}) {
        const Run run = RunTool({command, path});
        QCOMPARE(run.Status, ExitFailed);
        QCOMPARE(run.Out, QString());
        QCOMPARE(run.Err, path + ": line 2, column 5: the board has 4 of its 9 cells; the line ends\n");
    }
}

// The .dat names in these rows are never written by the tests. Each row with ExitUsage expects the
// complaint about the arguments and nothing about a file that is not there, so the arguments have
// to be judged before a file is opened.
void LevelToolTest::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");  // first line of standard error

    QTest::newRow("nothing") << QStringList{} << ExitUsage << "vrangsti-levels: no command given";
    QTest::newRow("unknown command") << QStringList{"play", "Level1.dat"} << ExitUsage
                                     << "vrangsti-levels: unknown command 'play'";
    QTest::newRow("check without file")
        << QStringList{"check"} << ExitUsage << "vrangsti-levels: check needs at least one level file";
    QTest::newRow("solve without file")
        << QStringList{"solve"} << ExitUsage << "vrangsti-levels: solve takes exactly one level file";
    QTest::newRow("solve of two files") << QStringList{"solve", "a.dat", "b.dat"} << ExitUsage
                                        << "vrangsti-levels: solve takes exactly one level file";
    QTest::newRow("show of two files") << QStringList{"show", "a.dat", "b.dat"} << ExitUsage
                                       << "vrangsti-levels: show takes exactly one level file";
    QTest::newRow("heading without value") << QStringList{"solve", "a.dat", "--heading"} << ExitUsage
                                           << "vrangsti-levels: --heading needs a value DX,DY";
    QTest::newRow("heading of 2")
        << QStringList{"solve", "a.dat", "--heading", "2,0"} << ExitUsage
        << "vrangsti-levels: the heading '2,0' is not DX,DY with each of them -1, 0 or 1";
    QTest::newRow("heading of one number")
        << QStringList{"solve", "a.dat", "--heading", "1"} << ExitUsage
        << "vrangsti-levels: the heading '1' is not DX,DY with each of them "
           "-1, 0 or 1";
    // An option is judged by the command it follows: --heading belongs to solve, and check refuses
    // it even with a proper value.
    QTest::newRow("heading for check") << QStringList{"check", "--heading", "1,0", "a.dat"} << ExitUsage
                                       << "vrangsti-levels: unknown option '--heading' for check";
    QTest::newRow("unknown option") << QStringList{"show", "-v", "a.dat"} << ExitUsage
                                    << "vrangsti-levels: unknown option '-v' for show";
    QTest::newRow("help") << QStringList{"--help"} << ExitOk << "";
    // The help option wins wherever it stands on the line: a.dat is neither solved nor reported as
    // absent, and the status is ExitOk.
    QTest::newRow("help of a command") << QStringList{"solve", "a.dat", "-h"} << ExitOk << "";
}

// Wrong usage writes only to standard error, the message and then a pointer to --help. Help writes
// only to standard output, so the message column is left empty for the help rows and is not looked
// at.
void LevelToolTest::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);

    const Run run = RunTool(arguments);
    QCOMPARE(run.Status, status);
    if (status == ExitUsage) {
        QCOMPARE(run.Out, QString());
        QCOMPARE(run.Err, message + "\nTry 'vrangsti-levels --help'.\n");
    } else {
        QCOMPARE(run.Err, QString());
        QVERIFY(run.Out.startsWith("Usage: vrangsti-levels COMMAND"));
        for (const char* command :
             {"check FILE...", "solve FILE [--heading DX,DY]", "show FILE", "table FILE..."}) {
            QVERIFY2(run.Out.contains(command), command);
        }
    }
}

// The built program hands its arguments, output and exit status through.
void LevelToolTest::executableExitStatus()
{
    const LevelFolder folder;
    folder.Write(1, "3,1,1\n1x\n");
    folder.Write(2, "3,1,2\n999109999\n");
    // Runs the built program and returns its exit code, or -1 when it did not end by itself within
    // 30 seconds or crashed. Standard output is read only when a place for it is passed.
    const auto status = [](const QStringList& arguments, QString* out = nullptr) {
        QProcess tool;
        tool.start(VRANGSTI_LEVEL_TOOL, arguments);
        // Closing the channel gives the program an end of input at once, so it could not hang
        // waiting for something to read.
        tool.closeWriteChannel();
        if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        // Assigned, not appended, so the same string can serve one run after the other.
        if (out != nullptr) {
            *out = QString::fromUtf8(tool.readAllStandardOutput());
        }
        return tool.exitCode();
    };
    QString out;
    QCOMPARE(status({"check", FilePath(folder, 1)}, &out), ExitFailed);
    QCOMPARE(out, FilePath(folder, 1) + ": line 2, column 2: 'x' is not a digit\n");
    QCOMPARE(status({"solve", FilePath(folder, 2)}, &out), ExitOk);
    QCOMPARE(out, FilePath(folder, 2) + ": 1 press: C\nreachable positions: 1, traps: 0\n");
    QCOMPARE(status({}), ExitUsage);
    QCOMPARE(status({"--help"}), ExitOk);
}

// The rows name their files without a folder, as executableOptions() runs the program inside the
// folder it fills. That is needed for "-odd.dat": only a bare name begins with a dash and looks
// like an option.
void LevelToolTest::executableOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");  // where standard output goes; empty: read back
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // The literals are joined by the compiler, so VRANGSTI_VERSION has to be defined as a quoted
    // string.
    const QString version = QStringLiteral("vrangsti-levels " VRANGSTI_VERSION "\n");
    const QString odd = "-odd.dat: ok, 3 x 3, start column 1, row 1, heading 1,0 →\n";
    // The last part is the system's own text for the error that a write to /dev/full gives.
    const QString full = "vrangsti-levels: cannot write the output: No space left on device\n";
    QTest::newRow("version") << QStringList{"--version"} << "" << ExitOk << version << "";
    QTest::newRow("version after a command")
        << QStringList{"check", "--version"} << "" << ExitOk << version << "";
    // After -- an argument is a file name even when it begins with a dash. The later row with the
    // same name but no -- expects it to be refused as an unknown option.
    QTest::newRow("file like an option after --")
        << QStringList{"check", "--", "-odd.dat"} << "" << ExitOk << odd << "";
    QTest::newRow("-- between files")
        << QStringList{"check", "Level1.dat", "--", "-odd.dat"} << "" << ExitOk
        << "Level1.dat: ok, 3 x 3, start column 1, row 1, heading 1,0 →\n" + odd << "";
    // The top row is 110: two steps right from column 1 reach the goal in column 3, so the way is
    // CC, and the two cells before the goal are the reachable positions. The start arrow already
    // points right, so --heading 1,0 does not alter the way; the row is about reading the options.
    QTest::newRow("solve after --heading and --")
        << QStringList{"solve", "--heading", "1,0", "--", "-odd.dat"} << "" << ExitOk
        << "-odd.dat: 2 presses: CC\nreachable positions: 2, traps: 0\n"
        << "";
    QTest::newRow("file like an option without --")
        << QStringList{"check", "-odd.dat"} << "" << ExitUsage << ""
        << "vrangsti-levels: unknown option '-odd.dat' for check\nTry 'vrangsti-levels --help'.\n";
    QTest::newRow("--help after -- is a file")
        << QStringList{"check", "--", "--help"} << "" << ExitFailed << "--help: there is no file --help\n"
        << "";
    // /dev/full is a Linux device that accepts being opened and refuses every write. The out
    // column is empty in these rows because the output goes to the device and there is nothing to
    // read back.
    QTest::newRow("check to a full disk")
        << QStringList{"check", "Level1.dat"} << "/dev/full" << ExitOutput << "" << full;
    // Both things go wrong here, the level and the writing, and ExitOutput takes precedence over
    // ExitFailed.
    QTest::newRow("failing check to a full disk")
        << QStringList{"check", "Broken.dat"} << "/dev/full" << ExitOutput << "" << full;
    QTest::newRow("help to a full disk") << QStringList{"--help"} << "/dev/full" << ExitOutput << "" << full;
    QTest::newRow("version to a full disk")
        << QStringList{"--version"} << "/dev/full" << ExitOutput << "" << full;
}

// What the built program does with the options the shell hands it, and
// with an output that cannot be written.
void LevelToolTest::executableOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const LevelFolder folder;
    const std::filesystem::path path = folder.Path();
    folder.Write(1, "3,1,1\n111101111\n");
    for (const char* name : {"-odd.dat", "Broken.dat"}) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the program starts. The name picks the content: a good board for the one with the
        // dash, a broken one for the other.
        std::ofstream(path / name) << (name[0] == '-' ? "3,1,1\n110101111\n" : "3,1,1\n1x\n");
    }
    QProcess tool;
    tool.setWorkingDirectory(QString::fromStdString(path.string()));
    if (!output.isEmpty()) {
        // Has to be set before start(), as the redirection is made when the process is launched.
        tool.setStandardOutputFile(output);
    }
    tool.start(VRANGSTI_LEVEL_TOOL, arguments);
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    // Standard error is compared first, so when a run goes wrong the test log shows what the
    // program complained about and not just a differing status.
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()), err);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), out);
    QCOMPARE(tool.exitCode(), status);
}

using Bytes = QList<QByteArray>;

// Names, texts and arguments are byte arrays, not QString, since some rows hold bytes that are no
// valid UTF-8 and would not survive the conversion. Raw string literals in the expected output
// keep \x1b as four visible characters; the line ends are added as ordinary literals because \n
// would not be a line end in a raw one.
void LevelToolTest::hostileBytesAreShownPlainly_data()
{
    QTest::addColumn<QByteArray>("name");  // of the one file written, beside ok.dat
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Bytes>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    // This board has a goal in column 3 of row 1 and another in the middle. The nearer way is two
    // steps right, hence the 2 presses in the rows that solve it and the two dots in the one that
    // shows it.
    const QByteArray ok = "3,1,1\n110101111\n";
    const QByteArray again = "\nTry 'vrangsti-levels --help'.\n";
    // clang-format off
    QTest::newRow("escape sequences in a number")
        << QByteArray("esc.dat") << QByteArray("5,1,3\033[2J\033[31mX\n3333\n") << Bytes{"check", "esc.dat"} << ExitFailed
        << QByteArray(R"(esc.dat: line 1, column 5: the start row '3\x1b[2J\x1b[31mX' is not a number)" "\n") << QByteArray();
    // The length 18 is given by hand because the text has a NUL as its third byte, where the
    // constructor would otherwise stop. It must be counted anew when the text changes.
    QTest::newRow("NUL, VT and FF in a number")
        << QByteArray("nul.dat") << QByteArray("3,\0\v\f,1\n123456780\n", 18) << Bytes{"check", "nul.dat"} << ExitFailed
        << QByteArray(R"(nul.dat: line 1, column 3: the start column '\x00\x0b\x0c' is not a number)" "\n") << QByteArray();
    QTest::newRow("DEL and a letter of two bytes in a number")
        << QByteArray("del.dat") << QByteArray("\x7f\xc3\xb8,1,1\n0\n") << Bytes{"solve", "del.dat"} << ExitFailed
        << QByteArray() << QByteArray(R"(del.dat: line 1, column 1: the board size '\x7f\xc3\xb8' is not a number)" "\n");
    // The file holds the four characters \x1b, not an escape byte. The backslash is printed
    // doubled, so this text cannot be mistaken for the way byte 0x1b is shown.
    QTest::newRow("a backslash in a number, not taken for an escape")
        << QByteArray("slash.dat") << QByteArray("3,\\x1b,1\n123456780\n") << Bytes{"show", "slash.dat"} << ExitFailed
        << QByteArray() << QByteArray(R"(slash.dat: line 1, column 3: the start column '\\x1b' is not a number)" "\n");
    // A bad byte in the board is named by its value, not quoted. The table header is already on
    // standard output by the time the file turns out to be broken.
    QTest::newRow("an escape byte in the board")
        << QByteArray("board.dat") << QByteArray("3,1,1\n12\033[2J6789\n") << Bytes{"table", "board.dat"} << ExitFailed
        << QByteArray("| Level | Board | Fewest presses | Reachable positions | Traps |\n|---|---|---|---|---|\n")
        << QByteArray("board.dat: line 2, column 3: byte 0x1b is not a digit\n");
    // The literal is split after \xb8 because a hex escape takes in all hex digits that follow,
    // and the 4 would become part of it. Only the first byte of the letter is reported, as reading
    // stops there.
    QTest::newRow("a letter of two bytes in the board")
        << QByteArray("letter.dat") << QByteArray("3,1,1\n12\xc3\xb8" "456789\n") << Bytes{"check", "letter.dat"} << ExitFailed
        << QByteArray("letter.dat: line 2, column 3: byte 0xc3 is not a digit\n") << QByteArray();
    // The arrow at the end is the tool's own text and is sent as plain UTF-8; only bytes from the
    // name are turned into hex.
    QTest::newRow("a name that sets the window title")
        << QByteArray("\033]0;owned\a.dat") << ok << Bytes{"check", "\033]0;owned\a.dat"} << ExitOk
        << QByteArray(R"(\x1b]0;owned\x07.dat: ok, 3 x 3, start column 1, row 1, heading 1,0 )" "\xE2\x86\x92\n") << QByteArray();
    // The name turns up twice in the line, in front and inside the message, and both places must
    // show it in hex.
    QTest::newRow("a missing file whose name clears the screen")
        << QByteArray() << QByteArray() << Bytes{"check", "\033[2Jgone.dat"} << ExitFailed
        << QByteArray(R"(\x1b[2Jgone.dat: there is no file \x1b[2Jgone.dat)" "\n") << QByteArray();
    QTest::newRow("a name that is no UTF-8")
        << QByteArray("\xff\xfe.dat") << ok << Bytes{"solve", "\xff\xfe.dat"} << ExitOk
        << QByteArray(R"(\xff\xfe.dat: 2 presses: CC)" "\nreachable positions: 2, traps: 0\n") << QByteArray();
    // A line end in the name becomes \x0a, so the report keeps to its own lines and a name cannot
    // add a line that looks like output of the tool.
    QTest::newRow("a name with a line end and a CR")
        << QByteArray("a\nb\r.dat") << ok << Bytes{"show", "a\nb\r.dat"} << ExitOk
        << QByteArray(R"(a\x0ab\x0d.dat: 3 x 3, start column 1, row 1, heading 1,0 )" "\xE2\x86\x92\n"
                      "[\xE2\x86\x92] \xE2\x86\x92  \xE2\x97\x8F\n"
                      " \xE2\x86\x92  \xE2\x97\x8F  \xE2\x86\x92\n"
                      " \xE2\x86\x92  \xE2\x86\x92  \xE2\x86\x92\n") << QByteArray();
    // The table shows the name without .dat. The figures after the board size are fewest presses,
    // reachable positions and traps.
    QTest::newRow("a table row named with colours")
        << QByteArray("\033[31m.dat") << ok << Bytes{"table", "\033[31m.dat"} << ExitOk
        << QByteArray("| Level | Board | Fewest presses | Reachable positions | Traps |\n|---|---|---|---|---|\n"
                      R"(| \x1b[31m | 3 x 3 | 2 | 2 | 0 |)" "\n") << QByteArray();
    QTest::newRow("an unknown command")
        << QByteArray() << QByteArray() << Bytes{"\033[2J"} << ExitUsage
        << QByteArray() << QByteArray(R"(vrangsti-levels: unknown command '\x1b[2J')" + again);
    QTest::newRow("an unknown option")
        << QByteArray() << QByteArray() << Bytes{"check", "-\x9b" "2J"} << ExitUsage
        << QByteArray() << QByteArray(R"(vrangsti-levels: unknown option '-\x9b2J' for check)" + again);
    QTest::newRow("a heading of control bytes")
        << QByteArray() << QByteArray() << Bytes{"solve", "--heading", "1,\b\b", "ok.dat"} << ExitUsage
        << QByteArray() << QByteArray(R"(vrangsti-levels: the heading '1,\x08\x08' is not DX,DY with each of them -1, 0 or 1)" + again);
    // clang-format on
}

// Whatever a level file or its name holds, the tool's output cannot drive
// the author's terminal: every byte of it that came from the file or the
// command line is printable ASCII as it stands, or shown in hex.
void LevelToolTest::hostileBytesAreShownPlainly()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, text);
    QFETCH(Bytes, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    const LevelFolder folder;
    const std::filesystem::path path = folder.Path();
    std::ofstream(path / "ok.dat", std::ios::binary) << "3,1,1\n110101111\n";
    // An empty name means that the row needs no file beside ok.dat: the name is a missing file, or
    // the arguments are refused.
    if (!name.isEmpty()) {
        // Binary mode and toStdString(), which keeps the full length, put the row's bytes on the
        // disk unchanged, with any NUL among them.
        std::ofstream(path / name.toStdString(), std::ios::binary) << text.toStdString();
    }
    QProcess tool;
    tool.setWorkingDirectory(QString::fromStdString(path.string()));
    // Takes the arguments as bytes, where QProcess::start() would want a QStringList, which has no
    // faithful form for a name such as \xff\xfe.dat.
    vrangsti::testing::StartWithBytes(tool, VRANGSTI_LEVEL_TOOL, arguments);
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    // Compared as raw bytes. Decoding with fromUtf8(), as the tests above do, would replace
    // invalid bytes and blur the very difference looked for here.
    QCOMPARE(tool.readAllStandardError(), err);
    QCOMPARE(tool.readAllStandardOutput(), out);
    QCOMPARE(tool.exitCode(), status);
}

// No application object is created. The tests that start a process wait with waitForFinished(),
// which works without an event loop.
QTEST_APPLESS_MAIN(LevelToolTest)
#include "test_levels_tool.moc"
