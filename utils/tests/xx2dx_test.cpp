#include "utils/xx2dx.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/runtime/encoding.h"

namespace partsbin {
namespace {

rt::Decimal dec(const std::string& text) {
    auto d = rt::Decimal::parse(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(rt::Decimal());
}

// The words of an amount (GBK bytes, like the literals of this file).
rt::String words(const std::string& amount) { return xx2dx(dec(amount)); }

struct Row {
    const char* amount;
    const char* text;
};

// The table of amounts; 元 follows a final 万 or 亿 group.
const Row kTable[] = {
    {"0", "零元整"},
    {"0.05", "零伍分"},
    {"0.1", "壹角"},
    {"0.15", "壹角伍分"},
    {"0.5", "伍角"},
    {"1.05", "壹元零伍分"},
    {"10", "壹拾元整"},
    {"10.5", "壹拾元伍角"},
    {"15", "壹拾伍元整"},
    {"100.5", "壹佰元伍角"},
    {"101", "壹佰零壹元整"},
    {"1001", "壹仟零壹元整"},
    {"1010", "壹仟零壹拾元整"},
    {"10000", "壹万元整"},
    {"10000.5", "壹万元伍角"},
    {"20001", "贰万零壹元整"},
    {"100000", "壹拾万元整"},
    {"1000001", "壹佰万零壹元整"},
    {"10000000.01", "壹仟万元零壹分"},
    {"100000000", "壹亿元整"},
    {"100000001", "壹亿零壹元整"},
    {"100010000", "壹亿零壹万元整"},
    {"1000000000", "壹拾亿元整"},
    {"1234567890.12", "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元壹角贰分"},
    {"-1.05", "负壹元零伍分"},
};

TEST(Xx2dx, Table) {
    for (const auto& row : kTable) EXPECT_EQ(words(row.amount), rt::String(row.text)) << row.amount;
}

TEST(Xx2dx, NegatedRowsGainTheSign) {
    for (const auto& row : kTable) {
        std::string a = row.amount;
        if (a == "0" || a[0] == '-') continue;
        EXPECT_EQ(words("-" + a), rt::String(std::string("负") + row.text)) << a;
    }
    EXPECT_EQ(words("-0"), rt::String("零元整"));
    EXPECT_EQ(words("-0.00"), rt::String("零元整"));
}

TEST(Xx2dx, RoundingToCentsAndLimits) {
    const Row rows[] = {
        {"0.004", "零元整"},           // rounds to 0: no sign, no stray 整
        {"-0.004", "零元整"},
        {"0.005", "零壹分"},           // half away from zero
        {"-0.005", "负零壹分"},
        {"0.0049999", "零元整"},
        {"1.995", "贰元整"},
        {"9.999", "壹拾元整"},
        {"0.125", "壹角叁分"},
        {"12.30", "壹拾贰元叁角"},
        {"10000.00", "壹万元整"},
        {"2147483648", "贰拾壹亿肆仟柒佰肆拾捌万叁仟陆佰肆拾捌元整"},  // past 32 bits, exact
        {"1000000000000", "壹万亿元整"},
        {"1000100000000", "壹万零壹亿元整"},
        {"9999999999999.99", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {"9999999999999.994", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {"9999999999999.995", ""},     // rounds to 14 digits: too large
        {"10000000000000", ""},
        {"-10000000000000", ""},
        {"1010101010101.01", "壹万零壹佰零壹亿零壹佰零壹万零壹佰零壹元零壹分"},
        {"200000010", "贰亿零壹拾元整"},
        {"1000010000", "壹拾亿零壹万元整"},
        {"30000.07", "叁万元零柒分"},
    };
    for (const auto& row : rows) EXPECT_EQ(words(row.amount), rt::String(row.text)) << row.amount;
    EXPECT_TRUE(xx2dx(rt::Decimal::null()).same(""));
    EXPECT_TRUE(xx2dx(rt::Decimal(10)).same(rt::String("壹拾元整")));  // GBK bytes, 2 per character
}

// A 万 group of zeros inside 亿 leaves its one 零 before a thousands digit;
// otherwise the 零 comes from the zero digits that follow, as before.
TEST(Xx2dx, EmptyWanGroupKeepsItsZeroBeforeTheThousands) {
    const Row rows[] = {
        {"100001000", "壹亿零壹仟元整"},
        {"100001001", "壹亿零壹仟零壹元整"},
        {"100009999", "壹亿零玖仟玖佰玖拾玖元整"},
        {"-300005000.5", "负叁亿零伍仟元伍角"},
        {"1000000001000", "壹万亿零壹仟元整"},
        {"100000100", "壹亿零壹佰元整"},   // the 零 is written once
        {"100000000.01", "壹亿元零壹分"},   // and dropped again before 元
        {"100011000", "壹亿零壹万壹仟元整"},
    };
    for (const auto& row : rows) EXPECT_EQ(words(row.amount), rt::String(row.text)) << row.amount;
}

// Reads the words back into cents, independently of how they were written.
long long read_back(const std::string& gbk, bool* ok) {
    const std::string digits[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
    *ok = true;
    std::string s = gbk;
    long long sign = 1;
    if (s.rfind("负", 0) == 0) {
        sign = -1;
        s = s.substr(std::string("负").size());
    }
    long long total = 0, section = 0, number = 0, cents = 0;
    std::size_t i = 0;
    auto take = [&](const char* w) {
        std::string x = w;
        if (s.compare(i, x.size(), x) == 0) {
            i += x.size();
            return true;
        }
        return false;
    };
    while (i < s.size()) {
        bool matched = false;
        for (int d = 0; d < 10 && !matched; ++d)
            if (take(digits[d].c_str())) number = d, matched = true;
        if (matched) continue;
        if (take("拾")) section += number * 10, number = 0;
        else if (take("佰")) section += number * 100, number = 0;
        else if (take("仟")) section += number * 1000, number = 0;
        else if (take("万")) section = (section + number) * 10000, number = 0;
        else if (take("亿")) total = (total + section + number) * 100000000, section = number = 0;
        else if (take("元")) total += section + number, section = number = 0;
        else if (take("角")) cents += number * 10, number = 0;
        else if (take("分")) cents += number, number = 0;
        else if (take("整")) {
            if (i != s.size()) *ok = false;
        } else {
            *ok = false;
            return 0;
        }
    }
    return sign * ((total + section) * 100 + cents);
}

TEST(Xx2dx, RandomAmountsReadBackExactly) {
    std::mt19937_64 rng(7);
    for (int round = 0; round < 20000; ++round) {
        // Whole parts of 0 to 13 digits, with many zeros so that groups empty out.
        int ndigits = static_cast<int>(rng() % 14);
        std::string whole;
        for (int d = 0; d < ndigits; ++d) whole += static_cast<char>('0' + (rng() % 3 == 0 ? rng() % 10 : 0));
        if (!whole.empty()) whole[0] = static_cast<char>('1' + rng() % 9);
        if (whole.empty()) whole = "0";
        int c = static_cast<int>(rng() % 100);
        if (rng() % 3 == 0) c = (c / 10) * 10;
        if (rng() % 3 == 0) c = 0;
        std::string amount = whole + "." + std::to_string(c / 10) + std::to_string(c % 10);
        bool negative = rng() % 2 == 0;
        if (negative) amount = "-" + amount;

        const rt::String words_of = words(amount);
        const std::string& text = words_of.str();
        long long expected = std::stoll(whole) * 100 + c;
        if (expected == 0) {
            ASSERT_EQ(text, std::string("零元整")) << amount;
            continue;
        }
        bool ok = false;
        ASSERT_EQ(read_back(text, &ok), negative ? -expected : expected) << amount << " -> " << words_of;
        ASSERT_TRUE(ok) << amount << " -> " << words_of;
        // Form: 元 after every non-zero whole part, 整 exactly when no cents,
        // no doubled 零, never a leading 零 before a whole part.
        ASSERT_EQ(text.find("零零"), std::string::npos) << amount << " -> " << words_of;
        ASSERT_EQ(whole != "0", text.find("元") != std::string::npos) << amount << " -> " << words_of;
        ASSERT_EQ(c == 0, text.find("整") != std::string::npos) << amount << " -> " << words_of;
        ASSERT_EQ(text.size() % 2, 0u);
        if (whole != "0") {
            ASSERT_NE(text.rfind(negative ? "负零" : "零", 0), 0u) << amount << " -> " << words_of;
        }
        // An empty 万 group inside 亿 before a thousands digit: 亿零 and that digit's 仟.
        const std::size_t n = whole.size();
        if (n >= 9 && whole.compare(n - 8, 4, "0000") == 0 && whole[n - 4] != '0') {
            const char* numerals[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
            const std::string want = std::string("亿零") + numerals[whole[n - 4] - '0'] + "仟";
            ASSERT_NE(text.find(want), std::string::npos) << amount << " -> " << words_of;
        }
    }
}

}  // namespace
}  // namespace partsbin
