/*
 * Carries out the level tool's command line and words its answers. RunLevelTool hands the
 * arguments to RunCommand, which sorts them into options and files and passes them to one Run
 * function per command. These read a file into a LevelResult, go on only when it holds a Level,
 * and let the solver or the picture writer do the real work. Answers go to out and complaints to
 * err, except that check reports a bad file on out, because there the reason is the answer. The
 * exit status travels back as the return value, and RunLevelTool replaces it when the output
 * cannot be flushed.
 */
#include "LevelTool.h"

#include "LevelPicture.h"
#include "files/FolderLevelFiles.h"
#include "game/SetHeading.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

namespace vrangsti::levels {

namespace {

// Opens the messages that concern the tool rather than one level file; messages about a file open
// with the file's name instead. The usage text spells the name out by hand, so a change here has
// to be made there too.
constexpr std::string_view Program = "vrangsti-levels";
constexpr std::string_view EndOfOptions = "--";

// The escapes spell UTF-8 bytes. A hex escape takes in every hex digit that follows it, so a digit
// or a letter from a to f placed straight behind one would be read as part of it; here a comma
// ends each.
constexpr std::string_view Usage =
    "Usage: vrangsti-levels COMMAND ARGUMENTS\n"
    "Checks, solves and shows level files of Vrangsti with the game's own reader\n"
    "and the game's own key rules.\n"
    "\n"
    "Commands:\n"
    "  check FILE...\n"
    "      Reads each file as the game does and prints \"ok\" with the board size,\n"
    "      the start and the start heading, or the reason the game would end on it.\n"
    "      A start cell without an arrow adds a note: the heading is then carried\n"
    "      over from the level before, and a restart keeps the last heading.\n"
    "  solve FILE [--heading DX,DY]\n"
    "      Prints the fewest key presses to the goal (E is Enter, C is Ctrl), how\n"
    "      many positions (cell and heading) the player can reach, and how many of\n"
    "      those are traps, from which the goal can no longer be reached. DX,DY is\n"
    "      the heading brought from the level before, each -1, 0 or 1 (default 0,0);\n"
    "      it counts only when the start cell holds no arrow.\n"
    "  show FILE\n"
    "      Prints the board: arrows, the goal as \xE2\x97\x8F, cells of 9 as \xC2\xB7, the start in [ ].\n"
    "  table FILE...\n"
    "      Prints a Markdown table of the levels with size and fewest presses.\n"
    "  picture FILE OUT.png\n"
    "      Writes the board as the game draws it at 96 dots per inch, with the\n"
    "      player on the start cell, as a PNG picture.\n"
    "  --help\n"
    "      Prints this text.\n"
    "  --version\n"
    "      Prints the version of the tool.\n"
    "\n"
    "-- ends the options: every argument after it is a file, even one whose name\n"
    "begins with -.\n"
    "\n"
    "Exit status: 0 when all is well, 1 when a file would end the game or no way\n"
    "leads to the goal, 2 on wrong usage, 3 when the output or the picture cannot be\n"
    "written.\n";

// The glyph of each cell value, 0 to 9, in the order of the tile strip.
constexpr std::array<std::string_view, 10> Glyphs{
    "\xE2\x97\x8F",  // 0 goal ●
    "\xE2\x86\x92",  // 1 right →
    "\xE2\x86\x91",  // 2 up ↑
    "\xE2\x86\x93",  // 3 down ↓
    "\xE2\x86\x90",  // 4 left ←
    "\xE2\x86\x96",  // 5 up and left ↖
    "\xE2\x86\x97",  // 6 up and right ↗
    "\xE2\x86\x99",  // 7 down and left ↙
    "\xE2\x86\x98",  // 8 down and right ↘
    "\xC2\xB7",      // 9 neither ·
};

// "1,0 →": the steps in the order of --heading, and the arrow that gives
// them, found through the game's own table.
std::string HeadingText(const Heading& heading)
{
    // The steps are floats, and to_string would print 1.0F as "1.000000"; the cast makes it "1".
    std::string text = std::to_string(static_cast<int>(heading.StepX)) + "," +
                       std::to_string(static_cast<int>(heading.StepY));
    // Tries the eight arrows in turn, with a fresh Heading each time so that nothing is left over
    // from the arrow before. For the steps 0,1 the match is arrow 3, which gives "0,1 ↓". A
    // heading that no arrow gives stays as bare numbers.
    for (std::int16_t arrow = 1; arrow <= 8; ++arrow) {
        Heading given;
        SetHeading(given, arrow);
        if (given.StepX == heading.StepX && given.StepY == heading.StepY) {
            text += " ";
            text += Glyphs[static_cast<std::size_t>(arrow)];
        }
    }
    return text;
}

std::string SizeText(const Level& level)
{
    const int n = level.Cells.Size();
    return std::to_string(n) + " x " + std::to_string(n);
}

std::string StartText(const Level& level)
{
    return "start column " + std::to_string(level.StartColumn) + ", row " + std::to_string(level.StartRow);
}

std::string StartHeadingText(const Level& level)
{
    // Cells are addressed column first and counted from 1, the same way the start is stored.
    const std::int16_t start = level.Cells(level.StartColumn, level.StartRow);
    if (IsArrow(start)) {
        Heading heading;
        SetHeading(heading, start);
        return "heading " + HeadingText(heading);
    }
    // Without an arrow the cell is either the goal or a 9, so one test tells the two apart.
    return std::string("heading brought from the level before (the start cell ") +
           (start == GoalCell ? "is the goal" : "holds 9") + ")";
}

// What the game does with a start cell that holds no arrow, which an
// author easily overlooks: the level then depends on how the player came
// to it, and what a restart leaves.
std::string StartNote(const Level& level)
{
    // An empty string means that there is nothing to note; RunCheck tests for it and prints no
    // line.
    if (IsArrow(level.Cells(level.StartColumn, level.StartRow))) {
        return {};
    }
    return "note: the start cell holds no arrow: the heading is carried over from the level before "
           "(0,0 on level 1), and a restart keeps the last heading, so players may meet this level with "
           "different headings";
}

std::optional<Heading> ParseHeading(std::string_view text)
{
    // Splits at the first comma only. A second one, as in "1,0,1", leaves "0,1" as the second
    // part, which matches no step, so the whole text is refused.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    // Compares whole strings instead of parsing numbers, so blanks, "1.0", "2" and an empty part
    // are all refused.
    const auto step = [](std::string_view part) -> std::optional<float> {
        if (part == "-1") return -1.0F;
        if (part == "0") return 0.0F;
        if (part == "1" || part == "+1") return 1.0F;
        return std::nullopt;
    };
    const std::optional<float> x = step(text.substr(0, comma));
    const std::optional<float> y = step(text.substr(comma + 1));
    if (!x || !y) {
        return std::nullopt;
    }
    // Heading takes StepY first, while the text gives DX first, hence the swap: "1,0" becomes a
    // StepY of 0 and a StepX of 1, which is right.
    return Heading{*y, *x};
}

// Returns the status so that a caller can complain and leave in one statement. RunCommand finds
// wrong usage before it reads a level file, so no half-done work precedes the message.
int UsageError(std::ostream& err, const std::string& message)
{
    err << Program << ": " << message << "\n"
        << "Try '" << Program << " --help'.\n";
    return ExitUsage;
}

int RunCheck(const std::vector<std::string>& files, std::ostream& out)
{
    // One bad file sets the status for the whole run, and nothing sets it back; the files after it
    // are still checked.
    int status = ExitOk;
    for (const std::string& file : files) {
        const LevelResult result = ReadLevelFile(file);
        if (std::holds_alternative<LevelError>(result)) {
            status = ExitFailed;
        }
        out << Plain(file) << ": " << CheckText(result) << "\n";
        if (const auto* level = std::get_if<Level>(&result)) {
            if (const std::string note = StartNote(*level); !note.empty()) {
                out << Plain(file) << ": " << note << "\n";
            }
        }
    }
    return status;
}

// Reads one file for solve, show and table; says why when it cannot.
const Level* Loaded(const std::string& file, const LevelResult& result, std::ostream& err)
{
    if (const auto* error = std::get_if<LevelError>(&result)) {
        err << Plain(file) << ": " << Describe(*error) << "\n";
        return nullptr;
    }
    // Points into the caller's result, so that result must stay alive as long as the level is
    // used. The callers keep it in a local variable for this reason; a temporary passed here would
    // leave the pointer dangling.
    return &std::get<Level>(result);
}

int RunSolve(const std::string& file, const Heading& incoming, std::ostream& out, std::ostream& err)
{
    const LevelResult result = ReadLevelFile(file);
    const Level* level = Loaded(file, result, err);
    if (level == nullptr) {
        return ExitFailed;
    }
    const Solution solution = Solve(*level, incoming);
    out << Plain(file) << ": " << SolveText(solution);
    // The text is printed either way, since the counts of positions and traps also matter for a
    // level without a way to the goal; only the status differs.
    return solution.Keys ? ExitOk : ExitFailed;
}

int RunShow(const std::string& file, std::ostream& out, std::ostream& err)
{
    const LevelResult result = ReadLevelFile(file);
    const Level* level = Loaded(file, result, err);
    if (level == nullptr) {
        return ExitFailed;
    }
    out << Plain(file) << ": " << SizeText(*level) << ", " << StartText(*level) << ", "
        << StartHeadingText(*level) << "\n"
        << ShowText(*level);
    return ExitOk;
}

int RunPicture(const std::string& file, const std::string& picture, std::ostream& err)
{
    const LevelResult result = ReadLevelFile(file);
    const Level* level = Loaded(file, result, err);
    if (level == nullptr) {
        return ExitFailed;
    }
    const PictureResult written = WritePicture(*level, picture);
    // The two failures differ in blame: a level that cannot be drawn is reported under the file's
    // name with status 1, a picture that cannot be written under the tool's name with status 3.
    switch (written.What) {
        case PictureResult::Outcome::Written:
            return ExitOk;
        case PictureResult::Outcome::CannotDraw:
            err << Plain(file) << ": " << written.Reason << "\n";
            return ExitFailed;
        case PictureResult::Outcome::CannotWrite:
            break;
    }
    err << Program << ": " << written.Reason << "\n";
    return ExitOutput;
}

int RunTable(const std::vector<std::string>& files, std::ostream& out, std::ostream& err)
{
    int status = ExitOk;
    // Goes out before the first file is read, so the header stands even when no file yields a row.
    out << TableHeader();
    for (const std::string& file : files) {
        const LevelResult result = ReadLevelFile(file);
        const Level* level = Loaded(file, result, err);
        if (level == nullptr) {
            status = ExitFailed;
            continue;
        }
        // No heading is passed, so a level whose start holds no arrow is solved with 0,0, as solve
        // does without --heading.
        const Solution solution = Solve(*level);
        // A level without a way still gets its row, with "no way" for the presses, but fails the
        // run. An unreadable file gets no row, only its message on err.
        if (!solution.Keys) {
            status = ExitFailed;
        }
        out << TableRow(file, *level, solution);
    }
    return status;
}

int RunCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.empty()) {
        return UsageError(err, "no command given");
    }
    // Looks for --help and --version ahead of everything else, so "check a --help" prints the help
    // and reads no file, and even an unknown command can be followed by it. The search stops at
    // "--", behind which "--help" is a file name.
    for (const std::string& argument : arguments) {
        if (argument == EndOfOptions) {
            break;
        }
        if (argument == "--help" || argument == "-h") {
            out << Usage;
            return ExitOk;
        }
        if (argument == "--version") {
            out << Program << " " << VRANGSTI_VERSION << "\n";
            return ExitOk;
        }
    }
    const std::string& command = arguments.front();
    std::vector<std::string> files;
    std::optional<Heading> incoming;
    // Turns false at the first "--" and stays so; a second "--" is then taken as a file.
    bool options = true;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!options) {
            files.push_back(argument);
        } else if (argument == EndOfOptions) {
            options = false;
        } else if (command == "solve" && argument == "--heading") {
            if (i + 1 == arguments.size()) {
                return UsageError(err, "--heading needs a value DX,DY");
            }
            // Steps past the value here, so that "-1,0" is not taken for an unknown option on the
            // next turn. When --heading is given twice, the last one counts.
            incoming = ParseHeading(arguments[++i]);
            if (!incoming) {
                return UsageError(err, "the heading '" + Plain(arguments[i]) +
                                           "' is not DX,DY with each of them -1, 0 or 1");
            }
        } else if (argument.size() > 1 && argument.front() == '-') {
            // For commands other than solve, --heading ends up here as well. A lone "-" is too
            // short to count as an option and is taken as a file name.
            return UsageError(err, "unknown option '" + Plain(argument) + "' for " + Plain(command));
        } else {
            files.push_back(argument);
        }
    }
    if (command == "check" || command == "table") {
        if (files.empty()) {
            return UsageError(err, command + " needs at least one level file");
        }
        return command == "check" ? RunCheck(files, out) : RunTable(files, out, err);
    }
    if (command == "solve" || command == "show") {
        if (files.size() != 1) {
            return UsageError(err, command + " takes exactly one level file");
        }
        return command == "solve" ? RunSolve(files.front(), incoming.value_or(Heading{}), out, err)
                                  : RunShow(files.front(), out, err);
    }
    if (command == "picture") {
        if (files.size() != 2) {
            return UsageError(err, "picture takes a level file and the PNG file to write");
        }
        return RunPicture(files[0], files[1], err);
    }
    // Reached only after the options were sorted, so an unknown command with an unknown option is
    // reported for the option.
    return UsageError(err, "unknown command '" + Plain(command) + "'");
}

}  // namespace

