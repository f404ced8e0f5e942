#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumNames.h"

namespace ll {

// Weapons: 1..7 guns, 100..104 melee weapons, 200 the throwable bomb.
enum class WeaponType : int32_t {
    None = 0,
    AKM = 1,
    DESERT = 2,
    FN_P90 = 3,
    GLOCK_17 = 4,
    Rifle = 5,
    REMINGTON_870 = 6,
    MiniGun = 7,
    AXE = 100,
    BASE_BALL_BAT = 101,
    KNIFE = 102,
    MURAMASA = 103,
    Pan = 104,
    Bomb = 200,
};

// Same numbers as the zombie pool kinds, so an enemy type is also its pool.
// Values of 150 and above are boss kinds and spawn nothing from an enemy list.
enum class EnemyType : int32_t {
    Normal = 100,
    Dog = 101,
    Tank = 102,
    Run = 103,
    Vomit = 104,
    Porky = 150,
    Medic = 151,
};
inline constexpr int32_t FIRST_BOSS_ENEMY_TYPE = 150;
inline bool IsBossKind(EnemyType t) {
    return static_cast<int32_t>(t) >= FIRST_BOSS_ENEMY_TYPE;
}

enum class SkillDataType : int32_t { Damage = 0, Dps = 1, Force = 2, TimeRate = 3, LazerSpeed = 4 };

enum class AbilityType : int32_t { None = 0, Rocket = 1, Health = 2 };

enum class CurrencyType : int32_t { Gold = 0 };

// Which weapon behaviour a weapon template is built with.
enum class WeaponFamily : int32_t {
    WeaponGun = 0,
    Rifle = 1,
    ShotGun = 2,
    MachineGun = 3,
    WeaponMelee = 10,
    BaseballBat = 11,
    Pan = 12,
    Bomb = 20,
};

inline bool IsGun(WeaponType t) {
    auto v = static_cast<int32_t>(t);
    return v >= 1 && v < 100;
}
inline bool IsMelee(WeaponType t) {
    auto v = static_cast<int32_t>(t);
    return v >= 100 && v < 200;
}

// Names as written in content and save files.
const char* ToName(WeaponType t);
const char* ToName(EnemyType t);
const char* ToName(SkillDataType t);
const char* ToName(AbilityType t);
const char* ToName(CurrencyType t);
const char* ToName(WeaponFamily t);

// The name table of an enumeration (see engine/core/EnumNames.h).
template <typename E>
std::span<const EnumName<E>> EnumNames();

// The value of a name; nothing when the name is unknown.
template <typename E>
std::optional<E> EnumFromName(std::string_view name) {
    return EnumFromName(EnumNames<E>(), name);
}

// Every value of an enumeration, in declaration order.
template <typename E>
const std::vector<E>& EnumValues();

// The names of every value, comma separated, for error messages.
template <typename E>
std::string EnumNameList() {
    return EnumNameList(EnumNames<E>());
}

}  // namespace ll
