/*
 * Decodes sound files through libsndfile into interleaved 16-bit Pcm and carries out the simulated
 * waveOutGetNumDevs and sndPlaySoundA on a per-application Sound service. Each play is recorded in
 * plays_ and the Calls journal, is optionally handed to a Speaker, and is appended to an optional
 * WAV sink. An asynchronous play is kept in running_ with its start time. end_running cuts it at
 * the application's clock and writes the part that was heard, so it has to run before a new play,
 * a stop or the sink's close. write turns every sound into mono at the sink's rate before
 * appending it.
 */
#include "platform/win32/sound.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/runtime/files.h"
#include "platform/win32/calls.h"
#include "platform/win32/speaker.h"

namespace win32 {

namespace {
// One hour. decode_sound uses it to cap a sound's length, and end_running writes the whole running
// sound once this much time has passed.
constexpr std::int64_t kMaxSeconds = 3600;
}  // namespace

// out is cleared first, so a failed decode never leaves the previous contents behind.
bool decode_sound(const std::string& utf8_path, Pcm& out, std::string* why) {
    out = Pcm{};
    SF_INFO info{};
    SNDFILE* f = sf_open(utf8_path.c_str(), SFM_READ, &info);
    if (!f) {
        // With a null handle, sf_strerror reports why the last sf_open failed.
        if (why) *why = sf_strerror(nullptr);
        return false;
    }
    // Accepts 1 to 384000 Hz and 1 to 8 channels.
    bool ok = info.samplerate > 0 && info.samplerate <= 384000 && info.channels > 0 && info.channels <= 8;
    if (!ok && why) *why = "unsupported rate or channel count";
    if (ok) {
        // The limit is in frames: at 44100 Hz it is 158,760,000.
        const std::int64_t limit = kMaxSeconds * info.samplerate;
        std::vector<std::int16_t> block(std::size_t(4096) * info.channels);
        for (;;) {
            // Returns whole frames converted to 16-bit, whatever the file's own format, and 0 at
            // the end of the file.
            sf_count_t n = sf_readf_short(f, block.data(), 4096);
            if (n <= 0) break;
            // A short last read fills only n frames of the block, so only n times channels samples
            // are taken.
            out.samples.insert(out.samples.end(), block.begin(), block.begin() + n * info.channels);
            // Checked after each block, so an overlong file is caught at most 4096 frames past the
            // limit. Everything decoded is then dropped.
            if (std::int64_t(out.samples.size()) / info.channels > limit) {
                ok = false;
                if (why) *why = "longer than an hour";
                break;
            }
        }
        // A read error also ends the loop with n <= 0; sf_error tells it apart from the end of the
        // file.
        if (ok && sf_error(f) != SF_ERR_NO_ERROR) {
            ok = false;
            if (why) *why = sf_strerror(f);
        }
    }
    sf_close(f);
    // Any failure empties out again, so the caller never sees a partly decoded sound.
    if (!ok) {
        out = Pcm{};
        return false;
    }
    out.rate = info.samplerate;
    out.channels = info.channels;
    return true;
}

// Owns the open WAV handle of the sink and closes it when the sink is reset or replaced.
struct Sound::Sink {
    SNDFILE* file = nullptr;
    int rate = 22050;
    ~Sink() {
        if (file) sf_close(file);
    }
};

// Only the exact value "alsa" chooses the speaker. An unset or empty device name falls back to
// "default".
Sound::Sound(rt::Application& app) : app_(app) {
    const char* chosen = std::getenv("PARTSBIN_SOUND");
    if (chosen && std::string_view(chosen) == "alsa") {
        const char* device = std::getenv("PARTSBIN_SOUND_DEVICE");
        use_speaker(device && *device ? device : "default");
    }
}
Sound::~Sound() = default;

// Replacing speaker_ destroys any previous Speaker, whose destructor stops what it is playing.
void Sound::use_speaker(const std::string& device) { speaker_ = std::make_unique<Speaker>(device); }

void Sound::use_simulated() { speaker_.reset(); }

std::vector<std::string> Sound::files() const {
    std::vector<std::string> v;
    for (const auto& p : plays_) v.push_back(p.file);
    return v;
}

// The old sink is closed first, so a running sound is written to the old file, and a failed open
// leaves no sink at all.
bool Sound::open_sink(const std::string& utf8_path, int rate, std::string* why) {
    close_sink();
    if (rate < 1000 || rate > 192000) {
        if (why) *why = "unsupported rate";
        return false;
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(utf8_path.c_str(), SFM_WRITE, &info);
    if (!f) {
        if (why) *why = sf_strerror(nullptr);
        return false;
    }
    // The header is kept true after every write, so the file is a whole WAV
    // at any time.
    sf_command(f, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    // sink_frames_ counts frames of this file only.
    sink_ = std::make_unique<Sink>();
    sink_->file = f;
    sink_->rate = rate;
    sink_frames_ = 0;
    return true;
}

// The running sound must be written before the file is closed, or the part already heard is lost.
void Sound::close_sink() {
    end_running();
    sink_.reset();
}

// Does nothing without a sink. frames is clamped to the sound's length.
void Sound::write(const Pcm& pcm, std::int64_t frames) {
    if (!sink_ || frames <= 0 || pcm.channels <= 0 || pcm.rate <= 0) return;
    frames = std::min(frames, pcm.frames());
    // Mono by averaging the channels, then the sink's rate by linear
    // interpolation.
    std::vector<double> mono(static_cast<std::size_t>(frames));
    // Each frame is the mean of its channels: stereo 1000 and -200 gives 400.
    for (std::int64_t i = 0; i < frames; ++i) {
        double s = 0;
        for (int c = 0; c < pcm.channels; ++c) s += pcm.samples[std::size_t(i * pcm.channels + c)];
        mono[std::size_t(i)] = s / pcm.channels;
    }
    std::vector<short> outv;
    if (pcm.rate == sink_->rate) {
        outv.reserve(mono.size());
        for (double s : mono) outv.push_back(static_cast<short>(std::lround(s)));
    } else {
        // The length scales by the ratio of the rates and is truncated: 11025 frames from 44100 Hz
        // into a 22050 Hz sink give 5512.
        const std::int64_t n = frames * sink_->rate / pcm.rate;
        outv.reserve(static_cast<std::size_t>(n));
        for (std::int64_t j = 0; j < n; ++j) {
            // pos is the source position. From 11025 Hz into 22050 Hz, j = 3 gives pos 1.5, so
            // mono[1] and mono[2] are averaged with t = 0.5.
            double pos = double(j) * pcm.rate / sink_->rate;
            auto i0 = static_cast<std::size_t>(pos);
            // i1 is clamped to the last sample, so the final position never reads past mono.
            std::size_t i1 = std::min(i0 + 1, mono.size() - 1);
            double t = pos - double(i0);
            outv.push_back(static_cast<short>(std::lround(mono[i0] * (1 - t) + mono[i1] * t)));
        }
    }
    // Counts the frames libsndfile reports as written, which can be fewer than were asked.
    sink_frames_ += sf_writef_short(sink_->file, outv.data(), sf_count_t(outv.size()));
}

// Elapsed time is clamped to zero when the clock stands before the start. 1500 ms at 22050 Hz
// gives 33075 frames, and write clamps that to the sound's length.
void Sound::end_running() {
    if (!running_) return;
    std::int64_t elapsed = std::max<std::int64_t>(0, app_.now_ms() - running_since_ms_);
    std::int64_t frames = elapsed >= kMaxSeconds * 1000 ? running_->frames() : elapsed * running_->rate / 1000;
    write(*running_, frames);
    running_.reset();
}

std::uint16_t Sound::waveOutGetNumDevs() {
    // Uses the speaker's card count clamped to 16 bits, or else the value from set_devices. A
    // Value fault replaces either answer, and the journal records the answer actually returned.
    std::uint16_t n = speaker_ ? static_cast<std::uint16_t>(std::clamp(Speaker::cards(), 0, 0xFFFF)) : devices_;
    if (auto f = calls(app_).take("waveOutGetNumDevs", {Fault::Value})) n = static_cast<std::uint16_t>(f->value);
    calls(app_).record({"waveOutGetNumDevs", {}, arg(n)});
    return n;
}

std::int32_t Sound::sndPlaySoundA(const rt::String& file, std::uint32_t flags) {
    auto& c = calls(app_);
    SoundPlay play;
    play.flags = flags;
    std::int32_t result = 0;
    // A null or empty name is a stop.
    const bool stop = file.is_null() || file.str().empty();
    if (!stop) {
        play.file = file.str();
        play.path = rt::files::resolve(file);
    }
    // Compares the elapsed ms with the sound's length in ms: 33075 frames at 22050 Hz is 1500 ms.
    bool still_running = running_ && app_.now_ms() - running_since_ms_ < 1000 * running_->frames() / running_->rate;
    if (speaker_ && speaker_->busy()) still_running = true;
    // A Fail fault comes first: nothing is stopped or played, but the call is still recorded in
    // plays_ and the journal.
    if (c.take("sndPlaySoundA", {Fault::Fail})) {
        result = 0;
    } else if (stop) {
        end_running();
        if (speaker_) speaker_->stop();
        result = 1;
    } else if ((flags & SND_NOSTOP) && still_running) {
        result = 0;
    } else {
        auto pcm = std::make_shared<Pcm>();
        end_running();  // a new play stops a running one
        if (speaker_) speaker_->stop();
        std::string why;
        // Decoding is tried only with a device (the speaker, or devices_ above 0) and a resolved
        // path. With no devices the result is 0.
        bool ready = (speaker_ || devices_ > 0) && !play.path.empty() && decode_sound(play.path, *pcm, &why);
        if (speaker_) {
            // A missing file was never decoded, so why is set here instead.
            if (play.path.empty()) why = "no sound file \"" + file.str() + "\"";
            if (ready && !speaker_->play(pcm, (flags & SND_ASYNC) != 0, why)) ready = false;
            // error and last_error_ are kept only with a speaker, and are empty after a play that
            // succeeded.
            play.error = ready ? std::string() : why;
            last_error_ = play.error;
        }
        if (ready) {
            play.played = true;
            result = 1;
            // An asynchronous sound reaches the sink later through end_running. A synchronous one
            // is written whole at once.
            if (flags & SND_ASYNC) {
                running_ = std::move(pcm);
                running_since_ms_ = app_.now_ms();
            } else {
                write(*pcm, pcm->frames());
            }
        }
    }
    // Every call is recorded, including stops, refusals and faults.
    plays_.push_back(play);
    c.record({"sndPlaySoundA", {arg_text(file), arg(flags)}, arg(result)});
    return result;
}

Sound& sound(rt::Application& app) { return app.service<Sound>(); }

std::uint16_t waveOutGetNumDevs() { return sound().waveOutGetNumDevs(); }
std::int32_t sndPlaySoundA(const rt::String& file, std::uint32_t flags) { return sound().sndPlaySoundA(file, flags); }

}  // namespace win32
