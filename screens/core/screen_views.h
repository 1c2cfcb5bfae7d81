#pragma once

#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace screens {

// Where a screen's view draws among the others. Every view has a canvas of its own whose order
// puts it above the level and the layers below it; a popup over a full screen draws above that
// screen whatever the order the views were placed in; dialogs draw above them all.
enum class ScreenLayer : int { Level = 0, Overlay = 10, FullScreen = 20, Popup = 30, Dialog = 100 };

// Places a copy of the view template at `address` (content/screens/<Name>.json) below the game's
// canvas `root`, its canvas sorted by the layer. Null, with an error naming the address and what is
// wrong, when there is no such template or it has no canvas or no raycaster.
engine::GameObject* PlaceView(engine::Transform* root, const std::string& address, ScreenLayer layer);

}  // namespace screens
