#include "LevelFile.h"

#include "Rounding.h"
#include "SetHeading.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <optional>
#include <sstream>

namespace vrangsti {

namespace {

// A fault at a byte of the text, with its line and column as a level author
// counts them: lines end at LF, CR LF or CR alone, and columns count bytes,
// the CR of a CR LF not among them. Worked out only for a fault, so a load
// that succeeds never counts lines.
LevelError Fault(LevelProblem problem, std::string message, std::string_view text, std::size_t offset)
{
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++line;
            column = 1;
        } else if (c != '\r') {
            ++column;
        }
    }
    return LevelError{problem, line, column, std::move(message)};
}

constexpr char Hex[] = "0123456789abcdef";

bool IsPrintable(unsigned char c)
{
    return c >= 0x20 && c < 0x7F;
}

// A byte of the board as a level author sees it: quoted when it is
// printable ASCII, else in hex, so that a message never carries a byte that
// drives a terminal.
std::string Shown(unsigned char c)
{
    if (IsPrintable(c)) {
        return std::string("'") + static_cast<char>(c) + "'";
    }
    return std::string("byte 0x") + Hex[(c >> 4) & 0xF] + Hex[c & 0xF];
}

// The shortest text that reads back as `value`, with a point whatever the
// player's locale.
std::string Number(double value)
{
    std::string text;
    for (int digits = 1; digits <= 17; ++digits) {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        stream.precision(digits);
        stream << value;
        text = stream.str();
        std::istringstream back(text);
        back.imbue(std::locale::classic());
        double read = 0.0;
        if (back >> read && read == value) {
            break;
        }
    }
    return text;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal number: an optional sign, digits with an optional fractional
// part (digits on at least one side of the point), an optional exponent.
// Nothing else is a number here: no "inf", no "nan", no hexadecimal.
bool IsDecimal(std::string_view text)
{
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
        }
        return at - from;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return at == text.size();
}

// The value of a decimal number, rounded to the nearest double; nothing
// where it lies beyond the doubles, or so near zero that it comes out as
// zero or below the normal doubles while its digits are not all zeros.
// The classic locale reads a point as the decimal point whatever the
// player's own locale says.
std::optional<double> DecimalValue(std::string_view text)
{
    std::istringstream stream{std::string(text)};
    stream.imbue(std::locale::classic());
    double value = 0.0;
    stream >> value;
    if (stream.fail() || !std::isfinite(value)) {
        return std::nullopt;
    }
    const std::string_view mantissa = text.substr(0, text.find_first_of("eE"));
    const bool zeroDigits = mantissa.find_first_of("123456789") == std::string_view::npos;
    if (!zeroDigits && (value == 0.0 || std::fpclassify(value) == FP_SUBNORMAL)) {
        return std::nullopt;
    }
    return value;
}

constexpr const char* Names[3] = {"board size", "start column", "start row"};

// A number as the file gives it: its value, its text for the messages, and
// where it begins.
struct Field {
    double Value = 0.0;
    std::string Text;
    std::size_t Offset = 0;
};

// Field number `index` from `at` on: blanks, then everything up to the next
// comma, line end or end of the text, which is taken with it. The blanks
// before and after a number count towards its length.
std::variant<Field, LevelError> ReadField(std::string_view text, std::size_t& at, int index)
{
    const std::string name = Names[index];
    std::size_t blanks = 0;
    while (at < text.size() && blanks < MaxFieldLength && IsBlank(text[at])) {
        ++at;
        ++blanks;
    }
    const std::size_t start = at;
    if (start == text.size()) {
        return Fault(LevelProblem::EndsBeforeField, "the file ends before the " + name, text, start);
    }
    const std::size_t room = MaxFieldLength - blanks;
    const std::string_view ahead = text.substr(start, room + 1);
    std::string_view field = ahead.substr(0, ahead.find_first_of(",\r\n"));
    if (field.size() > room) {
        return Fault(LevelProblem::FieldTooLong,
                     "the " + name + " is longer than " + std::to_string(MaxFieldLength) + " characters",
                     text, start);
    }
    at += field.size();
    if (at < text.size()) {
        const char end = text[at++];
        if (end == '\r' && at < text.size() && text[at] == '\n') {
            ++at;
        }
    }
    while (!field.empty() && IsBlank(field.back())) {
        field.remove_suffix(1);
    }
    if (field.empty()) {
        return Fault(LevelProblem::EmptyField, "the " + name + " is empty", text, start);
    }

    const std::string shown = Plain(field);
    if (!IsDecimal(field)) {
        return Fault(LevelProblem::NotANumber, "the " + name + " '" + shown + "' is not a number", text,
                     start);
    }
    const std::optional<double> value = DecimalValue(field);
    if (!value) {
        return Fault(LevelProblem::NotANumber, "the " + name + " '" + shown + "' is out of range", text,
                     start);
    }
    return Field{*value, shown, start};
}

