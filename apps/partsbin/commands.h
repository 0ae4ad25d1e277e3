// Command registry of the command-line program.
//
// Arguments arrive as UTF-8 from the terminal; a command converts them to
// GBK (rt::String::from_utf8) before handing them to the library, and
// converts results back (String::to_utf8) before printing.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app {

struct Command {
    std::string name;
    std::string usage;  // "md5 TEXT"
    std::string help;   // one line
    std::vector<std::string> example;  // arguments shown by "partsbin demo"; empty: not shown
    std::function<int(const std::vector<std::string>& args)> run;
};

std::vector<Command>& commands();

struct Register {
    explicit Register(Command c) { commands().push_back(std::move(c)); }
};

}  // namespace app