std::string CheckText(const LevelResult& result)
{
    // Shares its parts with the heading line of show, so both commands word size, start and
    // heading alike.
    if (const auto* error = std::get_if<LevelError>(&result)) {
        return Describe(*error);
    }
    const Level& level = std::get<Level>(result);
    return "ok, " + SizeText(level) + ", " + StartText(level) + ", " + StartHeadingText(level);
}

std::string ShowText(const Level& level)
{
    const int n = level.Cells.Size();
    std::string text;
    for (int row = 1; row <= n; ++row) {
        for (int column = 1; column <= n; ++column) {
            const bool start = column == level.StartColumn && row == level.StartRow;
            // Each cell takes three characters on screen, a glyph between two blanks or two
            // brackets, so the columns stay in line: a start cell with a down arrow reads "[↓]",
            // any other " ↓ ".
            text += start ? "[" : " ";
            text += Glyphs[static_cast<std::size_t>(level.Cells(column, row))];
            text += start ? "]" : " ";
        }
        // Drops the blank behind the last cell. The loop cannot run into the row before, because
        // each row has at least one glyph to stop it.
        while (text.back() == ' ') {
            text.pop_back();
        }
        text += "\n";
    }
    return text;
}

std::string SolveText(const Solution& solution)
{
    std::string text;
    // Asks whether there is a way at all, not whether the string is empty. Three presses give "3
    // presses: CCE", a single one "1 press: E". Both lines of the text end in a newline, so
    // RunSolve adds none.
    if (solution.Keys) {
        const std::size_t count = solution.Keys->size();
        text = std::to_string(count) + (count == 1 ? " press: " : " presses: ") + *solution.Keys + "\n";
    } else {
        text = "no way leads to the goal\n";
    }
    return text + "reachable positions: " + std::to_string(solution.Reachable) +
           ", traps: " + std::to_string(solution.Traps) + "\n";
}

