/*
 * Tests the Code 128 encoder in n_barcode128b, code set B only. of_coding turns a text into symbol
 * values (start, one per byte, check, stop) and writes them into a 1-based array after the
 * counter's position. of_getbar turns the same text into the position and width of bar k at a
 * given module width. The helpers run a fresh encoder per call and spread its bars into a module
 * string. That string is compared with hand-worked numbers, with zint's modules for the same text,
 * and with what zbarimg decodes from a picture drawn from it.
 */
#include "utils/n_barcode128b.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/errors.h"
#include "platform/ui/testing/outside_tools.h"

namespace partsbin {
namespace {

// Copies the array's values, in order, into plain ints for comparison.
std::vector<int> values(const rt::Array<rt::Integer>& a) {
    std::vector<int> v;
    for (const auto& x : a) v.push_back(x.get());
    return v;
}

// The result of one of_coding call: its return code, the whole array afterwards, and the counter
// afterwards.
struct Coded {
    int rc;
    std::vector<int> values;
    int index;
};

Coded code(const rt::String& text, int index = 0) {
    n_barcode128b bc;
    rt::Array<rt::Integer> intchar;
    // The counter is a 16-bit Integer. of_coding writes after element index and leaves the counter
    // on the last element it wrote.
    rt::Integer intcharindex = static_cast<std::int16_t>(index);
    int rc = bc.of_coding(text, intchar, intcharindex).get();
    return {rc, values(intchar), intcharindex.get()};
}

// The bars of a text at one unit per module, as a module string ('1' bar).
std::string modules(const std::string& text) {
    n_barcode128b bc;
    // The start symbol, each byte and the check take 3 bars each, and the stop takes 4, so a text
    // of n bytes takes 3(n + 2) + 4 = 3n + 10 bars. Each symbol is 11 modules and the stop 13, for
    // 11(n + 2) + 13 modules: 13 bars over 46 modules for "A".
    const int bars = 3 * static_cast<int>(text.size()) + 10;
    std::string m(11 * (text.size() + 2) + 13, '0');
    for (int k = 1; k <= bars; ++k) {
        const int pos = bc.of_getbar(text, 1, static_cast<std::int16_t>(k), 1).get();
        const int width = bc.of_getbar(text, 1, static_cast<std::int16_t>(k), 2).get();
        // Positions are 1-based, so bar k covers m[pos − 1] through m[pos + width − 2].
        EXPECT_GE(pos, 1);
        EXPECT_LE(pos - 1 + width, static_cast<int>(m.size()));
        for (int i = pos - 1; i < pos - 1 + width && i < static_cast<int>(m.size()); ++i) m[static_cast<std::size_t>(i)] = '1';
    }
    return m;
}

TEST(Code128Coding, Examples) {
    // 104 starts code set B, each byte maps to byte − 32 ('A' 65 → 33), and 106 stops. The check
    // is (104 + Σ i·value_i) mod 103: 104 + 33 + 68 + 105 = 310, and 310 mod 103 = 1.
    EXPECT_EQ(code("ABC").values, (std::vector<int>{104, 33, 34, 35, 1, 106}));
    EXPECT_EQ(code("A").values, (std::vector<int>{104, 33, 34, 106}));
    EXPECT_EQ(code("0").values, (std::vector<int>{104, 16, 17, 106}));
    EXPECT_EQ(code(" a~\x7f").values, (std::vector<int>{104, 0, 65, 94, 95, (104 + 0 + 130 + 282 + 380) % 103, 106}));

    // For 30 tildes: 104 + 94 × (1 + … + 30) = 104 + 94 × 465 = 43,814, and 43,814 mod 103 = 39.
    Coded tildes = code(std::string(30, '~'));  // weighted sum 43,814 needs more than 16 bits
    ASSERT_EQ(tildes.rc, 1);
    ASSERT_EQ(tildes.values.size(), 33u);
    EXPECT_EQ(tildes.values[31], 39);
    EXPECT_EQ(tildes.values[32], 106);
    // 33 values: the start, 30 bytes, the check and the stop. The counter ends on the last of
    // them.
    EXPECT_EQ(tildes.index, 33);

    // Appends after the elements already in use.
    Coded after = code("A", 5);
    EXPECT_EQ(after.rc, 1);
    // A counter of 5 leaves elements 1..5 at their default of 0 and writes elements 6..9.
    EXPECT_EQ(after.index, 9);
    EXPECT_EQ(after.values, (std::vector<int>{0, 0, 0, 0, 0, 104, 33, 34, 106}));
}

TEST(Code128Coding, RefusedTextsTouchNothing) {
    struct Case {
        rt::String text;
        int rc;
    };
    // Empty and null texts give -2. Every other refused text gives -1: more than 30 bytes, '*',
    // bytes below 32, or bytes above 127.
    const Case cases[] = {
        {"", -2},
        {rt::String::null(), -2},
        {std::string(31, 'a'), -1},
        {"A*", -1},
        {"*", -1},
        {"tab\there", -1},   // control byte
        {"\x1f", -1},
        {"条码", -1},         // bytes above 127
        {"a\x80", -1},
    };
    for (const auto& c : cases) {
        n_barcode128b bc;
        // The array starts with two elements and the counter on 2, so any write or counter change
        // would show.
        rt::Array<rt::Integer> intchar{7, 8};
        rt::Integer intcharindex = 2;
        EXPECT_EQ(bc.of_coding(c.text, intchar, intcharindex), rt::Integer(c.rc)) << c.text;
        EXPECT_EQ(values(intchar), (std::vector<int>{7, 8})) << c.text;
        EXPECT_EQ(intcharindex, rt::Integer(2)) << c.text;
        // of_getbar answers -1 for every refused text, empty and null included.
        for (int num : {1, 2, 13}) EXPECT_EQ(bc.of_getbar(c.text, 1, static_cast<std::int16_t>(num), 1), rt::Long(-1));
    }
    // The boundaries that pass: exactly 30 bytes, and byte 127.
    EXPECT_EQ(code(std::string(30, 'a')).rc, 1);
    EXPECT_EQ(code("\x7f").rc, 1);
}

TEST(Code128Coding, CounterAndArrayFaultsRaiseBeforeWriting) {
    n_barcode128b bc;
    rt::Array<rt::Integer> a;
    rt::Integer nul = rt::Integer::null();
    try {
        // A null counter raises error 20508.
        bc.of_coding("A", a, nul);
        ADD_FAILURE() << "null counter";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 20508);
    }
    auto bounded = rt::Array<rt::Integer>::bounded(1, 5);
    rt::Integer index = 2;
    try {
        // "AB" takes 4 values after element 2, which are elements 3..7, past the bound of 5. Error
        // 20503 comes before any write, so the elements and the counter stay as they were.
        bc.of_coding("AB", bounded, index);  // needs elements 3..7
        ADD_FAILURE() << "bounded array too short";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 20503);
    }
    EXPECT_EQ(values(bounded), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(index, rt::Integer(2));
    // 32765 + 3 values passes 32767, the largest 16-bit counter. The raise leaves the array empty.
    rt::Integer high = 32765;
    EXPECT_THROW(bc.of_coding("A", a, high), rt::RuntimeError);
    EXPECT_TRUE(a.empty());
}

TEST(Code128Bars, PositionsAndWidthsOfAandABC) {
    struct Case {
        std::string text;
        std::vector<int> pos, width;  // at one unit per module
    };
    const Case cases[] = {
        {"A",
         {1, 4, 7, 12, 14, 18, 23, 27, 29, 34, 39, 43, 45},
         {2, 1, 1, 1, 1, 2, 1, 1, 2, 2, 3, 1, 2}},
        {"ABC",
         {1, 4, 7, 12, 14, 18, 23, 27, 29, 34, 38, 42, 45, 49, 52, 56, 61, 65, 67},
         {2, 1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 2, 2, 2, 2, 3, 1, 2}},
    };
    for (const auto& c : cases) {
        for (int width : {1, 3}) {
            n_barcode128b bc;
            for (std::size_t k = 0; k < c.pos.size(); ++k) {
                const auto num = static_cast<std::int16_t>(k + 1);
                // At module width w, position p becomes 1 + w(p − 1) and width v becomes w·v.
                EXPECT_EQ(bc.of_getbar(c.text, static_cast<std::int16_t>(width), num, 1),
                          rt::Long(1 + width * (c.pos[k] - 1)))
                    << c.text << " width " << width << " bar " << num;
                EXPECT_EQ(bc.of_getbar(c.text, static_cast<std::int16_t>(width), num, 2), rt::Long(width * c.width[k]))
                    << c.text << " width " << width << " bar " << num;
            }
            // Past the last bar, bar 0, negative bars and an unknown query.
            const auto past = static_cast<std::int16_t>(c.pos.size() + 1);
            // Bars past the last one, bar 0, negative bars and query 3 all answer 1.
            EXPECT_EQ(bc.of_getbar(c.text, static_cast<std::int16_t>(width), past, 1), rt::Long(1));
            EXPECT_EQ(bc.of_getbar(c.text, static_cast<std::int16_t>(width), 0, 1), rt::Long(1));
            EXPECT_EQ(bc.of_getbar(c.text, static_cast<std::int16_t>(width), -1, 2), rt::Long(1));
            EXPECT_EQ(bc.of_getbar(c.text, static_cast<std::int16_t>(width), 2, 3), rt::Long(1));
        }
    }
    n_barcode128b bc;
    // Bar 4 of "A" starts at module 12, which gives 1 + 3 × 11 = 34.
    EXPECT_EQ(bc.of_getbar("A", 3, 4, 1), rt::Long(34));
    // A null in any numeric argument gives null.
    EXPECT_TRUE(bc.of_getbar("A", rt::Integer::null(), 1, 1).is_null());
    EXPECT_TRUE(bc.of_getbar("A", 1, rt::Integer::null(), 1).is_null());
    EXPECT_TRUE(bc.of_getbar("A", 1, 1, rt::Integer::null()).is_null());
}

TEST(Code128Bars, ThirtyBytesAtTheWidestModuleStayExact) {
    // 30 bytes: 100 bars over 365 modules.  At 32,767 units per module the
    // positions need 32 bits.
    const std::string text(30, 'x');
    n_barcode128b bc;
    // The last bar is the stop's final 2-module bar, ending on module 365, so it starts at 364.
    // Bar 101 is past the end.
    EXPECT_EQ(bc.of_getbar(text, 1, 100, 1), rt::Long(365 - 2 + 1));
    EXPECT_EQ(bc.of_getbar(text, 1, 101, 1), rt::Long(1));
    // 1 + 32767 × 363 = 11,894,422, far beyond 16 bits.
    EXPECT_EQ(bc.of_getbar(text, 32767, 100, 1), rt::Long(1 + 32767 * 363));
    EXPECT_EQ(bc.of_getbar(text, 32767, 100, 2), rt::Long(32767 * 2));
}

// ---- against an independent encoder --------------------------------------

using outside::run;

std::string temp_file_with(const std::string& bytes, const char* suffix = "") {
    // mkstemps replaces the six X's and keeps the suffix, whose length it is given.
    std::string path = std::string("/tmp/partsbin_code128_XXXXXX") + suffix;
    int fd = mkstemps(path.data(), static_cast<int>(std::string(suffix).size()));
    // The answer is an empty path if the file cannot be made or its bytes cannot all be written.
    if (fd < 0) return "";
    if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) path.clear();
    close(fd);
    return path;
}

