// Builds the Debian package with CPack from the finished build folder and
// checks what it holds and what it asks apt to bring: the libraries the game
// links, found by dpkg-shlibdeps, and the X platform plugin that Qt loads at
// run time; the licence, the changelog and a manual page for every command;
// and what lintian, Debian's own judge of packages, says of it.
#include "InstallTree.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace vrangsti::testing;

// Builds the package once in initTestCase and keeps three views of it: the path of the .deb, the
// lines of its dpkg-deb listing and its files unpacked below the scratch folder. The tests after
// that only read these views, so each can also be run alone, but none can do without initTestCase,
// which Qt Test runs first. Questions about entries, links and places go to the listing, questions
// about a file's content to the unpacked tree, and questions about control data to the package
// itself through Field(). Expected paths are relative to /usr, without a leading slash.
class InstallPackageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void controlFields_data();
    void controlFields();
    void depends_data();
    void depends();
    void contents_data();
    void contents();
    void commandLinkIsRelative();
    void everythingUnderUsr();
    void copyrightNamesTheLicence();
    void changelogIsOfThisVersion();
    void everyCommandHasItsManualPage();
    void programsStrippedOfComments_data();
    void programsStrippedOfComments();
    void lintianFindsNothing();

private:
    QString Field(const QString& name) const;
    // Takes a path relative to /usr. The result lies in the scratch folder, so it names a real
    // file only after initTestCase has unpacked the package.
    QString Unpacked(const QString& relative) const { return unpacked_ + QStringLiteral("/usr/") + relative; }

    // Owns everything the test makes: CPack's output, the package and the unpacked tree. The
    // folder is removed with this object, so package_ and unpacked_ are good only as long as it
    // lives.
    QTemporaryDir scratch_;
    QString package_;
    QString unpacked_;     // the package's files, as dpkg would place them under /
    QStringList listing_;  // dpkg-deb -c, one line per entry
};

void InstallPackageTest::initTestCase()
{
    QVERIFY(scratch_.isValid());
    // The package and CPack's own staging go to the scratch folder; the
    // build folder is only read.
    const ToolResult cpack =
        RunTool(QStringLiteral(VRANGSTI_CPACK),
                {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                 qEnvironmentVariable("VRANGSTI_BINARY_DIR") + QStringLiteral("/CPackConfig.cmake"),
                 QStringLiteral("-B"), scratch_.path()});
    QVERIFY2(cpack.Ran && cpack.ExitCode == 0, qPrintable(cpack.Output));
    // The file name also carries version and architecture, hence the pattern. Exactly one match is
    // required before first() is called, which needs a list that is not empty.
    const QStringList packages =
        QDir(scratch_.path()).entryList({QStringLiteral("vrangsti_*.deb")}, QDir::Files);
    QCOMPARE(packages.size(), 1);
    package_ = scratch_.filePath(packages.first());

    // Each line has the form of a tar listing: mode, owner, size, date and path, and for a link an
    // arrow and its target. The text ends in a line break, so without SkipEmptyParts a last empty
    // line would fail everythingUnderUsr.
    const ToolResult listing = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), package_});
    QVERIFY2(listing.Ran && listing.ExitCode == 0, qPrintable(listing.Output));
    listing_ = listing.Output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    unpacked_ = scratch_.filePath(QStringLiteral("root"));
    // Extracts the files alone: nothing is installed, no maintainer script runs and no root rights
    // are needed.
    const ToolResult unpack =
        RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package_, unpacked_});
    QVERIFY2(unpack.Ran && unpack.ExitCode == 0, qPrintable(unpack.Output));
}

// Asks the package anew at each call. A tool that fails gives an empty string, as does a field the
// package lacks, so callers compare with a value they expect. The trimming takes off the line
// break that dpkg-deb prints after the value.
QString InstallPackageTest::Field(const QString& name) const
{
    const ToolResult field = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package_, name});
    return field.Ran && field.ExitCode == 0 ? field.Output.trimmed() : QString();
}

void InstallPackageTest::controlFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("package") << "Package"
                             << "vrangsti";
    QTest::newRow("section") << "Section"
                             << "games";
    QTest::newRow("version") << "Version" << VRANGSTI_VERSION;
    // The package is built for the machine the test runs on, so the expected value is asked of
    // dpkg here and the row holds on amd64 as on arm64.
    const ToolResult architecture = RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QTest::newRow("architecture") << "Architecture" << architecture.Output.trimmed();
}

void InstallPackageTest::controlFields()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QCOMPARE(Field(field), value);
}

