#pragma once

#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace screens {

// Where a screen's view draws among the others. Every view has a canvas of its own whose order
// puts it above the level and the layers below it; a panel that opens over a full screen (the
// settings over level select) draws above that; dialogs draw above them all.
enum class ScreenLayer : int { Level = 0, Overlay = 10, FullScreen = 20, Panel = 30, Dialog = 100 };

// Places a copy of the view template at `address` (content/screens/<Name>.json) below the game's
// canvas `root`, its canvas sorted by the layer. Null, with an error naming the address and what is
// wrong, when there is no such template or it has no canvas or no raycaster.
engine::GameObject* PlaceView(engine::Transform* root, const std::string& address, ScreenLayer layer);

}  // namespace screens
