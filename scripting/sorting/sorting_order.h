#pragma once

#include <functional>
#include <vector>

#include "engine/events/event.h"
#include "engine/math/layer_mask.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "engine/scene/transform.h"

namespace engine {
class Finger;
}

namespace scripting {

// Something whose draw order can be set and read.
class IRenderer {
 public:
  virtual ~IRenderer() = default;
  virtual void SetOrderLayer(int order) = 0;
  virtual int GetOrderLayer() const = 0;
};

// Renderer sequences hold handles, so a renderer destroyed during the level reads as empty
// instead of dangling; every consumer skips empty entries.
using RendererList = std::vector<engine::Ref<IRenderer>>;

// Sets its renderer's sorting order and moves its object in depth so that a higher order sits
// nearer the camera.
class SortingOrder : public engine::Behaviour, public IRenderer {
 public:
  engine::Ref<engine::Renderer> renderer;
  engine::Ref<engine::Transform> trans;
  // Only grows: once raised for a high order, later lower orders get a larger depth.
  int minusThreshold = 50;

  void Awake() override;
  void SetOrderLayer(int order) override;
  int GetOrderLayer() const override;
  // Fills an empty `renderer` with the object's own renderer.
  void GetRendererComponent();
};

class ISortingOrderOrganizer {
 public:
  virtual ~ISortingOrderOrganizer() = default;
  virtual void Organize(const RendererList& targetRenderers, const RendererList& allRenderers) = 0;
};

using TriggeredListener = std::function<void(const RendererList&)>;

class ISortingOrderTrigger {
 public:
  virtual ~ISortingOrderTrigger() = default;
  virtual engine::ListenerToken SubscribeOnTriggered(TriggeredListener listener) = 0;
  virtual bool UnsubscribeOnTriggered(engine::ListenerToken token) = 0;
};

class BaseSortingOrderOrganizer : public engine::Behaviour, public ISortingOrderOrganizer {};

// The i-th renderer gets startOrder + i: lower entries of the list draw on top.
class BottomIsHigher : public BaseSortingOrderOrganizer {
 public:
  int startOrder = 10;
  void Organize(const RendererList& targetRenderers, const RendererList& allRenderers) override;
};

// With n renderers the i-th gets startOrder + n - i: upper entries draw on top.
class TopIsHigher : public BaseSortingOrderOrganizer {
 public:
  int startOrder = 5;
  void Organize(const RendererList& targetRenderers, const RendererList& allRenderers) override;
};

// Lifts each target above every renderer, one step at a time; empty targets are skipped.
class MoveToTop : public BaseSortingOrderOrganizer {
 public:
  void Organize(const RendererList& targetRenderers, const RendererList& allRenderers) override;
};

class BaseSortingOrderTrigger : public engine::Behaviour, public ISortingOrderTrigger {
 public:
  engine::Event<const RendererList&> OnTriggered;

  engine::ListenerToken SubscribeOnTriggered(TriggeredListener listener) override;
  bool UnsubscribeOnTriggered(engine::ListenerToken token) override;

  void Initialize(RendererList allRenderers) { allRenderers_ = std::move(allRenderers); }
  const RendererList& AllRenderers() const { return allRenderers_; }

 protected:
  void Trigger(const RendererList& targetRenderers);
  void Trigger();

 private:
  RendererList allRenderers_;
};

// Every renderer is a target once the level has started.
class TriggerOnLevelStart : public BaseSortingOrderTrigger {
 public:
  void Start() override;
};

// At finger down, the sortable object under the finger (3D ray, at most 50 units) is the target.
class TriggerOnSelect : public BaseSortingOrderTrigger {
 public:
  engine::LayerMask sortingLayerMask;
  RendererList renderers;

  void Awake() override;
  void OnEnable() override;

 private:
  void OnFingerDown(engine::Finger* finger);
};

enum class SwipeDirection { Up = 0, Down = 1, Right = 2, Left = 3 };

// The direction of a swipe's screen delta; equal magnitudes count as horizontal.
SwipeDirection SwipeDirectionOf(float dx, float dy);

// A swipe in `direction` triggers with one empty target.
class TriggerOnSwipe : public BaseSortingOrderTrigger {
 public:
  SwipeDirection direction = SwipeDirection::Up;
  RendererList renderers;

  void Awake() override;
  void OnEnable() override;

 private:
  void OnFingerSwipe(engine::Finger* finger);
};

struct Rule {
  engine::Ref<BaseSortingOrderTrigger> trigger;
  engine::Ref<BaseSortingOrderOrganizer> organizer;

  BaseSortingOrderTrigger* Trigger() const { return trigger.get(); }
  BaseSortingOrderOrganizer* Organizer() const { return organizer.get(); }
};

// Gathers the sortable renderers under rendererParent and wires each rule's trigger to its
// organiser. The renderer set is fixed when the controller is created.
class OrderLayerController : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> rendererParent;
  std::vector<Rule> rules;
  RendererList renderers;

  void Awake() override;
};

}  // namespace scripting
