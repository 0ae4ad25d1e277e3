// Number texts between the bases 2, 8, 10 and 16.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hashing/nvo_md5.h"

namespace {

using partsbin::nvo_md5;
using rt::Integer;
using rt::String;

const String kNullText = String::null();
const Integer kNullBase = Integer::null();

// Holds one uf_number_convert case: the text in base from and the expected text in base to.
struct Convert {
    String text;
    Integer from;
    Integer to;
    String want;
};

TEST(Radix, NumberConvert) {
    nvo_md5 m;
    // "17" from base 8 becomes three bits per digit, 001 111, with leading zeros kept. Read in
    // fours from the right, that gives "0F". The way back splits 0000 1111 in threes from the
    // right, 00 001 111, giving "017".
    const std::vector<Convert> cases = {
        {"255", 10, 16, "FF"},
        {"FF", 16, 10, "255"},
        {"ff", 16, 10, "255"},
        {"777", 8, 10, "511"},
        {"40000", 10, 16, "9C40"},
        {"2147483647", 10, 8, "17777777777"},
        {"2147483647", 10, 2, std::string(31, '1')},
        {"65", 10, 2, "1000001"},
        {"17", 8, 2, "001111"},
        {"ff", 16, 2, "11111111"},
        {"9", 8, 2, ""},
        // Leading zeros of the bit string remain.
        {"17", 8, 16, "0F"},
        {"0F", 16, 8, "017"},
        {"1010", 2, 8, "12"},
        // Zero.
        {"0", 10, 16, ""},
        {"0", 10, 8, ""},
        {"0", 16, 10, "0"},
        {"", 2, 10, "0"},
        {"", 2, 16, ""},
        // Base-10 texts that are not positive numbers.
        {"abc", 10, 2, ""},
        {"-5", 10, 2, ""},
        // Equal bases: unchanged and unexamined.
        {"12", 10, 10, "12"},
        {"xyz", 16, 16, "xyz"},
        {"xyz", 2, 2, "xyz"},
        // Other base codes.
        {"12", 10, 3, ""},
        {"12", 3, 10, ""},
        {"12", 3, 2, ""},
        {"12", kNullBase, 10, ""},
        {"12", 10, kNullBase, ""},
        // Bytes outside the base are skipped.
        {"1G", 16, 2, "0001"},
        {"19", 8, 2, "001"},
        // A null text.
        {kNullText, 16, 10, "0"},
        {kNullText, 10, 16, ""},
        {kNullText, 10, 10, kNullText},
        {kNullText, 2, 2, kNullText},
        {kNullText, 16, 8, ""},
    };
    // Equal bases return the text unexamined, null included. Base codes other than 2, 8, 10 and 16
    // give "".
    for (const auto& c : cases)
        EXPECT_TRUE(m.uf_number_convert(c.text, c.from, c.to).same(c.want))
            << c.text << " from " << c.from << " to " << c.to << ": got " << m.uf_number_convert(c.text, c.from, c.to);
}

TEST(Radix, BinaryToOther) {
    nvo_md5 m;
    // Base 10 reads the bits as a 32-bit word, so "1" with 31 zeros is the sign bit, -2147483648.
    // In 33 ones the 33rd bit weighs 2^32 and drops out modulo 2^32, leaving -1.
    const std::vector<std::tuple<String, Integer, String>> cases = {
        {std::string(33, '1'), 10, "-1"},
        {std::string(32, '1'), 10, "-1"},
        {"1" + std::string(31, '0'), 10, "-2147483648"},
        {"2", 10, "1"},
        {"101", 10, "5"},
        {"222", 8, "14"},
        {"000101", 8, "05"},
        {"1012", 16, ""},
        {"1010", 16, "A"},
        {"11111", 16, "1F"},
        {"00001111", 16, "0F"},
        {"", 8, ""},
        {"xyz", 2, "xyz"},
        {"101", 5, ""},
        {"101", kNullBase, ""},
        {kNullText, 8, ""},
        {kNullText, 16, ""},
        {kNullText, 10, "0"},
        {kNullText, 2, kNullText},
    };
    for (const auto& [text, base, want] : cases)
        EXPECT_TRUE(m.uf_binary2other(text, base).same(want)) << text << " to " << base;
}

TEST(Radix, OtherToBinary) {
    nvo_md5 m;
    // A base-10 text must be a positive number: "0", "-1" and "abc" give "", while "65" gives
    // 1000001 (64 + 1).
    const std::vector<std::tuple<String, Integer, String>> cases = {
        {"17", 8, "001111"}, {"9", 8, ""},          {"ff", 16, "11111111"}, {"1G", 16, "0001"},
        {"65", 10, "1000001"}, {"0", 10, ""},        {"-1", 10, ""},         {"abc", 10, ""},
        {"x", 2, "x"},       {kNullText, 2, kNullText}, {kNullText, 8, ""},  {kNullText, 10, ""},
        {"12", 7, ""},       {"12", kNullBase, ""},
    };
    for (const auto& [text, base, want] : cases)
        EXPECT_TRUE(m.uf_other2binary(text, base).same(want)) << text << " from " << base;
}

TEST(Radix, LongTextsNeedNoSixteenBitCounter) {
    nvo_md5 m;
    // 40000 hexadecimal digits give 160000 bits and back.
    std::string hex;
    for (int i = 0; i < 40000; ++i) hex.push_back("0123456789ABCDEF"[i % 16]);
    // Each hexadecimal digit gives exactly four bits, leading zeros included, so 40000 digits give
    // 160000 bits, far past 32767.
    const String bits = m.uf_number_convert(hex, 16, 2);
    EXPECT_EQ(bits.size(), 160000u);
    // The way back splits the bits in fours, so the leading "0" digit returns as "0" and the text
    // is unchanged.
    EXPECT_TRUE(m.uf_number_convert(bits, 2, 16).same(hex));
}

TEST(Radix, DecimalRoundTrip) {
    nvo_md5 m;
    // Values run up to 2147483647, the largest signed 32-bit number. Zero is left out because it
    // converts to "" on the way to base 16.
    for (std::int32_t v : {1, 2, 7, 8, 255, 256, 4096, 65535, 123456789, 2147483647}) {
        const std::string dec = std::to_string(v);
        EXPECT_TRUE(m.uf_number_convert(m.uf_number_convert(dec, 10, 16), 16, 10).same(dec)) << v;
        EXPECT_TRUE(m.uf_number_convert(m.uf_number_convert(dec, 10, 8), 8, 10).same(dec)) << v;
    }
}

}  // namespace
