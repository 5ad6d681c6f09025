// A desktop that shows nothing and ends nothing: it notes the messages the
// game shows and that it asked to end, for the tests and the benchmarks.
#pragma once

#include "files/FolderLevelFiles.h"
#include "play/Desktop.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vrangsti {

struct Message {
    std::string Text;
    std::string Title;
    friend bool operator==(const Message&, const Message&) = default;
};

class RecordingDesktop : public Desktop {
public:
    explicit RecordingDesktop(std::filesystem::path programDirectory) : levels_(std::move(programDirectory))
    {
    }

    void ShowMessage(std::string_view text, std::string_view title) override
    {
        messages_.push_back(Message{std::string(text), std::string(title)});
    }
    void EndProgram() override { ++ends_; }
    const LevelFiles& Levels() const override { return levels_; }

    const std::vector<Message>& Messages() const { return messages_; }
    bool Ended() const { return ends_ > 0; }
    int Ends() const { return ends_; }

private:
    FolderLevelFiles levels_;
    std::vector<Message> messages_;
    int ends_ = 0;
};

}  // namespace vrangsti
