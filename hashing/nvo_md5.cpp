/*
 * Computes MD5 digests of byte texts and renders them as lower-case hex in a chosen word order, or
 * as a Base64-style hash text. It also offers a word-by-word MD5 on rt::Long values, radix
 * conversion, and Base64 coding with the alphabet held in is_basestr. The text digests (uf_md5,
 * uf_webmd5, posmd5) run through digest(), which pads the message and feeds 64-byte blocks to
 * md5_blocks on plain unsigned words. The uf_* shift, rotate, add and step methods redo that
 * arithmetic on rt::Long; there null counts as 0, and a shift count outside 0..31 shows a message
 * box and yields -1. str2qqpwdhash chains uf_md5, hex2base64 and fixed-width helpers that cut
 * their texts with the 1-based mid().
 */
#include "hashing/nvo_md5.h"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "platform/runtime/builtins.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/messagebox.h"

namespace partsbin {

namespace {

using u32 = std::uint32_t;

// The bits of a word, whatever type holds it; null counts as 0.
u32 bits(const rt::Long& v) { return static_cast<u32>(v.get()); }
u32 bits(const rt::ULong& v) { return v.get(); }
// Reinterprets the 32 bits as a signed long, so values from 0x80000000 up come back negative:
// 0xFFFFFFFF gives -1.
rt::Long as_long(u32 v) { return rt::Long(static_cast<std::int32_t>(v)); }

// The upper-case digits serve the uf_* hex, the radix and the hex-to-Base64 texts; the lower-case
// ones serve only the digest texts.
constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

// ---- MD5 core (RFC 1321) ---------------------------------------------------

inline u32 load_le32(const unsigned char* p) {
    // Message words are read little-endian whatever the host is: a direct copy where the host
    // matches, byte assembly otherwise. The memcpy also avoids an unaligned word read.
    if constexpr (std::endian::native == std::endian::little) {
        u32 v;
        std::memcpy(&v, p, 4);
        return v;
    } else {
        return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
    }
}

// F takes each bit from y where x has a 1 and from z where x has a 0.
inline u32 F(u32 x, u32 y, u32 z) { return z ^ (x & (y ^ z)); }
// G takes each bit from x where z has a 1 and from y where z has a 0.
inline u32 G(u32 x, u32 y, u32 z) { return y ^ (z & (x ^ y)); }
inline u32 H(u32 x, u32 y, u32 z) { return x ^ y ^ z; }
inline u32 I(u32 x, u32 y, u32 z) { return y ^ (x | ~z); }

// Expands to two statements without braces, so it may only be used as a whole statement; a gets f,
// x and t added mod 2^32, is rotated left by s, then has b added.
#define MD5_STEP(f, a, b, c, d, x, t, s) \
    a += f(b, c, d) + (x) + (t);         \
    a = std::rotl(a, s) + b

// Each 64-byte block runs four rounds of sixteen steps over its sixteen words and then adds the
// values saved before the block. The state stays in locals and is written back once, so a count of
// zero blocks leaves state unchanged.
void md5_blocks(u32 state[4], const unsigned char* p, std::size_t blocks) {
    u32 a = state[0], b = state[1], c = state[2], d = state[3];
    for (; blocks > 0; --blocks, p += 64) {
        u32 x[16];
        for (int i = 0; i < 16; ++i) x[i] = load_le32(p + 4 * i);
        const u32 aa = a, bb = b, cc = c, dd = d;

        MD5_STEP(F, a, b, c, d, x[0], 0xd76aa478, 7);
        MD5_STEP(F, d, a, b, c, x[1], 0xe8c7b756, 12);
        MD5_STEP(F, c, d, a, b, x[2], 0x242070db, 17);
        MD5_STEP(F, b, c, d, a, x[3], 0xc1bdceee, 22);
        MD5_STEP(F, a, b, c, d, x[4], 0xf57c0faf, 7);
        MD5_STEP(F, d, a, b, c, x[5], 0x4787c62a, 12);
        MD5_STEP(F, c, d, a, b, x[6], 0xa8304613, 17);
        MD5_STEP(F, b, c, d, a, x[7], 0xfd469501, 22);
        MD5_STEP(F, a, b, c, d, x[8], 0x698098d8, 7);
        MD5_STEP(F, d, a, b, c, x[9], 0x8b44f7af, 12);
        MD5_STEP(F, c, d, a, b, x[10], 0xffff5bb1, 17);
        MD5_STEP(F, b, c, d, a, x[11], 0x895cd7be, 22);
        MD5_STEP(F, a, b, c, d, x[12], 0x6b901122, 7);
        MD5_STEP(F, d, a, b, c, x[13], 0xfd987193, 12);
        MD5_STEP(F, c, d, a, b, x[14], 0xa679438e, 17);
        MD5_STEP(F, b, c, d, a, x[15], 0x49b40821, 22);

        // Round two reads the words in index steps of 5 mod 16: 1, 6, 11, 0, and so on.
        MD5_STEP(G, a, b, c, d, x[1], 0xf61e2562, 5);
        MD5_STEP(G, d, a, b, c, x[6], 0xc040b340, 9);
        MD5_STEP(G, c, d, a, b, x[11], 0x265e5a51, 14);
        MD5_STEP(G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
        MD5_STEP(G, a, b, c, d, x[5], 0xd62f105d, 5);
        MD5_STEP(G, d, a, b, c, x[10], 0x02441453, 9);
        MD5_STEP(G, c, d, a, b, x[15], 0xd8a1e681, 14);
        MD5_STEP(G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
        MD5_STEP(G, a, b, c, d, x[9], 0x21e1cde6, 5);
        MD5_STEP(G, d, a, b, c, x[14], 0xc33707d6, 9);
        MD5_STEP(G, c, d, a, b, x[3], 0xf4d50d87, 14);
        MD5_STEP(G, b, c, d, a, x[8], 0x455a14ed, 20);
        MD5_STEP(G, a, b, c, d, x[13], 0xa9e3e905, 5);
        MD5_STEP(G, d, a, b, c, x[2], 0xfcefa3f8, 9);
        MD5_STEP(G, c, d, a, b, x[7], 0x676f02d9, 14);
        MD5_STEP(G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

        // Round three steps by 3 mod 16, starting at word 5: 5, 8, 11, 14, 1, and so on.
        MD5_STEP(H, a, b, c, d, x[5], 0xfffa3942, 4);
        MD5_STEP(H, d, a, b, c, x[8], 0x8771f681, 11);
        MD5_STEP(H, c, d, a, b, x[11], 0x6d9d6122, 16);
        MD5_STEP(H, b, c, d, a, x[14], 0xfde5380c, 23);
        MD5_STEP(H, a, b, c, d, x[1], 0xa4beea44, 4);
        MD5_STEP(H, d, a, b, c, x[4], 0x4bdecfa9, 11);
        MD5_STEP(H, c, d, a, b, x[7], 0xf6bb4b60, 16);
        MD5_STEP(H, b, c, d, a, x[10], 0xbebfbc70, 23);
        MD5_STEP(H, a, b, c, d, x[13], 0x289b7ec6, 4);
        MD5_STEP(H, d, a, b, c, x[0], 0xeaa127fa, 11);
        MD5_STEP(H, c, d, a, b, x[3], 0xd4ef3085, 16);
        MD5_STEP(H, b, c, d, a, x[6], 0x04881d05, 23);
        MD5_STEP(H, a, b, c, d, x[9], 0xd9d4d039, 4);
        MD5_STEP(H, d, a, b, c, x[12], 0xe6db99e5, 11);
        MD5_STEP(H, c, d, a, b, x[15], 0x1fa27cf8, 16);
        MD5_STEP(H, b, c, d, a, x[2], 0xc4ac5665, 23);

        // Round four steps by 7 mod 16, starting at word 0: 0, 7, 14, 5, and so on.
        MD5_STEP(I, a, b, c, d, x[0], 0xf4292244, 6);
        MD5_STEP(I, d, a, b, c, x[7], 0x432aff97, 10);
        MD5_STEP(I, c, d, a, b, x[14], 0xab9423a7, 15);
        MD5_STEP(I, b, c, d, a, x[5], 0xfc93a039, 21);
        MD5_STEP(I, a, b, c, d, x[12], 0x655b59c3, 6);
        MD5_STEP(I, d, a, b, c, x[3], 0x8f0ccc92, 10);
        MD5_STEP(I, c, d, a, b, x[10], 0xffeff47d, 15);
        MD5_STEP(I, b, c, d, a, x[1], 0x85845dd1, 21);
        MD5_STEP(I, a, b, c, d, x[8], 0x6fa87e4f, 6);
        MD5_STEP(I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
        MD5_STEP(I, c, d, a, b, x[6], 0xa3014314, 15);
        MD5_STEP(I, b, c, d, a, x[13], 0x4e0811a1, 21);
        MD5_STEP(I, a, b, c, d, x[4], 0xf7537e82, 6);
        MD5_STEP(I, d, a, b, c, x[11], 0xbd3af235, 10);
        MD5_STEP(I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
        MD5_STEP(I, b, c, d, a, x[9], 0xeb86d391, 21);

        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

#undef MD5_STEP

// ---- small text helpers ----------------------------------------------------

// Mid(s, start, count) on bytes, 1-based; "" past the end.
std::string_view mid(std::string_view s, std::size_t start, std::size_t count) {
    // A start of 0, or one past the last byte, gives an empty view; substr cuts count at the end,
    // so mid("abc", 2, 12) is "bc".
    if (start < 1 || start > s.size()) return {};
    return s.substr(start - 1, count);
}

// The value a one-byte text has as a number: a decimal digit its value,
// anything else 0.
int digit_value(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// Accepts both cases; -1 marks any other byte so that callers can skip or refuse it.
int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Value of an exact bit pattern of '0' and '1'; -1 for anything else.
int bit_pattern_value(std::string_view s) {
    // The empty text gives 0; callers pass four bytes, so any value stays within 0..15.
    int v = 0;
    for (char c : s) {
        if (c != '0' && c != '1') return -1;
        v = v * 2 + (c - '0');
    }
    return v;
}

// Writes the low width bits of value, most significant first: value 5 with width 4 gives "0101".
void append_bits(std::string& out, unsigned value, int width) {
    for (int i = width - 1; i >= 0; --i) out.push_back((value >> i) & 1u ? '1' : '0');
}

constexpr char kBase64Table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// ---- object ------------------------------------------------------------------

nvo_md5::nvo_md5() : il_lonbits(low_bit_masks()), il_l2power(powers_of_two()) {}

rt::Array<rt::Long> nvo_md5::low_bit_masks() {
    auto a = rt::Array<rt::Long>::bounded(0, 30);
    // Element i holds 2^(i+1) - 1, the mask of the i+1 low bits: element 0 is 1 and element 30 is
    // 2147483647. Shifting in u32 keeps 1 << 31 defined.
    for (std::int32_t i = 0; i <= 30; ++i) a.set(i, rt::Long(static_cast<std::int32_t>((u32{1} << (i + 1)) - 1)));
    return a;
}

rt::Array<rt::Long> nvo_md5::powers_of_two() {
    auto a = rt::Array<rt::Long>::bounded(0, 30);
    // Element i holds 2^i, up to 1073741824 at index 30.
    for (std::int32_t i = 0; i <= 30; ++i) a.set(i, rt::Long(static_cast<std::int32_t>(u32{1} << i)));
    return a;
}

// Only reports the error; each caller returns -1 after it.
void nvo_md5::shift_count_error() { rt::MessageBox("Err", "Err"); }

// ---- word arithmetic ---------------------------------------------------------

rt::Long nvo_md5::uf_rshift(rt::Long ps_lvalue, rt::Long ps_ishiftbits) {
    // A null count gives null, but a count of 0 returns the value untouched, null included. The
    // shift works on the unsigned bits and so fills with zeros: -1 shifted right by 28 gives 15.
    if (ps_ishiftbits.is_null()) return rt::Long::null();
    const std::int32_t s = ps_ishiftbits.get();
    if (s == 0) return ps_lvalue;
    if (s < 0 || s > 31) {
        shift_count_error();
        return -1;
    }
    return as_long(bits(ps_lvalue) >> s);
}

rt::Long nvo_md5::uf_lshift(rt::Long ps_lvalue, rt::Long ps_ishiftbits) {
    if (ps_ishiftbits.is_null()) return rt::Long::null();
    const std::int32_t s = ps_ishiftbits.get();
    if (s == 0) return ps_lvalue;
    if (s < 0 || s > 31) {
        shift_count_error();
        return -1;
    }
    // Bits moved past bit 31 are lost: 0x40000001 shifted left by 2 gives 4.
    return as_long(bits(ps_lvalue) << s);
}

rt::Long nvo_md5::uf_rotateleft(rt::Long ps_lvalue, rt::Long ps_ishiftbits) {
    if (ps_ishiftbits.is_null()) return rt::Long::null();
    // Left shift first, then the right shift by 32 - s, then OR: an invalid
    // count shows the boxes of each shift in that order.
    const rt::Long a = uf_lshift(ps_lvalue, ps_ishiftbits);
    // For a count s of 1 to 31 the two shifts share no bits, so the OR is the rotation: 0x80000001
    // rotated by 1 gives 2 | 1 = 3.
    const rt::Long b = uf_rshift(ps_lvalue, rt::Long(32) - ps_ishiftbits);
    return as_long(bits(a) | bits(b));
}

// Adds mod 2^32 with null as 0: 2147483647 + 1 gives -2147483648.
rt::Long nvo_md5::uf_addunsigned(rt::Long ps_x, rt::Long ps_y) { return as_long(bits(ps_x) + bits(ps_y)); }

rt::Long nvo_md5::uf_binary2long(const rt::String& ps_binary) {
    // The i-th byte from the right weighs 2^(i-1); from the 33rd on the
    // weight has wrapped to 0, so only the last 32 bytes count.
    const std::string& s = ps_binary.str();
    // Example: "101" gives 1*4 + 0*2 + 1 = 5; bytes that are not digits add nothing.
    u32 sum = 0;
    u32 weight = 1;
    for (std::size_t i = 0; i < s.size() && i < 32; ++i, weight <<= 1)
        sum += static_cast<u32>(digit_value(s[s.size() - 1 - i])) * weight;
    return as_long(sum);
}

// ---- bitwise logic -----------------------------------------------------------

rt::ULong nvo_md5::uf_and(rt::ULong ps_num1, rt::ULong ps_num2) { return bits(ps_num1) & bits(ps_num2); }
// The ULong forms work on all 32 bits, so uf_not(0) gives 4294967295; uf_xor returns a signed long
// instead, so 0 xor -1 gives -1.
rt::ULong nvo_md5::uf_or(rt::ULong ps_num1, rt::ULong ps_num2) { return bits(ps_num1) | bits(ps_num2); }
rt::Long nvo_md5::uf_xor(rt::Long ps_num1, rt::Long ps_num2) { return as_long(bits(ps_num1) ^ bits(ps_num2)); }
rt::ULong nvo_md5::uf_not(rt::ULong ps_num) { return ~bits(ps_num); }

// ---- round functions and steps -------------------------------------------------

rt::Long nvo_md5::uf_md5_f(rt::Long x, rt::Long y, rt::Long z) { return as_long(F(bits(x), bits(y), bits(z))); }
// These are the same round functions digest() uses, applied to the bits of the longs with null as
// 0.
rt::Long nvo_md5::uf_md5_g(rt::Long x, rt::Long y, rt::Long z) { return as_long(G(bits(x), bits(y), bits(z))); }
rt::Long nvo_md5::uf_md5_h(rt::Long x, rt::Long y, rt::Long z) { return as_long(H(bits(x), bits(y), bits(z))); }
rt::Long nvo_md5::uf_md5_i(rt::Long x, rt::Long y, rt::Long z) { return as_long(I(bits(x), bits(y), bits(z))); }

// One step: a = b + ((a + r + x + ac) <<< s).  ps_b is read again at the end,
// so a caller that passes the same variable as ps_a and ps_b sees the value
// written in between.  The count goes to the rotation unchecked.
void nvo_md5::step(RoundFunction round, rt::Long& ps_a, rt::Long& ps_b, rt::Long& ps_c, rt::Long& ps_d, rt::Long ps_x,
                   rt::Long ps_s, rt::Long ps_ac) {
    // The round function reads b, c and d before a changes; r, x and ac are added with wrap before
    // the rotation.
    const rt::Long r = (this->*round)(ps_b, ps_c, ps_d);
    const rt::Long t = uf_addunsigned(uf_addunsigned(r, ps_x), ps_ac);
    ps_a = uf_addunsigned(ps_a, t);
    ps_a = uf_rotateleft(ps_a, ps_s);
    ps_a = uf_addunsigned(ps_a, ps_b);
}

void nvo_md5::uf_md5_ff(rt::Long& ps_a, rt::Long& ps_b, rt::Long& ps_c, rt::Long& ps_d, rt::Long ps_x,
                        rt::Integer ps_s, rt::Long ps_ac) {
    // The four step forms differ only in the round function they hand to step().
    step(&nvo_md5::uf_md5_f, ps_a, ps_b, ps_c, ps_d, ps_x, ps_s, ps_ac);
}
void nvo_md5::uf_md5_gg(rt::Long& ps_a, rt::Long& ps_b, rt::Long& ps_c, rt::Long& ps_d, rt::Long ps_x,
                        rt::Long ps_s, rt::Long ps_ac) {
    step(&nvo_md5::uf_md5_g, ps_a, ps_b, ps_c, ps_d, ps_x, ps_s, ps_ac);
}
void nvo_md5::uf_md5_hh(rt::Long& ps_a, rt::Long& ps_b, rt::Long& ps_c, rt::Long& ps_d, rt::Long ps_x,
                        rt::Long ps_s, rt::Long ps_ac) {
    step(&nvo_md5::uf_md5_h, ps_a, ps_b, ps_c, ps_d, ps_x, ps_s, ps_ac);
}
void nvo_md5::uf_md5_ii(rt::Long& ps_a, rt::Long& ps_b, rt::Long& ps_c, rt::Long& ps_d, rt::Long ps_x,
                        rt::Long ps_s, rt::Long ps_ac) {
    step(&nvo_md5::uf_md5_i, ps_a, ps_b, ps_c, ps_d, ps_x, ps_s, ps_ac);
}

// ---- message words and word texts ------------------------------------------------

void nvo_md5::uf_converttowordarray(const rt::String& ps_smessage, rt::Array<rt::Long>& ps_wordarray) {
    // A null message leaves the array as the caller passed it.
    if (ps_smessage.is_null()) return;
    const std::string& m = ps_smessage.str();
    const std::uint64_t length = m.size();
    // 16 words per 512-bit block; the end marker and the 64-bit bit count
    // follow the message.
    const std::uint64_t words = ((length + 8) / 64 + 1) * 16;
    // Words start null, and only those that receive a byte, the marker or the bit count are set;
    // padding words between them stay null, which bits() reads as 0. Length 0 or 55 gives 16
    // words, and length 56 gives 32.
    std::vector<rt::Long> w(static_cast<std::size_t>(words), rt::Long::null());
    // Byte b lands in word b/4 at bit 8*(b%4), low byte first. The pass runs one byte past the
    // message to put 0x80 after its end, so for "ab" word 0 becomes 0x00806261.
    for (std::uint64_t b = 0; b <= length; ++b) {
        const u32 byte = b < length ? static_cast<unsigned char>(m[b]) : 0x80u;
        rt::Long& word = w[b / 4];
        word = as_long(bits(word) | byte << (8 * (b % 4)));
    }
    const std::uint64_t bit_count = length * 8;
    // The bit count is written low word first into the last two words: 3 bytes give 24 and 0.
    w[words - 2] = as_long(static_cast<u32>(bit_count));
    w[words - 1] = as_long(static_cast<u32>(bit_count >> 32));
    // Words are copied to indexes 1 through words, so index 1 holds the first message word.
    for (std::uint64_t i = 0; i < words; ++i)
        ps_wordarray.set(rt::Long(static_cast<std::int32_t>(i + 1)), w[static_cast<std::size_t>(i)]);
}

// Bytes come out low first, each as two upper-case digits: 0x12345678 gives "78563412".
rt::String nvo_md5::uf_wordtohex(rt::Long ps_lvalue) {
    const u32 v = bits(ps_lvalue);
    std::string s(8, '0');
    for (int k = 0; k < 4; ++k) {
        const u32 byte = (v >> (8 * k)) & 0xFFu;
        s[2 * k] = kUpperHex[byte >> 4];
        s[2 * k + 1] = kUpperHex[byte & 15];
    }
    return rt::String(std::move(s));
}

rt::String nvo_md5::uf_long2hex(rt::Long ps_long) {
    // Plain hex without leading zeros: 255 gives "FF", while null, 0 and negative values give an
    // empty text.
    if (ps_long.is_null() || ps_long.get() < 1) return "";
    u32 v = static_cast<u32>(ps_long.get());
    std::string s;
    while (v > 0) {
        s.insert(s.begin(), kUpperHex[v % 16]);
        v /= 16;
    }
    return rt::String(std::move(s));
}

// ---- MD5 texts -------------------------------------------------------------------

std::array<unsigned char, 16> nvo_md5::digest(std::string_view message) {
    // The initial MD5 state. Whole blocks are hashed straight from the message; only the last part
    // is copied.
    u32 state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    const auto* p = reinterpret_cast<const unsigned char*>(message.data());
    const std::size_t n = message.size();
    md5_blocks(state, p, n / 64);

    // The last part of the message, the end marker, zero bits and the bit
    // count (low word first): one block, or two when they do not fit in one.
    unsigned char tail[128] = {};
    // With 3 bytes the marker goes at tail[3] and the count 24 at tail[56]. With 60 bytes a second
    // block is needed and the count starts at tail[120]. With 64 bytes rest is 0, so the one tail
    // block holds only the marker and the count.
    const std::size_t rest = n % 64;
    if (rest > 0) std::memcpy(tail, p + (n - rest), rest);
    tail[rest] = 0x80;
    const std::size_t tail_blocks = rest < 56 ? 1 : 2;
    std::uint64_t bit_count = static_cast<std::uint64_t>(n) * 8;
    for (int i = 0; i < 8; ++i) tail[tail_blocks * 64 - 8 + i] = static_cast<unsigned char>(bit_count >> (8 * i));
    md5_blocks(state, tail, tail_blocks);

    std::array<unsigned char, 16> out{};
    // The digest bytes are words a to d in turn, each low byte first.
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 4; ++k) out[4 * w + k] = static_cast<unsigned char>(state[w] >> (8 * k));
    return out;
}

// The lower-case text of the digest words listed (0 = a ... 3 = d), in order.
rt::String nvo_md5::digest_text(const rt::String& message, std::initializer_list<int> words) {
    // A null message gives null; word indexes may repeat or be left out, and each listed index
    // adds eight hex digits.
    if (message.is_null()) return rt::String::null();
    const auto d = digest(message.str());
    std::string s;
    s.reserve(8 * words.size());
    for (int w : words) {
        for (int k = 0; k < 4; ++k) {
            const unsigned byte = d[4 * w + k];
            s.push_back(kLowerHex[byte >> 4]);
            s.push_back(kLowerHex[byte & 15]);
        }
    }
    return rt::String(std::move(s));
}

// uf_md5 gives the usual 32-digit hex of words a to d; uf_webmd5 swaps the first two words; posmd5
// keeps only words b and d, 16 digits.
rt::String nvo_md5::uf_md5(const rt::String& ps_password) { return digest_text(ps_password, {0, 1, 2, 3}); }
rt::String nvo_md5::uf_webmd5(const rt::String& ps_password) { return digest_text(ps_password, {1, 0, 2, 3}); }
rt::String nvo_md5::posmd5(const rt::String& ps_password) { return digest_text(ps_password, {1, 3}); }

// ---- radix conversion -------------------------------------------------------------

rt::String nvo_md5::uf_other2binary(const rt::String& as_num, rt::Integer ai_type) {
    // A null type or an unknown base gives an empty text, and base 2 returns the input as it is.
    // For bases 8 and 16, digits outside the base are skipped: "1z7" in base 8 reads as "17" and
    // gives "001111", and base 16 takes either case, so "aF" gives "10101111".
    if (ai_type.is_null()) return "";
    const std::string& s = as_num.str();
    std::string out;
    switch (ai_type.get()) {
        case 2:
            return as_num;
        case 8:
            for (char c : s)
                if (c >= '0' && c <= '7') append_bits(out, static_cast<unsigned>(c - '0'), 3);
            break;
        case 16:
            for (char c : s) {
                const int v = hex_digit_value(c);
                if (v >= 0) append_bits(out, static_cast<unsigned>(v), 4);
            }
            break;
        case 10: {
            // Positive values only: 0, negative numbers and text that is
            // not a number give "".
            const rt::Long value = rt::LongOf(as_num);
            if (value.is_null() || value.get() < 1) break;
            // Bits are pushed low first and then reversed: "10" gives "1010".
            u32 v = static_cast<u32>(value.get());
            while (v > 0) {
                out.push_back(static_cast<char>('0' + (v & 1u)));
                v >>= 1;
            }
            out.assign(out.rbegin(), out.rend());
            break;
        }
        default:
            break;
    }
    return rt::String(std::move(out));
}

rt::String nvo_md5::uf_binary2other(const rt::String& as_num, rt::Integer ai_type) {
    // A null type or an unknown base gives an empty text, and base 2 returns the input as it is.
    if (ai_type.is_null()) return "";
    const std::string& s = as_num.str();
    std::string out;
    switch (ai_type.get()) {
        case 2:
            return as_num;
        case 8: {
            if (as_num.is_null()) break;
            // Left-filled with "0" to whole groups of three; each group gives
            // 4 d1 + 2 d2 + d3, where a digit byte counts its own value.
            const std::string padded = std::string((3 - s.size() % 3) % 3, '0') + s;
            for (std::size_t i = 0; i < padded.size(); i += 3)
                out += std::to_string(4 * digit_value(padded[i]) + 2 * digit_value(padded[i + 1]) +
                                      digit_value(padded[i + 2]));
            break;
        }
        case 10: {
            // Every byte other than "0" is a one bit; only the last 32 count.
            u32 v = 0;
            // Bits shift in from the right, so bytes earlier than the last 32 fall off the top.
            // The result is read as signed: "1010" gives "10", and thirty-two ones give "-1".
            for (char c : s) v = (v << 1) | (c != '0' ? 1u : 0u);
            out = std::to_string(static_cast<std::int32_t>(v));
            break;
        }
        case 16: {
            if (as_num.is_null()) break;
            // Padding makes whole groups of four: "101" becomes "0101" and gives "5". A group
            // holding a byte other than 0 or 1 adds nothing.
            const std::string padded = std::string((4 - s.size() % 4) % 4, '0') + s;
            for (std::size_t i = 0; i < padded.size(); i += 4) {
                const int v = bit_pattern_value(std::string_view(padded).substr(i, 4));
                if (v >= 0) out.push_back(kUpperHex[v]);
            }
            break;
        }
        default:
            break;
    }
    return rt::String(std::move(out));
}

rt::String nvo_md5::uf_number_convert(const rt::String& as_num, rt::Integer ai_type1, rt::Integer ai_type2) {
    // The target is checked before the source, so a null source with target 2 reaches
    // uf_other2binary, which returns an empty text.
    if (ai_type2.is_null()) return "";
    const std::int16_t to = ai_type2.get();
    if (to == 2) return uf_other2binary(as_num, ai_type1);
    if (to != 8 && to != 10 && to != 16) return "";
    if (ai_type1.is_null()) return "";
    const std::int16_t from = ai_type1.get();
    // The same base on both sides returns the input unchanged. Otherwise bases 8, 10 and 16 pass
    // through bits: ("255", 10, 16) gives "11111111" and then "FF".
    if (from == to) return as_num;
    if (from == 2) return uf_binary2other(as_num, to);
    if (from == 8 || from == 10 || from == 16) return uf_binary2other(uf_other2binary(as_num, from), to);
    return "";
}

// ---- Base64 -----------------------------------------------------------------------

rt::String nvo_md5::encode(const rt::String& as_value) {
    const std::string& in = as_value.str();
    const std::size_t n = in.size();
    // An empty input gives an empty text before the alphabet is looked at, even when the alphabet
    // is null.
    if (n == 0) return "";
    // A null alphabet makes the text null as soon as a character is taken
    // from it; a short one gives nothing for the values it lacks.
    if (is_basestr.is_null()) return rt::String::null();
    const std::string& alphabet = is_basestr.str();
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());

    // The last group is completed with blanks.
    unsigned char last[3] = {' ', ' ', ' '};
    // Example: "A" has no whole group, so its last group is 0x41 0x20 0x20, whose six-bit values
    // 16, 18, 0 and 32 give four characters. No "=" padding is written.
    const std::size_t whole = n / 3 * 3;
    std::memcpy(last, p + whole, n - whole);
    const std::size_t groups = (n + 2) / 3;

    std::string out;
    // With 64 or more alphabet bytes the first 64 are copied into a table and the output is sized
    // up front, so each group gives exactly four characters.
    if (alphabet.size() >= 64) {
        char table[64];
        std::memcpy(table, alphabet.data(), 64);
        out.resize(4 * groups);
        char* o = out.data();
        auto put = [&](u32 v) {
            o[0] = table[v >> 18];
            o[1] = table[(v >> 12) & 63];
            o[2] = table[(v >> 6) & 63];
            o[3] = table[v & 63];
            o += 4;
        };
        for (std::size_t i = 0; i < whole; i += 3) put(u32(p[i]) << 16 | u32(p[i + 1]) << 8 | p[i + 2]);
        if (whole < n) put(u32(last[0]) << 16 | u32(last[1]) << 8 | last[2]);
    } else {
        // A shorter alphabet drops every value at or past its length, so the output can hold fewer
        // than four characters per group.
        auto put = [&](u32 v) {
            for (int shift = 18; shift >= 0; shift -= 6) {
                const std::size_t k = (v >> shift) & 63;
                if (k < alphabet.size()) out.push_back(alphabet[k]);
            }
        };
        for (std::size_t i = 0; i < whole; i += 3) put(u32(p[i]) << 16 | u32(p[i + 1]) << 8 | p[i + 2]);
        if (whole < n) put(u32(last[0]) << 16 | u32(last[1]) << 8 | last[2]);
    }
    return rt::String(std::move(out));
}

rt::String nvo_md5::decode(const rt::String& as_value) {
    const std::string& in = as_value.str();
    // Value of each byte: its first place in the alphabet (not counting the
    // second byte of a double-byte character), or 0 when it is not there.
    // Values past 63, possible only with a longer alphabet, keep their low
    // six bits.
    unsigned char value[256] = {};
    bool seen[256] = {};
    const std::string& alphabet = is_basestr.str();
    for (std::size_t j = 0; j < alphabet.size(); ++j) {
        const auto c = static_cast<unsigned char>(alphabet[j]);
        if (!seen[c]) {
            seen[c] = true;
            value[c] = static_cast<unsigned char>(j & 63);
        }
        if (rt::is_gbk_lead(c)) ++j;  // skip the trail byte
    }

    std::string out;
    out.reserve(in.size() / 4 * 3 + 3);
    // Each group of four characters gives 24 bits and three bytes, most significant first.
    // Characters past the end count as 0, so a short final group still gives up to three bytes.
    for (std::size_t i = 0; i < in.size(); i += 4) {
        u32 v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const u32 six = i + k < in.size() ? value[static_cast<unsigned char>(in[i + k])] : 0;
            v = v << 6 | six;
        }
        for (int shift = 16; shift >= 0; shift -= 8) {
            const char byte = static_cast<char>((v >> shift) & 0xFFu);
            // Zero bytes are dropped, so a zero byte in the encoded data does not come back.
            if (byte != 0) out.push_back(byte);
        }
    }
    // Leading and trailing blanks are trimmed, which removes the blank fill that encode adds: with
    // the same alphabet, the four characters of "A" decode to "A  " and come back as "A". A text
    // of only blanks, or an empty one, gives an empty text.
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    const std::size_t last = out.find_last_not_of(' ');
    return rt::String(out.substr(first, last - first + 1));
}

// ---- hexadecimal to Base64, password hash text ---------------------------------------

rt::String nvo_md5::hex2base64(const rt::String& hexcode) {
    // Null gives an empty text. The hex is cut into 12-digit pieces starting at 1, 13, 25 and so
    // on; the last piece may be shorter.
    if (hexcode.is_null()) return "";
    const std::string& s = hexcode.str();
    std::string out;
    for (std::size_t p = 0; p < s.size(); p += 12) out += hexbase64(rt::String(mid(s, p + 1, 12))).str();
    return rt::String(std::move(out));
}

rt::String nvo_md5::hexbase64(const rt::String& hexstring) {
    // A full 12-digit piece becomes 48 bits, then eight six-bit groups each led by "00" (64 bits),
    // then 16 hex digits. Those form eight digit pairs from "00" to "3F", each giving one Base64
    // character.
    return hexbase64_2(bin2hex3(bin324(hex2bin1(hexstring))));
}

rt::String nvo_md5::hex2bin1(const rt::String& hexstr2) {
    const std::string& s = hexstr2.str();
    std::string out;
    // Always reads twelve single bytes; a byte past the end or not hex adds nothing, so a short or
    // bad piece yields fewer bits.
    for (std::size_t i = 1; i <= 12; ++i) out += hex2bin(rt::String(mid(s, i, 1))).str();
    return rt::String(std::move(out));
}

rt::String nvo_md5::hex2bin(const rt::String& hexstr1) {
    const std::string& s = hexstr1.str();
    if (s.size() != 1) return "";
    const char c = s[0];
    // Upper-cased first, so "a".."f" count as well.
    const int v = hex_digit_value(c);
    if (v < 0) return "";
    std::string out;
    append_bits(out, static_cast<unsigned>(v), 4);
    return rt::String(std::move(out));
}

rt::String nvo_md5::bin324(const rt::String& bincode1) {
    if (bincode1.is_null()) return rt::String::null();
    const std::string& s = bincode1.str();
    std::string out;
    // Groups start at 1, 7, ..., 43, eight in all; a group past the end still adds "00".
    for (std::size_t start = 1; start <= 43; start += 6) {
        out += "00";
        out += mid(s, start, 6);
    }
    return rt::String(std::move(out));
}

rt::String nvo_md5::bin2hex3(const rt::String& bincode3) {
    const std::string& s = bincode3.str();
    std::string out;
    // Pieces start at 1, 17, 33 and 49; each becomes four digits through bin2hex2.
    for (std::size_t start = 1; start <= 49; start += 16) out += bin2hex2(rt::String(mid(s, start, 16))).str();
    return rt::String(std::move(out));
}

rt::String nvo_md5::bin2hex2(const rt::String& bincode) {
    const std::string& s = bincode.str();
    std::string out;
    // Pieces start at 1, 5, 9 and 13, each becoming one digit.
    for (std::size_t start = 1; start <= 13; start += 4) out += bin2hex(rt::String(mid(s, start, 4))).str();
    return rt::String(std::move(out));
}

rt::String nvo_md5::bin2hex(const rt::String& bincode2) {
    const std::string& s = bincode2.str();
    // Takes exactly four bytes of 0 and 1 and otherwise gives an empty text: "1010" gives "A".
    if (s.size() != 4) return "";
    const int v = bit_pattern_value(s);
    if (v < 0) return "";
    return rt::String(std::string(1, kUpperHex[v]));
}

rt::String nvo_md5::hexbase64_2(const rt::String& hexstring) {
    const std::string& s = hexstring.str();
    std::string out;
    // Pairs start at 1, 3, ..., 15, eight in all.
    for (std::size_t start = 1; start <= 15; start += 2) out += hexbase64_1(rt::String(mid(s, start, 2))).str();
    return rt::String(std::move(out));
}

rt::String nvo_md5::hexbase64_1(const rt::String& hexstring) {
    // Keys "00" to "3F": two upper-case digits, exactly.
    const std::string& s = hexstring.str();
    if (s.size() != 2) return "";
    auto upper_digit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') ? hex_digit_value(c) : -1; };
    const int hi = upper_digit(s[0]);
    const int lo = upper_digit(s[1]);
    // A high digit above 3 would index past 63, so it is refused. "3F" gives index 63 and "1A"
    // gives 26; lower-case digits are refused.
    if (hi < 0 || hi > 3 || lo < 0) return "";
    return rt::String(std::string(1, kBase64Table[hi * 16 + lo]));
}

rt::String nvo_md5::str2qqpwdhash(const rt::String& str1) {
    if (str1.is_null()) return rt::String::null();
    // The 32-digit lower-case MD5 hex goes through hex2base64 in pieces of 12, 12 and 8 digits,
    // and "==" is appended after the whole result. A null text gives null.
    return hex2base64(uf_md5(str1)) + "==";
}

}  // namespace partsbin
