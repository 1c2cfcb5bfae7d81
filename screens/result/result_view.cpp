/*
 * Plays a short pop for one of two icons: it grows from nothing, holds, then fades out. Both
 * public calls go through Pop, which stops the earlier run for that icon and starts IconRoutine
 * anew. Each icon has its own handle, so a tick does not cut off a cross.
 */
#include "screens/result/result_view.h"

#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"

namespace screens {

ENGINE_REGISTER(ResultView)
    .Base<framework::BaseView>()
    .Fields(ENGINE_FIELDS(correctIcon, correctImage, wrongIcon, wrongImage));

void ResultView::ShowCorrectIcon() { Pop(correctIcon.get(), correctImage.get(), correctRoutine_); }

void ResultView::ShowWrongIcon() { Pop(wrongIcon.get(), wrongImage.get(), wrongRoutine_); }

void ResultView::Pop(engine::GameObject* icon, engine::Image* image, engine::CoroutineHandle& handle) {
  if (handle.IsValid()) engine::Timing::KillCoroutines(handle);
  // Cleared before the null check, so an early return leaves no handle to a killed routine.
  handle = {};
  if (icon == nullptr || image == nullptr) return;
  // A pop still scaling or fading would fight the new one.
  engine::Tweens::Kill(icon->transform());
  engine::Tweens::Kill(image);
  handle = engine::Timing::RunCoroutine(IconRoutine(icon, image));
}

engine::Routine ResultView::IconRoutine(engine::Ref<engine::GameObject> icon,
                                        engine::Ref<engine::Image> image) {
  if (!icon || !image) co_return;
  image->SetColor(engine::Color(1.f, 1.f, 1.f, 1.f));
  icon->transform()->SetLocalScale(engine::Vector3::zero());
  engine::Tweens::Scale(icon->transform(), 1.f, 0.3f).SetEase(engine::Ease::OutBack);
  // The wait starts together with the 0.3 s scale, so the icon holds its full size for about 0.45
  // s and is gone at about 0.95 s.
  co_yield engine::Timing::WaitForSeconds(0.75f);
  // The image may have been destroyed during the wait, so it is checked again.
  if (!image) co_return;
  engine::Tweens::Fade(image.get(), 0.f, 0.2f).SetEase(engine::Ease::Linear);
}

}  // namespace screens
