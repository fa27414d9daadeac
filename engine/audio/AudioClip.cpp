/*
 * Holds 16-bit samples, given at once or rendered on first use, and loads clips by resource path.
 * loadClip tries the registered makers first, then reads a .wav file under the content folder and
 * hands its bytes to decodeWav, which walks the chunks until it reaches the sound data. The makers
 * sit in one shared registry guarded by its mutex, while a clip made on first use keeps its render
 * state in a Lazy block that copies of the clip share.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>

namespace eng {

namespace {
std::vector<std::int16_t> toPcm(const std::vector<float>& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float v = std::clamp(samples[i], -1.f, 1.f);
        // Scaling by 32767 keeps both ends in range: 1 gives 32767 and -1 gives -32767.
        pcm[i] = static_cast<std::int16_t>(std::lround(v * 32767.f));
    }
    return pcm;
}
} // namespace

AudioClip::AudioClip(std::string n, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name(std::move(n)), _sampleRate(sampleRate), _channels(channels < 1 ? 1 : channels), _samples(std::move(samples)) {
    // Counts whole frames only: 7 stereo samples make 3 frames.
    _frames = static_cast<int>(_samples.size()) / _channels;
}

AudioClip::AudioClip(std::string n, int sampleRate, int channels, int frames, SampleMaker make)
    : name(std::move(n)), _sampleRate(sampleRate), _channels(channels < 1 ? 1 : channels), _frames(frames < 0 ? 0 : frames),
      _lazy(std::make_shared<Lazy>()) {
    _lazy->make = std::move(make);
}

const std::vector<std::int16_t>& AudioClip::samples() const {
    if (!_lazy) return _samples;
    // Concurrent callers wait here until the first has finished rendering. If the maker throws,
    // the flag stays unset and the next call tries again.
    std::call_once(_lazy->made, [this] {
        Lazy& l = *_lazy;
        if (l.make) l.samples = l.make();
        // Frees whatever the maker captured, as it is not called again.
        l.make = nullptr;
        const size_t promised = static_cast<size_t>(_frames) * static_cast<size_t>(_channels);
        if (l.samples.size() != promised) {
            Log::warningf("AudioClip: \"{}\" made {} samples instead of {}", name, l.samples.size(), promised);
            l.samples.resize(promised, 0);
        }
        // Set last, so that ready() does not report true before the samples have their final size.
        l.done = true;
    });
    return _lazy->samples;
}

bool AudioClip::ready() const { return !_lazy || _lazy->done; }

AudioClipPtr AudioClip::fromFloat(std::string name, int sampleRate, int channels, const std::vector<float>& samples) {
    return std::make_shared<AudioClip>(std::move(name), sampleRate, channels, toPcm(samples));
}

AudioClipPtr AudioClip::fromFloatOnUse(std::string name, int sampleRate, int channels, int frames, FloatMaker make) {
    return std::make_shared<AudioClip>(std::move(name), sampleRate, channels, frames,
                                       [make = std::move(make)] { return toPcm(make ? make() : std::vector<float>{}); });
}

namespace AudioClips {
namespace {

std::uint32_t le32(const std::vector<std::uint8_t>& b, size_t at) {
    // The top byte is widened to unsigned first, because shifting it by 24 as an int could reach
    // the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

struct Registry {
    std::mutex mutex;
    std::map<std::string, ClipMaker, std::less<>> makers;
};
Registry& registry() {
    static Registry r;
    return r;
}

// Resource paths name files under the content folder; anything that could leave it is refused.
bool safeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        // Empty parts are refused too, so "a//b" and a trailing slash fail; for "a/" the loop runs
        // once more with start at the path's end.
        std::string_view part = path.substr(start, end - start);
        if (part == ".." || part.empty()) return false;
        start = end + 1;
    }
    return true;
}

AudioClipPtr loadClip(std::string_view path) {
    // The maker is copied under the lock but called after it is released, so a maker may itself
    // use the registry without deadlocking.
    ClipMaker maker;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        if (auto it = r.makers.find(path); it != r.makers.end()) maker = it->second;
    }
    if (maker) {
        AudioClipPtr clip = maker();
        if (!clip) Log::warningf("AudioClip: the maker of \"{}\" produced no sound", path);
        return clip;
    }
    if (!safeRelativePath(path)) {
        Log::warningf("AudioClip: refusing the path \"{}\"", path);
        return nullptr;
    }
    std::filesystem::path file = Resources::contentDir() / (std::string(path) + ".wav");
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodeWav(std::string(path), bytes);
}

} // namespace

AudioClipPtr decodeWav(std::string name, const std::vector<std::uint8_t>& b) {
    if (b.size() < 12 || std::string_view(reinterpret_cast<const char*>(b.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(b.data()) + 8, 4) != "WAVE") {
        Log::warningf("AudioClip: \"{}\" is not a WAVE file", name);
        return nullptr;
    }
    int channels = 0, rate = 0, bits = 0, format = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string_view id(reinterpret_cast<const char*>(b.data()) + at, 4);
        std::uint32_t size = le32(b, at + 4);
        size_t body = at + 8;
        // Compared by subtraction, which cannot go below zero as the loop condition guarantees
        // body <= b.size(); adding size to body could wrap where size_t is 32 bits.
        if (size > b.size() - body) {
            Log::warningf("AudioClip: \"{}\" has a chunk running past the end of the file", name);
            return nullptr;
        }
        if (id == "fmt " && size >= 16) {
            format = le16(b, body);
            channels = le16(b, body + 2);
            rate = static_cast<int>(le32(b, body + 4));
            bits = le16(b, body + 14);
        } else if (id == "data") {
            // A data chunk that comes before any format chunk is refused here too, since format is
            // still 0. A rate too large for int turns negative and fails as well.
            if (format != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate <= 0) {
                Log::warningf("AudioClip: \"{}\" is not 8/16-bit PCM mono or stereo", name);
                return nullptr;
            }
            std::vector<std::int16_t> pcm;
            if (bits == 16) {
                pcm.resize(size / 2);
                for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(le16(b, body + 2 * i));
            } else {
                pcm.resize(size);
                // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
                // and 255 becomes 32512.
                for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>((b[body + i] - 128) << 8);
            }
            // Drops a trailing half frame, so 7 stereo samples become 6. The check above has made
            // sure channels is 1 or 2.
            pcm.resize(pcm.size() - pcm.size() % channels);
            return std::make_shared<AudioClip>(std::move(name), rate, channels, std::move(pcm));
        }
        // Chunks are padded to an even size that the size field leaves out: a 5-byte body moves on
        // by 8 + 5 + 1 = 14.
        at = body + size + (size & 1);
    }
    Log::warningf("AudioClip: \"{}\" has no sound data", name);
    return nullptr;
}

void registerGenerated(const std::string& path, ClipMaker maker) {
    // Done before taking the registry lock, so a registered path can be loaded even if no audio
    // system has installed the loader.
    installLoader();
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.makers[path] = std::move(maker);
}

bool hasGenerated(std::string_view path) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.makers.find(path) != r.makers.end();
}

void installLoader() {
    static std::once_flag once;
    std::call_once(once, [] { Resources::registerLoader<AudioClip>(loadClip); });
}

} // namespace AudioClips
} // namespace eng
