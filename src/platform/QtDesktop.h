// The desktop that the game asks for its messages, its end and its folder:
// Qt's message box, the end of the process, and the folder of the running
// executable or the one the player named with --levels.
#pragma once

#include "files/FolderLevelFiles.h"
#include "play/Desktop.h"

namespace vrangsti {

class QtDesktop final : public Desktop {
public:
    // With no folder given, the levels are read beside the executable.
    explicit QtDesktop(std::filesystem::path levelFolder = {});

    // Modal, over the active window where there is one.
    void ShowMessage(std::string_view text, std::string_view title) override;
    [[noreturn]] void EndProgram() override;
    const LevelFiles& Levels() const override { return levels_; }

private:
    // Fixed for the run: the executable does not move while it runs.
    FolderLevelFiles levels_;
};

}  // namespace vrangsti
