#pragma once
// Small view components of the screens: the pulsing text, the volume slider,
// and the builders that place the slider and the new-weapon badges.
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/UIEvents.h"
#include "game/ui/UiBuilder.h"

namespace ll {

class Image;
class Text;

// Pulses a text's alpha between lowValue and highValue, back and forth, for
// as long as the text lives. Game time.
class FadeText : public Component {
  public:
    float time = 0.5f;
    float lowValue = 0;
    float highValue = 1;
    Text* tmp = nullptr;

    void Start() override;
};

// The handle of a vertical volume slider; dragging it sets the master volume.
// The handle travels between the heights of `min` and `max` (canvas units,
// either may be the upper one): full volume sits at `min`, silence at `max`.
// The fill and the speaker icon follow the handle, and the volume is stored
// as "volunm".
class SliderHandler : public Component, public IDragHandler {
  public:
    Image* imgSlider = nullptr;
    Image* imgIcon = nullptr;
    std::string spriteOff;
    std::string spriteOn;
    Node* min = nullptr;
    Node* max = nullptr;
    float volunm = 1;

    // Reads the stored volume and puts the handle where it says.
    void Start() override;
    void OnDrag(PointerEventData& e) override;
    // Moves the handle to the height volunm gives; returns that height.
    float PlaceHandle();
    // Takes the volume from the handle's height, shows and applies it.
    void Refresh();

  private:
    // Height of a node's pivot on the canvas.
    static float HeightOf(Node* n);
    void MoveHandleTo(float height);
    void Apply(float handleHeight);
};

// A vertical volume slider under `parent`, louder upwards: track, fill rising
// from the bottom to the handle, the two travel markers (`min`, full volume,
// at the top), the handle and the speaker icon below the track.
SliderHandler* BuildVolumeSlider(UiBuilder& b, Node* parent, Vec2 anchor, Vec2 pos, float trackHeight);

// A small badge on the corner of a button leading to the gun (or melee) list;
// hidden until the scene's UiNotification shows it.
Node* AddNotiBadge(UiBuilder& b, Node* button, bool isMelee);

}  // namespace ll
