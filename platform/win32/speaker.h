// The machine's own sound output through ALSA, behind the simulated wave
// output (sound.h) when an application chooses it: decoded sound handed to
// a playback device, waited for (a synchronous play) or played on a thread
// of its own (an asynchronous one), a new play or a stop ending a running
// one.  Built only where ALSA's development files were found when the build
// was configured; elsewhere every play fails with a reason saying so.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace win32 {

struct Pcm;

class Speaker {
public:
    // `device` is an ALSA playback device name ("default", "hw:0,0", ...).
    explicit Speaker(std::string device);
    ~Speaker();  // stops what is playing
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    const std::string& device() const noexcept { return device_; }
    // Stops a running sound, then plays `pcm`: returns when it has been
    // heard (async false) or as soon as it has started (async true).  False,
    // with the reason in `why`, when the device cannot be opened or does not
    // take the sound's format; nothing plays then.
    bool play(std::shared_ptr<const Pcm> pcm, bool async, std::string& why);
    // Ends a running asynchronous sound (returns once it has stopped).
    void stop();
    // Whether an asynchronous sound is still playing.
    bool busy() const noexcept { return busy_.load(); }

    // Whether this build plays through ALSA at all.
    static bool built_in() noexcept;
    // The sound cards ALSA knows (0 without any, or without ALSA).
    static int cards();

private:
    struct Device;
    void run(std::unique_ptr<Device> d, std::shared_ptr<const Pcm> pcm);

    std::string device_;
    std::thread thread_;
    std::atomic<bool> stop_{false}, busy_{false};
};

}  // namespace win32
