// Builds the Debian package with CPack and checks what it holds and what it
// asks apt to bring: the libraries the game links, found by dpkg-shlibdeps,
// and the X platform plugin that Qt loads at run time.
#include "InstallTree.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace vrangsti::testing;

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

private:
    QString Field(const QString& name) const;

    QTemporaryDir scratch_;
    QString package_;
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
    const QStringList packages =
        QDir(scratch_.path()).entryList({QStringLiteral("vrangsti_*.deb")}, QDir::Files);
    QCOMPARE(packages.size(), 1);
    package_ = scratch_.filePath(packages.first());

    const ToolResult listing = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), package_});
    QVERIFY2(listing.Ran && listing.ExitCode == 0, qPrintable(listing.Output));
    listing_ = listing.Output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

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
    for (const QString& entry :
         Field(QStringLiteral("Depends")).split(QRegularExpression(QStringLiteral("[,|]")))) {
        names.insert(entry.section(QLatin1Char('('), 0, 0).trimmed());
    }
    QVERIFY2(names.contains(name), qPrintable(Field(QStringLiteral("Depends"))));
}

void InstallPackageTest::contents_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("game") << InstalledGame;
    QTest::newRow("command") << InstalledCommand;
    QTest::newRow("level 1") << QStringLiteral("lib/vrangsti/Level1.dat");
    QTest::newRow("level tool") << QStringLiteral("bin/vrangsti-levels");
    QTest::newRow("desktop entry") << DesktopEntry;
    QTest::newRow("metainfo") << Metainfo;
    for (const InstalledIcon& icon : InstalledIcons) {
        QTest::addRow("icon %d", icon.Size) << icon.Path;
    }
}

void InstallPackageTest::contents()
{
    QFETCH(QString, path);
    const QString entry = QStringLiteral(" ./usr/") + path;
    const bool listed = std::any_of(listing_.cbegin(), listing_.cend(), [&](const QString& line) {
        return line.endsWith(entry) || line.contains(entry + QStringLiteral(" -> "));
    });
    QVERIFY2(listed, qPrintable(listing_.join(QLatin1Char('\n'))));
}

void InstallPackageTest::commandLinkIsRelative()
{
    const QString entry = QStringLiteral(" ./usr/") + InstalledCommand + QStringLiteral(" -> ");
    const auto line = std::find_if(listing_.cbegin(), listing_.cend(),
                                   [&](const QString& each) { return each.contains(entry); });
    QVERIFY(line != listing_.cend());
    QVERIFY(line->startsWith(QLatin1Char('l')));
    QCOMPARE(line->section(entry, 1), QStringLiteral("../") + InstalledGame);
}

void InstallPackageTest::everythingUnderUsr()
{
    // Nothing of the build machine leaks in: no build paths, no /usr/local.
    for (const QString& line : listing_) {
        QVERIFY2(line.contains(QStringLiteral(" ./usr/")), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral(" ./usr/local/")), qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(InstallPackageTest)
#include "test_install_package.moc"