std::optional<LevelError> CheckBoardSize(const Field& field, std::string_view text)
{
    const double size = field.Value;
    if (!(size >= 1.0)) {
        return Fault(LevelProblem::BoardSizeBelowOne, "the board size " + field.Text + " is below 1", text,
                     field.Offset);
    }
    if (size != std::floor(size)) {
        return Fault(LevelProblem::BoardSizeNotWhole,
                     "the board size " + field.Text + " is not a whole number", text, field.Offset);
    }
    if (size > MaxBoardSize) {
        return Fault(LevelProblem::BoardSizeTooLarge,
                     "the board size " + field.Text + " is larger than " + std::to_string(MaxBoardSize), text,
                     field.Offset);
    }
    return std::nullopt;
}

// The digits as cell values; false when one of them is no digit, and then
// the cells hold no meaning.
bool ToCells(std::string_view digits, std::int16_t* cells)
{
    unsigned char bad = 0;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        const auto value = static_cast<unsigned char>(digits[k] - '0');
        bad |= static_cast<unsigned char>(value > 9);
        cells[k] = value;
    }
    return bad == 0;
}

// What is wrong with the `needed` cells of the board text from `at` on.
LevelError BoardFault(std::string_view text, std::size_t at, std::size_t needed)
{
    const std::string_view board = text.substr(at, needed);
    const std::size_t filled = static_cast<std::size_t>(
        std::find_if(board.begin(), board.end(), [](char c) { return !IsDigit(c); }) - board.begin());
    const std::size_t offset = at + filled;
    if (offset == text.size() || text[offset] == '\r' || text[offset] == '\n') {
        return Fault(LevelProblem::BoardTooShort,
                     "the board has " + std::to_string(filled) + " of its " + std::to_string(needed) +
                         " cells; the line ends",
                     text, offset);
    }
    return Fault(LevelProblem::NotADigit, Shown(static_cast<unsigned char>(text[offset])) + " is not a digit",
                 text, offset);
}

std::variant<std::int16_t, LevelError> StartCoordinate(const Field& field, double boardSize, int index,
                                                       std::string_view text)
{
    const std::string name = Names[index];
    const std::optional<std::int16_t> rounded = ToInt16(field.Value);
    if (!rounded) {
        return Fault(LevelProblem::StartDoesNotFit,
                     "the " + name + " " + field.Text + " does not fit a 16-bit whole number", text,
                     field.Offset);
    }
    if (*rounded < 1 || *rounded > boardSize) {
        return Fault(
            LevelProblem::StartOutsideBoard,
            "the " + name + " " + field.Text + " lies outside the board (1 to " + Number(boardSize) + ")",
            text, field.Offset);
    }
    return *rounded;
}

// The three numbers and where the board starts, as the text gives them.
struct Header {
    Field Fields[3];
    int Size = 0;
    std::size_t BoardAt = 0;
    std::size_t Needed = 0;  // n x n
};

// The first bytes of a level file, which hold the three numbers, and no more
// of them than the numbers can take: a byte order mark and three fields at
// their longest, each read with one character past it and a CR LF after.
constexpr std::size_t HeadLength = 256;
static_assert(HeadLength >= 3 + 3 * (MaxFieldLength + 3));

