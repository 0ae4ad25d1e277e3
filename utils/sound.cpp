/*
 * Plays sound files through the host wave functions, each play guarded by a count of wave output
 * devices. Amounts are spoken by turning them into words with xx2dx and playing one file per
 * recognised character. kFiles pairs each numeral and unit character with its file, and characters
 * without an entry are skipped.
 */
#include "utils/sound.h"

#include <string_view>

#include "host/host.h"
#include "platform/runtime/builtins.h"
#include "utils/xx2dx.h"

namespace partsbin {

namespace {
struct SoundFile {
    std::string_view character;  // one GBK character of the amount text
    const char* file;
};
const SoundFile kFiles[] = {
    {"零", "wav\\0.wav"},   {"壹", "wav\\1.wav"},   {"贰", "wav\\2.wav"},   {"叁", "wav\\3.wav"},
    {"肆", "wav\\4.wav"},   {"伍", "wav\\5.wav"},   {"陆", "wav\\6.wav"},   {"柒", "wav\\7.wav"},
    {"捌", "wav\\8.wav"},   {"玖", "wav\\9.wav"},   {"拾", "wav\\拾.wav"}, {"佰", "wav\\佰.wav"},
    {"仟", "wav\\仟.wav"}, {"万", "wav\\万.wav"}, {"亿", "wav\\亿.wav"}, {"元", "wav\\元.wav"},
    {"角", "wav\\角.wav"}, {"分", "wav\\分.wav"}, {"整", "wav\\整.wav"},
};
}  // namespace

rt::Integer playsound(const rt::String& as_filename, const rt::Integer& ai_option) {
    rt::UInt lui_numdevs = host::waveoutgetnumdevs();
    // A null device count is treated like zero.
    if (lui_numdevs.is_null() || lui_numdevs.get() == 0) return rt::Integer(-1);
    host::sndplaysounda(as_filename, rt::UInt(ai_option));
    return rt::Integer(1);
}

rt::Integer uf_readwav(const rt::String& ls_path) {
    rt::ULong lul_numdevs = rt::ULong(host::waveoutgetnumdevs());
    if (!lul_numdevs.is_null() && lul_numdevs.get() > 0) host::sndplaysounda(ls_path, rt::UInt(1));
    return rt::Integer(1);
}

void myreadmoney(const rt::Decimal& amoney) {
    rt::String ls_dxje = xx2dx(amoney);
    // The words are at most a few dozen bytes: the 16-bit count holds them.
    rt::Integer count = rt::Integer(rt::Len(ls_dxje));
    // The opener plays before the count is checked, so it sounds even when the words are null.
    playsound("wav\\合计金额.mp3", rt::Integer(0));
    if (count.is_null()) return;
    // Steps two bytes at a time: every character in kFiles is one double-byte character, so each
    // Mid takes exactly one.
    for (int i = 1; i <= count.get(); i += 2) {
        rt::String ch = rt::Mid(ls_dxje, rt::Long(i), rt::Long(2));
        for (const auto& f : kFiles) {
            if (ch.str() == f.character) {
                playsound(f.file, rt::Integer(0));
                break;
            }
        }
    }
}

}  // namespace partsbin
