#pragma once
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace ll {

class AudioSystem;

// Where a sound at this world x sits between the speakers: by its place across the
// main camera's view, at most PAN_WIDTH either way so nothing leaves one ear
// entirely; 0 with no camera.
constexpr float PAN_WIDTH = 0.7f;
float ScreenPan(float worldX);

// Plays clips on its node. One main clip (Play) plus any number of one-shots
// layered over it. Volumes multiply: source volume × one-shot scale × master
// volume; a muted source stays silent but keeps playing. Disabling the
// component or its node stops everything.
class AudioSource : public Component {
  public:
    // Room for the main clip and a few one-shots, so playing does not grow the list.
    AudioSource() { voices_.reserve(8); }

    ClipPtr clip;
    bool loop = false;         // read by Play
    float pitch = 1;           // read by Play and PlayOneShot
    float pan = 0;             // -1 left .. 1 right; read by Play and PlayOneShot
    bool panFromNode = false;  // instead, pan by where the node is on screen as each sound starts
    bool playOnAwake = false;  // Play when enabled

    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to [0, 1]; applies to what is playing
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // Restarts the main clip from its beginning and resumes paused one-shots.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(ClipPtr oneShot, float volumeScale = 1);

    // Something audible-or-muted is running: a looping clip, a clip with time
    // left, a one-shot. Paused voices do not count.
    bool isPlaying() const;
    // Seconds into the main clip; 0 when it is not playing.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Voice {
        VoiceId id;
        float scale;
        bool main;
    };
    AudioBackend* Backend();
    float PanNow() const;
    AudioBackend* BackendIfAny() const;
    float GainOf(const Voice& v) const { return mute_ ? 0.0f : volume_ * v.scale; }
    void Prune();
    void ApplyGains();

    float volume_ = 1;
    bool mute_ = false;
    std::vector<Voice> voices_;
    AudioSystem* system_ = nullptr;
};

}  // namespace ll