// The three numbers at the start of `text`, checked as far as they can be
// without the board, and the board's place.
std::variant<Header, LevelError> ReadHeader(std::string_view text)
{
    Header header;
    std::size_t at = 0;
    // A byte order mark, as some editors write one, is no part of the text.
    if (text.starts_with("\xEF\xBB\xBF")) {
        at = 3;
    }
    for (int i = 0; i < 3; ++i) {
        auto field = ReadField(text, at, i);
        if (auto* error = std::get_if<LevelError>(&field)) {
            return std::move(*error);
        }
        header.Fields[i] = std::get<Field>(std::move(field));
    }
    if (auto error = CheckBoardSize(header.Fields[0], text)) {
        return std::move(*error);
    }
    if (at == text.size()) {
        return Fault(LevelProblem::EndsBeforeBoard, "the file ends before the board", text, at);
    }
    header.Size = static_cast<int>(header.Fields[0].Value);
    header.BoardAt = at;
    header.Needed = static_cast<std::size_t>(header.Size) * static_cast<std::size_t>(header.Size);
    return header;
}

// The level of `header` with its board `cells`, once its start is checked.
LevelResult WithStart(const Header& header, CellGrid cells, std::string_view text)
{
    Level level;
    level.BoardSize = header.Fields[0].Value;
    auto column = StartCoordinate(header.Fields[1], level.BoardSize, 1, text);
    if (auto* error = std::get_if<LevelError>(&column)) {
        return std::move(*error);
    }
    auto row = StartCoordinate(header.Fields[2], level.BoardSize, 2, text);
    if (auto* error = std::get_if<LevelError>(&row)) {
        return std::move(*error);
    }
    level.StartColumn = std::get<std::int16_t>(column);
    level.StartRow = std::get<std::int16_t>(row);
    level.Cells = std::move(cells);
    return level;
}

// A level read as its file's bytes come: the head kept apart until it is
// whole, then the board's digits turned into cells piece by piece, as
// ReadLevel(text) turns them. It gives a level only where every part of it
// is right; it never says what is wrong, which the whole text tells.
class PieceReading final : public LevelPieces {
public:
    void Expect(std::size_t bytes) override { expected_ = bytes; }

    bool Take(std::string_view piece) override
    {
        if (!header_) {
            const std::size_t headLength = std::min(HeadLength, expected_);
            const std::size_t wanted = std::min(headLength - head_.size(), piece.size());
            head_.append(piece.substr(0, wanted));
            piece.remove_prefix(wanted);
            if (head_.size() < headLength) {
                return true;
            }
            auto header = ReadHeader(head_);
            if (std::holds_alternative<LevelError>(header)) {
                return false;
            }
            const Header& numbers = std::get<Header>(header);
            // No board for a file too short to hold it.
            if (expected_ - numbers.BoardAt < numbers.Needed) {
                return false;
            }
            cells_ = CellGrid(numbers.Size, CellGrid::Unfilled{});
            header_ = numbers;
            if (!ToCellsFromHere(std::string_view(head_).substr(numbers.BoardAt))) {
                return false;
            }
        }
        return ToCellsFromHere(piece);
    }

    // The level, where the whole board came and every part was right.
    std::optional<Level> Result()
    {
        if (!header_ || !digits_ || filled_ < header_->Needed) {
            return std::nullopt;
        }
        LevelResult result = WithStart(*header_, std::move(cells_), head_);
        if (Level* level = std::get_if<Level>(&result)) {
            return std::move(*level);
        }
        return std::nullopt;
    }

private:
    // Turns the next digits into cells; true while more are wanted.
    bool ToCellsFromHere(std::string_view digits)
    {
        digits = digits.substr(0, header_->Needed - filled_);
        digits_ = ToCells(digits, cells_.Data() + filled_) && digits_;
        filled_ += digits.size();
        return digits_ && filled_ < header_->Needed;
    }

    std::size_t expected_ = 0;
    std::string head_;
    std::optional<Header> header_;
    CellGrid cells_;
    std::size_t filled_ = 0;
    bool digits_ = true;  // no byte so far that is no digit
};

// Of a file, only how long it is.
class FileLength final : public LevelPieces {
public:
    void Expect(std::size_t bytes) override { Bytes = bytes; }
    bool Take(std::string_view /*piece*/) override { return false; }

    std::size_t Bytes = 0;
};

}  // namespace

