// The simulated wave output: devices, the journal of plays, faults, and the
// file sink that keeps what the speaker would have given out.
#include "platform/win32/sound.h"

#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/runtime/files.h"
#include "platform/win32/calls.h"
#include "platform/win32/speaker.h"

namespace {

namespace fs = std::filesystem;

// A sine tone of `ms` milliseconds as a 16-bit WAV.
void write_tone(const fs::path& p, int ms, int rate = 22050, int channels = 1) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    std::vector<short> s(std::size_t(rate) * ms / 1000 * channels);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<short>(8000 * std::sin(double(i) / 10));
    sf_write_short(f, s.data(), sf_count_t(s.size()));
    sf_close(f);
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("partsbin_sound_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "wav");
        app.service<rt::FileSettings>().working_dir = dir.string();
        write_tone(dir / "wav" / "a.wav", 500);
        write_tone(dir / "wav" / "b.wav", 300);
        write_tone(dir / "wav" / "stereo44.wav", 200, 44100, 2);
    }
    void TearDown() override {
        fs::remove_all(dir);
    }
    std::int64_t frames_of(const fs::path& p) {
        win32::Pcm pcm;
        EXPECT_TRUE(win32::decode_sound(p.string(), pcm)) << p;
        return pcm.frames();
    }
    rt::Application app;
    win32::Sound& snd = win32::sound(app);
    fs::path dir;
};

TEST_F(SoundTest, DevicesAndTheJournalOfPlays) {
    EXPECT_EQ(snd.waveOutGetNumDevs(), 1);
    EXPECT_EQ(snd.sndPlaySoundA("wav\\A.WAV", 0), 1);    // names ignore letter case
    EXPECT_EQ(snd.sndPlaySoundA("wav\\none.wav", 1), 0);  // a missing file plays nothing
    ASSERT_EQ(snd.plays().size(), 2u);
    EXPECT_EQ(snd.plays()[0].file, "wav\\A.WAV");
    EXPECT_EQ(fs::path(snd.plays()[0].path), dir / "wav" / "a.wav");
    EXPECT_TRUE(snd.plays()[0].played);
    EXPECT_EQ(snd.plays()[1].path, "");
    EXPECT_EQ(snd.plays()[1].flags, 1u);
    EXPECT_FALSE(snd.plays()[1].played);
    EXPECT_EQ(win32::calls(app).text(),
              "waveOutGetNumDevs() = 1\n"
              "sndPlaySoundA(\"wav\\A.WAV\", 0) = 1\n"
              "sndPlaySoundA(\"wav\\none.wav\", 1) = 0\n");
    snd.set_devices(0);
    EXPECT_EQ(snd.waveOutGetNumDevs(), 0);
    EXPECT_EQ(snd.sndPlaySoundA("wav\\a.wav", 0), 0);  // no device: journaled, not played
    EXPECT_FALSE(snd.plays().back().played);
}

TEST_F(SoundTest, Faults) {
    auto& c = win32::calls(app);
    c.inject("waveOutGetNumDevs", {win32::Fault::Value, 3});
    EXPECT_EQ(snd.waveOutGetNumDevs(), 3);
    c.inject("sndPlaySoundA", {win32::Fault::Fail});
    EXPECT_EQ(snd.sndPlaySoundA("wav\\a.wav", 0), 0);
    EXPECT_FALSE(snd.plays().back().played);
}

TEST_F(SoundTest, TheSinkKeepsWhatWouldBeHeard) {
    const auto out = dir / "heard.wav";
    ASSERT_TRUE(snd.open_sink(out.string()));
    const auto a = frames_of(dir / "wav" / "a.wav"), b = frames_of(dir / "wav" / "b.wav");
    EXPECT_EQ(a, 11025);

    snd.sndPlaySoundA("wav\\a.wav", win32::SND_SYNC);  // whole
    snd.sndPlaySoundA("wav\\b.wav", win32::SND_ASYNC);
    app.advance(100);                                    // 100 ms of b are heard ...
    snd.sndPlaySoundA("wav\\a.wav", win32::SND_ASYNC);  // ... then a new play stops it
    app.advance(50);
    // NOSTOP: refused while a is still running
    EXPECT_EQ(snd.sndPlaySoundA("wav\\b.wav", win32::SND_SYNC | win32::SND_NOSTOP), 0);
    snd.sndPlaySoundA(rt::String(), 0);                  // a stop: 50 ms of a are heard
    EXPECT_EQ(snd.sink_frames(), a + 2205 + 1102);
    app.advance(10000);
    snd.sndPlaySoundA("wav\\b.wav", win32::SND_ASYNC);
    app.advance(10000);                                  // ran to its end before the close
    snd.close_sink();
    EXPECT_EQ(frames_of(out), a + 2205 + 1102 + b);
}

