// The MD5 texts (uf_md5, uf_webmd5, posmd5) and the password hash text,
// against RFC 1321, against OpenSSL's libcrypto and against the digest
// computed step by step through the object's own word functions.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "hashing/nvo_md5.h"
#include "hashing/tests/openssl_reference.h"
#include "platform/runtime/messagebox.h"

namespace {

using partsbin::nvo_md5;
using rt::Long;

// Gives lower-case hexadecimal of raw bytes, high nibble first, which is the form uf_md5 returns.
std::string hex(const unsigned char* p, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s.push_back(digits[p[i] >> 4]);
        s.push_back(digits[p[i] & 15]);
    }
    return s;
}

std::string openssl_md5_hex(const std::string& data) {
    const std::string b = reference::md5_bytes(data);
    return hex(reinterpret_cast<const unsigned char*>(b.data()), b.size());
}

// Random text without 0 bytes (a runtime string cannot hold one).
std::string random_text(std::mt19937& rng, std::size_t n) {
    std::uniform_int_distribution<int> byte(1, 255);
    std::string s(n, ' ');
    for (auto& c : s) c = static_cast<char>(byte(rng));
    return s;
}

// The digest driven the long way: message words, 64 step calls per block
// with RFC 1321's word indexes, counts and constants, the saved words added
// back, the word texts joined and turned into lower case.
std::string step_by_step_md5(nvo_md5& m, const rt::String& message) {
    rt::Array<Long> x;
    m.uf_converttowordarray(message, x);
    // These are RFC 1321's starting words 0x67452301, 0xEFCDAB89, 0x98BADCFE and 0x10325476,
    // written as signed 32-bit numbers.
    Long a = 1732584193, b = -271733879, c = -1732584194, d = 271733878;
    static const int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    // The words sit at positions 1 to 16 × m, so each pass takes one 64-byte block starting at k =
    // 1, 17, 33 and so on.
    for (std::int64_t k = 1; k <= x.upper_bound(); k += 16) {
        const Long aa = a, bb = b, cc = c, dd = d;
        for (int r = 0; r < 4; ++r) {
            for (int j = 0; j < 16; ++j) {
                // The four words take the a, b, c, d roles in turn: step j uses row j mod 4, so
                // step 1 updates d with a, b and c as the others.
                Long* w[4][4] = {{&a, &b, &c, &d}, {&d, &a, &b, &c}, {&c, &d, &a, &b}, {&b, &c, &d, &a}};
                Long** v = w[j % 4];
                // The message word index is j, (1 + 5j) mod 16, (5 + 3j) mod 16 or 7j mod 16 by
                // round. For the second round with j = 2 it is (1 + 10) mod 16 = 11, counted from
                // the block's start k.
                const int index = r == 0 ? j : r == 1 ? (1 + 5 * j) % 16 : r == 2 ? (5 + 3 * j) % 16 : (7 * j) % 16;
                const Long word = x[static_cast<std::int32_t>(k + index)];
                // The constant is floor(2^32 × |sin(i)|) for i = 16r + j + 1 in radians. For i = 1
                // it is 3614090360, which the cast below keeps by its bits as -680876936.
                const double t = std::floor(4294967296.0 * std::fabs(std::sin(16.0 * r + j + 1)));
                const Long ac = static_cast<std::int32_t>(static_cast<std::uint32_t>(t));
                const int s = shifts[r][j % 4];
                switch (r) {
                    // uf_md5_ff takes its count as an rt::Integer, while the other steps take an
                    // rt::Long, so only this call narrows the count.
                    case 0: m.uf_md5_ff(*v[0], *v[1], *v[2], *v[3], word, static_cast<std::int16_t>(s), ac); break;
                    case 1: m.uf_md5_gg(*v[0], *v[1], *v[2], *v[3], word, s, ac); break;
                    case 2: m.uf_md5_hh(*v[0], *v[1], *v[2], *v[3], word, s, ac); break;
                    default: m.uf_md5_ii(*v[0], *v[1], *v[2], *v[3], word, s, ac); break;
                }
            }
        }
        // The block's starting words are added back modulo 2^32, as RFC 1321 ends each block.
        a = m.uf_addunsigned(a, aa);
        b = m.uf_addunsigned(b, bb);
        c = m.uf_addunsigned(c, cc);
        d = m.uf_addunsigned(d, dd);
    }
    // uf_wordtohex writes each word's bytes low byte first, so joining a to d gives the digest
    // bytes in order. It writes upper case, while uf_md5 gives lower case.
    std::string text = (m.uf_wordtohex(a) + m.uf_wordtohex(b) + m.uf_wordtohex(c) + m.uf_wordtohex(d)).str();
    for (auto& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

class Digest : public ::testing::Test {
protected:
    nvo_md5 m;
    rt::MessageBoxRecorder boxes;
    // Any box recorded during a test fails it, so a shift count refused inside a digest is caught.
    void TearDown() override { EXPECT_TRUE(boxes.journal().empty()) << "a digest showed a message box"; }
};

TEST_F(Digest, Rfc1321TestSuite) {
    const std::vector<std::pair<std::string, std::string>> suite = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, want] : suite) {
        EXPECT_TRUE(m.uf_md5(text).same(want)) << text;
        // The reference is checked against the RFC values too, so a faulty OpenSSL link fails on
        // its own rather than being blamed on uf_md5.
        EXPECT_EQ(openssl_md5_hex(text), want) << "the reference itself";
    }
}

