/*
 * Gives a scene one node tagged MainCamera that carries a Camera component.
 */
#include "engine/render/RenderLab.h"

#include "engine/render/Camera.h"

namespace ll {

void SetupRenderLab(Scene& scene, App&) {
    Node* cam = scene.CreateNode("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
}

}  // namespace ll
