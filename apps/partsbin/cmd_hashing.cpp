// Commands over the hashing and encoding service nvo_md5.
//
// Every text argument arrives as UTF-8 and is converted to code page 936
// (GBK) before it is hashed or encoded, exactly as the library sees text: the
// digest of "中文" is the digest of its four GBK bytes.  A text that has no
// GBK form is refused rather than hashed with substitute characters.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/partsbin/commands.h"
#include "hashing/nvo_md5.h"

namespace {

// Sources are compiled to GBK; examples shown on the terminal must be UTF-8.
std::string utf8(std::u8string_view s) { return std::string(reinterpret_cast<const char*>(s.data()), s.size()); }

// A command of one text argument that prints one text.
app::Command text_command(std::string name, std::string help, std::string example,
                          rt::String (partsbin::nvo_md5::*fn)(const rt::String&)) {
    app::Command c;
    c.name = name;
    c.usage = name + " TEXT";
    c.help = std::move(help);
    c.example = {std::move(example)};
    c.run = [name, fn](const std::vector<std::string>& args) {
        if (args.size() != 1) {
            std::cerr << "usage: partsbin " << name << " TEXT\n";
            return 2;
        }
        rt::String text;
        if (!app::gbk_argument(args[0], text)) return 1;
        partsbin::nvo_md5 md5;
        std::cout << (md5.*fn)(text).to_utf8() << "\n";
        return 0;
    };
    return c;
}

const app::Register md5_cmd(text_command("md5", "MD5 of TEXT's GBK bytes, 32 lower-case hex digits", utf8(u8"中文"),
                                         &partsbin::nvo_md5::uf_md5));
const app::Register webmd5_cmd(text_command("webmd5", "MD5 of TEXT's GBK bytes, first two words exchanged", "abc",
                                            &partsbin::nvo_md5::uf_webmd5));
const app::Register posmd5_cmd(text_command("posmd5", "short MD5 of TEXT's GBK bytes: words 2 and 4, 16 digits",
                                            "abc", &partsbin::nvo_md5::posmd5));
const app::Register pwdhash_cmd(text_command("pwdhash", "password hash: Base64 of the MD5 of TEXT's GBK bytes",
                                             "secret", &partsbin::nvo_md5::str2qqpwdhash));
const app::Register encode_cmd(text_command("base64-encode",
                                            "Base64 of TEXT's GBK bytes (filled with blanks, never \"=\")",
                                            utf8(u8"仓库 A1"), &partsbin::nvo_md5::encode));
const app::Register decode_cmd(text_command("base64-decode", "decodes Base64 TEXT; the bytes are shown as GBK text",
                                            "sta/4iBBMSAg", &partsbin::nvo_md5::decode));

bool parse_base(const std::string& s, std::int16_t& base) {
    if (s == "2" || s == "8" || s == "10" || s == "16") {
        base = static_cast<std::int16_t>(std::stoi(s));
        return true;
    }
    std::cerr << "partsbin: base must be 2, 8, 10 or 16, not '" << s << "'\n";
    return false;
}

const app::Register radix_cmd(app::Command{
    "radix",
    "radix NUMBER FROM TO",
    "writes NUMBER (in base FROM) in base TO; bases 2, 8, 10, 16",
    {"40000", "10", "16"},
    [](const std::vector<std::string>& args) {
        if (args.size() != 3) {
            std::cerr << "usage: partsbin radix NUMBER FROM TO   (bases 2, 8, 10, 16)\n";
            return 2;
        }
        std::int16_t from = 0, to = 0;
        if (!parse_base(args[1], from) || !parse_base(args[2], to)) return 2;
        rt::String number;
        if (!app::gbk_argument(args[0], number)) return 1;
        partsbin::nvo_md5 md5;
        std::cout << md5.uf_number_convert(number, from, to).to_utf8() << "\n";
        return 0;
    }});

}  // namespace