std::string TableHeader()
{
    // The columns must keep the number and order of the fields in TableRow.
    return "| Level | Board | Fewest presses | Reachable positions | Traps |\n"
           "|---|---|---|---|---|\n";
}

std::string TableRow(const std::filesystem::path& file, const Level& level, const Solution& solution)
{
    // Only the stem is shown: "levels/07.txt" becomes "07", and files of the same stem from
    // different folders get the same name in the table.
    const std::string name = Plain(file.stem().string());
    const std::string presses = solution.Keys ? std::to_string(solution.Keys->size()) : "no way";
    return "| " + name + " | " + SizeText(level) + " | " + presses + " | " +
           std::to_string(solution.Reachable) + " | " + std::to_string(solution.Traps) + " |\n";
}

int RunLevelTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const int status = RunCommand(arguments, out, err);
    // A full disk shows only when the output is flushed;
    // an answer that did not arrive is no answer.
    errno = 0;
    // errno is cleared first because a successful call need not reset it, and an old value would
    // be reported as the cause. The test below also catches a write that failed earlier, since the
    // stream keeps its failed state; errno may then be 0, and the message goes out without a
    // reason.
    out.flush();
    if (!out) {
        // Copied before err is written to, as that output may itself change errno.
        const int error = errno;
        err << Program << ": cannot write the output" << (error != 0 ? ": " : "")
            << (error != 0 ? std::strerror(error) : "") << "\n";
        return ExitOutput;
    }
    return status;
}

}  // namespace vrangsti::levels
