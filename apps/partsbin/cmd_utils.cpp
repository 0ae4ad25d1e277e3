// Commands for the text, amount, scrambler and barcode utilities.
#include <iostream>
#include <string>
#include <vector>

#include "apps/partsbin/commands.h"
#include "platform/runtime/array.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/string.h"
#include "utils/gf_jjm.h"
#include "utils/n_barcode128b.h"
#include "utils/xx2dx.h"

namespace {

// Parses AMOUNT as a decimal and prints xx2dx's wording of it. Exit code 2 means a usage or parse
// error. An empty result from xx2dx is reported as an amount beyond 13 whole digits and gives exit
// code 1.
int amount(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << "usage: partsbin amount AMOUNT\n";
        return 2;
    }
    auto value = rt::Decimal::parse(args[0]);
    if (!value) {
        std::cerr << "partsbin: '" << args[0] << "' is not a decimal number\n";
        return 2;
    }
    rt::String words = partsbin::xx2dx(*value);
    if (words.empty()) {
        std::cerr << "partsbin: amounts are written up to 13 whole digits\n";
        return 1;
    }
    std::cout << words.to_utf8() << "\n";
    return 0;
}

// Shared by scramble and unscramble. The mode "+" or "-" goes straight to gf_jjm with both texts
// already in GBK. Exit code 2 means a wrong argument count, and 1 means a failed GBK conversion or
// an rt::RuntimeError from gf_jjm, which is reported as an empty key.
int scramble(const std::vector<std::string>& args, const char* mode, const char* name) {
    if (args.size() != 2) {
        std::cerr << "usage: partsbin " << name << " TEXT KEY\n";
        return 2;
    }
    rt::String text, key;
    if (!app::gbk_argument(args[0], text) || !app::gbk_argument(args[1], key)) return 1;
    try {
        rt::String out = partsbin::gf_jjm(text, key, mode);
        std::cout << out.to_utf8() << "\n";
        // Checks the input's GBK bytes after the output has been printed. Any byte below 32 or
        // above 126 adds a single note on stderr. That includes every byte of a GBK double-byte
        // character, whose lead byte is 0x81 or higher. The exit code stays 0.
        for (unsigned char c : text.str())
            if (c < 32 || c > 126) {
                std::cerr << "partsbin: note: only printable ASCII text (blank to \"~\") can be restored\n";
                break;
            }
        return 0;
    } catch (const rt::RuntimeError& e) {
        std::cerr << "partsbin: the key must not be empty (" << e.what() << ")\n";
        return 1;
    }
}

// MODULE_WIDTH defaults to 1. Exit code 2 means bad usage or a width outside 1..89, and 1 means
// the text cannot be converted or encoded.
int barcode(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        std::cerr << "usage: partsbin barcode TEXT [MODULE_WIDTH]\n";
        return 2;
    }
    rt::String text;
    if (!app::gbk_argument(args[0], text)) return 1;
    int width = 1;
    if (args.size() == 2) {
        try {
            // stoi reads a leading number, so "3x" counts as 3. Text with no number throws, and
            // width is forced to 0 so the range check below rejects it.
            width = std::stoi(args[1]);
        } catch (const std::exception&) {
            width = 0;
        }
        if (width < 1 || width > 89) {
            std::cerr << "partsbin: the module width is a whole number from 1 to 89\n";
            return 2;
        }
    }
    partsbin::n_barcode128b bc;
    rt::Array<rt::Integer> values;
    rt::Integer used = 0;
    // of_coding fills the symbol values and returns 1 on success. A result of -2 is reported as
    // empty text; any other code is reported as text outside code set B's limits.
    const int rc = bc.of_coding(text, values, used).get();
    if (rc != 1) {
        std::cerr << "partsbin: "
                  << (rc == -2 ? "nothing to encode"
                               : "code set B takes up to 30 characters from blank to DEL, without \"*\"")
                  << "\n";
        return 1;
    }
    std::cout << "symbol values:";
    for (const auto& v : values) std::cout << " " << v.get();
    std::cout << "\n(start B, " << text.size() << " data, check, stop)\nbars (position+width):";
    // Code 128 draws 3 bars per symbol for start, data and check, which is n+2 symbols, plus 4
    // bars for stop: 3n+10 in all. For "ABC" that is 19 bars.
    const int bars = 3 * static_cast<int>(text.size()) + 10;
    std::string picture;
    for (int k = 1; k <= bars; ++k) {
        const auto num = static_cast<std::int16_t>(k);
        const int pos = bc.of_getbar(text, static_cast<std::int16_t>(width), num, 1).get();
        const int w = bc.of_getbar(text, static_cast<std::int16_t>(width), num, 2).get();
        // Starts a new indented output line at bars 1, 11, 21 and so on.
        std::cout << (k % 10 == 1 ? "\n  " : " ") << pos << "+" << w;
        // Draws the picture in modules rather than raw units. at is the bar's module index and
        // modules is its width in modules. Padding fills only up to at, so gaps between bars
        // become blanks. For example, width 2, pos 5 and w 4 give at 2 and two '#'.
        const int at = (pos - 1) / width, modules = w / width;
        if (static_cast<int>(picture.size()) < at) picture.append(static_cast<std::size_t>(at) - picture.size(), ' ');
        picture.append(static_cast<std::size_t>(modules), '#');
    }
    std::cout << "\n" << picture << "\n";
    return 0;
}

// Each Register pushes its Command into commands() at static initialization. The example arguments
// are what "partsbin demo" runs.
const app::Register amount_cmd({"amount", "amount AMOUNT", "the amount in Chinese capital numerals",
                                {"1234567890.12"}, amount});
// The lambdas fix the mode and the name used in the usage message, so the two commands share
// scramble().
const app::Register scramble_cmd({"scramble", "scramble TEXT KEY", "scrambles printable text with a key",
                                  {"Secret 42!", "k3y"},
                                  [](const std::vector<std::string>& a) { return scramble(a, "+", "scramble"); }});
const app::Register unscramble_cmd({"unscramble", "unscramble TEXT KEY", "restores scrambled text with its key",
                                    {"@y^_yolH-m", "k3y"},
                                    [](const std::vector<std::string>& a) { return scramble(a, "-", "unscramble"); }});
const app::Register barcode_cmd({"barcode", "barcode TEXT [MODULE_WIDTH]",
                                 "Code 128 set B: symbol values and bars", {"ABC"}, barcode});

}  // namespace
