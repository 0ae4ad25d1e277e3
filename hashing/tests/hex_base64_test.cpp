// Hexadecimal text to Base64, its stages, and the partial-group results.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hashing/nvo_md5.h"

namespace {

using partsbin::nvo_md5;
using rt::String;

const String kNull = String::null();

// The Base64 characters of a bit string: 6-bit values from the left, a short
// last one filled with zero bits on the right.
std::string base64_of_bits(std::string bits) {
    // Uses the same standard alphabet as is_basestr, held here so the expected texts do not come
    // from the object under test.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    while (bits.size() % 6 != 0) bits.push_back('0');
    std::string out;
    // Each 6-character slice is read as a base-2 number 0..63 and picks one character; "111111" is
    // 63, "/".
    for (std::size_t i = 0; i < bits.size(); i += 6) out.push_back(alphabet[std::stoi(bits.substr(i, 6), nullptr, 2)]);
    return out;
}

std::string bits_of_hex(const std::string& hex) {
    std::string bits;
    for (char c : hex) {
        // Only valid digits may reach here, as std::stoi throws on anything else.
        const int v = std::stoi(std::string(1, c), nullptr, 16);
        for (int i = 3; i >= 0; --i) bits.push_back((v >> i) & 1 ? '1' : '0');
    }
    return bits;
}

TEST(HexBase64, WorkedExamples) {
    nvo_md5 m;
    // "xyz" has no hexadecimal digit, so its partial group of three bytes brings no bits and gives
    // "AA", as an empty group does. In "0x1F" the "x" adds nothing, leaving 0000 0001 1111: "Af",
    // and a 4-byte group adds "A".
    const std::vector<std::pair<String, String>> cases = {
        {"", ""},
        {kNull, ""},
        {"xyz", "AA"},
        {"0123456789AB", "ASNFZ4mr"},
        {"0123456789abcdef0123456789abcdef", "ASNFZ4mrze8BI0VniavN7w"},
        {"0123456789ABCDEF0123456789ABCDEF", "ASNFZ4mrze8BI0VniavN7w"},
        {"FF", "/wA"},
        {"ff", "/wA"},
        {"0x1F", "AfA"},
        {"0123456789AB0123456789AB", "ASNFZ4mrASNFZ4mr"},
    };
    for (const auto& [hex, want] : cases) EXPECT_TRUE(m.hex2base64(hex).same(want)) << hex << ": got " << m.hex2base64(hex);
}

TEST(HexBase64, PartialGroupsFollowTheRowOfTheirDigitCount) {
    nvo_md5 m;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> digit(0, 15);
    for (int trial = 0; trial < 20; ++trial) {
        for (int n = 0; n <= 40; ++n) {
            std::string hex;
            for (int i = 0; i < n; ++i) hex.push_back("0123456789ABCDEF"[digit(rng)]);
            std::string want;
            // A full group is 12 hexadecimal digits, 48 bits, exactly eight Base64 characters;
            // only the remainder follows one of the rows.
            const int full = n / 12;
            want += base64_of_bits(bits_of_hex(hex.substr(0, 12 * static_cast<std::size_t>(full))));
            const std::string rest = hex.substr(12 * static_cast<std::size_t>(full));
            const std::string bits = bits_of_hex(rest);
            switch (rest.size()) {
                case 0: break;  // no partial group
                case 12: case 10: case 9: case 8: case 7: case 5: want += base64_of_bits(bits); break;
                case 11: want += base64_of_bits(bits).substr(0, 7); break;  // the last 2 bits are dropped
                // For example, one digit "F" gives bits 1111, filled to 111100 = 60, "8", then
                // "A", so "8A".
                default: want += base64_of_bits(bits) + "A"; break;         // 6, 4, 3, 2, 1
            }
            ASSERT_TRUE(m.hex2base64(hex).same(want)) << hex << ": got " << m.hex2base64(hex);
        }
    }
    EXPECT_TRUE(m.hexbase64("").same("AA"));
    EXPECT_TRUE(m.hexbase64(kNull).same("AA"));
    // A group reads only its first 12 bytes.
    EXPECT_TRUE(m.hexbase64("0123456789ABFFFF").same("ASNFZ4mr"));
}

TEST(HexBase64, Stages) {
    nvo_md5 m;
    // hex2bin: one digit, either case.
    EXPECT_TRUE(m.hex2bin("0").same("0000"));
    EXPECT_TRUE(m.hex2bin("a").same("1010"));
    EXPECT_TRUE(m.hex2bin("F").same("1111"));
    for (const String& bad : {String("G"), String(""), String("12"), String(" "), kNull})
        EXPECT_TRUE(m.hex2bin(bad).same("")) << bad;

    // hex2bin1: the first 12 bytes, non-digits add nothing.
    EXPECT_TRUE(m.hex2bin1("1x2").same("00010010"));
    EXPECT_TRUE(m.hex2bin1("0123456789ABC").same(bits_of_hex("0123456789AB")));
    EXPECT_TRUE(m.hex2bin1(kNull).same(""));

    // bin324: eight pieces of "00" and up to six characters.
    EXPECT_TRUE(m.bin324("").same(std::string(16, '0')));
    EXPECT_TRUE(m.bin324(kNull).is_null());
    const std::string bits48 = bits_of_hex("0123456789AB");
    const String widened = m.bin324(bits48);
    ASSERT_EQ(widened.size(), 64u);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(widened.str().substr(8 * k, 8), "00" + bits48.substr(6 * k, 6));
    // Seven bits: the first piece takes six, the second takes the one left ("001"), and the other
    // six pieces are bare "00".
    EXPECT_TRUE(m.bin324("1111111").same("00111111" "001" "000000000000"));

    // bin2hex: exactly four bit characters.
    EXPECT_TRUE(m.bin2hex("1010").same("A"));
    EXPECT_TRUE(m.bin2hex("0000").same("0"));
    for (const String& bad : {String("101"), String("10101"), String("1012"), kNull}) EXPECT_TRUE(m.bin2hex(bad).same(""));
    EXPECT_TRUE(m.bin2hex2("1111000010100101").same("F0A5"));
    EXPECT_TRUE(m.bin2hex2("11110000101").same("F0"));  // a short last part gives ""
    EXPECT_TRUE(m.bin2hex2(kNull).same(""));
    EXPECT_TRUE(m.bin2hex3(std::string(64, '1')).same(std::string(16, 'F')));
    EXPECT_TRUE(m.bin2hex3(kNull).same(""));

    // hexbase64_1: two upper-case digits "00" to "3F".
    const std::vector<std::pair<String, String>> keys = {
        {"00", "A"}, {"19", "Z"}, {"1A", "a"}, {"33", "z"}, {"34", "0"}, {"3D", "9"}, {"3E", "+"}, {"3F", "/"},
        {"0A", "K"}, {"0a", ""}, {"40", ""},  {"A", ""},  {"", ""},   {kNull, ""}, {"000", ""},
    };
    for (const auto& [key, want] : keys) EXPECT_TRUE(m.hexbase64_1(key).same(want)) << key;
    EXPECT_TRUE(m.hexbase64_2("000102030405060708").same("ABCDEFGH"));
    // The pairs "00" and "01" give "A" and "B"; the lone "0" gives nothing.
    EXPECT_TRUE(m.hexbase64_2("00010").same("AB"));
    EXPECT_TRUE(m.hexbase64_2(kNull).same(""));
}

TEST(HexBase64, LongTextsNeedNoSixteenBitCounter) {
    nvo_md5 m;
    std::string hex;
    for (int i = 0; i < 36000; ++i) hex.push_back("0123456789abcdef"[i % 16]);
    const String b = m.hex2base64(hex);
    // 36000 is past 32767, the largest signed 16-bit number; its 3000 full groups give 3000 × 8 =
    // 24000 characters.
    EXPECT_EQ(b.size(), 36000u / 12 * 8);
    EXPECT_TRUE(b.same(base64_of_bits(bits_of_hex(hex))));
}

}  // namespace
