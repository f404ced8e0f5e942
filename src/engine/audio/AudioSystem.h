#pragma once
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Scene.h"

namespace ll {

enum class AudioBackendKind { Null, Mixer };

// The scene's audio: owns the backend and advances it each frame with real time,
// so sounds keep playing while the game's time scale is 0.
class AudioSystem : public SceneSystem {
  public:
    // Mixer falls back to the null backend with a warning when the device cannot open.
    // A backend that makes sound starts the shared library's clips synthesising off the main thread.
    explicit AudioSystem(AudioBackendKind kind = AudioBackendKind::Null);
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);

    AudioBackend& backend() const { return *backend_; }
    int order() const override { return 100; }
    void PreUpdate() override;

    // The scene's audio system; a silent one is added when the scene has none yet.
    static AudioSystem& Of(Scene& scene);

  private:
    void StartSynthesis();
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace ll
