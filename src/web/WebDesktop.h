// What the game asks of the page besides the board: the modal message, the
// end, and the level files, which are files of the site the page came from.
#pragma once

#include "play/Desktop.h"

#include <string>

namespace vrangsti {

// Level<N>.dat from the page's folder of levels, by an HTTP request at
// every read. The request is synchronous: a load runs to its end inside the
// event that started it, as on the desktop.
class SiteLevelFiles final : public LevelFiles {
public:
    std::variant<LevelBytes, LevelError> Read(const std::string& name, std::size_t limit) const override;
    // Room for the bytes of the file being read, which the page fills.
    char* Room(std::size_t size) const;

private:
    mutable LevelBytes room_;
};

class WebDesktop final : public Desktop {
public:
    void ShowMessage(std::string_view text, std::string_view title) override;
    void EndProgram() override;
    const LevelFiles& Levels() const override { return levels_; }
    const SiteLevelFiles& Site() const { return levels_; }

private:
    SiteLevelFiles levels_;
};

}  // namespace vrangsti