// The machine's speaker, chosen explicitly, on a device that cannot be
// opened: each play fails with its reason and nothing is heard; the sink
// and the journal go on; back on the simulated output, plays work again.
TEST_F(SoundTest, ASpeakerWithoutItsDeviceFailsEachPlayWithItsReason) {
    EXPECT_FALSE(snd.speaker_on());  // never by default
    const auto out = dir / "heard.wav";
    ASSERT_TRUE(snd.open_sink(out.string()));
    snd.use_speaker("partsbin_no_such_device");
    EXPECT_TRUE(snd.speaker_on());
    for (std::uint32_t flags : {win32::SND_SYNC, win32::SND_ASYNC}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(snd.sndPlaySoundA("wav\\a.wav", flags), 0);
        EXPECT_FALSE(snd.plays().back().played);
        EXPECT_NE(snd.last_error().find("cannot open the sound device \"partsbin_no_such_device\""), std::string::npos)
            << snd.last_error();
        EXPECT_EQ(snd.plays().back().error, snd.last_error());
    }
    EXPECT_EQ(snd.sndPlaySoundA("wav\\none.wav", win32::SND_SYNC), 0);
    EXPECT_EQ(snd.last_error(), "no sound file \"wav\\none.wav\"");
    EXPECT_EQ(snd.sndPlaySoundA(rt::String(), 0), 1);  // a stop with nothing running
    EXPECT_EQ(snd.sink_frames(), 0);
    snd.use_simulated();
    EXPECT_EQ(snd.sndPlaySoundA("wav\\b.wav", win32::SND_SYNC), 1);
    EXPECT_EQ(snd.sink_frames(), frames_of(dir / "wav" / "b.wav"));
    EXPECT_EQ(win32::calls(app).text(),
              "sndPlaySoundA(\"wav\\a.wav\", 0) = 0\n"
              "sndPlaySoundA(\"wav\\a.wav\", 1) = 0\n"
              "sndPlaySoundA(\"wav\\none.wav\", 0) = 0\n"
              "sndPlaySoundA(\"\", 0) = 1\n"
              "sndPlaySoundA(\"wav\\b.wav\", 0) = 1\n");
}

// ALSA's "null" device takes sound without hardware: a synchronous play
// returns once the device has taken it all, an asynchronous one at once; a
// new play and a stop end what runs.
TEST_F(SoundTest, ASpeakerPlaysThroughItsDevice) {
    if (!win32::Speaker::built_in()) GTEST_SKIP() << "built without ALSA";
    snd.use_speaker("null");
    EXPECT_EQ(snd.sndPlaySoundA("wav\\b.wav", win32::SND_SYNC), 1) << snd.last_error();
    EXPECT_EQ(snd.last_error(), "");
    EXPECT_EQ(snd.sndPlaySoundA("wav\\a.wav", win32::SND_ASYNC), 1) << snd.last_error();
    EXPECT_EQ(snd.sndPlaySoundA("wav\\stereo44.wav", win32::SND_ASYNC), 1) << snd.last_error();
    EXPECT_EQ(snd.sndPlaySoundA(rt::String(), 0), 1);
    for (const auto& p : snd.plays()) EXPECT_TRUE(p.file.empty() || p.played) << p.file;
}

TEST_F(SoundTest, OtherRatesAndChannelsAreConverted) {
    const auto out = dir / "heard.wav";
    ASSERT_TRUE(snd.open_sink(out.string(), 22050));
    snd.sndPlaySoundA("wav\\stereo44.wav", 0);
    snd.close_sink();
    win32::Pcm pcm;
    ASSERT_TRUE(win32::decode_sound(out.string(), pcm));
    EXPECT_EQ(pcm.rate, 22050);
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.frames(), 4410);
}

TEST_F(SoundTest, BadFilesAndSinksAreRefused) {
    std::ofstream(dir / "wav" / "junk.wav") << "RIFF but not really";
    win32::Pcm pcm;
    std::string why;
    EXPECT_FALSE(win32::decode_sound((dir / "wav" / "junk.wav").string(), pcm, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(snd.sndPlaySoundA("wav\\junk.wav", 0), 0);
    EXPECT_FALSE(snd.open_sink((dir / "no" / "such" / "dir.wav").string(), 22050, &why));
    EXPECT_FALSE(snd.sink_open());
    EXPECT_FALSE(snd.open_sink((dir / "x.wav").string(), 0));
}

}  // namespace
