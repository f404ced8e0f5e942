#include "game/data/GameTypes.h"

#include <utility>

namespace ll {

namespace {

template <typename E>
struct Table;

template <>
struct Table<WeaponType> {
    static const std::vector<std::pair<WeaponType, const char*>>& Get() {
        static const std::vector<std::pair<WeaponType, const char*>> t = {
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
        return t;
    }
};

template <>
struct Table<EnemyType> {
    static const std::vector<std::pair<EnemyType, const char*>>& Get() {
        static const std::vector<std::pair<EnemyType, const char*>> t = {
            {EnemyType::Normal, "Normal"}, {EnemyType::Dog, "Dog"},     {EnemyType::Tank, "Tank"},
            {EnemyType::Run, "Run"},       {EnemyType::Vomit, "Vomit"}, {EnemyType::Porky, "Porky"},
            {EnemyType::Medic, "Medic"},
        };
        return t;
    }
};

template <>
struct Table<SkillDataType> {
    static const std::vector<std::pair<SkillDataType, const char*>>& Get() {
        static const std::vector<std::pair<SkillDataType, const char*>> t = {
            {SkillDataType::Damage, "Damage"},         {SkillDataType::Dps, "Dps"},
            {SkillDataType::Force, "Force"},           {SkillDataType::TimeRate, "TimeRate"},
            {SkillDataType::LazerSpeed, "LazerSpeed"},
        };
        return t;
    }
};

template <>
struct Table<AbilityType> {
    static const std::vector<std::pair<AbilityType, const char*>>& Get() {
        static const std::vector<std::pair<AbilityType, const char*>> t = {
            {AbilityType::None, "None"}, {AbilityType::Rocket, "Rocket"}, {AbilityType::Health, "Health"}};
        return t;
    }
};

template <>
struct Table<CurrencyType> {
    static const std::vector<std::pair<CurrencyType, const char*>>& Get() {
        static const std::vector<std::pair<CurrencyType, const char*>> t = {{CurrencyType::Gold, "Gold"}};
        return t;
    }
};

template <>
struct Table<WeaponFamily> {
    static const std::vector<std::pair<WeaponFamily, const char*>>& Get() {
        static const std::vector<std::pair<WeaponFamily, const char*>> t = {
            {WeaponFamily::WeaponGun, "WeaponGun"},
            {WeaponFamily::Rifle, "Rifle"},
            {WeaponFamily::ShotGun, "ShotGun"},
            {WeaponFamily::MachineGun, "MachineGun"},
            {WeaponFamily::WeaponMelee, "WeaponMelee"},
            {WeaponFamily::BaseballBat, "BaseballBat"},
            {WeaponFamily::Pan, "Pan"},
            {WeaponFamily::Bomb, "Bomb"},
        };
        return t;
    }
};

template <typename E>
const char* NameOf(E value) {
    for (auto& [v, n] : Table<E>::Get())
        if (v == value) return n;
    return "?";
}

}  // namespace

const char* ToName(WeaponType t) {
    return NameOf(t);
}
const char* ToName(EnemyType t) {
    return NameOf(t);
}
const char* ToName(SkillDataType t) {
    return NameOf(t);
}
const char* ToName(AbilityType t) {
    return NameOf(t);
}
const char* ToName(CurrencyType t) {
    return NameOf(t);
}
const char* ToName(WeaponFamily t) {
    return NameOf(t);
}

template <typename E>
std::optional<E> EnumFromName(std::string_view name) {
    for (auto& [v, n] : Table<E>::Get())
        if (name == n) return v;
    return std::nullopt;
}

template <typename E>
const std::vector<E>& EnumValues() {
    static const std::vector<E> values = [] {
        std::vector<E> out;
        for (auto& [v, n] : Table<E>::Get()) out.push_back(v);
        return out;
    }();
    return values;
}

template <typename E>
std::string EnumNameList() {
    std::string out;
    for (auto& [v, n] : Table<E>::Get()) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

#define LL_ENUM_INSTANTIATE(E)                                   \
    template std::optional<E> EnumFromName<E>(std::string_view); \
    template const std::vector<E>& EnumValues<E>();              \
    template std::string EnumNameList<E>();

LL_ENUM_INSTANTIATE(WeaponType)
LL_ENUM_INSTANTIATE(EnemyType)
LL_ENUM_INSTANTIATE(SkillDataType)
LL_ENUM_INSTANTIATE(AbilityType)
LL_ENUM_INSTANTIATE(CurrencyType)
LL_ENUM_INSTANTIATE(WeaponFamily)

#undef LL_ENUM_INSTANTIATE

}  // namespace ll
