#include "game/prefabs/ItemPrefabs.h"

#include "engine/audio/ClipLibrary.h"
#include "engine/core/Pool.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/helper/PassUnscaledTimeToShader.h"
#include "game/item/Gift.h"
#include "game/item/ItemHolder.h"
#include "game/prefabs/MapPrefabs.h"
#include "game/prefabs/PrefabParts.h"

namespace ll {

namespace {

constexpr Vec2 BOX_SIZE{0.5f, 0.45f};

// Gift boxes fall onto the road's ground and meet nothing else, so they
// neither block the player nor get kicked about by the zombies. (The player's
// ground holds up only the player.)
int GiftLayer() {
    int gift = EnsurePhysicsLayer("Gift");
    int ground = EnsurePhysicsLayer(MapLayers::GROUND);
    if (gift < 0 || ground < 0) return gift;
    for (int layer = 0; layer < 32; ++layer) Physics2D::SetLayerCollision(gift, layer, layer == ground);
    return gift;
}

std::shared_ptr<Material> GiftGlowMaterial() {
    static const std::shared_ptr<Material> glow = [] {
        auto m = std::make_shared<Material>();
        m->pulse.to = {1, 0.78f, 0.5f, 1};
        m->pulse.hz = 0.8f;
        return m;
    }();
    return glow;
}

Node* BuildGift(Scene& scene) {
    Node* root = PrefabRoot(scene, ItemTemplates::GIFT);
    auto* holder = root->AddComponent<ItemHolder>();
    auto* rb = root->AddComponent<Rigidbody2D>();
    rb->SetMass(0.5f);
    rb->SetFreezeRotation(true);
    auto* feet = root->AddComponent<BoxCollider2D>();
    feet->size = {BOX_SIZE.x, 0.1f};
    feet->offset = {0, -BOX_SIZE.y * 0.5f + 0.05f};
    feet->friction = 1;

    Node* box = scene.CreateNode("Box", root);
    auto* gift = box->AddComponent<Gift>();
    gift->itemHolder = holder;
    gift->audioClip = ClipLibrary::Shared().Get("ui_star");
    // The tap area, a little larger than the box so a thumb finds it.
    auto* tap = box->AddComponent<BoxCollider2D>();
    tap->size = {BOX_SIZE.x + 0.2f, BOX_SIZE.y + 0.2f};
    tap->SetTrigger(true);
    auto* art = box->AddComponent<SpriteRenderer>("item_gift");
    art->sortingOrder = 8;
    // The box glows on real time, so it still calls for a tap behind a pause.
    art->sharedMaterial = GiftGlowMaterial();
    box->AddComponent<PassUnscaledTimeToShader>()->render = art;
    if (int layer = GiftLayer(); layer >= 0) root->SetLayerRecursive(layer);
    return root;
}

}  // namespace

void RegisterItemTemplates(TemplateRegistry& registry) {
    registry.Register(ItemTemplates::GIFT, BuildGift);
}

}  // namespace ll
