#include "game/data/GameTypes.h"

namespace ll {

namespace {

constexpr EnumName<WeaponType> WEAPON_TYPE_NAMES[] = {
    {WeaponType::None, "None"},
    {WeaponType::AKM, "AKM"},
    {WeaponType::DESERT, "DESERT"},
    {WeaponType::FN_P90, "FN_P90"},
    {WeaponType::GLOCK_17, "GLOCK_17"},
    {WeaponType::Rifle, "Rifle"},
    {WeaponType::REMINGTON_870, "REMINGTON_870"},
    {WeaponType::MiniGun, "MiniGun"},
    {WeaponType::AXE, "AXE"},
    {WeaponType::BASE_BALL_BAT, "BASE_BALL_BAT"},
    {WeaponType::KNIFE, "KNIFE"},
    {WeaponType::MURAMASA, "MURAMASA"},
    {WeaponType::Pan, "Pan"},
    {WeaponType::Bomb, "Bomb"},
};

constexpr EnumName<EnemyType> ENEMY_TYPE_NAMES[] = {
    {EnemyType::Normal, "Normal"}, {EnemyType::Dog, "Dog"},     {EnemyType::Tank, "Tank"},
    {EnemyType::Run, "Run"},       {EnemyType::Vomit, "Vomit"}, {EnemyType::Porky, "Porky"},
    {EnemyType::Medic, "Medic"},
};

constexpr EnumName<SkillDataType> SKILL_DATA_TYPE_NAMES[] = {
    {SkillDataType::Damage, "Damage"},         {SkillDataType::Dps, "Dps"},
    {SkillDataType::Force, "Force"},           {SkillDataType::TimeRate, "TimeRate"},
    {SkillDataType::LazerSpeed, "LazerSpeed"},
};

constexpr EnumName<AbilityType> ABILITY_TYPE_NAMES[] = {
    {AbilityType::None, "None"}, {AbilityType::Rocket, "Rocket"}, {AbilityType::Health, "Health"}};

constexpr EnumName<CurrencyType> CURRENCY_TYPE_NAMES[] = {{CurrencyType::Gold, "Gold"}};

constexpr EnumName<WeaponFamily> WEAPON_FAMILY_NAMES[] = {
    {WeaponFamily::WeaponGun, "WeaponGun"},
    {WeaponFamily::Rifle, "Rifle"},
    {WeaponFamily::ShotGun, "ShotGun"},
    {WeaponFamily::MachineGun, "MachineGun"},
    {WeaponFamily::WeaponMelee, "WeaponMelee"},
    {WeaponFamily::BaseballBat, "BaseballBat"},
    {WeaponFamily::Pan, "Pan"},
    {WeaponFamily::Bomb, "Bomb"},
};

}  // namespace

template <typename E>
const std::vector<E>& EnumValues() {
    static const std::vector<E> values = [] {
        std::vector<E> out;
        for (auto& n : EnumNames<E>()) out.push_back(n.value);
        return out;
    }();
    return values;
}

#define LL_ENUM_INSTANTIATE(E, TABLE)             \
    template <>                                   \
    std::span<const EnumName<E>> EnumNames<E>() { \
        return TABLE;                             \
    }                                             \
    template const std::vector<E>& EnumValues<E>();

LL_ENUM_INSTANTIATE(WeaponType, WEAPON_TYPE_NAMES)
LL_ENUM_INSTANTIATE(EnemyType, ENEMY_TYPE_NAMES)
LL_ENUM_INSTANTIATE(SkillDataType, SKILL_DATA_TYPE_NAMES)
LL_ENUM_INSTANTIATE(AbilityType, ABILITY_TYPE_NAMES)
LL_ENUM_INSTANTIATE(CurrencyType, CURRENCY_TYPE_NAMES)
LL_ENUM_INSTANTIATE(WeaponFamily, WEAPON_FAMILY_NAMES)

#undef LL_ENUM_INSTANTIATE

const char* ToName(WeaponType t) {
    return ToName(EnumNames<WeaponType>(), t);
}
const char* ToName(EnemyType t) {
    return ToName(EnumNames<EnemyType>(), t);
}
const char* ToName(SkillDataType t) {
    return ToName(EnumNames<SkillDataType>(), t);
}
const char* ToName(AbilityType t) {
    return ToName(EnumNames<AbilityType>(), t);
}
const char* ToName(CurrencyType t) {
    return ToName(EnumNames<CurrencyType>(), t);
}
const char* ToName(WeaponFamily t) {
    return ToName(EnumNames<WeaponFamily>(), t);
}

}  // namespace ll