// zint's modules for `data` ("1" bar, "0" space), from its hexadecimal dump.
std::string zint_modules(const std::string& data, int symbology) {
    // The data goes through a file so that any bytes reach zint without shell quoting.
    std::string path = temp_file_with(data);
    std::string dump = run("zint -b " + std::to_string(symbology) + " --binary --dump -i " + path + " 2>&1");
    unlink(path.c_str());
    std::string bits;
    // Each hexadecimal digit becomes four modules, most significant bit first. Spaces and newlines
    // are skipped. Any other character returns zint's whole output prefixed "zint: ", which fails
    // the comparison and shows zint's message.
    for (char c : dump) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c == ' ' || c == '\n') continue;
        else return "zint: " + dump;
        for (int b = 3; b >= 0; --b) bits.push_back(((v >> b) & 1) ? '1' : '0');
    }
    return bits;
}

std::string pattern_modules(std::string_view pattern) {
    std::string m;
    // The pattern's digits are element widths, alternating bar and space and starting with a bar.
    // The stop pattern checked below expands to 13 modules; every other value expands to 11.
    for (std::size_t k = 0; k < pattern.size(); ++k) m.append(static_cast<std::size_t>(pattern[k] - '0'), k % 2 == 0 ? '1' : '0');
    return m;
}

