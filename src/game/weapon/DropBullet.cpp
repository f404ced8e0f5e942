#include "game/weapon/DropBullet.h"

#include "engine/core/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/framework/AudioManager.h"
#include "game/framework/PoolManager.h"
#include "game/weapon/WeaponGun.h"
#include "game/weapon/WeaponLinks.h"

namespace ll {

Node* DropBullet::OnDrop() {
    Node* port = bulletPos ? bulletPos : GetNode();
    PoolElement* shell = PoolManager::Instance()->SpawnPoolElement(
        PoolType::Bullet_Sell, port->position(), port->rotation(), WeaponLinks::EffectContainer());
    if (!shell) return nullptr;
    Node& n = shell->node();
    n.SetLocalScale(port->localScale());
    if (weapon && weapon->weaponConfig.gunConfig && !weapon->weaponConfig.gunConfig->bulletSprite.empty())
        if (auto* sr = n.GetComponentInChildren<SpriteRenderer>())
            sr->SetSprite(weapon->weaponConfig.gunConfig->bulletSprite);
    if (auto* rb = n.GetComponent<Rigidbody2D>()) {
        rb->SetVelocity({});
        rb->SetAngularVelocity(0);
        Vec2 dir = dropDir.Rotated(port->rotation());
        rb->AddForce(dir * (force * Random::Range(0.8f, 1.1f)), ForceMode2D::Force);
        rb->AddTorque(force * Random::Range(0.8f, 1.1f), ForceMode2D::Force);
    }
    shell->DespawnSelf(timeAlive);
    return &n;
}

void BulletShell::OnCollisionEnter2D(const Collision2D& /*collision*/) {
    AudioManager::Instance()->PlayOnceShot(AudioType::BulletShell, VOLUME, node().position().x);
}

}  // namespace ll
