// Base64 encode (blank fill, never "=") and decode (outside characters as
// zero bits, zero bytes left out, blanks trimmed).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hashing/nvo_md5.h"
#include "hashing/tests/openssl_reference.h"

namespace {

using partsbin::nvo_md5;
using rt::String;

String bytes(std::initializer_list<int> b) { return String::bytes_of(std::vector<int>(b)); }

// Encode fills the last group to three bytes with blanks: "a" becomes 0x61 0x20 0x20, bits 011000
// 010010 000000 100000, values 24, 18, 0, 32, so "YSAg". A null text encodes like "".
TEST(Base64, EncodeWorkedExamples) {
    nvo_md5 m;
    const std::vector<std::pair<String, String>> cases = {
        {"", ""},
        {String::null(), ""},
        {"a", "YSAg"},
        {"ab", "YWIg"},
        {"abc", "YWJj"},
        {"abcd", "YWJjZCAg"},
        {" ", "ICAg"},
        {bytes({0xD6, 0xD0}), "1tAg"},
        {"中", "1tAg"},
        {bytes({0xFF}), "/yAg"},
        {bytes({0x80, 0xFF}), "gP8g"},
    };
    for (const auto& [text, want] : cases) EXPECT_TRUE(m.encode(text).same(want)) << text;
}

TEST(Base64, DecodeWorkedExamples) {
    nvo_md5 m;
    // In "YQ==" each "=" counts as value 0, giving 0x61 0x00 0x00, and the zero bytes are left
    // out. In "YWJj\nZA==" the newline also counts as zero bits and shifts the grouping by one, so
    // "\nZA=" gives 0x01 0x90 0x00.
    const std::vector<std::pair<String, String>> cases = {
        {"", ""},
        {String::null(), ""},
        {"YSAg", "a"},
        {"YQ==", "a"},
        {"YQ", "a"},
        {"YWJj", "abc"},
        {"YWJjZA==", "abcd"},
        {"SGkh", "Hi!"},
        {"SGk=", "Hi"},
        {"1tAg", bytes({0xD6, 0xD0})},
        {"YSBi", "a b"},
        {"IGEg", "a"},
        {"AAAA", ""},
        {"ICAg", ""},
        {"=Gkh", "i!"},
        {"YWJj\nZA==", "abc" + std::string("\x01\x90")},
    };
    for (const auto& [text, want] : cases) EXPECT_TRUE(m.decode(text).same(want)) << text << ": got " << m.decode(text);
}

TEST(Base64, EncodeIsStandardBase64OfTheBlankFilledText) {
    nvo_md5 m;
    std::mt19937 rng(42);
    // Bytes start at 1 because the runtime string cannot hold a 0 byte.
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<std::size_t> length(0, 3000);
    for (int i = 0; i < 300; ++i) {
        std::string s(length(rng), ' ');
        for (auto& c : s) c = static_cast<char>(byte(rng));
        std::string filled = s;
        while (filled.size() % 3 != 0) filled.push_back(' ');
        const String e = m.encode(s);
        // The blank-filled copy has a multiple of three bytes, so OpenSSL's Base64 of it carries
        // no "=" either, and the two texts must match character for character.
        ASSERT_TRUE(e.same(reference::base64(filled))) << "length " << s.size();
        EXPECT_EQ(e.str().find('='), std::string::npos);
    }
}

TEST(Base64, DecodeOfEncodeRoundTrips) {
    nvo_md5 m;
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<std::size_t> length(1, 500);
    std::vector<std::string> texts = {"a", "ab", "abc", "a b", "中文", "Hello, world!", "x\ty\nz"};
    for (int i = 0; i < 300; ++i) {
        std::string s(length(rng), ' ');
        for (auto& c : s) c = static_cast<char>(byte(rng));
        // Decode trims blanks at both ends, which is also what removes encode's fill. A random
        // text that began or ended with a blank would therefore not come back.
        if (s.front() == ' ') s.front() = 'L';
        if (s.back() == ' ') s.back() = 'R';
        texts.push_back(s);
    }
    for (const auto& s : texts) ASSERT_TRUE(m.decode(m.encode(s)).same(s)) << "length " << s.size();
    // Blanks at either end go, inner blanks stay.
    EXPECT_TRUE(m.decode(m.encode("  a  b  ")).same("a  b"));
}

TEST(Base64, AlphabetIsReadFromTheObject) {
    nvo_md5 m;
    // The URL-safe alphabet: "-" and "_" in place of "+" and "/".
    m.is_basestr = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // 0xFB 0xFF 0xBF splits into the 6-bit values 62, 63, 62, 63, which this alphabet spells
    // "-_-_".
    EXPECT_TRUE(m.encode(bytes({0xFB, 0xFF, 0xBF})).same("-_-_"));
    EXPECT_TRUE(m.decode("-_-_").same(bytes({0xFB, 0xFF, 0xBF})));
    // "/" is now outside the alphabet and counts as zero bits.
    EXPECT_TRUE(m.decode("/_-_").same(bytes({0x03, 0xFF, 0xBF})));

    // A short alphabet gives nothing for the values it lacks; a null one
    // makes the text null.
    m.is_basestr = "ABC";
    EXPECT_TRUE(m.encode(bytes({0x04, 0x20, 0x41})).same("BCBB"));  // values 1, 2, 1, 1
    // The value 15 has no character in a three-letter alphabet, so the fourth character is simply
    // missing.
    EXPECT_TRUE(m.encode(bytes({0x04, 0x20, 0x4F})).same("BCB"));   // values 1, 2, 1, 15
    m.is_basestr = String::null();
    EXPECT_TRUE(m.encode("abc").is_null());
    EXPECT_TRUE(m.encode("").same(""));
    EXPECT_TRUE(m.decode("YWJj").same(""));
}

TEST(Base64, LargeTexts) {
    nvo_md5 m;
    std::string s(1 << 20, 'x');
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(1 + i % 255);
    const String e = m.encode(s);
    // 2^20 bytes is one more than a multiple of three, so two blanks are filled and the text has 4
    // × 349526 = 1398104 characters. The last byte is 16, not a blank, so decode's trim removes
    // only the fill.
    EXPECT_EQ(e.size(), 4 * ((s.size() + 2) / 3));
    EXPECT_TRUE(m.decode(e).same(s));
}

}  // namespace
