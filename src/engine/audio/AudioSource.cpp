/*
 * Turns the play, pause and volume calls of one component into calls on the scene's audio backend.
 * Each started sound is remembered as a voice id with its own scale and a mark for the main clip,
 * so later changes can reach the sounds in progress. Voices that ended by themselves stay listed
 * until the next Play or PlayOneShot prunes them.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"

namespace ll {

float ScreenPan(float worldX) {
    const Camera* cam = Camera::Main();
    if (!cam) return 0;
    // The game shows a 16:9 view (letterboxed), whatever the window.
    const float half = cam->orthographicSize * 16.0f / 9.0f;
    if (!(half > 0) || !std::isfinite(worldX)) return 0;
    // With an orthographic size of 4.5, half is 8; a sound 4 units right of the camera gives 0.5
    // and a pan of 0.35.
    const float u = (worldX - cam->node().position().x) / half;
    return std::clamp(u, -1.0f, 1.0f) * PAN_WIDTH;
}

float AudioSource::PanNow() const {
    return panFromNode && GetNode() ? ScreenPan(node().position().x) : pan;
}

// Finds the system on first use and keeps the pointer; this may add a silent system to the scene.
AudioBackend* AudioSource::Backend() {
    if (!system_) system_ = &AudioSystem::Of(scene());
    return &system_->backend();
}

// Never creates a system, so stopping or querying a source that has not played leaves the scene
// unchanged.
AudioBackend* AudioSource::BackendIfAny() const {
    return system_ ? &system_->backend() : nullptr;
}

void AudioSource::Prune() {
    AudioBackend* b = BackendIfAny();
    if (!b) {
        voices_.clear();
        return;
    }
    std::erase_if(voices_, [b](const Voice& v) { return !b->IsAlive(v.id); });
}

void AudioSource::ApplyGains() {
    if (AudioBackend* b = BackendIfAny())
        for (const Voice& v : voices_) b->SetGain(v.id, GainOf(v));
}

void AudioSource::SetVolume(float volume) {
    if (!(volume >= 0)) volume = 0;
    volume_ = std::min(volume, 1.0f);
    ApplyGains();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyGains();
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source ({})", GetNode() ? node().name() : "?");
        return;
    }
    AudioBackend* b = Backend();
    Prune();
    // Runs before the clip check, so Play with no clip still stops the old main voice and resumes
    // the one-shots.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->main) {
            b->Stop(it->id);
            it = voices_.erase(it);
        } else {
            b->SetPaused(it->id, false);
            ++it;
        }
    }
    if (!clip) return;
    // The id is filled in below; GainOf needs only the scale, which is 1 for the main clip.
    Voice v{0, 1, true};
    v.id = b->Play(clip, {GainOf(v), pitch, loop, PanNow()});
    if (v.id) voices_.push_back(v);
}

void AudioSource::PlayOneShot(ClipPtr oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source ({})", GetNode() ? node().name() : "?");
        return;
    }
    AudioBackend* b = Backend();
    Prune();
    // A scale above 1 can lift a quiet source: volume 0.3 with scale 2 gives 0.6.
    // TrackedAudioBackend cuts the product at 1.
    Voice v{0, std::max(0.0f, volumeScale), false};
    v.id = b->Play(std::move(oneShot), {GainOf(v), pitch, false, PanNow()});
    if (v.id) voices_.push_back(v);
}

void AudioSource::Stop() {
    if (AudioBackend* b = BackendIfAny())
        for (const Voice& v : voices_) b->Stop(v.id);
    voices_.clear();
}

void AudioSource::Pause() {
    if (AudioBackend* b = BackendIfAny())
        for (const Voice& v : voices_) b->SetPaused(v.id, true);
}

void AudioSource::UnPause() {
    if (AudioBackend* b = BackendIfAny())
        for (const Voice& v : voices_) b->SetPaused(v.id, false);
}

bool AudioSource::isPlaying() const {
    const AudioBackend* b = BackendIfAny();
    if (!b) return false;
    // The list may still hold ended voices, so the backend is asked about each one.
    return std::any_of(voices_.begin(), voices_.end(),
                       [b](const Voice& v) { return b->IsAlive(v.id) && !b->IsPaused(v.id); });
}

float AudioSource::time() const {
    const AudioBackend* b = BackendIfAny();
    if (!b) return 0;
    for (const Voice& v : voices_)
        if (v.main) return b->Position(v.id);
    return 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// Forgets the voices as well, so enabling again resumes nothing; only playOnAwake starts the clip
// afresh.
void AudioSource::OnDisable() {
    Stop();
}

}  // namespace ll
