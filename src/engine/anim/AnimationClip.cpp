#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimJson.h"
#include "engine/core/Format.h"

namespace ll {

namespace {
constexpr EnumName<ClipProperty> PROPERTY_NAMES[] = {
    {ClipProperty::LocalPosition, "localPosition"},
    {ClipProperty::LocalRotation, "localRotation"},
    {ClipProperty::LocalScale, "localScale"},
    {ClipProperty::Active, "active"},
    {ClipProperty::Sprite, "sprite"},
};

}  // namespace

const char* ClipPropertyName(ClipProperty p) {
    return ToName(PROPERTY_NAMES, p);
}

size_t ClipTrack::KeyIndexAt(float t) const {
    // Keys are few per track; upper_bound keeps long tracks cheap too.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const ClipKey& k) { return v < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

Vec2 ClipTrack::Sample(float t) const {
    if (keys.empty()) return {};
    size_t i = KeyIndexAt(t);
    const ClipKey& k = keys[i];
    if (t <= k.time || i + 1 >= keys.size() || k.interpolation == KeyInterpolation::Step) return k.value;
    const ClipKey& n = keys[i + 1];
    float span = n.time - k.time;
    if (span <= 0) return n.value;
    return Vec2::Lerp(k.value, n.value, (t - k.time) / span);
}

float AnimationClip::LocalTime(double t, bool looping) const {
    if (length <= 0) return 0;
    if (!looping) return static_cast<float>(std::clamp(t, 0.0, static_cast<double>(length)));
    double r = std::fmod(t, static_cast<double>(length));
    if (r < 0) r += length;
    // Rounding to float may land on the length itself; that is the next cycle's start.
    float f = static_cast<float>(r);
    return f < length ? f : 0.0f;
}

namespace {

using animjson::Json;
using animjson::Reader;

bool ParseProperty(const std::string& s, ClipProperty& out) {
    auto found = EnumFromName(PROPERTY_NAMES, s);
    if (found) out = *found;
    return found.has_value();
}

bool ParseKey(const Json& j, const std::string& field, ClipProperty prop, Reader& r, ClipKey& key) {
    if (!j.is_object()) {
        r.Error(field, "expected an object");
        return false;
    }
    r.Keys(j, field + ".", {"time", "value", "interpolation"});
    if (!r.Number(j, "time", field + ".", key.time, true)) return false;
    auto v = j.find("value");
    if (v == j.end()) {
        r.Error(field + ".value", "missing");
        return false;
    }
    switch (prop) {
        case ClipProperty::LocalPosition:
            if (!r.Vector(*v, field + ".value", key.value, false)) return false;
            break;
        case ClipProperty::LocalScale:
            if (!r.Vector(*v, field + ".value", key.value, true)) return false;
            break;
        case ClipProperty::LocalRotation:
            if (!v->is_number()) {
                r.Error(field + ".value", "expected degrees");
                return false;
            }
            key.value = {v->get<float>(), 0};
            break;
        case ClipProperty::Active:
            if (!v->is_boolean()) {
                r.Error(field + ".value", "expected true or false");
                return false;
            }
            key.value = {v->get<bool>() ? 1.0f : 0.0f, 0};
            break;
        case ClipProperty::Sprite:
            if (!v->is_string()) {
                r.Error(field + ".value", "expected a sprite name");
                return false;
            }
            key.text = v->get<std::string>();
            break;
    }
    // Active and sprite can only switch.
    bool discrete = prop == ClipProperty::Active || prop == ClipProperty::Sprite;
    key.interpolation = discrete ? KeyInterpolation::Step : KeyInterpolation::Linear;
    std::string interp;
    if (!r.String(j, "interpolation", field + ".", interp)) return false;
    if (interp.empty()) return true;
    auto named = EnumFromName(KEY_INTERPOLATION_NAMES, interp);
    if (!named) {
        r.Error(field + ".interpolation", "expected \"linear\" or \"step\"");
        return false;
    }
    if (!discrete) key.interpolation = *named;
    return true;
}

bool ParseClip(const Json& j, Reader& r, AnimationClip& clip) {
    r.Keys(j, "", {"name", "length", "loop", "tracks", "events"});
    if (!r.String(j, "name", "", clip.name)) return false;
    if (!r.Number(j, "length", "", clip.length, true)) return false;
    if (clip.length < 0) {
        r.Error("length", "must not be negative");
        return false;
    }
    if (!r.Bool(j, "loop", "", clip.loop)) return false;

    if (const Json* tracks = r.Array(j, "tracks", "")) {
        for (size_t ti = 0; ti < tracks->size(); ++ti) {
            const Json& tj = (*tracks)[ti];
            std::string field = Format("tracks[{}]", ti);
            if (!tj.is_object()) {
                r.Error(field, "expected an object");
                continue;
            }
            r.Keys(tj, field + ".", {"path", "property", "keys"});
            ClipTrack track;
            std::string prop;
            if (!r.String(tj, "path", field + ".", track.path)) continue;
            if (!r.String(tj, "property", field + ".", prop, true)) continue;
            if (!ParseProperty(prop, track.property)) {
                r.Error(field + ".property",
                        Format("unknown property \"{}\" ({})", prop, EnumNameList(PROPERTY_NAMES)));
                continue;
            }
            const Json* keys = r.Array(tj, "keys", field + ".", true);
            if (!keys) continue;
            for (size_t ki = 0; ki < keys->size(); ++ki) {
                ClipKey key;
                if (ParseKey((*keys)[ki], Format("{}.keys[{}]", field, ki), track.property, r, key))
                    track.keys.push_back(std::move(key));
            }
            if (track.keys.empty()) {
                r.Error(field + ".keys", "no usable key");
                continue;
            }
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
            clip.tracks.push_back(std::move(track));
        }
    }

    if (const Json* events = r.Array(j, "events", "")) {
        for (size_t ei = 0; ei < events->size(); ++ei) {
            const Json& ej = (*events)[ei];
            std::string field = Format("events[{}].", ei);
            if (!ej.is_object()) {
                r.Error(field, "expected an object");
                continue;
            }
            r.Keys(ej, field, {"time", "name", "float", "int", "string"});
            ClipEvent e;
            if (!r.Number(ej, "time", field, e.time, true) ||
                !r.String(ej, "name", field, e.args.name, true) ||
                !r.Number(ej, "float", field, e.args.floatParameter) ||
                !r.Int(ej, "int", field, e.args.intParameter) ||
                !r.String(ej, "string", field, e.args.stringParameter))
                continue;
            if (e.time < 0 || e.time > clip.length) {
                r.Error(field + "time", "outside the clip");
                continue;
            }
            clip.events.push_back(std::move(e));
        }
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    return true;
}

}  // namespace

bool AnimationClipLibrary::LoadString(std::string_view text, const std::string& defaultName,
                                      const std::string& source) {
    Reader r{source};
    Json j;
    if (!animjson::Parse(text, r, j)) return false;
    auto clip = std::make_shared<AnimationClip>();
    if (!ParseClip(j, r, *clip)) return false;
    if (clip->name.empty()) clip->name = defaultName;
    Add(std::move(clip));
    return true;
}

bool AnimationClipLibrary::LoadFile(const std::string& path) {
    std::string text;
    const std::string name = animjson::StemOf(path);
    if (animjson::ReadText(path, text) && LoadString(text, name, path)) return true;
    failed_.insert(name);
    return false;
}

bool AnimationClipLibrary::Failed(std::string_view name) const {
    return failed_.find(name) != failed_.end();
}

int AnimationClipLibrary::LoadFolder(const std::string& dir) {
    int n = 0;
    for (const auto& f : animjson::JsonFilesUnder(dir)) n += LoadFile(f) ? 1 : 0;
    return n;
}

void AnimationClipLibrary::Add(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    std::string name = clip->name;
    clips_[name] = std::move(clip);
}

std::shared_ptr<const AnimationClip> AnimationClipLibrary::Find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

}  // namespace ll