TEST_F(Digest, ChineseTextIsHashedAsGbkBytes) {
    const rt::String text = "中文";
    // Confirms the literal reached the string as code page 936 bytes, which the expected digest
    // depends on.
    ASSERT_EQ(text.str(), std::string("\xD6\xD0\xCE\xC4"));
    EXPECT_TRUE(m.uf_md5(text).same("bcce109775e8e1972e9f5fcda3e12895"));
    // The same text arriving as UTF-8 at the edge and converted there.
    const std::u8string utf8 = u8"中文";
    const rt::String converted =
        rt::String::from_utf8(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
    // from_utf8 must give the same two GBK bytes per character for the digest to match.
    EXPECT_TRUE(m.uf_md5(converted).same("bcce109775e8e1972e9f5fcda3e12895"));
}

TEST_F(Digest, RandomInputsMatchOpenSsl) {
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<std::size_t> length(0, 2000);
    // These lengths sit at block edges: 55 bytes plus the 128 marker and the 8-byte count fill one
    // 64-byte block, while 56 needs a second. 119/120 and 375/376 are the same edge two and six
    // blocks on.
    std::vector<std::size_t> lengths = {0, 1, 55, 56, 63, 64, 65, 119, 120, 127, 128, 375, 376, 2000};
    for (int i = 0; i < 400; ++i) lengths.push_back(length(rng));
    for (std::size_t n : lengths) {
        const std::string text = random_text(rng, n);
        const std::string want = openssl_md5_hex(text);
        const rt::String md5 = m.uf_md5(text);
        ASSERT_TRUE(md5.same(want)) << "length " << n;
        // The variants are the same digest words in another order.
        EXPECT_TRUE(m.uf_webmd5(text).same(want.substr(8, 8) + want.substr(0, 8) + want.substr(16)));
        EXPECT_TRUE(m.posmd5(text).same(want.substr(8, 8) + want.substr(24, 8)));
        // The password hash is standard Base64 of the 16 digest bytes.
        EXPECT_TRUE(m.str2qqpwdhash(text).same(reference::base64(reference::md5_bytes(text)))) << "length " << n;
    }
    // A message far past one block count, in one piece.
    const std::string big = random_text(rng, 3 * 1024 * 1024 + 7);
    // 3 MiB + 7 bytes is over 49000 blocks in one call.
    EXPECT_TRUE(m.uf_md5(big).same(openssl_md5_hex(big)));
}

TEST_F(Digest, FastDigestEqualsStepByStepDigest) {
    std::mt19937 rng(7);
    std::vector<std::string> texts = {"", "a", "abc", "中文", std::string(55, 'q'), std::string(56, 'q'),
                                      std::string(64, '\xFF'), std::string(375, '\x80')};
    for (std::size_t n = 0; n <= 200; n += 3) texts.push_back(random_text(rng, n));
    texts.push_back(random_text(rng, 376));
    texts.push_back(random_text(rng, 1000));
    for (const auto& t : texts) EXPECT_TRUE(m.uf_md5(t).same(step_by_step_md5(m, t))) << "length " << t.size();
}

TEST_F(Digest, VariantsOfTheWorkedExamples) {
    const std::vector<std::tuple<std::string, const char*, const char*, const char*>> cases = {
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "3cd24fb090015098d6963f7d28e17f72", "3cd24fb028e17f72"},
        {"", "d41d8cd98f00b204e9800998ecf8427e", "8f00b204d41d8cd9e9800998ecf8427e", "8f00b204ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661", "c0f1b6a80cc175b931c399e269772661", "c0f1b6a869772661"},
    };
    for (const auto& [text, md5, web, pos] : cases) {
        EXPECT_TRUE(m.uf_md5(text).same(md5)) << text;
        EXPECT_TRUE(m.uf_webmd5(text).same(web)) << text;
        EXPECT_TRUE(m.posmd5(text).same(pos)) << text;
        // The same object hashes again with the same result.
        EXPECT_TRUE(m.uf_md5(text).same(md5)) << text;
    }
}

TEST_F(Digest, NullGivesNull) {
    const rt::String null = rt::String::null();
    EXPECT_TRUE(m.uf_md5(null).is_null());
    EXPECT_TRUE(m.uf_webmd5(null).is_null());
    EXPECT_TRUE(m.posmd5(null).is_null());
    EXPECT_TRUE(m.str2qqpwdhash(null).is_null());
}

TEST_F(Digest, PasswordHashText) {
    // Base64 of d41d8cd98f00b204e9800998ecf8427e and of the digest of "abc".
    EXPECT_TRUE(m.str2qqpwdhash("").same("1B2M2Y8AsgTpgAmY7PhCfg=="));
    EXPECT_TRUE(m.str2qqpwdhash("abc").same("kAFQmDzST7DWlj99KOF/cg=="));
    for (const char* t : {"secret", "中文", "p@ss word"}) {
        const rt::String h = m.str2qqpwdhash(t);
        // 16 bytes are five groups of three plus one byte: 5 × 4 + 4 = 24 characters, the last
        // group closed with "==".
        ASSERT_EQ(h.size(), 24u) << t;
        EXPECT_EQ(h.str().substr(22), "==");
        // The 22nd character holds the last byte's low two bits followed by four zero bits. Its
        // value is therefore 0, 16, 32 or 48: "A", "Q", "g" or "w".
        EXPECT_NE(std::string("AQgw").find(h.str()[21]), std::string::npos) << h;
    }
}

}  // namespace
