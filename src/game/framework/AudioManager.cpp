#include "game/framework/AudioManager.h"

#include <exception>

#include "engine/audio/ClipLibrary.h"
#include "engine/content/ContentReader.h"
#include "engine/core/Log.h"
#include "engine/core/SourcePaths.h"
#include "engine/storage/Prefs.h"
#include "game/data/SaveKey.h"

namespace ll {
namespace {
constexpr EnumName<AudioType> AUDIO_TYPE_NAMES[] = {
    {AudioType::BG_MUSIC, "BG_MUSIC"},
    {AudioType::LOSE, "LOSE"},
    {AudioType::WIN, "WIN"},
    {AudioType::CLICK, "CLICK"},
    {AudioType::ADS, "ADS"},
    {AudioType::Hit, "Hit"},
    {AudioType::HumanBite, "HumanBite"},
    {AudioType::DogBite, "DogBite"},
    {AudioType::VomitAttack, "VomitAttack"},
    {AudioType::DogComing, "DogComing"},
    {AudioType::BulletShell, "BulletShell"},
    {AudioType::Throw, "Throw"},
    {AudioType::Explosion, "Explosion"},
    {AudioType::PlayerDead, "PlayerDead"},
    {AudioType::Warning, "Warning"},
    {AudioType::Star, "Star"},
    {AudioType::Crit, "Crit"},
    {AudioType::BG_MUSIC_BackPack, "BG_MUSIC_BackPack"},
    {AudioType::PlayerWin, "PlayerWin"},
    {AudioType::Health, "Health"},
};
}  // namespace

const char* AudioTypeName(AudioType t) {
    return ToName(AUDIO_TYPE_NAMES, t, "Unknown");
}

bool AudioTypeFromName(std::string_view name, AudioType& out) {
    auto found = EnumFromName(AUDIO_TYPE_NAMES, name);
    if (found) out = *found;
    return found.has_value();
}

void AudioAsset::InitDic() {
    for (const AudioData& d : audioDataSet) dicClips.try_emplace(d.audioType, d.audioClip);
}

ClipPtr AudioAsset::GetClip(AudioType audioType) const {
    auto it = dicClips.find(audioType);
    if (it == dicClips.end() || !it->second) {
        Log::Error("Missing audio type :{0}", AudioTypeName(audioType));
        return nullptr;
    }
    return it->second;
}

bool AudioAsset::Load(const std::string& path, std::vector<std::string>& errors, bool soundsClean) {
    ContentSink sink(errors);
    ContentReader r(path, sink);
    nlohmann::json j;
    if (!r.ReadFile(j)) return false;
    r.CheckKeys(j, {"audioDataSet", "deadAudio"}, "");
    const nlohmann::json* list = r.Array(j, "audioDataSet", "", true);
    if (!list) return false;
    size_t skipped = 0;
    std::vector<AudioData> set;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string where = JsonIndex("audioDataSet", i);
        const auto& e = (*list)[i];
        if (!r.IsObject(e, where)) continue;
        r.CheckKeys(e, {"audioType", "audioClip"}, where);
        AudioData d;
        std::string clip;
        if (!r.Enum(e, "audioType", d.audioType, where, AUDIO_TYPE_NAMES, "AudioType", true) ||
            !r.String(e, "audioClip", clip, where, true))
            continue;
        d.audioClip = ClipLibrary::Shared().Find(clip);
        if (!d.audioClip) {
            // With faults in the sounds, a missing name follows from those.
            if (soundsClean || clip.empty())
                r.FieldFault(where, "audioClip", "no sound named \"" + clip + "\" in content/sounds");
            else
                ++skipped;
            continue;
        }
        set.push_back(std::move(d));
    }
    std::string dead;
    r.String(j, "deadAudio", dead, "");
    if (!dead.empty() && !ClipLibrary::Shared().Find(dead) && soundsClean)
        r.FieldFault("", "deadAudio", "no sound named \"" + dead + "\" in content/sounds");
    if (sink.count() != 0 || skipped > 0) return false;
    audioDataSet = std::move(set);
    deadAudioClip = dead;
    return true;
}

AudioSource* AudioSourcePool::Create(AudioSource* templ) {
    Node* n = parent_->scene().CreateNode("AudioSource", parent_);
    auto* s = n->AddComponent<AudioSource>();
    if (templ) {
        s->loop = templ->loop;
        s->pitch = templ->pitch;
        s->SetVolume(templ->volume());
    }
    return s;
}

float AudioManager::MasterVolume() {
    return Prefs::Instance().GetFloat(SaveKey::volunmKey, PrefKey::VOLUNM_DEFAULT);
}

void AudioManager::Initiate() {
    EnsureSources();
}

