// partsbin: a command-line window onto the library's services.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "apps/partsbin/commands.h"

namespace {

// Sorts a copy of the registry by name. Usage is padded to 34 columns so the help texts line up; a
// longer usage just pushes its help to the right.
void usage() {
    std::cout << "usage: partsbin COMMAND [ARGS...]\n\n"
                 "Text arguments are read as UTF-8 from the terminal and converted to code page 936\n"
                 "(GBK) before the library sees them; results are printed as UTF-8.\n\n"
                 "commands:\n"
                 "  demo                               runs every command on a sample input\n";
    auto list = app::commands();
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& c : list) {
        std::string u = c.usage;
        if (u.size() < 34) u.resize(34, ' ');
        std::cout << "  " << u << " " << c.help << "\n";
    }
}

// Runs every command that has example arguments, in name order. A failing command does not stop
// the run; it only makes the result 1.
int demo() {
    auto list = app::commands();
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    int rc = 0;
    for (const auto& c : list) {
        if (c.example.empty()) continue;
        std::cout << "$ partsbin " << c.name;
        for (const auto& a : c.example) std::cout << " '" << a << "'";
        // Flushes so the echoed command line appears before anything the command writes, including
        // its messages on stderr.
        std::cout << "\n" << std::flush;
        if (c.run(c.example) != 0) rc = 1;
    }
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        usage();
        // With no arguments the usage is an error (exit code 2); an explicit help request exits 0.
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "demo") return demo();
    for (const auto& c : app::commands()) {
        if (c.name == args[0]) {
            // Exceptions a command lets escape become a message and exit code 1. An unknown
            // command gives exit code 2.
            try {
                return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
            } catch (const std::exception& e) {
                std::cerr << "partsbin: " << e.what() << "\n";
                return 1;
            }
        }
    }
    std::cerr << "partsbin: unknown command '" << args[0] << "' (try: partsbin help)\n";
    return 2;
}
