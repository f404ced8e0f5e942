#pragma once

namespace ll {

// Tag, layer and preference-key names shared across the game. Every key the
// game stores in the preferences is named here (here or in PrefKey below), so a
// key is renamed or looked up in one place.
struct SaveKey {
    static constexpr const char* ground = "Ground";
    static constexpr const char* layerBody = "ZombieBody";
    static constexpr const char* layerDeadBody = "ZombieDeadBody";
    static constexpr const char* meleeWp = "MeleeWeapon";
    static constexpr const char* bomb = "Bomb";
    static constexpr const char* playerTag = "Player";
    static constexpr const char* playerGroundTag = "playerGround";

    static constexpr const char* volunmKey = "volunm";
    static constexpr const char* dogWarningKey = "dogWarning";
    static constexpr const char* rateKey = "rate";
    static constexpr const char* passTutorialKey = "passTutorial";
    static constexpr const char* passTutUse2rdWpKey = "passTutUse2rdWp";
    static constexpr const char* unlockGunKey = "UnlockGun";
    static constexpr const char* unlockMeleeKey = "unlockMelee";
    static constexpr const char* abilityKey = "ability";
    static constexpr const char* abilityFirstKey = "abilityFirst";
    // The desktop window, restored at the next start.
    static constexpr const char* windowFullscreenKey = "windowFullscreen";
    static constexpr const char* windowWidthKey = "windowWidth";
    static constexpr const char* windowHeightKey = "windowHeight";
};

// The remaining preference keys (ads, rating, reminders), with their defaults.
struct PrefKey {
    static constexpr const char* noAdsService = "NoAds";
    static constexpr const char* noAdsFacade = "Noads";
    static constexpr const char* doneAds = "done_ads";
    static constexpr const char* showRate = "show_rate";
    static constexpr const char* appOpenAds = "appOpenAds";
    static constexpr const char* timeLoadStartApp = "time_load_startapp";
    static constexpr const char* adsIntervalAndroid = "ads_interval_android";
    static constexpr const char* androidMrecOn = "android_mrec_on";
    static constexpr const char* monthNoti = "monthNoti";
    static constexpr const char* yearNoti = "YeahNoti";

    static constexpr float VOLUNM_DEFAULT = 1.0f;
};

}  // namespace ll
