/*
 * Chooses the backend for a scene, starts background rendering when that backend makes sound, and
 * drives it once a frame.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ll {

AudioSystem::AudioSystem(AudioBackendKind kind) {
    if (kind == AudioBackendKind::Mixer) {
        std::string error;
        backend_ = MixerAudioBackend::Open(error);
        if (!backend_) Log::Warning("Audio device unavailable ({}); playing silently", error);
    }
    // Reached for the Null kind as well as a failed open, so backend_ is set before StartSynthesis
    // reads its name.
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    StartSynthesis();
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    StartSynthesis();
}

void AudioSystem::StartSynthesis() {
    // Only a backend that makes sound needs the samples; the null one only keeps time.
    if (backend_->name() != "null") ClipLibrary::Shared().RenderInBackground();
}

void AudioSystem::PreUpdate() {
    // Rendering threads only queue their messages; they are written out here, at the next frame.
    ClipLibrary::Shared().FlushLog();
    backend_->Update(Time::unscaledDeltaTime);
}

AudioSystem& AudioSystem::Of(Scene& scene) {
    // Does not replace an existing system, so the silent one is added only when the lookup finds
    // none.
    if (auto* s = scene.GetSystem<AudioSystem>()) return *s;
    Log::Info("Audio: the scene has no audio system; adding a silent one");
    return *scene.AddSystem<AudioSystem>(AudioBackendKind::Null);
}

}  // namespace ll
