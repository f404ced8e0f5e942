#include "engine/audio/MixingAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace ll {

bool MixingAudioBackend::StartVoice(Voice& voice) {
    mixer_->Start(
        {voice.id, voice.clip, VolumeOf(voice), voice.params.pan, voice.params.pitch, voice.params.loop});
    return true;
}

void MixingAudioBackend::StopVoice(Voice& voice) {
    mixer_->Stop(voice.id);
}

void MixingAudioBackend::PauseVoice(Voice& voice, bool paused) {
    mixer_->SetPaused(voice.id, paused);
}

void MixingAudioBackend::ApplyVolume(Voice& voice, float volume) {
    mixer_->SetGain(voice.id, volume);
}

void MixingAudioBackend::Update(float realDelta) {
    TrackedAudioBackend::Update(realDelta);
    finished_.clear();
    mixer_->TakeFinished(finished_);
    for (uint32_t id : finished_)
        for (size_t i = 0; i < voices_.size(); ++i)
            if (voices_[i].id == id) {
                RemoveAt(i);
                break;
            }
}

void RenderAudioBackend::Update(float realDelta) {
    owed_ += std::max(0.0f, realDelta) * mixer_->outputRate();
    const int frames = static_cast<int>(std::floor(owed_));
    if (frames > 0) {
        owed_ -= frames;
        const size_t at = captured_.size();
        captured_.resize(at + 2 * static_cast<size_t>(frames));
        mixer_->Render(captured_.data() + at, frames);
    }
    MixingAudioBackend::Update(realDelta);
}

}  // namespace ll
