#include "CommandLine.h"

#include "game/LevelFile.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

namespace vrangsti {

namespace {

constexpr int ExitOk = 0;
constexpr int ExitUsage = 2;

constexpr const char* Usage =
    "Usage: vrangsti [--levels DIR]\n"
    "Ride the arrows to the black spot: a small puzzle game in Norwegian.\n"
    "\n"
    "Options:\n"
    "  --levels DIR   Play Level1.dat, Level2.dat, ... from the folder DIR, taken\n"
    "                 from the working directory when relative, instead of the\n"
    "                 levels beside the program.\n"
    "  -h, --help     Print this text.\n"
    "  -v, --version  Print the version of the game.\n"
    "\n"
    "Qt's own options, such as -platform NAME and -display DISPLAY, work as in\n"
    "every Qt program.\n"
    "\n"
    "Exit status: 0 when the game ends, 1 when no display could be opened or it was\n"
    "lost, 2 on wrong usage or a level folder the game cannot read levels from.\n";

// What the application takes from argv itself, Qt's own and its window
// system plugins' options: known here only so that they are not refused.
constexpr const char* QtOptionsWithValue[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "geometry",
    "qwindowicon",
    "icon",
    "qwindowtitle",
    "title",
    "session",
    "display",
    "name",
    "visual",
    "style",
    "stylesheet",
    "qmljsdebugger",
};
constexpr const char* QtFlags[] = {"reverse", "widgetcount", "testability", "sync", "nograb", "dograb"};

// The parser sees each argument as one character per byte. It only has to
// tell the option names apart, which are ASCII, and a folder's name, which
// may be any bytes and need be UTF-8 in no way, comes back unchanged; a
// decoding as text would turn the bytes that are no UTF-8 into U+FFFD.
QString FromBytes(const char* argument)
{
    return QString::fromLatin1(argument);
}

QByteArray ToBytes(const QString& text)
{
    return text.toLatin1();
}

void WriteLine(std::FILE* stream, const QByteArray& line)
{
    const QByteArray text = "vrangsti: " + line + "\n";
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stream);
    std::fflush(stream);
}

StartOptions Refuse(const QByteArray& what)
{
    WriteLine(stderr, what + " (try 'vrangsti --help')");
    return {{}, ExitUsage};
}

StartOptions Answer(const QByteArray& text)
{
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    std::fflush(stdout);
    return {{}, ExitOk};
}

// The argument as the player typed it, dashes and all, for an option that
// the parser names without them.
QString Typed(const QStringList& arguments, const QString& name)
{
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QLatin1String("--"); ++i) {
        QString argument = arguments[i];
        if (!argument.startsWith(QLatin1Char('-'))) {
            continue;
        }
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            argument.truncate(equals);
        }
        qsizetype dashes = 0;
        while (dashes < argument.size() && argument[dashes] == QLatin1Char('-')) {
            ++dashes;
        }
        if (argument.mid(dashes) == name) {
            return argument;
        }
    }
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The folder of --levels as the game reads it: as the system resolves it,
// links and ".." after them included, absolute and with no separator at its
// end. Empty, with the line written, when it is no folder, or one in which
// the game could not open a level: not searchable, or so deep that a
// level's path would pass the system's limit.
std::filesystem::path LevelFolder(const QByteArray& name)
{
    const std::filesystem::path given(name.toStdString());
    const auto cannotBeRead = [&](const std::error_code& error) {
        WriteLine(stderr,
                  "the folder '" + name + "' cannot be read: " + QByteArray::fromStdString(error.message()));
        return std::filesystem::path();
    };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(given, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        WriteLine(stderr, "there is no folder '" + name + "'");
        return {};
    }
    if (error) {
        return cannotBeRead(error);
    }
    if (status.type() != std::filesystem::file_type::directory) {
        WriteLine(stderr, "'" + name + "' is not a folder");
        return {};
    }
    const std::filesystem::path folder = std::filesystem::canonical(given, error);
    if (error) {
        return cannotBeRead(error);
    }
    // The longest path of a level the game opens there, tried as the game
    // opens it: only a file that is not there may be missing.
    const std::filesystem::path longest = folder / LevelFileName(std::numeric_limits<std::int16_t>::max());
    if (!std::filesystem::exists(longest, error) && error) {
        return cannotBeRead(error);
    }
    return folder;
}

}  // namespace

StartOptions ReadCommandLine(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << FromBytes(argv[i]);
    }

    QCommandLineParser parser;
    // -platform and the other options of Qt are words after one dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption levels(QStringLiteral("levels"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({levels, help, version});
    for (const char* name : QtOptionsWithValue) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    }
    for (const char* name : QtFlags) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
    }

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            return Refuse("unknown option '" + ToBytes(Typed(arguments, unknown.first())) + "'");
        }
        if (arguments.last() == QLatin1String("--levels") || arguments.last() == QLatin1String("-levels")) {
            return Refuse("--levels needs a folder");
        }
        // A value missing after an option of Qt's, or one given to an
        // option that takes none, in the parser's own words.
        QString reason = parser.errorText();
        if (reason.endsWith(QLatin1Char('.'))) {
            reason.chop(1);
        }
        if (!reason.isEmpty()) {
            reason[0] = reason[0].toLower();
        }
        return Refuse(ToBytes(reason));
    }
    if (!parser.positionalArguments().isEmpty()) {
        return Refuse("unexpected argument '" + ToBytes(parser.positionalArguments().first()) + "'");
    }
    if (parser.isSet(help)) {
        return Answer(Usage);
    }
    if (parser.isSet(version)) {
        return Answer(QByteArray("vrangsti ") + VRANGSTI_VERSION + "\n");
    }
    if (!parser.isSet(levels)) {
        return {};
    }
    // Given more than once, the last one counts.
    const QByteArray name = ToBytes(parser.value(levels));
    if (name.isEmpty()) {
        return Refuse("--levels needs a folder");
    }
    StartOptions options;
    options.LevelFolder = LevelFolder(name);
    if (options.LevelFolder.empty()) {
        options.ExitStatus = ExitUsage;
    }
    return options;
}

}  // namespace vrangsti
