#include "game/notifications/NotiData.h"

#include <initializer_list>
#include <set>
#include <span>

#include "engine/content/ContentReader.h"

namespace ll {
namespace {

constexpr EnumName<NotiType> NAMES[] = {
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

// The content reader with the reminder texts' own rule: a text fits a notification.
class Checker : public ContentReader {
  public:
    using ContentReader::ContentReader;

    // A text field; `required` ones must be present and non-empty.
    void Text(const json& obj, const char* key, std::string& out, const std::string& where, bool required) {
        if (!String(obj, key, out, where, required) || !obj.contains(key)) return;
        if (required && out.empty()) FieldFault(where, key, "must not be empty");
        if (out.size() > MAX_NOTI_TEXT_BYTES)
            FieldFault(where, key, "longer than " + std::to_string(MAX_NOTI_TEXT_BYTES) + " bytes");
    }
};

void ReadEntry(const json& e, const std::string& where, NotiData& d, Checker& c) {
    c.CheckKeys(e,
                {"channelID", "channelName", "channelDes", "canShowBadge", "canBypassDnd", "enableLights",
                 "enableVibration", "virationPattern", "explicitID", "title", "content", "group",
                 "smallIconName", "largeIconName", "notiType"},
                where);
    // An empty channel identifier falls back to the default channel.
    c.Text(e, "channelID", d.channelID, where, false);
    c.Text(e, "channelName", d.channelName, where, true);
    c.Text(e, "channelDes", d.channelDes, where, false);
    c.Bool(e, "canShowBadge", d.canShowBadge, where);
    c.Bool(e, "canBypassDnd", d.canBypassDnd, where);
    c.Bool(e, "enableLights", d.enableLights, where);
    c.Bool(e, "enableVibration", d.enableVibration, where);
    if (const json* pattern = c.Array(e, "virationPattern", where)) {
        for (size_t i = 0; i < pattern->size(); ++i) {
            int ms = 0;
            if (c.IntValue((*pattern)[i], where, JsonIndex("virationPattern", i), ms, Range::From(0, 60000)))
                d.virationPattern.push_back(ms);
        }
    }
    int id = d.explicitID;
    if (c.Int(e, "explicitID", id, where)) d.explicitID = id;
    c.Text(e, "title", d.title, where, false);
    c.Text(e, "content", d.content, where, false);
    c.Text(e, "group", d.group, where, false);
    c.Text(e, "smallIconName", d.smallIconName, where, true);
    c.Text(e, "largeIconName", d.largeIconName, where, true);
    const json* kind = c.Field(e, "notiType", where, true);
    if (!kind) return;
    // NONE names no reminder, so it is no kind an entry may have.
    const std::span<const EnumName<NotiType>> kinds = std::span(NAMES).subspan(1);
    std::optional<NotiType> type =
        kind->is_string() ? EnumFromName(kinds, kind->get<std::string>()) : std::nullopt;
    if (!type)
        return c.FieldFault(where, "notiType",
                            "unknown kind " + kind->dump() + " (one of " + EnumNameList(kinds) + ")");
    d.notiType = *type;
}

}  // namespace

const char* NotiTypeName(NotiType type) {
    return ToName(NAMES, type, "NONE");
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
    ContentSink sink(errors);
    Checker c(file, sink);
    json j;
    if (!c.ReadFile(j)) return;
    c.CheckKeys(j, {"dataList", "contents"}, "");

    NotificationContent read;
    if (const json* list = c.Array(j, "dataList", "", true)) {
        std::set<NotiType> seen;
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string where = JsonIndex("dataList", i);
            const json& e = (*list)[i];
            if (!c.IsObject(e, where)) continue;
            NotiData d;
            ReadEntry(e, where, d, c);
            if (d.notiType != NotiType::NONE && !seen.insert(d.notiType).second)
                c.FieldFault(where, "notiType",
                             std::string(NotiTypeName(d.notiType)) + " has an entry already");
            read.config.dataList.push_back(std::move(d));
        }
        for (NotiType type : SCHEDULED_NOTI_TYPES)
            if (!seen.count(type))
                c.Fault("dataList", std::string("no entry for notiType ") + NotiTypeName(type));
    }

    if (const json* texts = c.Array(j, "contents", "", true)) {
        if (texts->size() < MIN_NOTI_CONTENTS) c.FieldFault("", "contents", "needs at least one body text");
        for (size_t i = 0; i < texts->size(); ++i) {
            const std::string where = JsonIndex("contents", i);
            const json& t = (*texts)[i];
            if (!t.is_string() || t.get<std::string>().empty() ||
                t.get<std::string>().size() > MAX_NOTI_TEXT_BYTES)
                c.Fault(where, "expected a text of 1 to " + std::to_string(MAX_NOTI_TEXT_BYTES) +
                                   " bytes, got " + t.dump());
            else
                read.contents.push_back(t.get<std::string>());
        }
    }
    if (sink.count() == 0) out = std::move(read);
}

}  // namespace ll
