#include "game/tutorial/Tutorial.h"

#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIRect.h"
#include "game/framework/GameManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/tutorial/TutorialManager.h"

namespace ll {

// --- Tutorial ---

void Tutorial::OnInits(TutorialManager* m) {
    manager = m;
}

void Tutorial::OnStart() {
    node().SetActive(true);
    StartEvent.Invoke();
}

void Tutorial::OnComplete() {
    node().SetActive(false);
    if (manager) manager->OnTutorialComplete();
    CompleteEvent.Invoke();
}

TweenHandle Tutorial::AfterRealtime(float seconds, std::function<void()> fn) {
    return Tween::DelayedCall(seconds, std::move(fn), &scene())
        .SetUpdate(UpdateType::Real)
        .SetLink(GetNode());
}

// --- TutorialCover ---

void TutorialCover::ShowCover() {
    TutorialUtil::SetActive(objCover, true);
}

void TutorialCover::HideCover() {
    TutorialUtil::SetActive(objCover, false);
    for (Node* n : hideList) TutorialUtil::SetActive(n, false);
}

// --- TutorialTarget ---

void TutorialTarget::SetTarget() {
    if (PlayerInput* in = TutorialUtil::Input()) in->SetTarget(target);
}

void TutorialTarget::ResetTarget() {
    TutorialUtil::SetActive(target, false);
    if (PlayerInput* in = TutorialUtil::Input()) in->SetTarget(nullptr);
}

// --- BoxTutorial ---

void BoxTutorial::OnTriggerEnter2D(Collider2D& /*other*/) {
    // Hidden at once: the other colliders of the same walker entering in the
    // same step find the zone gone and cannot complete the step again.
    if (!node().activeInHierarchy()) return;
    if (tutorial) tutorial->OnComplete();
    node().SetActive(false);
}

// --- TutorialUtil ---

namespace TutorialUtil {

Node* PlayerNode() {
    if (!GameManager::HasInstance()) return nullptr;
    Player* p = GameManager::Instance()->GetPlayer();
    return p ? p->GetNode() : nullptr;
}

PlayerInput* Input() {
    if (!GameManager::HasInstance()) return nullptr;
    Player* p = GameManager::Instance()->GetPlayer();
    return p ? p->GetCom<PlayerInput>() : nullptr;
}

void SetActive(Node* node, bool active) {
    if (node) node->SetActive(active);
}

void PlaceHand(Node* hand, Node* on) {
    if (!hand || !on) return;
    auto* from = on->GetComponent<UIRect>();
    auto* to = hand->GetComponent<UIRect>();
    if (!from || !to) return;
    // The control's centre in its anchor's frame, whatever its pivot.
    Vec2 centre = from->anchoredPosition() + Vec2{(0.5f - from->pivot.x) * from->sizeDelta.x,
                                                  (0.5f - from->pivot.y) * from->sizeDelta.y};
    to->anchorMin = from->anchorMin;
    to->anchorMax = from->anchorMax;
    // The fingertip lands a little right of and above the centre, so the
    // control's icon stays in sight.
    to->SetAnchoredPosition(centre + Vec2{from->sizeDelta.x * 0.12f, from->sizeDelta.y * 0.05f});
    hand->SetActive(true);
}

}  // namespace TutorialUtil

}  // namespace ll
