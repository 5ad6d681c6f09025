#include "LevelFile.h"

#include "Rounding.h"
#include "SetHeading.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace vrangsti {

namespace {

constexpr int EndOfFile = -1;

// A buffered reader that knows its line and column, for the messages.
class LevelReader {
public:
    explicit LevelReader(ByteSource& source) : source_(source) {}

    int Peek()
    {
        if (pos_ == len_ && !Refill()) {
            return EndOfFile;
        }
        return static_cast<unsigned char>(buffer_[pos_]);
    }

    void Advance()
    {
        const char c = buffer_[pos_++];
        if (c == '\n' || (c == '\r' && Peek() != '\n')) {
            ++line_;
            column_ = 1;
        } else if (c != '\r') {
            ++column_;
        }
    }

    bool AtEnd() { return Peek() == EndOfFile; }
    // Bytes still to come: what is buffered and what the source holds, the
    // sum held at the largest value for a source that cannot tell.
    std::uint64_t Remaining() const
    {
        const std::uint64_t buffered = len_ - pos_;
        const std::uint64_t more = ended_ ? 0 : source_.Remaining();
        return more > std::numeric_limits<std::uint64_t>::max() - buffered
                   ? std::numeric_limits<std::uint64_t>::max()
                   : buffered + more;
    }
    bool ReadFailed() const { return failed_; }
    int Line() const { return line_; }
    int Column() const { return column_; }

    // Takes a line end (CR LF, LF or CR alone) if one is next.
    bool TakeLineEnd()
    {
        const int c = Peek();
        if (c != '\r' && c != '\n') {
            return false;
        }
        Advance();
        if (c == '\r' && Peek() == '\n') {
            Advance();
        }
        return true;
    }

    // The bytes buffered from here on, at least one unless at the end.
    std::string_view Available()
    {
        if (pos_ == len_ && !Refill()) {
            return {};
        }
        return {buffer_.data() + pos_, len_ - pos_};
    }

    // The next `count` bytes (a few), or all that are left when fewer are,
    // however the source splits its reads: what is buffered moves to the
    // front and the rest is read up behind it.
    std::string_view Ahead(std::size_t count)
    {
        if (len_ - pos_ < count) {
            std::memmove(buffer_.data(), buffer_.data() + pos_, len_ - pos_);
            len_ -= pos_;
            pos_ = 0;
            while (len_ < count && ReadMore()) {
            }
        }
        return {buffer_.data() + pos_, std::min(len_ - pos_, count)};
    }

    // Moves past `count` bytes of Available() that hold no line end.
    void Skip(std::size_t count)
    {
        pos_ += count;
        column_ += static_cast<int>(count);
    }

private:
    // Called when everything buffered has been taken.
    bool Refill()
    {
        pos_ = 0;
        len_ = 0;
        return ReadMore();
    }

    // One read from the source into the free end of the buffer.
    bool ReadMore()
    {
        if (failed_ || ended_) {
            return false;
        }
        const std::ptrdiff_t got = source_.Read(buffer_.data() + len_, buffer_.size() - len_);
        if (got <= 0) {
            failed_ = got < 0;
            ended_ = true;
            return false;
        }
        len_ += static_cast<std::size_t>(got);
        return true;
    }

    ByteSource& source_;
    std::array<char, 1 << 16> buffer_;  // filled by the source before any use
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool failed_ = false;
    bool ended_ = false;
    int line_ = 1;
    int column_ = 1;
};

LevelError Fault(LevelProblem problem, std::string message, int line = 0, int column = 0)
{
    return LevelError{problem, line, column, std::move(message)};
}

// The character at the start of `bytes` as a level author sees it: quoted
// when printable, a whole UTF-8 character included, else its byte in hex.
std::string Shown(std::string_view bytes)
{
    const int c = static_cast<unsigned char>(bytes.front());
    if (c >= 0x20 && c < 0x7F) {
        return std::string("'") + static_cast<char>(c) + "'";
    }
    // The lead byte of a UTF-8 character tells how many bytes it has.
    std::size_t length = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
    }
    if (length > 0 && bytes.size() >= length &&
        std::all_of(bytes.begin() + 1, bytes.begin() + static_cast<std::ptrdiff_t>(length),
                    [](char b) { return (static_cast<unsigned char>(b) & 0xC0) == 0x80; })) {
        return "'" + std::string(bytes.substr(0, length)) + "'";
    }
    static constexpr char Hex[] = "0123456789abcdef";
    return std::string("byte 0x") + Hex[(c >> 4) & 0xF] + Hex[c & 0xF];
}

std::string Number(double value)
{
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

bool IsBlank(int c)
{
    return c == ' ' || c == '\t';
}
bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// A decimal number: optional sign, digits with an optional fractional part,
// optional exponent. Words such as "nan" or "inf" are no numbers here.
bool IsDecimalNumber(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return false;
        }
    }
    return i == text.size();
}

