#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/framework/MonoSingleton.h"
#include "game/framework/PoolPolling.h"

namespace ll {

// The sounds that code asks for by name.
enum class AudioType : int32_t {
    BG_MUSIC = 1,
    LOSE = 2,
    WIN = 3,
    CLICK = 4,
    ADS = 5,
    Hit = 6,
    HumanBite = 7,
    DogBite = 8,
    VomitAttack = 9,
    DogComing = 10,
    BulletShell = 11,
    Throw = 12,
    Explosion = 13,
    PlayerDead = 14,
    Warning = 15,
    Star = 16,
    Crit = 17,
    BG_MUSIC_BackPack = 18,
    PlayerWin = 19,
    Health = 20,
};
const char* AudioTypeName(AudioType t);
bool AudioTypeFromName(std::string_view name, AudioType& out);

struct AudioData {
    AudioType audioType = AudioType::CLICK;
    ClipPtr audioClip;
};

// The table of named clips; the first entry of a type wins.
class AudioAsset {
  public:
    std::vector<AudioData> audioDataSet;
    std::map<AudioType, ClipPtr> dicClips;

    std::string deadAudioClip;  // the music of the player's death

    void InitDic();
    ClipPtr GetClip(AudioType audioType) const;
    // Reads the authored table (types and clip names by name); errors name the
    // file, the entry and the field, and leave the asset untouched. With
    // soundsClean false (the sound files had faults, already reported) a clip
    // missing from the library is not reported again.
    bool Load(const std::string& path, std::vector<std::string>& errors, bool soundsClean = true);
};

// Recycles sound sources: a source is busy while it plays.
class AudioSourcePool : public PoolPolling<AudioSource> {
  public:
    AudioSourcePool(AudioSource* templ, Node* parent) : PoolPolling(templ), parent_(parent) {}
    AudioSource* GetSource() { return Get(); }

  protected:
    bool IsActive(AudioSource* item) override { return item->isPlaying(); }
    AudioSource* Create(AudioSource* templ) override;

  private:
    Node* parent_;
};

// The one place the game plays music and sounds through. The master volume is
// the preference "volunm".
class AudioManager : public MonoSingleton<AudioManager> {
  public:
    // Sound sources built at start: more than the heaviest fight plays at once.
    static constexpr size_t SOUND_SOURCES = 48;
    AudioSource* audioPrefab = nullptr;
    std::unique_ptr<AudioSourcePool> audioSourcePool;
    std::shared_ptr<AudioAsset> audioAsset;
    AudioSource* soundSource = nullptr;
    AudioSource* musicSource = nullptr;
    std::vector<AudioSource*> audioSoundList;
    bool isMusicOn = true;
    bool isSoundOn = true;
    bool isInit = false;

    void Initiate() override;
    void OnInit();
    void PlayMusic(AudioType audioType, bool isLoop);
    void PauseMusic();
    void UnPauseMusic();
    void PlaySound(AudioType type);
    void PlaySound(const ClipPtr& clip, float volunmRate);
    void PlayOnceShot(AudioType type, float volume);
    // The same, panned by where on screen the sound comes from (its world x).
    void PlaySound(const ClipPtr& clip, float volunmRate, float worldX);
    void PlayOnceShot(AudioType type, float volume, float worldX);
    void PauseSound();
    void UnPauseSound();
    void SetVolunmRateMusic(float rate);
    void SetVolunm(float volunm);
    void SetMusic(bool isOn);
    void SetSound(bool isOn);
    void AddAudioSound(AudioSource* audio);
    AudioSource* GetSource();
    ClipPtr GetClip(AudioType type) const;

    static float MasterVolume();

  private:
    void EnsureSources();
    void PlayPanned(const ClipPtr& clip, float volunmRate, float pan);
    void PlayOncePanned(AudioType type, float volume, float pan);
};

}  // namespace ll
