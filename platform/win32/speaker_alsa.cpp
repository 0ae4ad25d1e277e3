/*
 * Plays a decoded Pcm through an ALSA playback device. play stops any running sound, then opens
 * and sets up a fresh device for each sound. It either runs the write loop on the caller's thread
 * (synchronous) or starts it on thread_ with busy_ set. run writes in chunks of about 50 ms so
 * that a stop_ set by stop() is seen quickly, and clears busy_ once the device is closed. stop
 * sets stop_, joins the thread and resets the flag.
 */
#include "platform/win32/speaker.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdarg>

#include "platform/win32/sound.h"

namespace win32 {

namespace {

// ALSA writes its own complaints to stderr; ours come back as the play's
// reason instead.
void quiet(const char*, int, const char*, int, const char*, ...) {}

// A function-local static installs the quiet handler only once per process.
void keep_alsa_quiet() {
    static const bool once = [] {
        snd_lib_error_set_handler(quiet);
        return true;
    }();
    (void)once;
}

}  // namespace

struct Speaker::Device {
    snd_pcm_t* pcm = nullptr;
    ~Device() {
        if (pcm) snd_pcm_close(pcm);
    }
};

Speaker::Speaker(std::string device) : device_(std::move(device)) {}

Speaker::~Speaker() { stop(); }

bool Speaker::built_in() noexcept { return true; }

int Speaker::cards() {
    keep_alsa_quiet();
    int n = 0;
    // snd_card_next moves card from -1 through each card index and sets it to -1 after the last
    // one.
    for (int card = -1; snd_card_next(&card) == 0 && card >= 0;) ++n;
    return n;
}

bool Speaker::play(std::shared_ptr<const Pcm> pcm, bool async, std::string& why) {
    stop();
    keep_alsa_quiet();
    if (!pcm || pcm->rate <= 0 || pcm->channels <= 0) {
        why = "no sound to play";
        return false;
    }
    auto d = std::make_unique<Device>();
    int err = snd_pcm_open(&d->pcm, device_.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (err < 0) {
        // Kept null so that Device's destructor does not close a handle that never opened.
        d->pcm = nullptr;
        why = "cannot open the sound device \"" + device_ + "\": " + snd_strerror(err);
        return false;
    }
    // Interleaved 16-bit samples at the sound's own rate (ALSA converts
    // where the card cannot), a tenth of a second buffered.
    err = snd_pcm_set_params(d->pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                             static_cast<unsigned>(pcm->channels), static_cast<unsigned>(pcm->rate), 1, 100000);
    if (err < 0) {
        why = "the sound device \"" + device_ + "\" does not take " + std::to_string(pcm->channels) +
              " channel(s) at " + std::to_string(pcm->rate) + " Hz: " + snd_strerror(err);
        return false;
    }
    // Cleared so that a flag left over from an earlier stop cannot end this play at once.
    stop_ = false;
    if (!async) {
        run(std::move(d), std::move(pcm));
        return true;
    }
    busy_ = true;
    // The thread owns the device and a share of the sound, so the samples stay alive even if the
    // caller drops its pointer.
    thread_ = std::thread(&Speaker::run, this, std::move(d), std::move(pcm));
    return true;
}

void Speaker::run(std::unique_ptr<Device> d, std::shared_ptr<const Pcm> pcm) {
    const std::int64_t total = pcm->frames();
    // At 22050 Hz each write is 1102 frames.
    const std::int64_t chunk = std::max(1, pcm->rate / 20);  // 50 ms between looks at stop_
    std::int64_t at = 0;
    while (at < total && !stop_) {
        const auto n = static_cast<snd_pcm_uframes_t>(std::min(chunk, total - at));
        snd_pcm_sframes_t w = snd_pcm_writei(d->pcm, pcm->samples.data() + at * pcm->channels, n);
        // snd_pcm_recover, with its silent flag set, tries to restart the stream after an error
        // such as an underrun before giving up.
        if (w < 0) w = snd_pcm_recover(d->pcm, static_cast<int>(w), 1);
        if (w < 0) break;  // the device has gone: the rest is not heard
        at += w;
    }
    // After a stop, drop throws away what is still buffered. Otherwise drain returns only once the
    // buffered frames have been played.
    if (stop_) snd_pcm_drop(d->pcm);
    else snd_pcm_drain(d->pcm);
    d.reset();
    busy_ = false;
}

void Speaker::stop() {
    // Only an asynchronous play leaves a joinable thread, because a synchronous play has finished
    // by the time play returns.
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
    stop_ = false;
}

}  // namespace win32