// A number as the file gives it: its value, and its text for the messages.
struct Field {
    double Value = 0.0;
    std::string Text;
};

// One of the three numbers, from the first character after any blanks up to
// the next comma, line end or end of file, taking that comma or line end.
// `room` is what is left of the field's length after the blanks before it.
std::variant<Field, LevelError> ReadField(LevelReader& in, const char* name, std::size_t room)
{
    if (in.AtEnd()) {
        if (in.ReadFailed()) {
            return Fault(LevelProblem::Unreadable, "the file cannot be read");
        }
        return Fault(LevelProblem::EndsBeforeField, std::string("the file ends before the ") + name,
                     in.Line(), in.Column());
    }
    const int line = in.Line();
    const int column = in.Column();
    std::string text;
    for (int c = in.Peek(); c != EndOfFile && c != ',' && c != '\r' && c != '\n'; c = in.Peek()) {
        if (text.size() == room) {
            return Fault(LevelProblem::FieldTooLong,
                         std::string("the ") + name + " is longer than " + std::to_string(MaxFieldLength) +
                             " characters",
                         line, column);
        }
        text.push_back(static_cast<char>(c));
        in.Advance();
    }
    if (in.Peek() == ',') {
        in.Advance();
    } else {
        in.TakeLineEnd();
    }
    while (!text.empty() && IsBlank(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    if (text.empty()) {
        return Fault(LevelProblem::EmptyField, std::string("the ") + name + " is empty", line, column);
    }
    if (!IsDecimalNumber(text)) {
        return Fault(LevelProblem::NotANumber, std::string("the ") + name + " '" + text + "' is not a number",
                     line, column);
    }
    const std::string_view digits = text.front() == '+' ? std::string_view(text).substr(1) : text;
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec != std::errc{} || !std::isfinite(value)) {
        return Fault(LevelProblem::NotANumber, std::string("the ") + name + " '" + text + "' is out of range",
                     line, column);
    }
    return Field{value, std::move(text)};
}

std::optional<LevelError> CheckBoardSize(const Field& field, int line, int column)
{
    const double size = field.Value;
    if (!(size >= 1.0)) {
        return Fault(LevelProblem::BoardSizeBelowOne, "the board size " + field.Text + " is below 1", line,
                     column);
    }
    if (size != std::floor(size)) {
        return Fault(LevelProblem::BoardSizeNotWhole,
                     "the board size " + field.Text + " is not a whole number", line, column);
    }
    if (size > MaxBoardSize) {
        return Fault(LevelProblem::BoardSizeTooLarge,
                     "the board size " + field.Text + " is larger than " + std::to_string(MaxBoardSize), line,
                     column);
    }
    return std::nullopt;
}

// Converts one block of board characters to cell values; false when the
// block holds a character that is no digit, and then `out` holds no
// meaning. The fixed length and the local copies let the compiler do the
// whole block in a few vector instructions.
constexpr std::size_t DigitBlock = 32;
bool ConvertDigits(const char* bytes, std::int16_t* out)
{
    unsigned char in[DigitBlock];
    std::memcpy(in, bytes, DigitBlock);
    std::int16_t values[DigitBlock];
    unsigned char bad = 0;
    for (std::size_t k = 0; k < DigitBlock; ++k) {
        const auto digit = static_cast<unsigned char>(in[k] - '0');
        bad |= static_cast<unsigned char>(digit > 9);
        values[k] = digit;
    }
    std::memcpy(out, values, sizeof values);
    return bad == 0;
}

// The first `needed` characters of the rest of the line, as digits, row by
// row, into `out`; with no `out` only checked. Reads no further than that;
// the rest of the line and the file are ignored.
std::optional<LevelError> ReadBoard(LevelReader& in, std::size_t needed, std::int16_t* out)
{
    std::size_t filled = 0;
    while (filled < needed) {
        const std::string_view bytes = in.Available();
        if (bytes.empty()) {
            if (in.ReadFailed()) {
                return Fault(LevelProblem::Unreadable, "the file cannot be read");
            }
            break;
        }
        const std::size_t count = std::min(bytes.size(), needed - filled);
        // Whole blocks while they hold digits only, then one by one up to
        // the end or to the first character that is no digit.
        std::size_t i = 0;
        if (out != nullptr) {
            while (i + DigitBlock <= count && ConvertDigits(bytes.data() + i, out + filled + i)) {
                i += DigitBlock;
            }
        }
        while (i < count && IsDigit(bytes[i])) {
            if (out != nullptr) {
                out[filled + i] = static_cast<std::int16_t>(bytes[i] - '0');
            }
            ++i;
        }
        in.Skip(i);
        filled += i;
        if (i < count) {
            break;
        }
    }
    if (filled == needed) {
        return std::nullopt;
    }
    const int c = in.Peek();
    if (c == EndOfFile || c == '\r' || c == '\n') {
        return Fault(LevelProblem::BoardTooShort,
                     "the board has " + std::to_string(filled) + " of its " + std::to_string(needed) +
                         " cells; the line ends",
                     in.Line(), in.Column());
    }
    return Fault(LevelProblem::NotADigit, Shown(in.Ahead(4)) + " is not a digit", in.Line(), in.Column());
}

std::variant<std::int16_t, LevelError> StartCoordinate(const Field& field, double boardSize, const char* name,
                                                       int line, int column)
{
    const std::optional<std::int16_t> rounded = ToInt16(field.Value);
    if (!rounded) {
        return Fault(LevelProblem::StartDoesNotFit,
                     std::string("the ") + name + " " + field.Text + " does not fit a 16-bit whole number",
                     line, column);
    }
    if (*rounded < 1 || *rounded > boardSize) {
        return Fault(LevelProblem::StartOutsideBoard,
                     std::string("the ") + name + " " + field.Text + " lies outside the board (1 to " +
                         Number(boardSize) + ")",
                     line, column);
    }
    return *rounded;
}

}  // namespace

