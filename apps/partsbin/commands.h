// Command registry of the command-line program.
//
// Arguments arrive as UTF-8 from the terminal; a command converts its text
// arguments to GBK (gbk_argument, which refuses a text GBK cannot hold)
// before handing them to the library, and converts results back
// (String::to_utf8) before printing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/string.h"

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

// A text argument in GBK: false, after a message naming the text, when it has
// characters outside code page 936, which the library would only see as "?".
bool gbk_argument(const std::string& arg, rt::String& out);

}  // namespace app
