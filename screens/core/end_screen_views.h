#pragma once

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace screens {

// The button raises the view's event for as long as the view lives; an unset button is an error
// naming the view's object.
void BindButton(engine::Behaviour& view, const engine::Ref<engine::Button>& button, engine::Event<>& event);
// The darkening background from clear to `alpha` over `seconds`, linear.
void FadeInBackground(const engine::Ref<engine::Image>& bgFade, float alpha, float seconds);
void SetButtonActive(const engine::Ref<engine::Button>& button, bool active);

}  // namespace screens
