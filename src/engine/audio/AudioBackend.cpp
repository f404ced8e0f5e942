/*
 * Keeps the list of playing voices and moves their heads by elapsed time, while virtual hooks let
 * a derived backend drive a device. Play cleans the parameters and adds a voice, and Stop and
 * Update take voices out, after which calls with the old id find nothing and do nothing. The
 * volume handed to the hooks is the voice's gain times the global master.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>

namespace ll {

VoiceId TrackedAudioBackend::Play(ClipPtr clip, const VoiceParams& params) {
    if (!clip || clip->frames() == 0) return 0;
    Voice v;
    v.id = nextId_++;
    // Id 0 means no voice, so the counter skips it on wrapping: after 4294967295 comes 1.
    if (nextId_ == 0) nextId_ = 1;
    v.clip = std::move(clip);
    v.params = params;
    v.params.gain = std::clamp(params.gain, 0.0f, 1.0f);
    // The lower bound keeps the head moving: a pitch of 0 becomes 0.05, so a one-time clip still
    // reaches its end.
    v.params.pitch = std::isfinite(params.pitch) ? std::clamp(params.pitch, 0.05f, 4.0f) : 1.0f;
    v.params.pan = std::isfinite(params.pan) ? std::clamp(params.pan, -1.0f, 1.0f) : 0.0f;
    // The voice is listed only once the hook accepts it, so a refusal uses up an id but leaves no
    // entry.
    if (!StartVoice(v)) return 0;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void TrackedAudioBackend::Stop(VoiceId voice) {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].id == voice) {
            StopVoice(voices_[i]);
            RemoveAt(i);
            return;
        }
}

void TrackedAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (Voice* v = Find(voice); v && v->paused != paused) {
        v->paused = paused;
        PauseVoice(*v, paused);
    }
}

void TrackedAudioBackend::SetGain(VoiceId voice, float gain) {
    if (Voice* v = Find(voice)) {
        v->params.gain = std::clamp(gain, 0.0f, 1.0f);
        ApplyVolume(*v, VolumeOf(*v));
    }
}

bool TrackedAudioBackend::IsPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

float TrackedAudioBackend::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return 0;
    const double length = v->clip->length();
    // The head of a looping voice is never wrapped, so it is folded here: head 5 in a 2 second
    // clip gives 1.
    if (v->params.loop) return static_cast<float>(std::fmod(v->head, length));
    return static_cast<float>(std::min(v->head, length));
}

std::vector<VoiceInfo> TrackedAudioBackend::Voices() const {
    std::vector<VoiceInfo> out;
    out.reserve(voices_.size());
    for (const Voice& v : voices_)
        out.push_back(
            {v.id, v.clip->name(), VolumeOf(v), Position(v.id), v.params.loop, v.paused, v.params.pan});
    return out;
}

void TrackedAudioBackend::Update(float realDelta) {
    // appliedMaster_ starts at 0 and the version at 1, so the first Update applies the volumes
    // too.
    if (appliedMaster_ != Audio::MasterVersion()) {
        appliedMaster_ = Audio::MasterVersion();
        for (Voice& v : voices_) ApplyVolume(v, VolumeOf(v));
    }
    const double dt = std::max(0.0f, realDelta);
    // RemoveAt fills slot i with the last voice. Going backwards, that voice has already been
    // advanced; going forwards, it would miss this frame.
    for (size_t i = voices_.size(); i-- > 0;) {
        Voice& v = voices_[i];
        if (v.paused) continue;
        v.head += dt * v.params.pitch;
        if (!v.params.loop && EndsByClock() && v.head >= v.clip->length()) RemoveAt(i);
    }
}

const TrackedAudioBackend::Voice* TrackedAudioBackend::Find(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

TrackedAudioBackend::Voice* TrackedAudioBackend::Find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

float TrackedAudioBackend::VolumeOf(const Voice& v) {
    return v.params.gain * Audio::MasterVolume();
}

}  // namespace ll