void InstallPackageTest::depends_data()
{
    QTest::addColumn<QString>("name");
    // One row for each name, so that one missing dependency does not hide the state of the others.
    for (const char* name :
         {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6", "libstdc++6", "qt6-qpa-plugins"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void InstallPackageTest::depends()
{
    QFETCH(QString, name);
    // "libc6 (>= 2.34), libqt6core6 (>= 6.4.0), ..." to the package names.
    QSet<QString> names;
    // The comma parts the dependencies and the bar the alternatives within one, so a name offered
    // only as an alternative counts as well.
    for (const QString& entry :
         Field(QStringLiteral("Depends")).split(QRegularExpression(QStringLiteral("[,|]")))) {
        // Takes what stands before the first parenthesis: " libqt6core6 (>= 6.4.0)" becomes "
        // libqt6core6 " and, trimmed, "libqt6core6". An entry without a version is kept whole.
        names.insert(entry.section(QLatin1Char('('), 0, 0).trimmed());
    }
    // Whole names are compared, so libqt6core6t64 would not do for libqt6core6.
    QVERIFY2(names.contains(name), qPrintable(Field(QStringLiteral("Depends"))));
}

void InstallPackageTest::contents_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("game") << InstalledGame;
    QTest::newRow("command") << InstalledCommand;
    QTest::newRow("level 1") << GameFolder + QStringLiteral("/Level1.dat");
    QTest::newRow("level tool") << InstalledLevelTool;
    QTest::newRow("desktop entry") << DesktopEntry;
    QTest::newRow("metainfo") << Metainfo;
    QTest::newRow("copyright") << Copyright;
    QTest::newRow("changelog") << Changelog;
    QTest::newRow("lintian overrides") << LintianOverrides;
    for (const InstalledIcon& icon : InstalledIcons) {
        QTest::addRow("icon %d", icon.Size) << icon.Path;
    }
}

void InstallPackageTest::contents()
{
    QFETCH(QString, path);
    // The blank in front ties the match to the start of the path column. A plain file's line ends
    // with its path, so a longer name that merely begins alike does not match; a link's line goes
    // on with an arrow, which the second condition below allows for.
    const QString entry = QStringLiteral(" ./usr/") + path;
    const bool listed = std::any_of(listing_.cbegin(), listing_.cend(), [&](const QString& line) {
        return line.endsWith(entry) || line.contains(entry + QStringLiteral(" -> "));
    });
    QVERIFY2(listed, qPrintable(listing_.join(QLatin1Char('\n'))));
}

void InstallPackageTest::commandLinkIsRelative()
{
    // With the arrow in the searched text only the line of a link can match; a copy of the game in
    // its place would not be found.
    const QString entry = QStringLiteral(" ./usr/") + InstalledCommand + QStringLiteral(" -> ");
    const auto line = std::find_if(listing_.cbegin(), listing_.cend(),
                                   [&](const QString& each) { return each.contains(entry); });
    QVERIFY(line != listing_.cend());
    // The first character of the mode column gives the kind of entry, and l is a link.
    QVERIFY(line->startsWith(QLatin1Char('l')));
    // Worked out from the two paths alone, without looking at the disk: from /usr/a to /usr/b/c it
    // would be ../b/c.
    const QString fromCommandFolder = QDir(QStringLiteral("/usr/") + CommandFolder)
                                          .relativeFilePath(QStringLiteral("/usr/") + InstalledGame);
    // Cuts the line at the searched text and takes what follows it, which is the link's target.
    QCOMPARE(line->section(entry, 1), fromCommandFolder);
}

void InstallPackageTest::everythingUnderUsr()
{
    // Nothing of the build machine leaks in: no build paths, no /usr/local.
    for (const QString& line : listing_) {
        // The folder usr passes too, since folders are listed with a slash at the end. An entry
        // outside it, such as one below ./etc/, fails.
        QVERIFY2(line.contains(QStringLiteral(" ./usr/")), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral(" ./usr/local/")), qPrintable(line));
    }
}

void InstallPackageTest::copyrightNamesTheLicence()
{
    QFile file(Unpacked(Copyright));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString copyright = QString::fromUtf8(file.readAll());
    // Debian's machine-readable form; the MIT licence is Expat there.
    QVERIFY(copyright.startsWith(
        QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
    QVERIFY(
        copyright.contains(QStringLiteral("\nFiles: *\nCopyright: 2026 The Vrangsti developers\n"
                                          "License: Expat\n")));
    QVERIFY(copyright.contains(
        QStringLiteral("\nLicense: Expat\n Permission is hereby granted, free of charge")));
}

void InstallPackageTest::changelogIsOfThisVersion()
{
    // dpkg reads the gzipped changelog itself, as the tools of a Debian
    // archive do.
    const SeparateResult version = RunToolSeparately(
        QStringLiteral("dpkg-parsechangelog"), {QStringLiteral("-l"), Unpacked(Changelog),
                                                QStringLiteral("--show-field"), QStringLiteral("Version")});
    QVERIFY2(version.Ran && version.ExitCode == 0, qPrintable(version.Err));
    // The tool reports the newest entry unless told otherwise. Together the two checks tie the
    // changelog, the build's version and the control field to one another, so a release has to
    // move all of them.
    QCOMPARE(QString::fromUtf8(version.Out).trimmed(), QStringLiteral(VRANGSTI_VERSION));
    QCOMPARE(QString::fromUtf8(version.Out).trimmed(), Field(QStringLiteral("Version")));
}

void InstallPackageTest::everyCommandHasItsManualPage()
{
    // QDir::System also lists links that lead nowhere, so a broken command link is not passed
    // over. The names come sorted, as the expected list is; a new command fails here until it is
    // added to that list.
    const QStringList commands = QDir(Unpacked(CommandFolder)).entryList(QDir::Files | QDir::System);
    QCOMPARE(commands, (QStringList{QStringLiteral("vrangsti"), QStringLiteral("vrangsti-levels")}));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // man takes its language and line width from the environment. Both are fixed so that the
    // heading NAME and the line breaks looked for below do not change with the machine or its
    // terminal.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MANROFFSEQ"), QString());
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    for (const QString& command : commands) {
        const QString page = Unpacked(ManualPage(command));
        QVERIFY2(QFileInfo::exists(page), qPrintable(page));
        // Rendered as man shows it, and without a word from groff.
        const SeparateResult man = RunToolSeparately(QStringLiteral("man"),
                                                     {QStringLiteral("--warnings"), QStringLiteral("-E"),
                                                      QStringLiteral("UTF-8"), QStringLiteral("-l"), page},
                                                     environment);
        QVERIFY2(man.Ran && man.ExitCode == 0, qPrintable(man.Err));
        // Warnings go to the error stream and need not change the exit code, so that stream has to
        // be empty as well. It can be checked because the page comes apart from it.
        QCOMPARE(man.Err, QString());
        const QString shown = QString::fromUtf8(man.Out);
        // The heading is followed by man's indent of seven blanks. The dash after the name keeps
        // the page of vrangsti-levels from passing for that of vrangsti.
        QVERIFY2(shown.contains(QStringLiteral("NAME\n       ") + command + QStringLiteral(" - ")),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Vrangsti " VRANGSTI_VERSION)), qPrintable(shown));
    }
}

void InstallPackageTest::programsStrippedOfComments_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("game") << InstalledGame;
    QTest::newRow("level tool") << InstalledLevelTool;
}

void InstallPackageTest::programsStrippedOfComments()
{
    QFETCH(QString, path);
    const SeparateResult sections = RunToolSeparately(
        QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), Unpacked(path)});
    // The -W above keeps each section on one line with its name uncut, which the searches below
    // rely on.
    QVERIFY2(sections.Ran && sections.ExitCode == 0, qPrintable(sections.Err));
    const QString table = QString::fromUtf8(sections.Out);
    // Shows that a real section table was read; in an empty output the unwanted names would be
    // absent too.
    QVERIFY2(table.contains(QStringLiteral(" .text ")), qPrintable(table));
    // The blanks around each name make it match whole. The table .dynsym is not looked for, as a
    // dynamically linked program needs it at run time.
    for (const char* section : {" .symtab ", " .debug_info ", " .comment "}) {
        QVERIFY2(!table.contains(QLatin1String(section)), section);
    }
}

void InstallPackageTest::lintianFindsNothing()
{
#if !VRANGSTI_DEBIAN_BUILD
    // Leaves the test at run time; the rest of the function is still compiled in every
    // configuration.
    QSKIP(
        "lintian judges only a build configured as the Debian package is: for the prefix /usr "
        "(Debian's games layout) and with -DVRANGSTI_DEBIAN_FLAGS=ON, as scripts/setup and "
        "scripts/package configure it, and without the sanitizers, whose libraries no released "
        "package links");
#endif
    // Every tag, down to the pedantic and the experimental ones, fails; what
    // is as meant is overridden in the package with its reason, and an
    // override that no longer matches is itself a tag.
    const SeparateResult lintian = RunToolSeparately(
        QStringLiteral("lintian"), {QStringLiteral("--pedantic"), QStringLiteral("--display-info"),
                                    QStringLiteral("--display-experimental"),
                                    QStringLiteral("--tag-display-limit"), QStringLiteral("0"), package_});
    // The exit code waits until the end: when there are tags, their lines say more than a bare
    // failure.
    QVERIFY2(lintian.Ran, "lintian did not run");
    const QString output = QString::fromUtf8(lintian.Out) + lintian.Err;
    // A tag's line starts with the letter of its kind, a colon and a blank, as in "W: vrangsti:
    // some-tag". The multiline option lets ^ and $ match at each line, and lines starting with N:,
    // lintian's notes, are left out.
    const QRegularExpression tag(QStringLiteral("^[EWIPXCO]: .*$"), QRegularExpression::MultilineOption);
    QStringList tags;
    for (auto match = tag.globalMatch(output); match.hasNext();) {
        tags << match.next().captured();
    }
    QVERIFY2(tags.isEmpty(), qPrintable(tags.join(QLatin1Char('\n'))));
    // Catches a run that failed without printing a tag, and then shows all it said.
    QVERIFY2(lintian.ExitCode == 0, qPrintable(output));
}

// A core application is enough: the tools run as processes of their own, and no display is needed.
QTEST_GUILESS_MAIN(InstallPackageTest)
#include "test_install_package.moc"
