/*
 * Adapts cameras and UI canvases to the shape of the screen. Each component gets the current class
 * from ScreenAspectClass, picks the value for it, and hands that to a CameraFit or CanvasScaler on
 * its own game object. If that target is missing, the call logs an error and changes nothing.
 */
#include "game/screen/screen_fit.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace game {

ENGINE_REGISTER(CameraUnitAspectRatio)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(sizeDefault, size21_9, size20_9, size18_9, size16_9, size4_3));
ENGINE_REGISTER(CameraRatioOffset)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(offset21_9, offset18_9, offset16_9, offset4_3));
ENGINE_REGISTER(CanvasAutoRatio).Base<engine::Behaviour>();

namespace {

using engine::AspectClass;

// Width comes first, matching the argument order in ScreenAspectClass, so these are portrait
// shapes: 4:3 is written {3, 4}.
constexpr AspectClass k4_3{3, 4};
constexpr AspectClass k21_9{9, 21};
constexpr AspectClass k20_9{9, 20};
constexpr AspectClass k18_9{9, 18};
constexpr AspectClass k16_9{9, 16};

// May return null, after logging the caller's registered type and object name, so callers must
// check the result.
engine::CameraFit* FitOf(engine::Behaviour& self) {
  auto* fit = self.gameObject()->GetComponent<engine::CameraFit>();
  if (fit == nullptr)
    engine::Log::Error(self.GetType().name() + ": no CameraFit on " + self.gameObject()->name());
  return fit;
}

}  // namespace

AspectClass ScreenAspectClass() {
  return engine::GetAspectRatio(engine::Screen::width(), engine::Screen::height());
}

// A class that matches none of the five falls back to sizeDefault.
float CameraUnitAspectRatio::SizeFor(AspectClass aspect) const {
  if (aspect == k4_3) return size4_3;
  if (aspect == k21_9) return size21_9;
  if (aspect == k18_9) return size18_9;
  if (aspect == k16_9) return size16_9;
  if (aspect == k20_9) return size20_9;
  return sizeDefault;
}

void CameraUnitAspectRatio::CalculateCameraUnit() {
  engine::CameraFit* fit = FitOf(*this);
  if (fit == nullptr) return;
  fit->SetUnitsSize(SizeFor(ScreenAspectClass()));
  fit->ComputeResolution();
}

// Classes without their own offset, 20:9 among them, get 0.
float CameraRatioOffset::OffsetFor(AspectClass aspect) const {
  if (aspect == k4_3) return offset4_3;
  if (aspect == k21_9) return offset21_9;
  if (aspect == k18_9) return offset18_9;
  if (aspect == k16_9) return offset16_9;
  return 0.f;
}

void CameraRatioOffset::CalculateCameraUnitOffset() {
  engine::CameraFit* fit = FitOf(*this);
  if (fit == nullptr) return;
  fit->SetUnitOffset(OffsetFor(ScreenAspectClass()));
  fit->ComputeResolution();
}

// 1536 x 2048 is exactly 3:4; every other class, however tall, shares the 9:16 reference of 1080 x
// 1920.
engine::Vector2 CanvasAutoRatio::ReferenceFor(AspectClass aspect) {
  return aspect == k4_3 ? engine::Vector2(1536.f, 2048.f) : engine::Vector2(1080.f, 1920.f);
}

void CanvasAutoRatio::Calculate() {
  auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>();
  if (scaler == nullptr) {
    engine::Log::Error("CanvasAutoRatio: no CanvasScaler on " + gameObject()->name());
    return;
  }
  scaler->SetReferenceResolution(ReferenceFor(ScreenAspectClass()));
}

}  // namespace game