std::string LevelFileName(std::int16_t number)
{
    return "Level" + std::to_string(number) + ".dat";
}

std::filesystem::path LevelPath(const std::filesystem::path& directory, std::int16_t number)
{
    return directory / LevelFileName(number);
}

LevelResult ReadLevel(std::string_view text)
{
    text = text.substr(0, MaxLevelTextLength);
    auto header = ReadHeader(text);
    if (auto* error = std::get_if<LevelError>(&header)) {
        return std::move(*error);
    }
    const Header& numbers = std::get<Header>(header);
    // The board text is the rest of the line; only its first n x n
    // characters are read.
    const std::string_view board = text.substr(numbers.BoardAt, numbers.Needed);
    // A text too short to hold the board gets no board allocated for it.
    if (board.size() < numbers.Needed) {
        return BoardFault(text, numbers.BoardAt, numbers.Needed);
    }
    // Every cell is written before the level is given out; a board that
    // holds a character that is no digit is never seen.
    CellGrid cells(numbers.Size, CellGrid::Unfilled{});
    if (!ToCells(board, cells.Data())) {
        return BoardFault(text, numbers.BoardAt, numbers.Needed);
    }
    return WithStart(numbers, std::move(cells), text);
}

std::optional<LevelError> LevelFiles::ReadPieces(const std::string& name, std::size_t limit,
                                                 LevelPieces& pieces) const
{
    auto text = Read(name, limit);
    if (auto* error = std::get_if<LevelError>(&text)) {
        return std::move(*error);
    }
    const LevelBytes& bytes = std::get<LevelBytes>(text);
    pieces.Expect(bytes.size());
    pieces.Take(std::string_view(bytes.data(), bytes.size()));
    return std::nullopt;
}

std::optional<std::size_t> LevelFiles::Length(const std::string& name) const
{
    FileLength length;
    if (ReadPieces(name, MaxLevelTextLength, length)) {
        return std::nullopt;
    }
    return length.Bytes;
}

LevelResult ReadLevel(const LevelFiles& files, const std::string& name)
{
    {
        PieceReading reading;
        if (auto error = files.ReadPieces(name, MaxLevelTextLength, reading)) {
            return std::move(*error);
        }
        if (std::optional<Level> level = reading.Result()) {
            return std::move(*level);
        }
    }
    // What is wrong, told from the whole text as ReadLevel(text) tells it;
    // the cells read so far are given back first.
    auto text = files.Read(name, MaxLevelTextLength);
    if (auto* error = std::get_if<LevelError>(&text)) {
        return std::move(*error);
    }
    const LevelBytes& bytes = std::get<LevelBytes>(text);
    return ReadLevel(std::string_view(bytes.data(), bytes.size()));
}

std::size_t MostCellBytes(const LevelFiles& files, const std::string& name)
{
    const std::optional<std::size_t> length = files.Length(name);
    if (!length) {
        return 0;
    }
    // A board of n x n cells needs n x n digits in its file.
    const std::size_t cells = std::min(*length, std::size_t{MaxBoardSize} * MaxBoardSize);
    return cells * sizeof(std::int16_t);
}

LevelResult ReadLevel(const LevelFiles& files, std::int16_t number)
{
    return ReadLevel(files, LevelFileName(number));
}

void PlaceLevel(GameState& state, Level level)
{
    state.BoardSize = level.BoardSize;
    state.Cells = std::move(level.Cells);
    state.PlayerX = level.StartColumn;
    state.PlayerY = level.StartRow;
    SetHeading(state.Heading, state.Cells(state.PlayerX, state.PlayerY));
}

std::string Plain(std::string_view bytes)
{
    std::string plain;
    plain.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\\') {
            plain += "\\\\";
        } else if (IsPrintable(c)) {
            plain += byte;
        } else {
            plain += "\\x";
            plain += Hex[(c >> 4) & 0xF];
            plain += Hex[c & 0xF];
        }
    }
    return plain;
}

std::string Describe(const LevelError& error)
{
    if (error.Line == 0) {
        return error.Message;
    }
    return "line " + std::to_string(error.Line) + ", column " + std::to_string(error.Column) + ": " +
           error.Message;
}

}  // namespace vrangsti
