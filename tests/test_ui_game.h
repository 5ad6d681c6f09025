// The main window in process with the desktop replaced by recorders: the
// messages it would show and the ends it would make are only counted, and
// its levels come from a temporary folder.
#pragma once

#include "recording/RecordingDesktop.h"
#include "support/LevelFolder.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QKeyEvent>

#include <memory>
#include <vector>

namespace vrangsti::testing {

struct RecordedGame {
    // Writes the levels as Level1.dat, Level2.dat, ... and runs the
    // window's Load; the window is not shown yet.
    explicit RecordedGame(const std::vector<const char*>& levels)
    {
        for (std::size_t i = 0; i < levels.size(); ++i) {
            folder.Write(static_cast<int>(i) + 1, levels[i]);
        }
        window = std::make_unique<Form1>(desktop);
        window->Load();
    }

    // A key-down on the board view, as the window system delivers it.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) const
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(window->Picture1, &press);
    }

    LevelFolder folder;
    RecordingDesktop desktop{folder.Path()};
    std::unique_ptr<Form1> window;
};

}  // namespace vrangsti::testing
