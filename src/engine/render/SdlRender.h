#pragma once
// The render types as SDL takes them. Only the files that talk to SDL include this.
#include <SDL.h>

#include <cstddef>

#include "engine/render/Renderer.h"

namespace ll {

static_assert(sizeof(Color8) == sizeof(SDL_Color));
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex) &&
              offsetof(Vertex, position) == offsetof(SDL_Vertex, position) &&
              offsetof(Vertex, color) == offsetof(SDL_Vertex, color) &&
              offsetof(Vertex, tex_coord) == offsetof(SDL_Vertex, tex_coord));

inline SDL_BlendMode ToSdl(BlendMode mode) {
    switch (mode) {
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Add:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Blend:
            break;
    }
    return SDL_BLENDMODE_BLEND;
}

inline SDL_Rect ToSdl(const RectI& r) {
    return {r.x, r.y, r.w, r.h};
}

// Same layout (checked above): a batch goes to SDL as it is.
inline const SDL_Vertex* ToSdl(const Vertex* v) {
    return reinterpret_cast<const SDL_Vertex*>(v);
}

}  // namespace ll