std::filesystem::path LevelPath(const std::filesystem::path& directory, std::int16_t number)
{
    return directory / ("Level" + std::to_string(number) + ".dat");
}

LevelResult ReadLevel(ByteSource& source)
{
    LevelReader in(source);
    // A byte order mark, as some editors write one, is no part of the text.
    if (in.Ahead(3) == "\xEF\xBB\xBF") {
        in.Skip(3);
    }

    int placeLine[3] = {};
    int placeColumn[3] = {};
    Field values[3];
    static constexpr const char* Names[3] = {"board size", "start column", "start row"};
    for (int i = 0; i < 3; ++i) {
        // Blanks before a number count towards its length, so that no run of
        // them is read without end.
        std::size_t blanks = 0;
        while (blanks < MaxFieldLength && IsBlank(in.Peek())) {
            in.Advance();
            ++blanks;
        }
        placeLine[i] = in.Line();
        placeColumn[i] = in.Column();
        auto field = ReadField(in, Names[i], MaxFieldLength - blanks);
        if (auto* error = std::get_if<LevelError>(&field)) {
            return std::move(*error);
        }
        values[i] = std::get<Field>(std::move(field));
    }

    Level level;
    level.BoardSize = values[0].Value;
    if (auto error = CheckBoardSize(values[0], placeLine[0], placeColumn[0])) {
        return std::move(*error);
    }
    if (in.AtEnd()) {
        if (in.ReadFailed()) {
            return Fault(LevelProblem::Unreadable, "the file cannot be read");
        }
        return Fault(LevelProblem::EndsBeforeBoard, "the file ends before the board", in.Line(), in.Column());
    }
    const int size = static_cast<int>(level.BoardSize);
    const std::size_t needed = static_cast<std::size_t>(size) * size;
    if (in.Remaining() < needed) {
        // The file is too short to hold the board: find the fault in what
        // it does hold, without allocating a board for it.
        if (auto error = ReadBoard(in, needed, nullptr)) {
            return std::move(*error);
        }
        return Fault(LevelProblem::Unreadable, "the file grew while it was read");
    }
    // Every cell is written by ReadBoard before the level is given out; a
    // board that falls short is never seen.
    level.Cells = CellGrid(size, CellGrid::Unfilled{});
    if (auto error = ReadBoard(in, needed, level.Cells.Data())) {
        return std::move(*error);
    }

    auto column = StartCoordinate(values[1], level.BoardSize, Names[1], placeLine[1], placeColumn[1]);
    if (auto* error = std::get_if<LevelError>(&column)) {
        return std::move(*error);
    }
    auto row = StartCoordinate(values[2], level.BoardSize, Names[2], placeLine[2], placeColumn[2]);
    if (auto* error = std::get_if<LevelError>(&row)) {
        return std::move(*error);
    }
    level.StartColumn = std::get<std::int16_t>(column);
    level.StartRow = std::get<std::int16_t>(row);
    return level;
}

LevelResult ReadLevelFile(const std::filesystem::path& path)
{
    FileSource file;
    switch (file.Open(path)) {
        case FileSource::OpenResult::Opened:
            return ReadLevel(file);
        case FileSource::OpenResult::Missing:
            return Fault(LevelProblem::Missing, "there is no file " + path.string());
        case FileSource::OpenResult::NotRegularFile:
            return Fault(LevelProblem::NotRegularFile, path.string() + " is not a regular file");
        case FileSource::OpenResult::Unreadable:
            break;
    }
    return Fault(LevelProblem::Unreadable, path.string() + " cannot be opened for reading");
}

void PlaceLevel(GameState& state, Level level)
{
    state.BoardSize = level.BoardSize;
    state.Cells = std::move(level.Cells);
    state.PlayerX = level.StartColumn;
    state.PlayerY = level.StartRow;
    SetHeading(state.Heading, state.Cells(state.PlayerX, state.PlayerY));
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
