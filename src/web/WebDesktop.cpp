#include "WebDesktop.h"

#include <emscripten/emscripten.h>

#include <utility>

namespace vrangsti {

namespace {

// The page's side, in vrangsti-page.js.
// clang-format off
EM_JS(int, ReadSiteFile, (const char* name, int limit), { return Module.readLevel(UTF8ToString(name), limit); });
EM_JS(void, ShowPageMessage, (const char* text, int textLength, const char* title, int titleLength), {
    Module.showMessage(UTF8ToString(text, textLength), UTF8ToString(title, titleLength));
});
EM_JS(void, EndPage, (), { Module.endProgram(); });
// clang-format on

// What the page's reading gives instead of a length.
constexpr int NoSuchFile = -1;

}  // namespace

char* SiteLevelFiles::Room(std::size_t size) const
{
    room_.clear();
    room_.resize(size);
    return room_.data();
}

std::variant<LevelBytes, LevelError> SiteLevelFiles::Read(const std::string& name, std::size_t limit) const
{
    room_.clear();
    const int length = ReadSiteFile(name.c_str(), static_cast<int>(limit));
    if (length < 0) {
        // A missing file, or an answer that is no file: an HTTP error, a
        // request refused or cut off.
        LevelError error;
        error.Problem = length == NoSuchFile ? LevelProblem::Missing : LevelProblem::Unreadable;
        error.Message = length == NoSuchFile ? "there is no such file on the site" : "the site gave no file";
        return error;
    }
    room_.resize(std::min(room_.size(), static_cast<std::size_t>(length)));
    return std::exchange(room_, LevelBytes());
}

void WebDesktop::ShowMessage(std::string_view text, std::string_view title)
{
    // The page shows it over its windows and takes no other input while it
    // is open; the game goes on to its end at once, which is the end of the
    // event that showed it.
    ShowPageMessage(text.data(), static_cast<int>(text.size()), title.data(), static_cast<int>(title.size()));
}

void WebDesktop::EndProgram()
{
    EndPage();
}

}  // namespace vrangsti
