/*
 * Connects tracked voices to the Mixer and has missing clip samples synthesised on a worker
 * thread. Starting a voice queues its clip if needed and hands the voice to the mixer at once,
 * where it waits for its samples. Update collects the ids the mixer has played out and removes
 * those voices. The queue and its flags are shared with the worker under queueMutex_.
 */
#include "engine/audio/MixingAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace ll {

MixingAudioBackend::~MixingAudioBackend() {
    {
        std::lock_guard lock(queueMutex_);
        quit_ = true;
        // Clips still waiting are dropped, but one already being synthesised is finished before
        // the join returns.
        queue_.clear();
    }
    queueChanged_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void MixingAudioBackend::RenderLater(ClipPtr clip) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(clip));
    // The thread is created with the first clip that needs it and then serves all later ones.
    if (!worker_.joinable())
        worker_ = std::thread([this] {
            std::unique_lock lock(queueMutex_);
            for (;;) {
                queueChanged_.wait(lock, [this] { return quit_ || !queue_.empty(); });
                if (quit_) return;
                ClipPtr next = std::move(queue_.front());
                queue_.pop_front();
                // The queue can be empty while a clip is still in work; this flag keeps
                // WaitForClips from returning too early.
                busy_ = true;
                // Synthesis runs without the lock, so RenderLater can add clips meanwhile.
                lock.unlock();
                next->samples();  // a clip already rendered, or being rendered elsewhere, costs nothing here
                next.reset();
                lock.lock();
                busy_ = false;
                queueChanged_.notify_all();
            }
        });
    queueChanged_.notify_all();
}

void MixingAudioBackend::WaitForClips() {
    std::unique_lock lock(queueMutex_);
    queueChanged_.wait(lock, [this] { return quit_ || (queue_.empty() && !busy_); });
}

bool MixingAudioBackend::StartVoice(Voice& voice) {
    if (!voice.clip->rendered()) RenderLater(voice.clip);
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
    // An id without a tracked voice is simply passed over.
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
        // The fraction carries over: at 44100 Hz, 0.0125 s is 551.25 frames, so 551 are mixed and
        // 0.25 stays owed.
        owed_ -= frames;
        const size_t at = captured_.size();
        captured_.resize(at + 2 * static_cast<size_t>(frames));
        mixer_->Render(captured_.data() + at, frames);
    }
    // Mixing comes first, so voices that end within this time are removed in the same call.
    MixingAudioBackend::Update(realDelta);
}

}  // namespace ll