void AudioManager::EnsureSources() {
    if (!musicSource) {
        Node* n = scene().CreateNode("Music", GetNode());
        musicSource = n->AddComponent<AudioSource>();
        musicSource->loop = true;
    }
    if (!audioPrefab) {
        Node* n = scene().CreateNode("AudioPrefab", GetNode());
        n->SetActive(false);
        audioPrefab = n->AddComponent<AudioSource>();
    }
    if (!audioAsset) {
        // Made on demand (labs, tools): the source tree's authored table.
        audioAsset = std::make_shared<AudioAsset>();
        std::vector<std::string> errors;
        const std::string table = DefaultContentDir() + "/data/audio.json";
        if (!audioAsset->Load(table, errors))
            for (const std::string& e : errors) Log::Warning("{}", e);
    }
}

void AudioManager::OnInit() {
    if (isInit) return;
    isInit = true;
    EnsureSources();
    audioSourcePool = std::make_unique<AudioSourcePool>(audioPrefab, GetNode());
    audioSourcePool->Preload(SOUND_SOURCES);
    if (audioAsset) audioAsset->InitDic();
    PlayMusic(AudioType::BG_MUSIC, true);
}

ClipPtr AudioManager::GetClip(AudioType type) const {
    return audioAsset ? audioAsset->GetClip(type) : nullptr;
}

void AudioManager::PlayMusic(AudioType audioType, bool isLoop) {
    if (!isInit) return;
    ClipPtr clip = audioAsset ? audioAsset->GetClip(audioType) : nullptr;
    if (!clip) {
        musicSource->Stop();
        Log::Error("Miss AudioType :{0}", AudioTypeName(audioType));
        return;
    }
    musicSource->loop = isLoop;
    musicSource->clip = clip;
    musicSource->SetMute(!isMusicOn);
    musicSource->Play();
}

void AudioManager::PauseMusic() {
    if (musicSource) musicSource->SetMute(true);
}
void AudioManager::UnPauseMusic() {
    if (musicSource) musicSource->SetMute(false);
}

void AudioManager::PlaySound(AudioType type) {
    if (!isInit || !isSoundOn) return;
    PlaySound(GetClip(type), 1);
}

void AudioManager::PlaySound(const ClipPtr& clip, float volunmRate) {
    PlayPanned(clip, volunmRate, 0);
}

void AudioManager::PlaySound(const ClipPtr& clip, float volunmRate, float worldX) {
    PlayPanned(clip, volunmRate, ScreenPan(worldX));
}

void AudioManager::PlayOnceShot(AudioType type, float volume) {
    PlayOncePanned(type, volume, 0);
}

void AudioManager::PlayOnceShot(AudioType type, float volume, float worldX) {
    PlayOncePanned(type, volume, ScreenPan(worldX));
}

void AudioManager::PlayPanned(const ClipPtr& clip, float volunmRate, float pan) {
    try {
        if (!isInit || !isSoundOn || !clip) return;
        AudioSource* s = audioSourcePool->GetSource();
        if (!s) return;
        soundSource = s;
        if (s->node().parent() != GetNode()) s->node().SetParent(GetNode());
        s->clip = clip;
        s->loop = false;
        s->pan = pan;
        s->SetVolume(MasterVolume() * volunmRate);
        s->Play();
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void AudioManager::PlayOncePanned(AudioType type, float volume, float pan) {
    try {
        if (!isInit || !isSoundOn) return;
        if (!soundSource) soundSource = GetNode()->AddComponent<AudioSource>();
        if (ClipPtr clip = GetClip(type)) {
            // The pan is read as the one-shot starts, so one source layers sounds from anywhere.
            soundSource->pan = pan;
            soundSource->PlayOneShot(clip, volume);
        }
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void AudioManager::PauseSound() {
    if (soundSource) soundSource->Pause();
}
void AudioManager::UnPauseSound() {
    if (soundSource) soundSource->UnPause();
}

void AudioManager::SetVolunmRateMusic(float rate) {
    if (musicSource) musicSource->SetVolume(MasterVolume() * rate);
}

void AudioManager::SetVolunm(float volunm) {
    if (musicSource) musicSource->SetVolume(volunm);
    if (soundSource) soundSource->SetVolume(volunm);
    for (AudioSource* s : audioSoundList)
        if (s) s->SetVolume(volunm);
}

void AudioManager::SetMusic(bool isOn) {
    isMusicOn = isOn;
    if (musicSource) musicSource->SetMute(!isOn);
}

void AudioManager::SetSound(bool isOn) {
    isSoundOn = isOn;
    if (!soundSource) return;
    if (isOn)
        soundSource->UnPause();
    else
        soundSource->Pause();
}

void AudioManager::AddAudioSound(AudioSource* audio) {
    if (!audio) return;
    audio->SetVolume(MasterVolume());
    audioSoundList.push_back(audio);
}

AudioSource* AudioManager::GetSource() {
    return audioSourcePool ? audioSourcePool->GetSource() : nullptr;
}

}  // namespace ll