// Our bars equal zint's for `text`, encoded by zint in code set B.
void expect_same_as_zint(const std::string& text) {
    const std::string ours = modules(text);
    std::string theirs = zint_modules(text, 60);
    // zint's dump can be longer than our module string, never shorter.
    ASSERT_GE(theirs.size(), ours.size()) << "'" << text << "': " << theirs;
    // The dump is padded with zeros to whole hexadecimal digits.
    EXPECT_EQ(theirs.find('1', ours.size()), std::string::npos) << "'" << text << "'";
    // The padding after our length holds no bar, so cutting zint's string to our length loses
    // nothing.
    theirs.resize(ours.size());
    EXPECT_EQ(ours, theirs) << "'" << text << "'";
}

TEST(Code128AgainstZint, EveryPatternOfTheTable) {
    PARTSBIN_REQUIRE_TOOL("zint", "zint");

    // Data symbols 0..95: every byte 32..127 but "*" (which the encoder
    // refuses) as data, 30 bytes at a time.
    std::string all;
    // The 95 bytes go out as texts of 30, 30, 30 and 5 bytes, since 30 is the longest text the
    // encoder takes.
    for (int b = 32; b <= 127; ++b)
        if (b != '*') all.push_back(static_cast<char>(b));
    for (std::size_t i = 0; i < all.size(); i += 30) expect_same_as_zint(all.substr(i, 30));

    // Values 0..102 as check values (this reaches "*" = 10 and the function
    // symbols 96..102, which set B text never produces as data).
    for (int w = 0; w <= 102; ++w) {
        std::string found;
        // For each check value w, this finds the first pair of bytes a, b (33..126, without '*')
        // where (104 + (a − 32) + 2(b − 32)) mod 103 = w.
        for (int a = 33; a <= 126 && found.empty(); ++a)
            for (int b = 33; b <= 126 && found.empty(); ++b) {
                if (a == '*' || b == '*') continue;
                if ((104 + (a - 32) + 2 * (b - 32)) % 103 == w) found = {static_cast<char>(a), static_cast<char>(b)};
            }
        ASSERT_FALSE(found.empty()) << w;
        // In the values start, a, b, check, stop, element 3 is the check that was aimed for.
        ASSERT_EQ(code(found).values[3], w);
        expect_same_as_zint(found);
    }

    // Start A and start C, which this encoder never writes: from symbols
    // zint starts in those code sets.
    EXPECT_EQ(zint_modules(std::string("\x01\x02" "ab"), 60).substr(0, 11), pattern_modules(code128_pattern(103)));
    EXPECT_EQ(zint_modules("12345678", 20).substr(0, 11), pattern_modules(code128_pattern(105)));
    EXPECT_EQ(pattern_modules(code128_pattern(106)), "1100011101011");
    for (int v = 0; v <= 105; ++v) EXPECT_EQ(pattern_modules(code128_pattern(v)).size(), 11u) << v;
    // Values outside 0..106 give an empty pattern.
    EXPECT_TRUE(code128_pattern(107).empty());
    EXPECT_TRUE(code128_pattern(-1).empty());
}

