#pragma once

#include <string>
#include <vector>

#include "engine/events/event.h"
#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"

namespace framework {

class BaseViewPresenter;

// One visible panel on a canvas object, shown and hidden by switching its canvas, its canvas
// group and its raycasters. A presenter finds it by class and instanceId.
class BaseView : public engine::Behaviour {
 public:
  // Content field.
  std::string instanceId = "default";

  const std::string& InstanceId() const { return instanceId; }
  bool Initialized() const { return initialized_; }
  BaseViewPresenter* ViewPresenter() const { return viewPresenter_; }
  void SetViewPresenter(BaseViewPresenter* presenter) { viewPresenter_ = presenter; }

  // Whether the canvas is enabled; writing switches the canvas only.
  bool IsShowing() const;
  void SetIsShowing(bool showing);

  engine::Event<> OnShowing;

  // Once only: takes the canvas and the raycasters (inactive ones included) and deactivates the
  // object.
  virtual void Initialize();
  // Run when the view is destroyed.
  virtual void Dispose() {}
  virtual void Show();
  virtual void Hide();

  void OnDestroy() override { Dispose(); }

 protected:
  BaseView() = default;

  // The group on the object, added on first use when it has none.
  engine::CanvasGroup* CanvasGroup();
  const std::vector<engine::Ref<engine::GraphicRaycaster>>& GraphicRaycasters() const {
    return _graphicRaycasters;
  }

  engine::Ref<engine::Canvas> Canvas;

 private:
  std::vector<engine::Ref<engine::GraphicRaycaster>> _graphicRaycasters;
  engine::Ref<engine::CanvasGroup> _canvasGroup;
  BaseViewPresenter* viewPresenter_ = nullptr;
  bool initialized_ = false;
};

}  // namespace framework
