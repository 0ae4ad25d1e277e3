// The speaker of a build without ALSA: every play fails with its reason.
#include "platform/win32/speaker.h"

#include "platform/win32/sound.h"

namespace win32 {

struct Speaker::Device {};

Speaker::Speaker(std::string device) : device_(std::move(device)) {}
Speaker::~Speaker() = default;

bool Speaker::built_in() noexcept { return false; }
int Speaker::cards() { return 0; }

bool Speaker::play(std::shared_ptr<const Pcm>, bool, std::string& why) {
    why = "cannot open the sound device \"" + device_ +
          "\": this build has no ALSA output (ALSA's development files were not found when it was configured)";
    return false;
}

void Speaker::stop() {}

void Speaker::run(std::unique_ptr<Device>, std::shared_ptr<const Pcm>) {}

}  // namespace win32