TEST(Code128AgainstZbar, ABarListDecodes) {
    PARTSBIN_REQUIRE_TOOL("zbarimg", "zbar-tools");
    const std::string text = "Partsbin 128-B ~ok";
    const std::string m = modules(text);
    // A plain PBM picture: quiet zone of 10 modules, 3 pixels per module.
    const int quiet = 10, scale = 3, height = 60;
    std::string row;
    for (int i = 0; i < quiet; ++i) row += '0';
    row += m;
    for (int i = 0; i < quiet; ++i) row += '0';
    // The plain PBM (P1) header gives the width and height in pixels. In the body, 1 is black.
    std::string pbm = "P1\n" + std::to_string(row.size() * scale) + " " + std::to_string(height) + "\n";
    // Each module becomes 3 pixels, and all 60 rows are the same.
    for (int y = 0; y < height; ++y) {
        for (char c : row)
            for (int s = 0; s < scale; ++s) pbm += c == '1' ? "1 " : "0 ";
        pbm += "\n";
    }
    std::string path = temp_file_with(pbm, ".pbm");
    std::string out = run("zbarimg --raw -q " + path + " 2>/dev/null");
    unlink(path.c_str());
    // zbarimg --raw prints the decoded text followed by a newline.
    EXPECT_EQ(out, text + "\n");
}

}  // namespace
}  // namespace partsbin
