// Whether two reads of a level say the same: the same fault at the same
// place in the same words, or the same level cell for cell.
#pragma once

#include "game/LevelFile.h"

#include <algorithm>
#include <cstddef>
#include <variant>

namespace vrangsti::testing {

inline bool SameResult(const LevelResult& a, const LevelResult& b)
{
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* error = std::get_if<LevelError>(&a)) {
        const auto& other = std::get<LevelError>(b);
        return error->Problem == other.Problem && error->Line == other.Line &&
               error->Column == other.Column && error->Message == other.Message;
    }
    const auto& x = std::get<Level>(a);
    const auto& y = std::get<Level>(b);
    const std::size_t cells = static_cast<std::size_t>(x.Cells.Size()) * x.Cells.Size();
    return x.BoardSize == y.BoardSize && x.StartColumn == y.StartColumn && x.StartRow == y.StartRow &&
           x.Cells.Size() == y.Cells.Size() &&
           std::equal(x.Cells.Data(), x.Cells.Data() + cells, y.Cells.Data());
}

}  // namespace vrangsti::testing
