#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/record_ref.h"
#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/render/scratch_card.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "find_sort_match/premium/presentation_steps.h"
#include "mechanics/erase/smooth_delete.h"
#include "scripting/areas/box_area.h"
#include "scripting/objects/object_steps.h"

// What the content editor's action generator wrote into generated levels and templates: tools the
// player drags, erase-and-restore actions and many-objects snap actions. The game only loads these;
// nothing in play builds them or calls their authoring operations.
namespace level_objects {

// On a generated tool template: its picture and the marker of its brush.
class ToolPreview : public engine::Behaviour {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::Transform> debugOffsetTransform;
  engine::Ref<engine::SpriteRenderer> spriteDebugDelete;

  void SetSprite(std::shared_ptr<engine::Sprite> sprite);
  void SetLocalPosition(const engine::Vector3& position);
  void ShowSpriteDebugDelete(bool isShow, float size, const engine::Vector2& position);
  void SetSpriteDebugSize(float size);
  void SetSpriteDebugPosition(float x, float y);
};

namespace GenerateAction {
struct GenerateActionData;
}  // namespace GenerateAction

// The settings of a generated tool.
struct ToolGenerateData {
  static constexpr const char* FOLDER_TOOL = "Assets/GenerateAction/Tool/";
  static constexpr const char* TOOL_PREFAB_NAME = "Tool.prefab";
  static constexpr const char* DEBUG_TOOL_PREFAB_NAME = "DebugTool.prefab";
  static constexpr const char* INTRO_SEQUENCE_PREFAB_NAME = "IntroSequence.prefab";

  ToolGenerateData() = default;
  explicit ToolGenerateData(GenerateAction::GenerateActionData* owner) : generateActionData(owner) {}
  // A copy keeps its own owner: the owner is where the record lives, not part of its value.
  ToolGenerateData(const ToolGenerateData& other) { CopyValues(other); }
  ToolGenerateData& operator=(const ToolGenerateData& other) {
    if (this != &other) CopyValues(other);
    return *this;
  }

  engine::AssetRef<engine::Sprite> sprite;
  bool isReturnStartPosition = false;
  engine::Vector3 offsetTool;
  bool isHasIntro = false;
  float durationIntro = 0.5f;
  bool isRotateAfterSelect = false;
  float rotateAngle = 0.f;
  float rotateDuration = 0.f;
  int orderSpriteLayer = 0;
  bool isChangeOrderLayerAfterSelect = false;
  int orderLayerAfterSelect = 50;
  bool isChangeScaleAfterSelect = false;
  float targetScale = 1.2f;
  float durationScale = 0.f;
  engine::Ref<ToolPreview> debugToolPreview;
  // Not stored.
  GenerateAction::GenerateActionData* generateActionData = nullptr;

  ToolPreview* GetToolPreview() const { return debugToolPreview.get(); }

 private:
  void CopyValues(const ToolGenerateData& other);
};

namespace GenerateAction {

// Base of the generated action records.
struct GeneralActionData {
  GeneralActionData() = default;
  explicit GeneralActionData(GenerateActionData* owner) : generateActionData(owner) {}
  GeneralActionData(const GeneralActionData& other) : name(other.name) {}
  GeneralActionData& operator=(const GeneralActionData& other) {
    name = other.name;
    return *this;
  }
  virtual ~GeneralActionData() = default;

  std::string name;

 protected:
  // Not stored; kept by a copy.
  GenerateActionData* generateActionData = nullptr;
};

// One generator's output: its tool and its actions, each entry of its own kind.
struct GenerateActionData {
  GenerateActionData() : toolData(this) {}
  GenerateActionData(const GenerateActionData& other)
      : toolData(this), actionData(other.actionData), lastActionData(other.lastActionData) {
    toolData = other.toolData;
  }
  GenerateActionData& operator=(const GenerateActionData& other) {
    toolData = other.toolData;
    actionData = other.actionData;
    lastActionData = other.lastActionData;
    return *this;
  }

  ToolGenerateData toolData;
  std::vector<engine::RecordRef<GeneralActionData>> actionData;
  // Not stored.
  std::vector<engine::RecordRef<GeneralActionData>> lastActionData;

