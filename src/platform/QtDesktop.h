// The desktop that the game asks for its messages, its end and its folder:
// Qt's message box, the end of the process, and the folder of the running
// executable.
#pragma once

#include "play/Desktop.h"

namespace vrangsti {

class QtDesktop final : public Desktop {
public:
    QtDesktop();

    // Modal, over the active window where there is one.
    void ShowMessage(std::string_view text, std::string_view title) override;
    [[noreturn]] void EndProgram() override;
    std::filesystem::path ProgramDirectory() const override { return programDirectory_; }

private:
    // The executable does not move while it runs: read once.
    std::filesystem::path programDirectory_;
};

}  // namespace vrangsti
