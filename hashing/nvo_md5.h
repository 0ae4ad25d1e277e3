// nvo_md5: the hashing and encoding service.
//
// The host application creates one, calls any of its functions in any order
// and destroys it.  It gives
//   - the MD5 digest (RFC 1321) of the bytes of a string as lower-case
//     hexadecimal text: uf_md5 (all four words), uf_webmd5 (first two words
//     exchanged), posmd5 (second and fourth words only);
//   - str2qqpwdhash: the standard Base64 text of the 16 digest bytes;
//   - encode/decode: Base64 with the standard alphabet, where encode fills its
//     input with blanks to a multiple of three bytes (so it never writes "=")
//     and decode counts any character outside the alphabet as zero bits,
//     leaves out zero bytes and trims blanks at both ends;
//   - hexadecimal text to Base64 (hex2base64 and its stages);
//   - number texts between the bases 2, 8, 10 and 16 (uf_number_convert);
//   - the 32-bit word operations the digest is made of (AND, OR, XOR, NOT,
//     shifts, rotation, addition modulo 2^32, the four MD5 round functions
//     and step operations, message words and word texts), callable on their
//     own.
//
// Text is code page 936 bytes: a Chinese character is hashed and encoded as
// its two GBK bytes.  Words are 32-bit patterns held in a Long or a ULong;
// handing one to the other keeps the bits (rt::ULong(rt::Long(-1)) is
// 4294967295).  In the word operations a null operand counts as 0.
//
// Text arguments are taken by const reference; no function changes them.
//
// A shift count outside 0..31 shows the message box "Err"/"Err" (through
// rt::MessageBox) and gives -1; a null shift count gives null without a box.
// The digest functions and str2qqpwdhash take messages of any length and give
// null for a null argument.
//
// The object keeps no state besides its public instance variables, which the
// constructor sets; calls never influence each other.  The object can be
// copied but not assigned (its word tables are read-only).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/runtime/array.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"

namespace partsbin {

class nvo_md5 {
public:
    nvo_md5();

