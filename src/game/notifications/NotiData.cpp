#include "game/notifications/NotiData.h"

#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "game/data/ContentLoader.h"

namespace ll {
namespace {

constexpr std::pair<NotiType, const char*> NAMES[] = {
    {NotiType::NONE, "NONE"},
    {NotiType::DAILY_12_AM, "DAILY_12_AM"},
    {NotiType::DAILY_9_PM, "DAILY_9_PM"},
    {NotiType::DAILY_RW_AVAILABLE_12, "DAILY_RW_AVAILABLE_12"},
    {NotiType::DAILY_RW_AVAILABLE_9, "DAILY_RW_AVAILABLE_9"},
    {NotiType::OFFLINE_3_DAY, "OFFLINE_3_DAY"},
    {NotiType::STAGE_REQUIRE_12, "STAGE_REQUIRE_12"},
    {NotiType::STAGE_REQUIRE_9, "STAGE_REQUIRE_9"},
    {NotiType::WEEKEND_11AM, "WEEKEND_11AM"},
    {NotiType::WEEKEND_15PM, "WEEKEND_15PM"},
    {NotiType::WEEKEND_19PM, "WEEKEND_19PM"},
    {NotiType::WEEKEND_22PM, "WEEKEND_22PM"},
};

using nlohmann::json;

// Collects every fault of the file, each naming the entry and the field, so a
// broken file is fixed in one pass.
class Checker {
  public:
    Checker(const std::string& file, std::vector<std::string>& errors) : file_(file), errors_(errors) {}

    void Error(const std::string& where, const std::string& message) {
        errors_.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + message);
        ++count_;
    }
    size_t count() const { return count_; }

    void Keys(const json& obj, std::initializer_list<const char*> keys, const std::string& where) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) Error(where, "unknown field \"" + it.key() + "\"");
        }
    }
    // A text field; `required` ones must be present and non-empty.
    void Text(const json& obj, const char* key, std::string& out, const std::string& where, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Error(where, std::string(key) + ": missing");
            return;
        }
        if (!it->is_string())
            return Error(where, std::string(key) + ": expected a string, got " + it->dump());
        out = it->get<std::string>();
        if (required && out.empty()) Error(where, std::string(key) + ": must not be empty");
        if (out.size() > MAX_NOTI_TEXT_BYTES)
            Error(where,
                  std::string(key) + ": longer than " + std::to_string(MAX_NOTI_TEXT_BYTES) + " bytes");
    }
    void Bool(const json& obj, const char* key, bool& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_boolean())
            return Error(where, std::string(key) + ": expected true or false, got " + it->dump());
        out = it->get<bool>();
    }

  private:
    const std::string& file_;
    std::vector<std::string>& errors_;
    size_t count_ = 0;
};

void ReadEntry(const json& e, const std::string& where, NotiData& d, Checker& c) {
    c.Keys(e,
           {"channelID", "channelName", "channelDes", "canShowBadge", "canBypassDnd", "enableLights",
            "enableVibration", "virationPattern", "explicitID", "title", "content", "group", "smallIconName",
            "largeIconName", "notiType"},
           where);
    // An empty channel identifier falls back to the default channel.
    c.Text(e, "channelID", d.channelID, where, false);
    c.Text(e, "channelName", d.channelName, where, true);
    c.Text(e, "channelDes", d.channelDes, where, false);
    c.Bool(e, "canShowBadge", d.canShowBadge, where);
    c.Bool(e, "canBypassDnd", d.canBypassDnd, where);
    c.Bool(e, "enableLights", d.enableLights, where);
    c.Bool(e, "enableVibration", d.enableVibration, where);
    if (auto it = e.find("virationPattern"); it != e.end()) {
        if (!it->is_array()) {
            c.Error(where, "virationPattern: expected a list of milliseconds, got " + it->dump());
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                const json& v = (*it)[i];
                if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 60000)
                    c.Error(where, "virationPattern[" + std::to_string(i) +
                                       "]: expected milliseconds from 0 to 60000, got " + v.dump());
                else
                    d.virationPattern.push_back(v.get<int64_t>());
            }
        }
    }
    if (auto it = e.find("explicitID"); it != e.end()) {
        if (!it->is_number_integer() || it->get<long long>() < std::numeric_limits<int32_t>::min() ||
            it->get<long long>() > std::numeric_limits<int32_t>::max())
            c.Error(where, "explicitID: expected a 32-bit whole number, got " + it->dump());
        else
            d.explicitID = it->get<int32_t>();
    }
    c.Text(e, "title", d.title, where, false);
    c.Text(e, "content", d.content, where, false);
    c.Text(e, "group", d.group, where, false);
    c.Text(e, "smallIconName", d.smallIconName, where, true);
    c.Text(e, "largeIconName", d.largeIconName, where, true);
    auto it = e.find("notiType");
    if (it == e.end()) return c.Error(where, "notiType: missing");
    std::optional<NotiType> type = it->is_string() ? NotiTypeFromName(it->get<std::string>()) : std::nullopt;
    if (!type || *type == NotiType::NONE) {
        std::string known;
        for (auto [v, name] : NAMES)
            if (v != NotiType::NONE) known += (known.empty() ? "" : ", ") + std::string(name);
        return c.Error(where, "notiType: unknown kind " + it->dump() + " (one of " + known + ")");
    }
    d.notiType = *type;
}

}  // namespace

