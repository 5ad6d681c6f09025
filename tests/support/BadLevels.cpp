/*
 * Builds one fixed table of malformed level files. Each row pairs a name and the file's bytes with
 * the LevelProblem that belongs to them and a message giving line and column. The table is made
 * once, at the first call, and handed out by reference; a second function walks it and copies out
 * the first row of each problem, for a caller that wants one example per kind instead of every
 * variant. The order of the rows therefore decides which of them the short list gets. One row
 * takes its bytes from a small generator, and its expected message depends on what that generator
 * yields.
 */
#include "BadLevels.h"

#include <set>

namespace vrangsti::testing {

namespace {

// 4 KiB of bytes that mean nothing, the same at every run.
std::string Garbage()
{
    // The zeros only hold the place: the loop below overwrites each of the 4096 bytes.
    std::string bytes(4096, '\0');
    // The seed is part of the test data. The row "binary" expects a first field of more than 64
    // characters starting at column 1, so a seed that put a comma or a line end among the first
    // bytes would change the problem that row has to name.
    unsigned state = 7;
    for (char& byte : bytes) {
        // A linear congruential step. The arithmetic is unsigned, so it wraps instead of
        // overflowing, and the sequence is the same wherever unsigned has 32 bits. From 7 the
        // first step gives 7724619060, which wraps to 3429651764.
        state = state * 1103515245U + 12345U;
        // Takes bits 16 to 23 of the state, because the low bits of such a generator repeat after
        // a few steps; the lowest one merely alternates. The first state, 3429651764, shifted
        // right by 16 is 52332 or 0xCC6C, and the cast keeps 0x6C, the letter l.
        byte = static_cast<char>(state >> 16);
    }
    // A zero byte can occur anywhere in the result, so its length has to come from the string's
    // size and not from a terminator.
    return bytes;
}

}  // namespace

// A row can hold more than one fault and then names the one met first from the front:
// "size-too-large" has a board of a single digit too, yet expects BoardSizeTooLarge. A new row
// needs its intended fault ahead of any other. The half values pin down how a start is rounded
// before it is checked: 32767.5 becomes 32768 and does not fit 16 bits, while -32768.5 becomes the
// even -32768, which fits and is only outside the board.
const std::vector<BadLevel>& BadLevels()
{
    using enum LevelProblem;
    // Lines and columns in the messages count from 1, and columns count bytes: in "two-marks" the
    // first mark takes columns 1 to 3, so the fault is at column 4. A \x escape in a literal takes
    // in every hex digit that follows, which is why "control-byte" breaks its literal after \x01;
    // joined to 456780 it would be one value too large for a char. "escape-in-board" needs no
    // break, since [ is not a hex digit.
    static const std::vector<BadLevel> levels = {
        // Where the file ends.
        {"empty", "", EndsBeforeField, "line 1, column 1: the file ends before the board size"},
        {"ends-before-the-start-row", "3,2\n", EndsBeforeField,
         "line 2, column 1: the file ends before the start row"},
        {"numbers-only", "3,2,1\n", EndsBeforeBoard, "line 2, column 1: the file ends before the board"},
        {"numbers-only-no-line-end", "3,2,1", EndsBeforeBoard,
         "line 1, column 6: the file ends before the board"},
        // The line of the board.
        {"short-board", "3,2,1\n12345678\n", BoardTooShort,
         "line 2, column 9: the board has 8 of its 9 cells; the line ends"},
        {"empty-line-before-board", "3,2,1\n\n123456780\n", BoardTooShort,
         "line 2, column 1: the board has 0 of its 9 cells; the line ends"},
        {"rows-on-lines", "3,2,1\n123\n456\n780\n", BoardTooShort,
         "line 2, column 4: the board has 3 of its 9 cells; the line ends"},
        {"size-limit-short", "2000,1,1\n0123\n", BoardTooShort,
         "line 2, column 5: the board has 4 of its 4000000 cells; the line ends"},
        {"letter", "3,2,1\n1234x5678\n", NotADigit, "line 2, column 5: 'x' is not a digit"},
        {"blank-in-board", "3,2,1\n1234 5678\n", NotADigit, "line 2, column 5: ' ' is not a digit"},
        {"tab-in-board", "3,1,1\n12\t456789\n", NotADigit, "line 2, column 3: byte 0x09 is not a digit"},
        {"control-byte",
         "3,2,1\n12\x01"
         "456780\n",
         NotADigit, "line 2, column 3: byte 0x01 is not a digit"},
        {"letter-of-two-bytes",
         "3,1,1\n12\xC3\xB8"
         "456789\n",
         NotADigit, "line 2, column 3: byte 0xc3 is not a digit"},
        {"stray-byte-of-a-letter",
         "3,1,1\n12\xB8"
         "456789\n",
         NotADigit, "line 2, column 3: byte 0xb8 is not a digit"},
        {"size-limit-letter", "2000,1,1\n01x3\n", NotADigit, "line 2, column 3: 'x' is not a digit"},
        // The bytes just past the digits, which a test of the range could let
        // through as cells of 10 and -1.
        {"colon-in-board", "3,1,1\n1234:5678\n", NotADigit, "line 2, column 5: ':' is not a digit"},
        {"slash-in-board", "3,1,1\n1234/5678\n", NotADigit, "line 2, column 5: '/' is not a digit"},
        {"escape-in-board", "3,1,1\n12\x1b[2J56789\n", NotADigit,
         "line 2, column 3: byte 0x1b is not a digit"},
        {"delete-in-board",
         "3,1,1\n12\x7f"
         "456789\n",
         NotADigit, "line 2, column 3: byte 0x7f is not a digit"},
        // Lone CR line ends count lines as LF does; the CR of a CR LF ends the
        // board, it is no byte of it.
        {"short-board-cr", "3,2,1\r12345678\r", BoardTooShort,
         "line 2, column 9: the board has 8 of its 9 cells; the line ends"},
        {"short-board-crlf", "3,2,1\r\n12345678\r\n", BoardTooShort,
         "line 2, column 9: the board has 8 of its 9 cells; the line ends"},
        {"empty-line-among-numbers-cr", "3\r\r1\r1\r123456780\r", EmptyField,
         "line 2, column 1: the start column is empty"},
        {"letter-after-cr-lines", "3,1\r1\r12x456789\r", NotADigit, "line 3, column 3: 'x' is not a digit"},
        {"ends-before-the-start-row-cr", "3,2\r", EndsBeforeField,
         "line 2, column 1: the file ends before the start row"},
        // The three numbers as text.
        {"empty-field", "3,,1\n123456780\n", EmptyField, "line 1, column 3: the start column is empty"},
        {"empty-line-among-numbers", "3\n\n1\n1\n123456780\n", EmptyField,
         "line 2, column 1: the start column is empty"},
        {"field-too-long", std::string(200, '7') + ",1,1\n0\n", FieldTooLong,
         "line 1, column 1: the board size is longer than 64 characters"},
        {"leading-blanks", std::string(300, ' ') + "3,1,1\n0\n", FieldTooLong,
         "line 1, column 65: the board size is longer than 64 characters"},
        {"column-not-a-number", "3,one,1\n123456780\n", NotANumber,
         "line 1, column 3: the start column 'one' is not a number"},
        {"row-not-a-number", "3,1,a\n123456789\n", NotANumber,
         "line 1, column 5: the start row 'a' is not a number"},
        {"two-numbers-in-a-field", "3 2,1,1\n123456780\n", NotANumber,
         "line 1, column 1: the board size '3 2' is not a number"},
        {"size-plus-minus", "+-3,1,1\n0\n", NotANumber,
         "line 1, column 1: the board size '+-3' is not a number"},
        {"size-minus-plus", "-+3,1,1\n0\n", NotANumber,
         "line 1, column 1: the board size '-+3' is not a number"},
        {"size-hexadecimal", "0x2,1,1\n0000\n", NotANumber,
         "line 1, column 1: the board size '0x2' is not a number"},
        {"size-nan", "nan,1,1\n0\n", NotANumber, "line 1, column 1: the board size 'nan' is not a number"},
        {"size-negative-nan", "-NaN,1,1\n0\n", NotANumber,
         "line 1, column 1: the board size '-NaN' is not a number"},
        {"size-inf", "inf,1,1\n0\n", NotANumber, "line 1, column 1: the board size 'inf' is not a number"},
        {"size-negative-infinity", "-infinity,1,1\n0\n", NotANumber,
         "line 1, column 1: the board size '-infinity' is not a number"},
        {"size-overflow", "1e400,1,1\n0\n", NotANumber,
         "line 1, column 1: the board size '1e400' is out of range"},
        {"size-underflow", "1e-400,1,1\n0\n", NotANumber,
         "line 1, column 1: the board size '1e-400' is out of range"},
        {"size-exponent-of-twenty-digits", "1e99999999999999999999,1,1\n0\n", NotANumber,
         "line 1, column 1: the board size '1e99999999999999999999' is out of range"},
        {"column-nan", "3,nan,1\n123456780\n", NotANumber,
         "line 1, column 3: the start column 'nan' is not a number"},
        {"row-overflow", "3,1,1e999\n123456780\n", NotANumber,
         "line 1, column 5: the start row '1e999' is out of range"},
        // What a field shows of bytes that would drive a terminal.
        {"escape-in-a-number", "5,1,3\x1b[2J\x1b[31mX\n3333\n", NotANumber,
         R"(line 1, column 5: the start row '3\x1b[2J\x1b[31mX' is not a number)"},
        {"backslash-in-a-number", "3,\\x41,1\n0\n", NotANumber,
         R"(line 1, column 3: the start column '\\x41' is not a number)"},
        // A byte order mark only at the very start: one before a later
        // number, or a second one, is no part of a number.
        {"mark-before-the-start-column",
         "3,\xEF\xBB\xBF"
         "1,1\n111101111\n",
         NotANumber, R"(line 1, column 3: the start column '\xef\xbb\xbf1' is not a number)"},
        {"mark-before-the-start-row",
         "3,1,\xEF\xBB\xBF"
         "1\n111101111\n",
         NotANumber, R"(line 1, column 5: the start row '\xef\xbb\xbf1' is not a number)"},
        {"two-marks",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "3,1,1\n111101111\n",
         NotANumber, R"(line 1, column 4: the board size '\xef\xbb\xbf3' is not a number)"},
        {"mark-before-the-board",
         "3,1,1\n\xEF\xBB\xBF"
         "111101111\n",
         NotADigit, "line 2, column 1: byte 0xef is not a digit"},
        {"binary", Garbage(), FieldTooLong, "line 1, column 1: the board size is longer than 64 characters"},
        // The board size.
        {"size-zero", "0,1,1\n0\n", BoardSizeBelowOne, "line 1, column 1: the board size 0 is below 1"},
        {"size-negative", "-3,1,1\n0\n", BoardSizeBelowOne, "line 1, column 1: the board size -3 is below 1"},
        {"size-negative-zero", "-0,1,1\n0\n", BoardSizeBelowOne,
         "line 1, column 1: the board size -0 is below 1"},
        {"size-below-one", "0.5,1,1\n0\n", BoardSizeBelowOne,
         "line 1, column 1: the board size 0.5 is below 1"},
        {"size-fraction", "2.5,1,1\n0000\n", BoardSizeNotWhole,
         "line 1, column 1: the board size 2.5 is not a whole number"},
        {"size-too-large", "2001,1,1\n0\n", BoardSizeTooLarge,
         "line 1, column 1: the board size 2001 is larger than 2000"},
        {"size-100000", "100000,1,1\n0\n", BoardSizeTooLarge,
         "line 1, column 1: the board size 100000 is larger than 2000"},
        {"size-huge", "1e300,1,1\n0\n", BoardSizeTooLarge,
         "line 1, column 1: the board size 1e300 is larger than 2000"},
        // The start.
        {"start-zero", "3,0,1\n123456780\n", StartOutsideBoard,
         "line 1, column 3: the start column 0 lies outside the board (1 to 3)"},
        {"start-past-edge", "3,4,1\n123456780\n", StartOutsideBoard,
         "line 1, column 3: the start column 4 lies outside the board (1 to 3)"},
        {"row-zero", "3,1,0\n123456789\n", StartOutsideBoard,
         "line 1, column 5: the start row 0 lies outside the board (1 to 3)"},
        {"row-rounds-to-zero", "3,1,0.5\n123456780\n", StartOutsideBoard,
         "line 1, column 5: the start row 0.5 lies outside the board (1 to 3)"},
        {"column-negative-zero", "3,-0,1\n123456780\n", StartOutsideBoard,
         "line 1, column 3: the start column -0 lies outside the board (1 to 3)"},
        {"column-rounds-past-edge", "3,3.5,1\n123456780\n", StartOutsideBoard,
         "line 1, column 3: the start column 3.5 lies outside the board (1 to 3)"},
        {"column-32767", "3,32767,1\n123456780\n", StartOutsideBoard,
         "line 1, column 3: the start column 32767 lies outside the board (1 to 3)"},
        {"column-32766.5", "3,32766.5,1\n123456780\n", StartOutsideBoard,
         "line 1, column 3: the start column 32766.5 lies outside the board (1 to 3)"},
        {"column-minus-32768.5", "3,-32768.5,1\n123456780\n", StartOutsideBoard,
         "line 1, column 3: the start column -32768.5 lies outside the board (1 to 3)"},
        {"start-16-bits", "3,32768,1\n123456780\n", StartDoesNotFit,
         "line 1, column 3: the start column 32768 does not fit a 16-bit whole number"},
        {"start-rounds-past-16-bits", "3,32767.5,1\n123456780\n", StartDoesNotFit,
         "line 1, column 3: the start column 32767.5 does not fit a 16-bit whole number"},
        {"start-negative-16-bits", "3,-32769,1\n123456780\n", StartDoesNotFit,
         "line 1, column 3: the start column -32769 does not fit a 16-bit whole number"},
        {"column-1e300", "3,1e300,1\n123456780\n", StartDoesNotFit,
         "line 1, column 3: the start column 1e300 does not fit a 16-bit whole number"},
        {"row-40000", "3,1,40000\n123456789\n", StartDoesNotFit,
         "line 1, column 5: the start row 40000 does not fit a 16-bit whole number"},
        {"row-65537", "3,1,65537\n123456780\n", StartDoesNotFit,
         "line 1, column 5: the start row 65537 does not fit a 16-bit whole number"},
        {"row-far-below-16-bits", "3,1,-1e9\n123456780\n", StartDoesNotFit,
         "line 1, column 5: the start row -1e9 does not fit a 16-bit whole number"},
    };
    // The vector is static, so the reference stays good after the call, and later calls give the
    // same rows without building them again.
    return levels;
}

// Keeps the table's order and takes the first row of each problem, so moving rows changes the
// choice. "empty" stands for EndsBeforeField and "ends-before-the-start-row" is passed over;
// "binary" is passed over as well, because "field-too-long" comes earlier with the same problem. A
// problem that has no row in the table, such as LevelProblem::Missing, has none here either.
std::vector<BadLevel> OneBadLevelPerProblem()
{
    // Filled beside the set and not from it: the set sorts by the enum's values, while the result
    // has to follow the table.
    std::vector<BadLevel> chosen;
    std::set<LevelProblem> seen;
    for (const BadLevel& level : BadLevels()) {
        // insert both asks and records: second is true only when the problem was not yet in the
        // set, so a later row with the same problem fails the test and leaves the set as it was.
        if (seen.insert(level.Problem).second) {
            // Copies the row, so a caller may change or reorder its list without touching the
            // shared table.
            chosen.push_back(level);
        }
    }
    // Its length is the number of different problems in the table, so it grows only when a row
    // brings in a new one.
    return chosen;
}

}  // namespace vrangsti::testing
