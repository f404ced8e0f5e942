#include "lab/BossArtPictures.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/content/ContentReader.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "lab/BossRig.h"

namespace ll {
namespace {
namespace fs = std::filesystem;

constexpr float TANK_HEIGHT = 2.1f;  // the tank zombie: a 1.8 walker at 1.17 times the size
constexpr int W = 1600, H = 900, POSES = 5;
const Color BACKGROUND = {0.42f, 0.45f, 0.5f, 1};

// A software surface the pictures are drawn into, one after another.
class Target {
  public:
    Target() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
        if (sdl_) renderer_ = std::make_unique<Renderer>(sdl_);
    }
    ~Target() {
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    Renderer* renderer() const { return renderer_.get(); }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

// A plain rectangle centred on its node, for the pictures' scale marks.
const Sprite* Block(Vec2 size, Color fill) {
    Sprite s;
    s.name = "bossart_block_" + std::to_string(size.x) + "_" + std::to_string(size.y);
    Shape sh;
    sh.type = Shape::Type::RoundedRect;
    sh.size = size;
    sh.fill = fill;
    s.shapes.push_back(sh);
    s.size = size;
    return SpriteLibrary::Default().Add(std::move(s));
}

Camera* AddCamera(Scene& shot, float size, Vec2 at) {
    Node* camNode = shot.CreateNode("Main Camera");
    camNode->SetTag("MainCamera");
    auto* cam = camNode->AddComponent<Camera>();
    cam->backgroundColor = BACKGROUND;
    cam->orthographicSize = size;
    camNode->SetPosition(at);
    return cam;
}

class Pictures {
  public:
    Pictures(std::string dir, Renderer* renderer) : dir_(std::move(dir)), renderer_(renderer) {}

    // The boss at each of `times` into `anim`, `spacing` apart, with what the
    // code hangs on its points.
    void Boss(std::shared_ptr<const SkeletonData> s, const std::string& anim, const std::vector<float>& times,
              float spacing, float camX, float camY, float camSize, const std::string& file) {
        Scene shot;
        RenderSystem::Of(shot).SetRenderer(renderer_);
        AddCamera(shot, camSize, {camX, camY});
        for (size_t k = 0; k < times.size(); ++k) {
            BossRig rig(shot, s, {(k - (times.size() - 1) / 2.0f) * spacing + 0.8f, 0});
            if (!rig.Pose(anim, times[k])) return Done(file, false);
            // The held rock, the laser's target.
            if (Node* rock = rig.skel->FindBone("rock"); rock && anim == "throw")
                rock->AddComponent<SpriteRenderer>("boss_rock")->sortingOrder = 85;
            if (Node* target = rig.skel->FindBone("laserTarget"); target && anim == "laser") {
                target->AddComponent<SpriteRenderer>("boss_laser_glow")->sortingOrder = 99;
                // The beam as the laser draws it: the two textures on a line.
                auto* beam = shot.CreateNode("beam")->AddComponent<LineRenderer>();
                beam->points = {rig.Bone("eye"), target->position()};
                beam->startWidth = beam->endWidth = 0.3f;
                beam->textureMode = LineRenderer::TextureMode::Tile;
                beam->material.layers = {{"_MainTex", "boss_laser_beam"}, {"_Noise", "boss_laser_noise"}};
                beam->material.layers[1].blend = BlendMode::Add;
                beam->sortingOrder = 98;
            }
        }
        // A tank zombie's height for scale, and the road's edge.
        Node* bar = shot.CreateNode("tank");
        bar->SetPosition({camX - camSize * 16 / 9 + 0.4f, TANK_HEIGHT / 2});
        bar->AddComponent<SpriteRenderer>(Block({0.08f, TANK_HEIGHT}, {0.9f, 0.75f, 0.2f, 1}));
        Node* road = shot.CreateNode("road");
        road->SetPosition({camX, -0.5f});
        road->AddComponent<SpriteRenderer>(Block({40, 1}, {0.3f, 0.3f, 0.32f, 1}))->sortingOrder = -1;
        Save(shot, file);
    }

    // The attacks' pieces side by side, the rock also burst into its pieces.
    void Effects() {
        Scene shot;
        RenderSystem::Of(shot).SetRenderer(renderer_);
        AddCamera(shot, 2.0f, {});
        const std::pair<const char*, Vec2> SHOWN[] = {
            {"boss_rock", {-2.8f, 1}},         {"boss_rock_aim", {-2.8f, 1}},
            {"boss_spray_drop", {-1.2f, 1}},   {"boss_laser_glow", {0, 1}},
            {"boss_laser_beam", {1.3f, 1.2f}}, {"boss_laser_noise", {1.3f, 0.7f}},
            {"boss_puddle", {-1.5f, -1}},      {"boss_hp_frame", {2, -1}},
            {"boss_hp_fill", {1.05f, -1}}};
        int order = 0;
        for (auto& [name, at] : SHOWN) {
            Node* n = shot.CreateNode(name);
            n->SetPosition(at);
            n->AddComponent<SpriteRenderer>(name)->sortingOrder = order++;
        }
        // Where each piece sits inside the rock, spread apart as a burst does.
        const Vec2 OFFSETS[4] = {{0.243f, 0.172f}, {-0.176f, 0.211f}, {-0.199f, -0.203f}, {0.188f, -0.198f}};
        for (int k = 0; k < 4; ++k) {
            Node* n = shot.CreateNode("piece");
            n->SetPosition(Vec2{-2.8f, -1} + OFFSETS[k] * 1.6f);
            n->SetLocalRotation(25.0f * k);
            n->AddComponent<SpriteRenderer>("boss_rock_piece_" + std::to_string(k + 1));
        }
        Save(shot, "effects.png");
    }

    // Every animation of one boss.
    void Animations(const BossArt& b, std::shared_ptr<const SkeletonData> s) {
        const std::string stem = std::string(b.prefix) + "_";
        for (const SkeletonAnimationData& a : s->animations) {
            std::vector<float> times;
            for (int k = 0; k < POSES; ++k) times.push_back(a.duration * k / (POSES - 1));
            if (a.name == "laser") {
                // The target runs 12 units ahead: one boss per picture, wide.
                for (int k = 0; k < POSES; ++k)
                    Boss(s, a.name, {times[k]}, 0, -5.2f, 2.5f, 4.2f,
                         stem + a.name + "_" + std::to_string(k) + ".png");
                const float on = BossEventTime(a, "eLaser");
                for (int k = 0; k < 3; ++k)
                    Boss(s, a.name, {on + k * 0.7f}, 0, -5.2f, 2.5f, 4.2f,
                         stem + a.name + "_sweep" + std::to_string(k) + ".png");
                continue;
            }
            Boss(s, a.name, times, 3.4f, 0.8f, 2.2f, 5.0f, stem + a.name + ".png");
            // The moments the code acts on, one per event.
            std::vector<float> at;
            for (const SkeletonEvent& e : a.events) at.push_back(e.time);
            if (!at.empty() && a.name != "move")
                Boss(s, a.name, at, 3.4f, 0.8f, 2.2f, 5.0f, stem + a.name + "_events.png");
        }
    }

    void Failed(const std::string& file) { Done(file, false); }
    int failed = 0;

  private:
    void Save(Scene& shot, const std::string& file) {
        RenderSystem::Of(shot).Draw();
        Done(file, renderer_->SavePng((fs::path(dir_) / file).string()));
    }
    void Done(const std::string& file, bool ok) {
        const fs::path path = fs::path(dir_) / file;
        if (ok) {
            std::printf("wrote %s\n", path.c_str());
            return;
        }
        if (file.find('*') != std::string::npos)
            std::fprintf(stderr, "lastlane: the pictures %s were not written\n", path.c_str());
        else
            std::fprintf(stderr, "lastlane: the picture %s was not written\n", path.c_str());
        ++failed;
    }

    std::string dir_;
    Renderer* renderer_;
};

}  // namespace

int WriteBossArtPictures(const std::string& dir, const std::string& contentDir) {
    const std::string content = contentDir.empty() ? DefaultContentDir() : contentDir;
    Time::Reset();
    // The boss content as the game reads it; a fault is named and no picture drawn.
    SkeletonLibrary skeletons;
    std::vector<std::string> faults;
    {
        ContentFaultScope collect(faults);
        for (const BossArt& b : BossArts())
            skeletons.LoadFile(content + "/anim/skeletons/" + b.skeleton + ".json");
    }
    SpriteLibrary& sprites = SpriteLibrary::Default();
    const size_t before = sprites.Faults().size();
    sprites.LoadFile(content + "/sprites/bosses.json");
    faults.insert(faults.end(), sprites.Faults().begin() + static_cast<long>(before), sprites.Faults().end());
    for (const std::string& f : faults) std::fprintf(stderr, "lastlane: %s\n", f.c_str());

    Target target;
    Pictures pictures(dir, target.renderer());
    std::vector<std::pair<const BossArt*, std::shared_ptr<const SkeletonData>>> bosses;
    for (const BossArt& b : BossArts()) bosses.emplace_back(&b, skeletons.Find(b.skeleton));
    if (!target.renderer() || !faults.empty()) {
        pictures.Failed("effects.png");
        for (auto& [b, s] : bosses) pictures.Failed(std::string(b->prefix) + "_*.png");
        return pictures.failed;
    }
    pictures.Effects();
    for (auto& [b, s] : bosses) {
        if (!s) {
            pictures.Failed(std::string(b->prefix) + "_*.png");
            continue;
        }
        pictures.Animations(*b, s);
    }
    return pictures.failed;
}

}  // namespace ll