const char* NotiTypeName(NotiType type) {
    for (auto [v, name] : NAMES)
        if (v == type) return name;
    return "NONE";
}

std::optional<NotiType> NotiTypeFromName(const std::string& name) {
    for (auto [v, n] : NAMES)
        if (name == n) return v;
    return std::nullopt;
}

const NotiData* NotificationConfig::FindByType(NotiType type) const {
    for (const NotiData& d : dataList)
        if (d.notiType == type) return &d;
    return nullptr;
}

void ReadNotificationContent(const std::string& file, NotificationContent& out,
                             std::vector<std::string>& errors) {
    Checker c(file, errors);
    std::string text, error;
    if (!ReadContentText(file, text, error)) return c.Error("", error);
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return c.Error("", "not valid JSON");
    if (!j.is_object()) return c.Error("", std::string("expected an object, got ") + j.type_name());
    c.Keys(j, {"dataList", "contents"}, "");

    NotificationContent read;
    auto list = j.find("dataList");
    if (list == j.end() || !list->is_array()) {
        c.Error("", "dataList: expected a list of notification kinds");
    } else {
        std::set<NotiType> seen;
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string where = "dataList[" + std::to_string(i) + "]";
            const json& e = (*list)[i];
            if (!e.is_object()) {
                c.Error(where, std::string("expected an object, got ") + e.type_name());
                continue;
            }
            NotiData d;
            ReadEntry(e, where, d, c);
            if (d.notiType != NotiType::NONE && !seen.insert(d.notiType).second)
                c.Error(where,
                        std::string("notiType: ") + NotiTypeName(d.notiType) + " has an entry already");
            read.config.dataList.push_back(std::move(d));
        }
        for (NotiType type : SCHEDULED_NOTI_TYPES)
            if (!seen.count(type))
                c.Error("dataList", std::string("no entry for notiType ") + NotiTypeName(type));
    }

    auto texts = j.find("contents");
    if (texts == j.end() || !texts->is_array()) {
        c.Error("", "contents: expected a list of body texts");
    } else {
        if (texts->size() < MIN_NOTI_CONTENTS) c.Error("", "contents: needs at least one body text");
        for (size_t i = 0; i < texts->size(); ++i) {
            const std::string where = "contents[" + std::to_string(i) + "]";
            const json& t = (*texts)[i];
            if (!t.is_string() || t.get<std::string>().empty() ||
                t.get<std::string>().size() > MAX_NOTI_TEXT_BYTES)
                c.Error(where, "expected a text of 1 to " + std::to_string(MAX_NOTI_TEXT_BYTES) +
                                   " bytes, got " + t.dump());
            else
                read.contents.push_back(t.get<std::string>());
        }
    }
    if (c.count() == 0) out = std::move(read);
}

}  // namespace ll