  ToolGenerateData& GetToolGenerateData() { return toolData; }
};

// The settings of a many-objects snap action.
struct GenerateManyObjectsSnapData {
  static constexpr const char* FOLDER_PREFAB = "Assets/GenerateAction/ManyObjectsSnap/";

  bool isReleaseToSnap = false;
  bool isRotateAfterSelect = false;
  float angleAfterSelect = 0.f;
  float durationRotate = 0.f;
  float initialAngleTool = 0.f;
  float afterSnapAngleTool = 0.f;
  bool isChangeOrderAfterSelect = false;
  int orderLayerAfterSelect = 0;
  int minOrderLayerAfterSelect = 0;
  bool isScaleAfterSelect = false;
  float targetScaleAfterSelect = 0.f;
  float durationScale = 0.f;
  bool isUnBoxing = false;
  engine::Ref<engine::SpriteRenderer> boxingRenderer;
  std::vector<engine::Ref<engine::SpriteRenderer>> spriteObjects;

  static std::string SnapObjectPrefabPath() { return std::string(FOLDER_PREFAB) + "SnapObject.prefab"; }
  static std::string TapToReleasePrefabPath() { return std::string(FOLDER_PREFAB) + "TapToRelease.prefab"; }
};

// On the snap-object template: the object, its place and the steps that snap it there.
class PrefabSnapObjectParameter : public engine::Behaviour {
 public:
  static constexpr float OFFSET_COLLIDER = 0.2f;

  engine::Ref<engine::SelectableObject> toolSelectable;
  engine::Ref<scripting::BoxArea> boxAreaForSnap;
  engine::Ref<engine::Transform> targetPosSnapTransform;
  engine::Ref<engine::GameObject> deselect;
  engine::Ref<scripting::SetRotation> setRotation;
  engine::Ref<find_sort_match::SetOrderLayer> _setOrderLayer;
  engine::Ref<engine::GameObject> checkCollideGameObject;
  engine::Ref<engine::GameObject> checkReleaseGameObject;

  engine::SelectableObject* ToolSelectable() const { return toolSelectable.get(); }
  // The first sprite renderer on the selectable's object or below it.
  engine::SpriteRenderer* ToolSpriteRenderer() const;

  void SetSizeBoxArea(float x, float y);
  void SetSprite(std::shared_ptr<engine::Sprite> sprite);
  void SetSprite(engine::SpriteRenderer* spriteRenderer);
  void SetPositionTargetSnap(float x, float y);
  void SetOrderLayerAfterSnap(int minOrderLayerAfterSnap, int minOrderLayer);
  void SetRotation(float angleZ);
  void SetIsReleaseToSnap(bool isRelease);
};

}  // namespace GenerateAction

// One erase-and-restore action: pictures rubbed away and rubbed back with a brush tool.
struct DeleteRestoreActionData : GenerateAction::GeneralActionData {
  static constexpr const char* FOLDER_PREFAB = "Assets/GenerateAction/DeleteRestore/";
  static constexpr const char* SMOOTH_DELETE_PREFAB_NAME = "SmoothDelete.prefab";
  static constexpr int RATIO_OFFSET = 100;

  std::vector<engine::Ref<engine::SpriteRenderer>> deleteSpriteRenderers;
  std::vector<engine::Ref<engine::SpriteRenderer>> restoreSpriteRenderers;
  engine::Vector2 offsetToolBrush;
  float brushDeleteSize = 1.f;
  engine::Ref<mechanics::SmoothDelete> smoothDeletePrefab;
  engine::Ref<ToolPreview> toolPreview;
  ToolGenerateData toolGenerateData;
};

// On the erase template.
class SmoothDeleteParameter : public engine::Behaviour {
 public:
  engine::Ref<mechanics::SmoothDelete> smoothDeleteAction;
  engine::Ref<engine::ScratchCard> scratchCard;

  void SetTool() {}
};

// Marks a generated tool; it does nothing.
class ToolParameters : public engine::Behaviour {};

}  // namespace level_objects
