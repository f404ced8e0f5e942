#include "game/tutorial/TutorialSteps.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/enemy/EnemyMove.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/enemy/zombie/ZombieHuman.h"
#include "game/enemy/zombie/ZombieSkin.h"
#include "game/player/PlayerInput.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/ScreenInGame.h"

namespace ll {

using TutorialUtil::SetActive;

namespace {

// Lifts a HUD button above the cover by making it a child of the cover; the
// sibling index is kept too, so putting it back restores the drawing order.
void Lift(Button* btn, Node* cover, Node*& cachedParent, int& cachedIndex) {
    if (!btn || !cover) return;
    Node* n = btn->GetNode();
    cachedParent = n->parent();
    cachedIndex = n->GetSiblingIndex();
    n->SetParent(cover, false);
}

void PutBack(Button* btn, Node*& cachedParent, int cachedIndex) {
    if (!btn || !cachedParent) return;
    Node* n = btn->GetNode();
    n->SetParent(cachedParent, false);
    n->SetSiblingIndex(cachedIndex);
    cachedParent = nullptr;
}

void Unbind(Button* btn, int& listener) {
    if (btn && listener) btn->onClick.RemoveListener(listener);
    listener = 0;
}

// The prompt on one HUD button: the button shown, the hand on it, the cover
// behind it, and `onClick` bound to its click (once, whatever was bound before).
template <typename F>
void Prompt(Button* btn, Node* hand, Node* cover, int& listener, F onClick) {
    if (btn) {
        btn->node().SetActive(true);
        TutorialUtil::PlaceHand(hand, btn->GetNode());
    }
    SetActive(cover, true);
    Unbind(btn, listener);
    if (btn) listener = btn->onClick.AddListener(onClick);
}

// The prompt taken away again: the hand and the cover hidden, the click unbound.
void EndPrompt(Button* btn, Node* hand, Node* cover, int& listener) {
    SetActive(hand, false);
    SetActive(cover, false);
    Unbind(btn, listener);
}

// Corpses of one tutorial zombie must not lie on another's ground strip, as
// the spawner keeps them apart for the zombies it spawns.
void KeepApart(ZombieHuman* zombie, TutorialManager* manager) {
    if (!zombie || !manager || !manager->enemyContainer) return;
    auto* health = zombie->GetCom<ZombieHealth>();
    auto* skin = zombie->GetCom<ZombieSkin>();
    std::vector<ZombieHuman*> others;
    manager->enemyContainer->GetComponentsInChildren(others, true);
    for (ZombieHuman* other : others) {
        // Zombies still waiting for their step are kept apart when they are placed.
        if (other == zombie || !other->GetNode()->activeInHierarchy()) continue;
        auto* otherHealth = other->GetCom<ZombieHealth>();
        if (auto* otherSkin = other->GetCom<ZombieSkin>(); otherSkin && health && health->ground)
            otherSkin->IgnoreCollision(health->ground, true);
        if (skin && otherHealth && otherHealth->ground) skin->IgnoreCollision(otherHealth->ground, true);
    }
}

// The zombie goes `distance` along the world's right axis from the player,
// keeping its own height, and starts a new life there.
void PlaceNear(ZombieHuman* zombie, Node* player, float distance, TutorialManager* manager) {
    if (!zombie || !player) return;
    Node* n = zombie->GetNode();
    Vec2 at = player->position() + Vec2::Right() * distance;
    at.y = n->position().y;
    n->SetPosition(at);
    n->SetActive(true);
    zombie->OnInits();
    KeepApart(zombie, manager);
}

}  // namespace

// --- MoveTutorial ---

void MoveTutorial::OnInits(TutorialManager* m) {
    Tutorial::OnInits(m);
    if (btn && !entry) entry = btn->mouseDownEvent.AddListener([this] { OnMove(); });
}

void MoveTutorial::OnStart() {
    Tutorial::OnStart();
    for (Node* n : hideObjList) SetActive(n, false);
    TutorialUtil::PlaceHand(objHand, handPos);
    SetActive(objBox, true);
    tween.Kill();
    tween = Tween::Sequence(&scene())
                .AppendInterval(shadowTime)
                .AppendCallback([this] {
                    if (shadowEffect) shadowEffect->SetEnabled(!shadowEffect->enabled());
                })
                .SetLoops(-1)
                .SetUpdate(UpdateType::Real)
                .SetLink(GetNode());
}

void MoveTutorial::OnComplete() {
    // Walked there with the keys: the button was never pressed, so the hand
    // and the blink go now rather than linger over the next steps.
    if (entry || tween) OnMove();
    Tutorial::OnComplete();
}

void MoveTutorial::OnMove() {
    SetActive(objHand, false);
    if (btn && entry) btn->mouseDownEvent.RemoveListener(entry);
    entry = 0;
    tween.Kill();
    tween = {};
    if (shadowEffect) shadowEffect->SetEnabled(false);
}

// --- KillTutorial ---

void KillTutorial::PlaceZombie(ZombieHuman* zombie) {
    PlaceNear(zombie, player, spawnDistance, manager);
}

void KillTutorial::StopZombie(ZombieHuman* zombie) {
    if (!zombie) return;
    if (auto* move = zombie->GetCom<EnemyMove>()) {
        move->Stop();
        move->SetSpeedRate(0);
    }
}

void KillTutorial::OnStart() {
    Tutorial::OnStart();
    SetActive(objText, false);
    player = TutorialUtil::PlayerNode();
    PlaceZombie(zombieHuman);
}

void KillTutorial::Update() {
    if (!zombieHuman || !player) return;
    if (zombieHuman->isDead) {
        OnComplete();
        return;
    }
    if (Vec2::Distance(zombieHuman->node().position(), player->position()) < minDisance) {
        OnZombieNear();
        StopZombie(zombieHuman);
    }
}

void KillTutorial::OnZombieNear() {
    if (objText && !objText->activeSelf()) objText->SetActive(true);
}

void KillTutorial::OnComplete() {
    SetActive(objText, false);
    node().SetActive(false);
    AfterRealtime(2, [this] { Tutorial::OnComplete(); });
}

// --- SlowDownTutorial ---

void SlowDownTutorial::OnStart() {
    KillTutorial::OnStart();
    if (PlayerInput* in = TutorialUtil::Input()) in->SetTarget(target);
    SetActive(objText, true);
}

void SlowDownTutorial::Update() {
    KillTutorial::Update();
    // Killed this frame: the step is over, and a zombie that died lying down
    // must not bring up the "finish it" line afterwards.
    if (!node().activeSelf()) return;
    if (!isResetTarget && zombieHuman && zombieHuman->isResting) OnSlowDown();
}

void SlowDownTutorial::OnZombieNear() {
    // Once it is down the legs line has done its job; only the kill line shows.
    if (!isResetTarget) KillTutorial::OnZombieNear();
}

void SlowDownTutorial::OnSlowDown() {
    isResetTarget = true;
    minDisance = 2;
    SetActive(objText, false);
    SetActive(killObj, true);
    SetActive(target, false);
    if (zombieHuman)
        if (auto* move = zombieHuman->GetCom<EnemyMove>()) move->SetSpeedRate(1);
    if (PlayerInput* in = TutorialUtil::Input()) in->SetTarget(nullptr);
}

void SlowDownTutorial::OnComplete() {
    KillTutorial::OnComplete();
    SetActive(killObj, false);
}

// --- ClickTutorial ---

void ClickTutorial::OnStart() {
    Tutorial::OnStart();
    Prompt(btnClick, hand, objCover, listener_, [this] { OnComplete(); });
    for (Node* n : hideList) SetActive(n, false);
    Lift(btnClick, objCover, cachedParent, cachedIndex_);
    SetActive(objText, true);
}

void ClickTutorial::OnComplete() {
    PutBack(btnClick, cachedParent, cachedIndex_);
    EndPrompt(btnClick, hand, objCover, listener_);
    SetActive(objText, false);
    AfterRealtime(time, [this] { Tutorial::OnComplete(); });
}

// --- BombTutorial ---

void BombTutorial::OnStart() {
    Tutorial::OnStart();
    SetActive(objText, true);
    isNearPlayer = false;
    player = TutorialUtil::PlayerNode();
    for (size_t i = 0; i < zombieList.size(); ++i)
        PlaceNear(zombieList[i], player, spawnDistance + Offset(i), manager);
}

void BombTutorial::Update() {
    bool anyAlive = false;
    for (size_t i = 0; i < zombieList.size(); ++i) {
        ZombieHuman* z = zombieList[i];
        if (!z || z->isDead) continue;
        anyAlive = true;
        if (!player || Vec2::Distance(z->node().position(), player->position()) >= minDisance + Offset(i))
            continue;
        KillTutorial::StopZombie(z);
        if (isNearPlayer) continue;
        isNearPlayer = true;
        Prompt(btnClick, hand, objCover, listener_, [this] { OnClickComplete(); });
        SetActive(objClickText, true);
        Lift(btnClick, objCover, cachedParent, cachedIndex_);
    }
    if (!anyAlive) OnComplete();
}

float BombTutorial::Offset(size_t index) const {
    return spacing * static_cast<float>(index);
}

void BombTutorial::OnClickComplete() {
    PutBack(btnClick, cachedParent, cachedIndex_);
    EndPrompt(btnClick, hand, objCover, listener_);
    SetActive(objClickText, false);
}

void BombTutorial::OnComplete() {
    // The group died without the bomb button being pressed (the throw key):
    // the lifted button must not stay under the cover.
    if (cachedParent || listener_) OnClickComplete();
    SetActive(objText, false);
    node().SetActive(false);
    AfterRealtime(time, [this] { Tutorial::OnComplete(); });
}

// --- ChangeGunTutorial ---

void ChangeGunTutorial::OnStart() {
    Tutorial::OnStart();
    Prompt(btnClick, hand, objCover, listener_, [this] { OnComplete(); });
}

void ChangeGunTutorial::OnComplete() {
    EndPrompt(btnClick, hand, objCover, listener_);
    AfterRealtime(2, [this] { Tutorial::OnComplete(); });
}

}  // namespace ll
