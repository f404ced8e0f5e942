/*
 * Draws the physics world as wireframe through caller-supplied circle and line callbacks, either
 * of which may be unset. It walks Box2D's own body and fixture lists, moves shape points from body
 * space to world space with the body's transform, and picks the colour from body type and sleep
 * state. Joints come last and need only the line callback.
 */
#include "engine/physics/Box2DBridge.h"
#include "engine/physics/PhysicsWorld.h"

namespace ll {
using namespace physics_detail;

void PhysicsWorld::DebugDraw(const PhysicsDebugDraw& draw) {
    const Color staticColor{0.5f, 0.9f, 0.5f}, kinematicColor{0.5f, 0.5f, 0.9f},
        dynamicColor{0.9f, 0.7f, 0.7f}, sleepingColor{0.6f, 0.6f, 0.6f}, triggerColor{0.9f, 0.9f, 0.3f},
        jointColor{0.5f, 0.8f, 0.8f};
    for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;
        const b2Transform& xf = b->GetTransform();
        Color bodyColor = b->GetType() == b2_staticBody      ? staticColor
                          : b->GetType() == b2_kinematicBody ? kinematicColor
                          : b->IsAwake()                     ? dynamicColor
                                                             : sleepingColor;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            // A sensor keeps the trigger colour whatever its body's type or sleep state.
            Color color = f->IsSensor() ? triggerColor : bodyColor;
            const b2Shape* s = f->GetShape();
            switch (s->GetType()) {
                case b2Shape::e_circle: {
                    auto* c = static_cast<const b2CircleShape*>(s);
                    Vec2 center = V(b2Mul(xf, c->m_p));
                    if (draw.circle) draw.circle(center, c->m_radius, color);
                    // Rotated by xf.q alone, the body's local x axis becomes a radius line that
                    // makes a circle's spin visible.
                    if (draw.line) draw.line(center, center + V(b2Mul(xf.q, b2Vec2(c->m_radius, 0))), color);
                    break;
                }
                case b2Shape::e_polygon: {
                    auto* p = static_cast<const b2PolygonShape*>(s);
                    // The modulo closes the outline: with 4 vertices the last side runs from 3
                    // back to 0.
                    for (int32 i = 0; i < p->m_count && draw.line; ++i)
                        draw.line(V(b2Mul(xf, p->m_vertices[i])),
                                  V(b2Mul(xf, p->m_vertices[(i + 1) % p->m_count])), color);
                    break;
                }
                case b2Shape::e_edge: {
                    auto* e = static_cast<const b2EdgeShape*>(s);
                    if (draw.line) draw.line(V(b2Mul(xf, e->m_vertex1)), V(b2Mul(xf, e->m_vertex2)), color);
                    break;
                }
                default:
                    break;
            }
        }
    }
    if (!draw.line) return;
    for (b2Joint* j = world_->GetJointList(); j; j = j->GetNext()) {
        Vec2 a = V(j->GetAnchorA()), bpt = V(j->GetAnchorB());
        // The middle segment shows any gap between the two anchors.
        draw.line(V(j->GetBodyA()->GetPosition()), a, jointColor);
        draw.line(a, bpt, jointColor);
        draw.line(bpt, V(j->GetBodyB()->GetPosition()), jointColor);
    }
}

}  // namespace ll
