#include "game/map/MapController.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Light2D.h"
#include "engine/tween/Tween.h"
#include "game/framework/GameManager.h"
#include "game/player/Player.h"

namespace ll {

void MapController::SetLightColor(Color c) {
    if (mapLight) mapLight->color = c;
}

void MapController::OnLoad(Light2D* light) {
    mapLight = light;
    isBossAlive = false;
    tween.Kill();
    SetLightColor(Color::White());
}

void MapController::OnBossAlive() {
    if (isBossAlive) return;
    isBossAlive = true;
    tween.Kill();
    startColor = Color::White();
    resultColor = bossColor;
    ChangeColorMap();
}

void MapController::OnBossClear() {
    if (!isBossAlive) return;
    isBossAlive = false;
    tween.Kill();
    startColor = bossColor;
    resultColor = Color::White();
    ChangeColorMap();
}

void MapController::ChangeColorMap() {
    process = 0;
    // The timer runs in real time, but the colour only advances with game time,
    // so a paused game holds the colour until the timer ends.
    float dummy = 0;
    tween = Tween::To([dummy] { return dummy; }, [](float) {}, 1.0f, changeTime, this)
                .SetUpdate(UpdateType::Real)
                .SetEase(Ease::Linear)
                .SetLink(GetNode())
                .OnUpdate([this] {
                    process = Clamp01(process + Time::deltaTime / changeTime);
                    SetLightColor(Color::Lerp(startColor, resultColor, process));
                })
                .OnComplete([this] { SetLightColor(resultColor); });
}

void LoopBg::Start() {
    if (bg_1 && bg_2) roadDistance = Vec2::Distance(bg_1->position(), bg_2->position());
    if (auto* gm = GameManager::Instance())
        if (Player* p = gm->GetPlayer()) playerTf = p->GetNode();
}

void LoopBg::Update() {
    if (!bg_1 || !bg_2 || !playerTf) return;
    float px = playerTf->position().x;
    float d1 = px - bg_1->position().x;
    float d2 = px - bg_2->position().x;
    Node* other;
    if (std::fabs(d1) < std::fabs(d2)) {
        current = bg_1;
        other = bg_2;
    } else {
        current = bg_2;
        other = bg_1;
    }
    float dir = px > current->position().x ? 1.0f : -1.0f;
    Vec2 c = current->position();
    other->SetPosition({c.x + roadDistance * dir, c.y});
}

}  // namespace ll
