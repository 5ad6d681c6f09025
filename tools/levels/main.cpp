// vrangsti-levels: checks, solves and shows level files with the game's
// own reader and key rules.
#include "LevelTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return vrangsti::levels::RunLevelTool(arguments, std::cout, std::cerr);
}