    // ---- instance variables ------------------------------------------------
    // Sizes of MD5's bytes and words.  Fixed: the word operations and the
    // digest depend on them, so they are read-only.
    const rt::Integer bits_to_a_byte{8};
    const rt::Integer bytes_to_a_word{4};
    const rt::Integer bits_to_a_word{32};
    // Low-bit masks, indexes 0..30: element i is 2^(i+1) - 1 (read-only).
    const rt::Array<rt::Long> il_lonbits;
    // Powers of two, indexes 0..30: element i is 2^i (read-only).
    const rt::Array<rt::Long> il_l2power;
    // The Base64 alphabet, read by encode and decode at every call: another
    // alphabet given here changes both.
    rt::String is_basestr{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"};

    // ---- word arithmetic ---------------------------------------------------
    // Logical right / left shift of the 32-bit pattern by 0..31 places.  A
    // count of 0 returns the value as it is (null stays null); another count
    // outside 0..31 shows the "Err" box and returns -1.
    rt::Long uf_rshift(rt::Long ps_lvalue, rt::Long ps_ishiftbits);
    rt::Long uf_lshift(rt::Long ps_lvalue, rt::Long ps_ishiftbits);
    // uf_lshift(v, s) OR uf_rshift(v, 32 - s): the rotation for 1..31; for
    // other counts the two shifts' boxes and -1.
    rt::Long uf_rotateleft(rt::Long ps_lvalue, rt::Long ps_ishiftbits);
    // (x + y) modulo 2^32; never null.
    rt::Long uf_addunsigned(rt::Long ps_x, rt::Long ps_y);
    // Base-2 digits to a number modulo 2^32; a digit byte 2..9 counts its own
    // value times its weight, any other byte 0.  Null and "" give 0.
    rt::Long uf_binary2long(const rt::String& ps_binary);

    // ---- bitwise logic (never null) ----------------------------------------
    rt::ULong uf_and(rt::ULong ps_num1, rt::ULong ps_num2);
    rt::ULong uf_or(rt::ULong ps_num1, rt::ULong ps_num2);
    rt::Long uf_xor(rt::Long ps_num1, rt::Long ps_num2);
    rt::ULong uf_not(rt::ULong ps_num);

    // ---- MD5 round functions and steps -------------------------------------
    rt::Long uf_md5_f(rt::Long ps_x, rt::Long ps_y, rt::Long ps_z);
    rt::Long uf_md5_g(rt::Long ps_x, rt::Long ps_y, rt::Long ps_z);
    rt::Long uf_md5_h(rt::Long ps_x, rt::Long ps_y, rt::Long ps_z);
    rt::Long uf_md5_i(rt::Long ps_x, rt::Long ps_y, rt::Long ps_z);
    // a = b + ((a + R(b, c, d) + x + ac) rotated left by s); only ps_a is
    // written, ps_b is read again after ps_a has changed.
    void uf_md5_ff(rt::Long& ps_a, rt::Long& ps_b, rt::Long& ps_c, rt::Long& ps_d, rt::Long ps_x,
                   rt::Integer ps_s, rt::Long ps_ac);
    void uf_md5_gg(rt::Long& ps_a, rt::Long& ps_b, rt::Long& ps_c, rt::Long& ps_d, rt::Long ps_x,
                   rt::Long ps_s, rt::Long ps_ac);
    void uf_md5_hh(rt::Long& ps_a, rt::Long& ps_b, rt::Long& ps_c, rt::Long& ps_d, rt::Long ps_x,
                   rt::Long ps_s, rt::Long ps_ac);
    void uf_md5_ii(rt::Long& ps_a, rt::Long& ps_b, rt::Long& ps_c, rt::Long& ps_d, rt::Long ps_x,
                   rt::Long ps_s, rt::Long ps_ac);

    // ---- message words and word texts --------------------------------------
    // Writes the message words (bytes four to a word, low byte first, the end
    // marker 128, the 64-bit bit count in the last two words) at positions 1
    // to 16 x m of ps_wordarray; the words between the end marker's word and
    // the bit count are null.  A null message writes nothing.
    void uf_converttowordarray(const rt::String& ps_smessage, rt::Array<rt::Long>& ps_wordarray);
    // Eight upper-case hexadecimal digits, the word's bytes low byte first.
    rt::String uf_wordtohex(rt::Long ps_lvalue);
    // Upper-case hexadecimal digits of a number of 1 or more; "" otherwise.
    rt::String uf_long2hex(rt::Long ps_long);

    // ---- MD5 texts (null argument: null) -----------------------------------
    rt::String uf_md5(const rt::String& ps_password);
    rt::String uf_webmd5(const rt::String& ps_password);
    rt::String posmd5(const rt::String& ps_password);

    // ---- radix conversion (bases 2, 8, 10, 16) -----------------------------
    rt::String uf_binary2other(const rt::String& as_num, rt::Integer ai_type);
    rt::String uf_other2binary(const rt::String& as_num, rt::Integer ai_type);
    rt::String uf_number_convert(const rt::String& as_num, rt::Integer ai_type1, rt::Integer ai_type2);

    // ---- Base64 ------------------------------------------------------------
    rt::String encode(const rt::String& as_value);
    rt::String decode(const rt::String& as_value);

    // ---- hexadecimal to Base64, password hash text -------------------------
    rt::String hex2base64(const rt::String& hexcode);
    rt::String hexbase64_1(const rt::String& hexstring);
    rt::String hexbase64_2(const rt::String& hexstring);
    rt::String hexbase64(const rt::String& hexstring);
    rt::String hex2bin(const rt::String& hexstr1);
    rt::String hex2bin1(const rt::String& hexstr2);
    rt::String bin324(const rt::String& bincode1);
    rt::String bin2hex(const rt::String& bincode2);
    rt::String bin2hex2(const rt::String& bincode);
    rt::String bin2hex3(const rt::String& bincode3);
    rt::String str2qqpwdhash(const rt::String& str1);

private:
    static rt::Array<rt::Long> low_bit_masks();
    static rt::Array<rt::Long> powers_of_two();
    // The 16 digest bytes of a message.
    static std::array<unsigned char, 16> digest(std::string_view message);
    static rt::String digest_text(const rt::String& message, std::initializer_list<int> words);
    static void shift_count_error();
    using RoundFunction = rt::Long (nvo_md5::*)(rt::Long, rt::Long, rt::Long);
    void step(RoundFunction round, rt::Long& ps_a, rt::Long& ps_b, rt::Long& ps_c, rt::Long& ps_d, rt::Long ps_x,
              rt::Long ps_s, rt::Long ps_ac);
};

}  // namespace partsbin
