#include "QtDesktop.h"

#include <QApplication>
#include <QMessageBox>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include <unistd.h>

namespace vrangsti {

namespace {

// The folder of the running executable itself, so a symlink to the program
// still finds the levels beside the real file. Its name stays the bytes the
// kernel gives, whatever they are in any text encoding; empty when it
// cannot be had as an absolute path, which fails every load.
std::filesystem::path ExecutableDirectory()
{
    std::string name(PATH_MAX, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", name.data(), name.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < name.size()) {
            name.resize(static_cast<std::size_t>(length));
            break;
        }
        name.resize(name.size() * 2);  // cut short: try again with more room
    }
    const std::filesystem::path program(name);
    if (!program.is_absolute()) {
        return {};
    }
    return program.parent_path();
}

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QtDesktop::QtDesktop(std::filesystem::path levelFolder)
    : levels_(levelFolder.empty() ? ExecutableDirectory() : std::move(levelFolder))
{
}

void QtDesktop::ShowMessage(std::string_view text, std::string_view title)
{
    QMessageBox box(QMessageBox::Information, Text(title), Text(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void QtDesktop::EndProgram()
{
    // At once: no event of the program may run after this, and the windows
    // go with the process.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

}  // namespace vrangsti
