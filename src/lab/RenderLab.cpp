/*
 * Builds one demonstration scene in code and keeps it moving with a few small components.
 * SetupRenderLab sets the sorting layers and the camera, then BuildWorld and BuildUi create the
 * nodes and hand those components raw pointers to the objects they change every frame. The
 * pointers for the light, laser, particles and UI are used without null checks, so the builders
 * set them before they return. LabFigure links the animation to the rest: a clip event emits
 * particles and raises a count, which LabLabels prints. The animation libraries and the list's row
 * source are statics, so they outlive a single scene.
 */
#include "lab/RenderLab.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLabel.h"
#include "engine/render/Light2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ll {
namespace {

const Color OUTLINE{0.1f, 0.07f, 0.06f, 1};
// The same orange as the F06A0D in the rich texts below: 0.94, 0.415 and 0.05 times 255 round to
// 240, 106 and 13. Change both together.
const Color ACCENT{0.94f, 0.415f, 0.05f, 1};

// The layer has to be one of the names SetupRenderLab registers, and the order counts within that
// layer. Callers that need the node as a parent get it from the returned renderer with GetNode.
SpriteRenderer* Sprite(Scene& scene, const char* name, const char* sprite, Node* parent, Vec2 pos, int order,
                       const char* layer = "Default") {
    Node* n = scene.CreateNode(name, parent);
    n->SetLocalPosition(pos);
    auto* r = n->AddComponent<SpriteRenderer>(sprite);
    r->sortingOrder = order;
    r->SetSortingLayer(layer);
    return r;
}

// The global light drifts between white and a violet boss mood.
class LightPulse : public Component {
  public:
    Light2D* light = nullptr;
    void Update() override {
        // The cosine gives a smooth 4 second cycle from 0 to 1 and back: white at 0 s, full violet
        // at 2 s. At 1 s t is 0.5, which gives the colour 0.86, 0.775, 1.
        float t = static_cast<float>(0.5 - 0.5 * std::cos(Time::time * 2 * PI / 4.0));
        light->color = Color::Lerp(Color::White(), Color{0.72f, 0.55f, 1.0f, 1}, t);
    }
};

// Scrolls the laser's two texture layers at different speeds.
class LaserScroll : public Component {
  public:
    LineRenderer* line = nullptr;
    void Update() override {
        // Offsets wrap at one repeat of the texture, so hours of scrolling keep their precision.
        if (auto* core = line->material.Layer("_MainTex"))
            core->offset.x = std::fmod(core->offset.x - Time::deltaTime * 3, 1.0f);
        if (auto* noise = line->material.Layer("_Noise"))
            noise->offset.x = std::fmod(noise->offset.x - Time::deltaTime * 1.2f, 1.0f);
        // Needs at least one point in the line, since front and back of an empty vector are
        // undefined.
        float length = Vec2::Distance(line->points.front(), line->points.back());
        // Ties the noise repeats to the length of the beam, so moving an end point doesn't stretch
        // the pattern. BuildWorld's points are about 6.99 units apart, which gives a scale of
        // about 3.49 in place of the 3 set there.
        line->material.SetTextureScale("_Noise", {length * 0.5f, 1});
        // Flickers the start width between 0.18 and 0.26, nearly five times a second. The end
        // width keeps its value, so the beam stays tapered.
        line->startWidth = 0.22f + 0.04f * static_cast<float>(std::sin(Time::time * 30));
    }
};

// Receives the waving clip's "Wave" event: heal icons rise from the hand.
class LabFigure : public Component {
  public:
    ParticleSystem* heal = nullptr;
    // Counts the events received, not the particles; LabLabels shows it, so a number that rises
    // proves that clip events arrive.
    int waves = 0;
    void Wave() {
        ++waves;
        heal->Emit(4);
    }
};

// Labels over the world (screen positions from the camera) and the frame read-out.
class LabLabels : public Component {
  public:
    LabFigure* figure = nullptr;
    // Fixed world positions with their texts. The labels don't follow the objects, so moving an
    // object in BuildWorld means moving its label too.
    std::vector<std::pair<Vec2, std::string>> worldLabels;
    void LateUpdate() override {
        Camera* cam = Camera::Main();
        Renderer* r = RenderSystem::Of(scene()).renderer();
        // Without a main camera or a renderer there is nothing to project with, so the whole
        // read-out is left out for this frame.
        if (!cam || !r) return;
        const Viewport& vp = r->viewport();
        // Sizes and offsets below are in canvas units and are multiplied by this, so the labels
        // keep their proportions at other window sizes.
        float s = vp.CanvasScale();
        for (auto& [pos, text] : worldLabels) {
            Vec2 px = cam->WorldToScreen(pos, vp);
            DebugLabel l;
            // Starts half the width to the left of the projected point, which centres the box on
            // it. With s at 0.5 the box is 150 pixels wide and starts 75 pixels left of the point.
            l.rect = {px.x - 150 * s, px.y, 300 * s, 30 * s};
            l.text = text;
            l.align = TextAlign::Center;
            l.fontSize = 22 * s;
            l.color = Color::White();
            l.background = {0, 0, 0, 0.45f};
            DebugLabel::Show(l);
        }
        const FrameStats& st = r->lastFrameStats();
        DebugLabel l;
        // Adding the viewport's own origin keeps the read-out inside the picture when the viewport
        // doesn't start at the window's corner.
        l.rect = {vp.x + 12 * s, vp.y + 12 * s, 900 * s, 90 * s};
        l.text = Format(
            "draw calls {}   vertices {}   triangles {}   texture switches {}   memory {:.1f} MB\n"
            "atlas {} pages, {:.0f} % full, {:.1f} MB   rasters this frame {}\nwaves {}   F11 fullscreen",
            st.drawCalls, st.vertices, st.triangles, st.textureSwitches, st.memoryBytes / 1048576.0,
            st.atlasPages, st.atlasFill * 100.0f, st.atlasBytes / 1048576.0, st.rasters,
            figure ? figure->waves : 0);
        l.fontSize = 20 * s;
        l.background = {0, 0, 0, 0.55f};
        DebugLabel::Show(l);
    }
};

// Drives the UI: the fading group, the fills and the list's position.
class LabUiDriver : public Component {
  public:
    CanvasGroup* fading = nullptr;
    Image* radial = nullptr;
    Image* bar = nullptr;
    ScrollList* list = nullptr;
    // Time of the next fade, on the same unscaled clock as Update. Since shown starts as true, the
    // first toggle hides the group.
    double nextToggle = 2;
    bool shown = true;
    void Update() override {
        const double t = Time::unscaledTime;
        // The fraction of t * 0.35 grows from 0 to just under 1 and starts again, one sweep in
        // about 2.86 seconds. At t = 4 the product is 1.4, so the fill is 0.4.
        radial->fillAmount = static_cast<float>(std::fmod(t * 0.35, 1.0));
        // Shifts the sine from -1..1 to 0..1, so the bar swings between empty and full in about
        // 4.8 seconds.
        bar->fillAmount = 0.5f + 0.5f * static_cast<float>(std::sin(t * 1.3));
        if (t >= nextToggle) {
            shown = !shown;
            UI::SetActive(*fading, shown, 0.6f);
            // Counted from the current time, not from the missed deadline: after a long stall the
            // group toggles once instead of several times in a row to catch up. The 2 seconds
            // leave room for the 0.6 second fade to finish.
            nextToggle = t + 2;
        }
        // The automatic scroll gives way to a drag. The position is worked out from the time
        // alone, so on release the list goes to wherever the cosine is by then, not on from where
        // the finger left it.
        if (!list->isDragging())
            list->SetVerticalNormalizedPosition(0.5f + 0.5f * static_cast<float>(std::cos(t * 0.5)));
    }
};

class LabRows : public IScrollListSource {
  public:
    int GetCellCount() override { return 40; }
    // Builds only what is the same for all rows. No index is passed in, so whatever differs from
    // row to row belongs in FillCell.
    Node* CreateCell(ScrollList& list, Node* parent) override {
        Node* cell = list.scene().CreateNode("Row", parent);
        cell->AddComponent<UIRect>();
        cell->AddComponent<Image>()->cornerRadius = 8;
        Node* label = list.scene().CreateNode("Label", cell);
        // Stretched over the cell, so the centred text follows whatever size the row gets.
        label->AddComponent<UIRect>()->SetStretch();
        auto* text = label->AddComponent<Text>();
        text->fontSize = 28;
        text->align = TextAlign::Center;
        return cell;
    }
    void FillCell(Node* cell, int index) override {
        // Both the colour and the text are set on every call, so a cell that showed another row
        // before keeps nothing of it. Odd rows are fainter: row 3 gets alpha 0.12 and the value
        // 75, row 4 gets 0.22 and 100.
        cell->GetComponent<Image>()->color = index % 2 ? Color{1, 1, 1, 0.12f} : Color{1, 1, 1, 0.22f};
        // Finds the label by the node name given in CreateCell; the two strings must stay equal,
        // as the result is used without a check.
        cell->Find("Label")->GetComponent<Text>()->SetText(
            Format("Row {}  <color=#F06A0D>{}</color>", index, index * 25));
    }
};

// The position is the offset of the box's pivot from the anchor point in the parent. The panel,
// for example, has anchor and pivot both at {1, 1} and an offset of {-30, -30}, so its corner sits
// 30 units inside the canvas corner.
Node* UiBox(Scene& scene, const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos,
            Vec2 pivot = {0.5f, 0.5f}) {
    Node* n = scene.CreateNode(name, parent);
    n->AddComponent<UIRect>()->Place(anchor, size, pos, pivot);
    return n;
}

void BuildWorld(Scene& scene, const std::string& content) {
    // Comes before the renderers are created, because they refer to their pictures by name.
    SpriteLibrary::Default().LoadFolder(content + "/lab");

    // Keeps the default light type, unlike the fire's light further down, which is set to Point.
    // LightPulse changes the colour of this one only.
    Node* lightNode = scene.CreateNode("Scene Light");
    auto* light = lightNode->AddComponent<Light2D>();
    lightNode->AddComponent<LightPulse>()->light = light;

    Sprite(scene, "Sky", "lab_sky", nullptr, {0, 1.8f}, 0, "Background");
    Sprite(scene, "Buildings", "lab_buildings", nullptr, {0, -1.8f}, 1, "Background");
    Sprite(scene, "Road", "lab_road", nullptr, {0, -3.6f}, 2, "Background");
    auto* marks = scene.CreateNode("Lane marks")->AddComponent<LineRenderer>();
    marks->points = {{-9.6f, -3.7f}, {9.6f, -3.7f}};
    marks->startWidth = marks->endWidth = 0.08f;
    marks->textureMode = LineRenderer::TextureMode::Tile;
    marks->material.layers.push_back({"_MainTex", "lane_marks", {0.5f, 1}, {}, Color::White()});
    marks->SetSortingLayer("Background");
    marks->sortingOrder = 3;

    // Sorting: three cards drawn 0, 1, 2 whatever the order of creation.
    Sprite(scene, "Card top", "lab_card_rect", nullptr, {-1.6f, 1.7f}, 2);
    Sprite(scene, "Card bottom", "lab_card_circle", nullptr, {-2.5f, 1.9f}, 0);
    Sprite(scene, "Card middle", "lab_card_capsule", nullptr, {-2.0f, 1.2f}, 1);

    // A sorting group: the pair draws as one unit above the cards although its
    // members' own orders (-50, -49) are lower.
    Node* group = scene.CreateNode("Grouped pair");
    // The children's positions are local to this node, so moving it moves the pair as a whole: g2
    // at {0.3, -0.25} ends up at {-0.3, 0.75} in the world.
    group->SetPosition({-0.6f, 1.0f});
    group->AddComponent<SortingGroup>()->sortingOrder = 10;
    auto* a = Sprite(scene, "g1", "lab_card_circle", group, {0, 0}, -50);
    a->color = {1, 0.85f, 0.2f, 1};
    group->Find("g1")->SetLocalScale({0.55f, 0.55f});
    auto* b = Sprite(scene, "g2", "lab_card_capsule", group, {0.3f, -0.25f}, -49);
    b->color = {0.75f, 0.35f, 0.9f, 1};
    group->Find("g2")->SetLocalScale({0.6f, 0.6f});

    // The animated figure: node names match the clips' paths.
    Node* fig = scene.CreateNode("Figure");
    fig->SetPosition({-5.2f, -2.3f});
    fig->SetLocalScale({1.3f, 1.3f});
    fig->AddComponent<SortingGroup>()->sortingOrder = 20;
    Sprite(scene, "LegL", "lab_leg", fig, {-0.1f, 0.05f}, 0);
    Sprite(scene, "LegR", "lab_leg", fig, {0.1f, 0.05f}, 0);
    // Head and arms hang from the body and each forearm from its arm, so a clip that turns a
    // parent carries the limbs below it along. The legs hang from the figure itself and stay put
    // when the body turns. The orders put the left arm (1) behind the torso (2) and the right arm
    // (4 and 5) in front.
    Node* body = Sprite(scene, "Body", "lab_torso", fig, {0, 0}, 2)->GetNode();
    Sprite(scene, "Head", "lab_head", body, {0, 0.72f}, 3);
    Node* armL = Sprite(scene, "ArmL", "lab_arm", body, {-0.19f, 0.64f}, 1)->GetNode();
    armL->SetLocalRotation(12);
    Sprite(scene, "ForearmL", "lab_forearm", armL, {0, -0.3f}, 1);
    Node* armR = Sprite(scene, "ArmR", "lab_arm", body, {0.19f, 0.64f}, 4)->GetNode();
    Node* forearmR = Sprite(scene, "ForearmR", "lab_forearm", armR, {0, -0.3f}, 5)->GetNode();
    auto* marker = Sprite(scene, "Marker", "lab_marker", fig, {0, 1.45f}, 0, "WorldUI");
    marker->unlit = true;  // stays orange whatever the light

    // A child of the right forearm, moved to its lower end, so the icons start at the hand
    // wherever the animation has taken it.
    auto* heal = scene.CreateNode("Heal", forearmR)->AddComponent<ParticleSystem>();
    heal->GetNode()->SetLocalPosition({0, -0.32f});
    // No steady stream: the icons come only from the Emit call in LabFigure::Wave.
    heal->rateOverTime = 0;
    heal->look = ParticleSystem::Look::Sprite;
    heal->spriteName = "fx_heal";
    heal->startColor = {0.35f, 0.9f, 0.4f, 1};
    heal->startSize = {0.16f, 0.24f};
    heal->startSpeed = {0.6f, 1.1f};
    heal->shapeAngle = 50;
    heal->startLifetime = {1.2f, 1.6f};
    // Full colour for the first 70 % of a particle's life, then a fade to clear. An icon that
    // lives 1.2 seconds starts to fade at 0.84 seconds.
    heal->colorOverLifetime = {{0, Color::White()}, {0.7f, Color::White()}, {1, Color::Clear()}};
    heal->sortingOrder = 30;
    heal->unlit = true;

    auto* figure = fig->AddComponent<LabFigure>();
    // Wave uses this pointer unchecked, so it is set before the animator that can fire the event
    // is added.
    figure->heal = heal;
    // Ties the event name used in the clip to the method. The string must match the clip's event,
    // not the name of the C++ method.
    AnimationEvents::Register<LabFigure>("Wave", &LabFigure::Wave);
    // Statics, so the data stays alive after this function returns, while animators still play
    // from it. The clips are declared first because the controller library is constructed with
    // them.
    static AnimationClipLibrary clips;
    static ControllerLibrary controllers(clips);
    // Loads once for the whole program when clips are found; a later scene reuses them even if it
    // passes another content folder. Clips go first, then the controllers that are built on them.
    if (clips.size() == 0) {
        clips.LoadFolder(content + "/anim/clips");
        controllers.LoadFolder(content + "/anim/controllers");
    }
    // A missing controller isn't fatal: the error is logged, the figure stands still in the pose
    // built above and the wave count stays at 0.
    if (auto controller = controllers.Find("figure")) {
        fig->AddComponent<Animator>()->SetController(controller);
    } else {
        Log::Error("Render lab: no animator controller 'figure' in {}/anim/controllers", content);
    }

    // Effects.
    Node* fireNode = scene.CreateNode("Fire");
    fireNode->SetPosition({6.6f, -3.3f});
    auto* fire = fireNode->AddComponent<ParticleSystem>();
    // At 70 a second and a life of at most 0.8 seconds, no more than about 56 flames are alive at
    // once. Raising either number raises the drawing cost with it.
    fire->rateOverTime = 70;
    fire->additive = true;
    fire->shapeAngle = 25;
    fire->shapeRadius = 0.35f;
    fire->startSpeed = {1.0f, 2.2f};
    fire->startLifetime = {0.45f, 0.8f};
    fire->startSize = {0.25f, 0.45f};
    fire->sizeOverLifetime = {{0, 1}, {1, 0.2f}};
    fire->colorOverLifetime = {
        {0, {1, 0.9f, 0.5f, 0.9f}}, {0.45f, {1, 0.45f, 0.1f, 0.7f}}, {1, {0.6f, 0.1f, 0.05f, 0}}};
    fire->SetSortingLayer("Effects");
    // One above the smoke's order in the same layer, so the flames draw in front of the smoke.
    fire->sortingOrder = 2;
    auto* smoke = scene.CreateNode("Smoke", fireNode)->AddComponent<ParticleSystem>();
    smoke->GetNode()->SetLocalPosition({0, 1.0f});
    smoke->rateOverTime = 10;
    smoke->startColor = {0.25f, 0.24f, 0.26f, 0.55f};
    smoke->startSpeed = {0.5f, 0.9f};
    smoke->startLifetime = {2, 3};
    smoke->startSize = {0.4f, 0.6f};
    smoke->sizeOverLifetime = {{0, 1}, {1, 2.6f}};
    smoke->colorOverLifetime = {{0, Color::White()}, {1, Color::Clear()}};
    smoke->SetSortingLayer("Effects");
    smoke->sortingOrder = 1;
    // No position of its own, so the light sits at the fire's origin and moves with it.
    Node* glow = scene.CreateNode("Fire light", fireNode);
    auto* point = glow->AddComponent<Light2D>();
    point->type = Light2D::Type::Point;
    point->color = {1, 0.55f, 0.2f, 1};
    point->radius = 3.5f;
    point->intensity = 0.6f;

    auto* sparks = scene.CreateNode("Sparks")->AddComponent<ParticleSystem>();
    // The same point as the laser's second end, so the sparks fly from where the beam hits. Move
    // both together.
    sparks->GetNode()->SetPosition({2.4f, -2.6f});
    sparks->rateOverTime = 0;
    // A single burst of 28 at 0.05 seconds replaces the steady rate. The last spark is gone by
    // 0.05 + 0.6 = 0.65 seconds, inside the 0.9 second duration.
    sparks->bursts = {{0.05f, 28}};
    sparks->duration = 0.9f;
    sparks->shape = ParticleSystem::EmitShape::Circle;
    sparks->shapeRadius = 0.05f;
    sparks->look = ParticleSystem::Look::Square;
    sparks->additive = true;
    sparks->startSpeed = {2.5f, 5.5f};
    sparks->startSize = {0.05f, 0.09f};
    sparks->startLifetime = {0.3f, 0.6f};
    sparks->gravityModifier = 1;
    sparks->startColor = {1, 0.85f, 0.4f, 1};
    sparks->colorOverLifetime = {{0, Color::White()}, {1, {1, 0.4f, 0.1f, 0}}};
    sparks->SetSortingLayer("Effects");

    auto* blood = scene.CreateNode("Blood")->AddComponent<ParticleSystem>();
    blood->GetNode()->SetPosition({-0.8f, -2.2f});
    blood->rateOverTime = 0;
    blood->bursts = {{0.1f, 45}};
    blood->duration = 1.4f;
    blood->shapeRotation = 60;
    blood->shapeAngle = 70;
    blood->startSpeed = {1.5f, 4};
    blood->startSize = {0.06f, 0.16f};
    blood->startLifetime = {0.5f, 0.9f};
    blood->gravityModifier = 1.2f;
    // Makes each drop pick a colour between startColor and startColorMax, so the spray isn't one
    // flat red. The vomit stream below does the same with its greens.
    blood->randomStartColor = true;
    blood->startColor = {0.48f, 0.04f, 0.04f, 1};
    blood->startColorMax = {0.7f, 0.07f, 0.1f, 1};
    blood->colorOverLifetime = {{0, Color::White()}, {0.8f, Color::White()}, {1, Color::Clear()}};
    blood->SetSortingLayer("Effects");

    auto* vomit = scene.CreateNode("Vomit")->AddComponent<ParticleSystem>();
    vomit->GetNode()->SetPosition({-8.8f, -1.2f});
    vomit->rateOverTime = 110;
    vomit->shapeRotation = 15;
    vomit->shapeAngle = 8;
    vomit->shapeRadius = 0.04f;
    vomit->startSpeed = {3.6f, 4.4f};
    vomit->startSize = {0.08f, 0.14f};
    vomit->startLifetime = {0.55f, 0.7f};
    vomit->gravityModifier = 1;
    vomit->randomStartColor = true;
    vomit->startColor = {0.55f, 0.8f, 0.1f, 0.95f};
    vomit->startColorMax = {0.7f, 0.9f, 0.2f, 0.95f};
    vomit->SetSortingLayer("Effects");

    // A laser: a two-point line with a scrolling core and noise drawn additively.
    Node* laserNode = scene.CreateNode("Laser");
    auto* laser = laserNode->AddComponent<LineRenderer>();
    // LaserScroll measures the beam from the first to the last of these points, so the list must
    // not be empty.
    laser->points = {{4.0f, 4.2f}, {2.4f, -2.6f}};
    // Only the value before LaserScroll first runs; from then on it sets the start width every
    // frame.
    laser->startWidth = 0.22f;
    laser->endWidth = 0.12f;
    laser->startColor = {1, 0.5f, 0.55f, 1};
    laser->endColor = {1, 0.7f, 0.7f, 1};
    // LaserScroll looks up this layer and the next by the names _MainTex and _Noise. Under another
    // name a layer would no longer scroll.
    laser->material.layers.push_back({"_MainTex", "laser_core", {2, 1}, {}, Color::White(), BlendMode::Add});
    laser->material.layers.push_back({"_Noise", "laser_noise", {3, 1}, {}, Color::White(), BlendMode::Add});
    laser->unlit = true;
    laser->SetSortingLayer("Effects");
    laser->sortingOrder = 5;
    laserNode->AddComponent<LaserScroll>()->line = laser;

    auto* labels = scene.CreateNode("Labels")->AddComponent<LabLabels>();
    labels->figure = figure;
    labels->worldLabels = {{{-2.0f, 3.1f}, "orders 0 / 1 / 2"},
                           {{-0.4f, 0.45f}, "sorting group (10)"},
                           {{-5.2f, 0.5f}, "animator + events"},
                           {{6.6f, -4.6f}, "fire, smoke, point light"},
                           {{2.4f, -4.0f}, "sparks"},
                           {{-0.8f, -3.4f}, "blood"},
                           {{-7.6f, -0.4f}, "vomit stream"},
                           {{3.0f, 3.0f}, "textured line"}};
}

void BuildUi(Scene& scene) {
    UISystem::Of(scene);
    Node* root = scene.CreateNode("UI");
    root->AddComponent<Canvas>()->sortOrder = 10;

    // The children are placed from the panel's edges by hand. From the top, the title takes 15 to
    // 85, the fading group 95 to 155, the fills 175 to 285 and the button 305 to 385, and the list
    // starts at 424. A taller element needs the ones below it moved.
    Node* panel = UiBox(scene, "Panel", root, {1, 1}, {500, 680}, {-30, -30}, {1, 1});
    auto* bg = panel->AddComponent<Image>();
    bg->color = {0, 0, 0, 0.7f};
    bg->cornerRadius = 28;

    Node* title = UiBox(scene, "Title", panel, {0.5f, 1}, {460, 70}, {0, -50});
    auto* tt = title->AddComponent<Text>();
    tt->fontSize = 44;
    tt->bold = true;
    tt->align = TextAlign::Center;
    tt->SetText("<color=#F06A0D>Render</color> lab <color=#9AE07A>ui</color>");

    Node* fadeNode = UiBox(scene, "Fading group", panel, {0.5f, 1}, {440, 60}, {0, -125});
    // The group sits on the parent node, so the background and the label under it fade as one.
    auto* fading = fadeNode->AddComponent<CanvasGroup>();
    auto* fadeBg = fadeNode->AddComponent<Image>();
    fadeBg->color = ACCENT;
    fadeBg->cornerRadius = 14;
    Node* fadeText = scene.CreateNode("Label", fadeNode);
    fadeText->AddComponent<UIRect>()->SetStretch();
    auto* ft = fadeText->AddComponent<Text>();
    ft->fontSize = 27;
    ft->align = TextAlign::Center;
    ft->SetText("canvas group fades every 2 s");

    Node* radialNode = UiBox(scene, "Radial fill", panel, {0, 1}, {110, 110}, {90, -230});
    auto* radial = radialNode->AddComponent<Image>();
    radial->type = ImageType::Filled;
    radial->fillMethod = FillMethod::Radial360;
    radial->fillOrigin = 2;
    radial->color = {0.3f, 0.85f, 0.4f, 1};

    Node* barBack = UiBox(scene, "Bar back", panel, {0, 1}, {280, 36}, {320, -230});
    auto* bb = barBack->AddComponent<Image>();
    bb->color = {1, 1, 1, 0.15f};
    bb->cornerRadius = 10;
    Node* barNode = scene.CreateNode("Bar", barBack);
    // Stretched over the back, so a fillAmount of 1 covers exactly the grey area behind it.
    barNode->AddComponent<UIRect>()->SetStretch();
    auto* bar = barNode->AddComponent<Image>();
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->color = {0.85f, 0.2f, 0.2f, 1};

    Node* buttonNode = UiBox(scene, "Button", panel, {0.5f, 1}, {320, 80}, {0, -345});
    auto* bimg = buttonNode->AddComponent<Image>();
    bimg->color = {0.2f, 0.55f, 0.95f, 1};
    bimg->cornerRadius = 24;
    auto* button = buttonNode->AddComponent<Button>();
    Node* blabel = scene.CreateNode("Label", buttonNode);
    blabel->AddComponent<UIRect>()->SetStretch();
    auto* btext = blabel->AddComponent<Text>();
    btext->fontSize = 34;
    btext->bold = true;
    btext->align = TextAlign::Center;
    btext->SetText("Click me");
    // The count has to outlive this function, and a shared pointer keeps it one number even if the
    // listener is copied. The captured text belongs to the button's own child node.
    auto clicks = std::make_shared<int>(0);
    button->onClick.AddListener([btext, clicks] {
        ++*clicks;
        btext->SetText(Format("Clicked <color=#F06A0D>{}</color>", *clicks));
    });

    Node* listNode = UiBox(scene, "List", panel, {0.5f, 0}, {440, 230}, {0, 26}, {0.5f, 0});
    // Clips the rows to the 440 x 230 box. A row and its gap take 56 + 8 = 64 units, so only about
    // three and a half of the 40 rows fit.
    listNode->AddComponent<RectMask>();
    auto* list = listNode->AddComponent<ScrollList>();
    list->cellHeight = 56;
    list->spacing = 8;
    // Passed by address, so it must outlive the list. It holds no data of its own, which lets
    // several scenes share it.
    static LabRows rows;
    list->SetSource(&rows);

    auto* driver = root->AddComponent<LabUiDriver>();
    // All four pointers are needed before the first Update, which uses them without checks.
    driver->fading = fading;
    driver->radial = radial;
    driver->bar = bar;
    driver->list = list;
}

}  // namespace

void SetupRenderLab(Scene& scene, App& app) {
    // Must run before BuildWorld, whose renderers choose their layers by these names. A new layer
    // name has to be added here first.
    SortingLayers::Set({"Background", "Default", "Foreground", "Effects", "WorldUI"});
    Node* cam = scene.CreateNode("Main Camera");
    // The tag marks this as the main camera, the one LabLabels asks for through Camera::Main.
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->backgroundColor = {0.12f, 0.1f, 0.14f, 1};
    BuildWorld(scene, app.ContentDir());
    BuildUi(scene);
}

}  // namespace ll
