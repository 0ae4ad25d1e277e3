// Playing sound files and speaking amounts, on the application's simulated
// wave output, with the sound files of wav/.
#include "utils/sound.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "host/host.h"
#include "platform/runtime/files.h"
#include "platform/win32/calls.h"
#include "platform/win32/sound.h"

namespace partsbin {
namespace {

namespace fs = std::filesystem;

class Sounds : public ::testing::Test {
protected:
    // Relative names such as "wav\\0.wav" are resolved against the project root, so every test can
    // find the sound files.
    void SetUp() override { rt::files::settings().working_dir = PARTSBIN_ROOT; }
    std::vector<std::string> files() { return win32::sound().files(); }
    std::vector<rt::String> played_through_host() { return host::current().sounds_played; }
    rt::Application app;
};

// The 19 numerals and units, and the opener.
const char* const kAllFiles[] = {
    "wav\\0.wav",   "wav\\1.wav",   "wav\\2.wav",   "wav\\3.wav",   "wav\\4.wav",     "wav\\5.wav",   "wav\\6.wav",
    "wav\\7.wav",   "wav\\8.wav",   "wav\\9.wav",   "wav\\拾.wav", "wav\\佰.wav",   "wav\\仟.wav", "wav\\万.wav",
    "wav\\亿.wav", "wav\\元.wav", "wav\\角.wav", "wav\\分.wav", "wav\\整.wav", "wav\\合计金额.mp3"};

// Each file must resolve and decode as 22050 Hz audio lasting between 0.2 and 3 seconds; on
// failure the reason from decode_sound is shown.
TEST_F(Sounds, EveryFileDecodes) {
    for (const char* name : kAllFiles) {
        std::string path = rt::files::resolve(name);
        ASSERT_FALSE(path.empty()) << name;
        win32::Pcm pcm;
        std::string why;
        ASSERT_TRUE(win32::decode_sound(path, pcm, &why)) << path << ": " << why;
        EXPECT_EQ(pcm.rate, 22050) << path;
        EXPECT_GT(pcm.seconds(), 0.2) << path;  // a spoken syllable, not silence
        EXPECT_LT(pcm.seconds(), 3.0) << path;
    }
}

TEST_F(Sounds, AmountsAreSpokenFileByFile) {
    struct Case {
        const char* amount;
        std::vector<std::string> after_opener;
    } cases[] = {
        {"0", {"wav\\0.wav", "wav\\元.wav", "wav\\整.wav"}},
        {"10000", {"wav\\1.wav", "wav\\万.wav", "wav\\元.wav", "wav\\整.wav"}},
        {"0.05", {"wav\\0.wav", "wav\\5.wav", "wav\\分.wav"}},
        {"-5", {"wav\\5.wav", "wav\\元.wav", "wav\\整.wav"}},  // the sign is not spoken
        {"1234.5",
         {"wav\\1.wav", "wav\\仟.wav", "wav\\2.wav", "wav\\佰.wav", "wav\\3.wav", "wav\\拾.wav", "wav\\4.wav",
          "wav\\元.wav", "wav\\5.wav", "wav\\角.wav"}},
        // 陆亿玖仟捌佰柒拾万元整: the other four numerals and 亿.
        {"698700000",
         {"wav\\6.wav", "wav\\亿.wav", "wav\\9.wav", "wav\\仟.wav", "wav\\8.wav", "wav\\佰.wav", "wav\\7.wav",
          "wav\\拾.wav", "wav\\万.wav", "wav\\元.wav", "wav\\整.wav"}},
    };
    for (const auto& c : cases) {
        // Plays are cleared for each case; without this, files() would still hold the previous
        // cases' plays and never equal the wanted list.
        win32::sound().clear_plays();
        myreadmoney(*rt::Decimal::parse(c.amount));
        std::vector<std::string> want{"wav\\合计金额.mp3"};
        want.insert(want.end(), c.after_opener.begin(), c.after_opener.end());
        EXPECT_EQ(files(), want) << c.amount;
        for (const auto& p : win32::sound().plays()) {
            EXPECT_EQ(p.flags, 0u) << c.amount << " " << p.file;  // each to its end
            EXPECT_TRUE(p.played) << p.file;
            EXPECT_FALSE(p.path.empty()) << p.file;
        }
    }
    // A null amount has no words: the opener only.
    win32::sound().clear_plays();
    // This runs on the plays cleared just before, so exactly one entry means only the opener was
    // played.
    myreadmoney(rt::Decimal(rt::Long::null()));
    EXPECT_EQ(files().size(), 1u);
}

// Each call returns 1 whatever the file. uf_readwav plays with flag 1. The missing file is still
// recorded, as the fourth play, but is marked as not played.
TEST_F(Sounds, TheCallersFlagsReachWinmm) {
    EXPECT_EQ(playsound("wav\\1.wav", rt::Integer(1)), 1);
    EXPECT_EQ(playsound("wav\\2.wav", rt::Integer(-1)), 1);  // as unsigned 16 bits
    EXPECT_EQ(uf_readwav("wav\\3.wav"), 1);
    EXPECT_EQ(playsound("wav\\none.wav", rt::Integer(0)), 1);  // a missing file is not noticed
    auto& p = win32::sound().plays();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].flags, 1u);
    EXPECT_EQ(p[1].flags, 65535u);
    EXPECT_EQ(p[2].flags, 1u);
    EXPECT_FALSE(p[3].played);
}

TEST_F(Sounds, WithoutADeviceNothingPlays) {
    // With zero devices, playsound returns -1, yet uf_readwav still returns 1. No play is
    // recorded, nothing reaches the host, and sndPlaySoundA is never called.
    win32::sound().set_devices(0);
    EXPECT_EQ(playsound("wav\\1.wav", rt::Integer(0)), -1);
    EXPECT_EQ(uf_readwav("wav\\1.wav"), 1);
    myreadmoney(rt::Decimal(12));
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(played_through_host().empty());
    EXPECT_TRUE(win32::calls().calls_of("sndPlaySoundA").empty());
    // asked once per file: playsound, uf_readwav, then the opener and 壹拾贰元整
    EXPECT_EQ(win32::calls().calls_of("waveOutGetNumDevs").size(), 1u + 1u + 1u + 5u);
}

// The plays are recorded into a file, and that file's length must equal the total of the parts'
// lengths.
TEST_F(Sounds, ASpokenTotalInAFileLastsTheSumOfItsParts) {
    // The process id in the name keeps test processes running at the same time from writing to one
    // file.
    const fs::path out = fs::temp_directory_path() / ("partsbin_total_" + std::to_string(::getpid()) + ".wav");
    ASSERT_TRUE(win32::sound().open_sink(out.string()));
    myreadmoney(*rt::Decimal::parse("1234.5"));
    win32::sound().close_sink();
    std::int64_t sum = 0;
    for (const auto& p : win32::sound().plays()) {
        win32::Pcm part;
        ASSERT_TRUE(win32::decode_sound(p.path, part));
        sum += part.frames();
    }
    // The 11 plays are the opener plus the ten files spoken for 1234.5 in the table above.
    EXPECT_EQ(win32::sound().plays().size(), 11u);
    win32::Pcm heard;
    ASSERT_TRUE(win32::decode_sound(out.string(), heard));
    // Equal frame counts show that the parts follow one another in the file with no gap or overlap
    // between them.
    EXPECT_EQ(heard.frames(), sum);
    EXPECT_GT(heard.seconds(), 4.0);
    fs::remove(out);
}

}  // namespace
}  // namespace partsbin
