// The simulated wave output of the application (`app.service<win32::Sound>()`,
// or `win32::sound()` for the current one), behind winmm's waveOutGetNumDevs
// and sndPlaySoundA.
//
// Three faces, like the other services:
//   - the two calls, with their Windows names (below the class);
//   - the state: the number of wave output devices (1 unless set; 0 means
//     the machine cannot play), every play with the name given, the path it
//     resolved to (rt::files::resolve; "" for a missing file) and its flags,
//     in order; and an optional file sink;
//   - the win32::Calls journal ("sndPlaySoundA("wav\0.wav", 0) = 1") and
//     faults: waveOutGetNumDevs knows Value (answers `value` devices),
//     sndPlaySoundA knows Fail (plays nothing, answers 0).
//
// The file sink appends what the speaker would have given out to one WAV
// file (16-bit mono at the sink's rate; other rates and channel counts are
// converted): a synchronous play (flags without SND_ASYNC) whole; an
// asynchronous play only as far as the application's clock has moved before
// the next play, a stop (a null or empty name) or the sink's close cut it,
// as a new play stops a running one on Windows.  SND_NOSTOP refuses to
// start while an asynchronous sound is still running.
//
// Files are decoded by libsndfile (WAV, and MP3 through its mpg123 support).
//
// The machine's speaker (speaker.h, ALSA) is chosen explicitly: by
// use_speaker(), or for every application of a process by the environment
// setting PARTSBIN_SOUND=alsa (device PARTSBIN_SOUND_DEVICE, else
// "default").  With it, waveOutGetNumDevs answers the sound cards ALSA
// knows, and sndPlaySoundA also plays through the device: flags without
// SND_ASYNC wait until the sound has been heard, SND_ASYNC returns at once,
// a new play or a stop ends a running sound.  A device that cannot be
// opened fails the play (0, nothing heard, the reason in last_error()).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/string.h"

namespace win32 {

inline constexpr std::uint32_t SND_SYNC = 0x0;
inline constexpr std::uint32_t SND_ASYNC = 0x1;
inline constexpr std::uint32_t SND_NODEFAULT = 0x2;
inline constexpr std::uint32_t SND_NOSTOP = 0x10;

// Decoded sound: interleaved 16-bit samples.
struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
    std::int64_t frames() const noexcept { return channels > 0 ? std::int64_t(samples.size()) / channels : 0; }
    double seconds() const noexcept { return rate > 0 ? double(frames()) / rate : 0.0; }
};

// Decodes a sound file (UTF-8 path).  False, with the reason in `why`, for a
// file libsndfile cannot read or one longer than an hour.
bool decode_sound(const std::string& utf8_path, Pcm& out, std::string* why = nullptr);

struct SoundPlay {
    std::string file;    // the name as given (GBK), "" for a stop
    std::string path;    // what it resolved to (UTF-8), "" when there is no such file
    std::uint32_t flags = 0;
    bool played = false;  // handed to the speaker (and the sink)
    std::string error;    // why it was not played (with the real speaker)
};

class Speaker;

class Sound {
public:
    explicit Sound(rt::Application& app);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    void set_devices(std::uint16_t n) noexcept { devices_ = n; }
    std::uint16_t devices() const noexcept { return devices_; }

    const std::vector<SoundPlay>& plays() const noexcept { return plays_; }
    // The names of the plays (GBK), in order.
    std::vector<std::string> files() const;
    void clear_plays() { plays_.clear(); }

    // Opens (creates or replaces) the WAV file the sounds are appended to.
    bool open_sink(const std::string& utf8_path, int rate = 22050, std::string* why = nullptr);
    // Ends a running asynchronous sound where the clock stands and closes
    // the file.
    void close_sink();
    bool sink_open() const noexcept { return sink_ != nullptr; }
    // Frames written to the sink so far.
    std::int64_t sink_frames() const noexcept { return sink_frames_; }

    // Plays through the machine's speaker on an ALSA device from now on.
    void use_speaker(const std::string& device = "default");
    // Back to the simulated output alone (a running sound is stopped).
    void use_simulated();
    bool speaker_on() const noexcept { return speaker_ != nullptr; }
    // Why the last play failed with the real speaker ("" after one that
    // played).
    const std::string& last_error() const noexcept { return last_error_; }

    // The calls.
    std::uint16_t waveOutGetNumDevs();
    std::int32_t sndPlaySoundA(const rt::String& file, std::uint32_t flags);

private:
    struct Sink;
    void end_running();  // cuts the running asynchronous sound at the clock
    void write(const Pcm& pcm, std::int64_t frames);

    rt::Application& app_;
    std::uint16_t devices_ = 1;
    std::vector<SoundPlay> plays_;
    std::unique_ptr<Sink> sink_;
    std::int64_t sink_frames_ = 0;
    // The asynchronous sound still playing, with the time it started.
    std::shared_ptr<const Pcm> running_;
    std::int64_t running_since_ms_ = 0;
    std::unique_ptr<Speaker> speaker_;  // the real output, when chosen
    std::string last_error_;
};

Sound& sound(rt::Application& app = rt::Application::current());

// winmm, on the current application.
std::uint16_t waveOutGetNumDevs();
std::int32_t sndPlaySoundA(const rt::String& file, std::uint32_t flags);

}  // namespace win32
