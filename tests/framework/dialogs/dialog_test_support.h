/*
 * Builds the scene and the dialog templates that dialog tests run on. Setup puts a pool manager in
 * the world and registers a pool service and a recording audio service, which the dialogs then
 * reach through the service locator. A test takes its manager either from the shipped content or
 * from a table of entries whose prefabs are assembled as JSON and loaded by the content loader.
 * Both ways end in Initialize, so the manager that comes back is ready to show dialogs.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/content/content_loader.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/dialogs/modal_dialogs.h"
#include "framework/pooling/pool_manager.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"

namespace dialog_test {

using nlohmann::json;

// A scene with the pool and audio services, and helpers to build dialog tables.
class DialogTest : public engine::testing::WorldTest {
 protected:
  // The base setup runs first because the pool object is created in the world it prepares.
  // Services are registered here, before a test can build a manager or show a dialog.
  void SetUp() override {
    WorldTest::SetUp();
    engine::GameObject::Create("Pools")->AddComponent<framework::PoolManager>();
    framework::ServiceLocator::Register<framework::IPoolService>(
        std::make_shared<framework::InternalPoolService>());
    // Registered by address, so the fixture keeps ownership and a test can read what was played
    // straight from the member.
    framework::ServiceLocator::Register<framework::IAudioService>(&audio);
  }

  // The game's own dialog table from content, placed in the scene and initialised.
  framework::DialogManager* ShippedManager() {
    std::string error;
    auto tree = engine::Assets::LoadNow<engine::GameObject>("dialogs/DialogManager", error);
    EXPECT_TRUE(tree) << error;
    // EXPECT_TRUE records the failure but does not stop the function, so this return keeps a
    // failed load from being dereferenced below.
    if (!tree) return nullptr;
    auto* manager = engine::Object::Instantiate(tree.get())->GetComponent<framework::DialogManager>();
    manager->Initialize();
    return manager;
  }

  struct Entry {
    std::string modelType;
    framework::DialogId id;
    std::shared_ptr<engine::GameObject> prefab;
  };
  // Makes one asset per entry and fills the table before Initialize is called. The prefab pointer
  // is handed over directly, so templates built in memory need no content file.
  framework::DialogManager* ManagerOf(const std::vector<Entry>& entries) {
    auto* manager = engine::GameObject::Create("Dialogs")->AddComponent<framework::DialogManager>();
    for (const Entry& e : entries) {
      auto data = std::make_shared<framework::ModalDialogData>();
      engine::Asset::Adopt(data, &engine::TypeOf<framework::ModalDialogData>());
      data->modelType = e.modelType;
      data->id = e.id;
      data->modalPrefab = engine::AssetRef<engine::GameObject>("", e.prefab);
      manager->modalDialogData.emplace_back("test/" + e.modelType, data);
    }
    manager->Initialize();
    return manager;
  }

  // An animated dialog template: a canvas (order 10) unless told otherwise, a background group and a
  // body, with `content` under the body and `extra` fields on the dialog component.
  static std::shared_ptr<engine::GameObject> AnimTemplate(const std::string& type, const std::string& name,
                                                          json extra = json::object(),
                                                          json content = json::array(), bool canvas = true) {
    // The refs are paths of node names below the dialog's root, so they must match the
    // "Background" and "Content" nodes built further down.
    json fields = {{"bgCanvasGroup", {{"ref", "Background"}, {"component", "CanvasGroup"}}},
                   {"contentRoot", {{"ref", "Background/Content"}}},
                   {"fadeDuration", 0.2},
                   {"scaleDuration", 0.3},
                   {"showSound", "SFX_Test"}};
    // A top-level merge: a key in `extra` replaces the default of the same name, and a new key
    // such as yesButton is added beside the defaults.
    fields.update(extra);
    json components = json::array();
    if (canvas) components.push_back({{"type", "Canvas"}, {"fields", {{"sortingOrder", 10}}}});
    components.push_back({{"type", type}, {"fields", fields}});
    // The tree is built from the inside out, because each json value is copied into its parent and
    // later changes to the child would not reach it.
    json body = {{"name", "Content"}, {"transform", {{"rect", true}}}, {"children", content}};
    json background = {{"name", "Background"},
                       {"transform", {{"rect", true}}},
                       {"components", json::array({{{"type", "CanvasGroup"}}})},
                       {"children", json::array({body})}};
    json tree = {{"name", name},
                 {"transform", {{"rect", true}}},
                 {"components", components},
                 {"children", json::array({background})}};
    std::string error;
    auto t = engine::ContentLoader::LoadTree(tree, "test:" + name, error);
    EXPECT_TRUE(t) << error;
    return t;
  }

  // A toast template: a canvas (order 10) and the rising rectangle with its text.
  static std::shared_ptr<engine::GameObject> ToastTemplate(const std::string& name, float duration) {
    // Unlike the animated template, this one has no fade or scale fields and no background group;
    // `duration` comes from the caller.
    json fields = {{"rectTransform", {{"ref", "Toast"}}},
                   {"textUi", {{"ref", "Toast/Text"}}},
                   {"duration", duration},
                   {"upDistance", 100.0},
                   {"showSound", "SFX_Toast"}};
    json text = {
        {"name", "Text"}, {"transform", {{"rect", true}}}, {"components", json::array({{{"type", "Text"}}})}};
    json tree = {
        {"name", name},
        {"transform", {{"rect", true}}},
        {"components", json::array({{{"type", "Canvas"}, {"fields", {{"sortingOrder", 10}}}},
                                    {{"type", "AutoHideNotificationDialog"}, {"fields", fields}}})},
        {"children",
         json::array(
             {{{"name", "Toast"}, {"transform", {{"rect", true}}}, {"children", json::array({text})}}})}};
    std::string error;
    auto t = engine::ContentLoader::LoadTree(tree, "test:" + name, error);
    EXPECT_TRUE(t) << error;
    return t;
  }

  static json ButtonNode(const std::string& name) {
    return {
        {"name", name}, {"transform", {{"rect", true}}}, {"components", json::array({{{"type", "Button"}}})}};
  }

  // A yes/no template whose yes event is not wired to anything.
  static std::shared_ptr<engine::GameObject> YesNoTemplate(const std::string& type, const std::string& name) {
    // The refs work only because the nodes passed as content carry the same names, Yes and No, and
    // AnimTemplate places them under Background/Content.
    return AnimTemplate(type, name,
                        {{"yesButton", {{"ref", "Background/Content/Yes"}}},
                         {"noButton", {{"ref", "Background/Content/No"}}}},
                        json::array({ButtonNode("Yes"), ButtonNode("No")}));
  }

  static float Seconds(int frames) { return static_cast<float>(frames) * kFrame; }
  // Rounds to the nearest whole frame at 60 frames a second: 0.2 s gives 12 frames and 0.3 s gives
  // 18.
  static int FramesFor(float seconds) { return static_cast<int>(seconds * 60.f + 0.5f); }

  framework::testing::RecordingAudio audio;
};

}  // namespace dialog_test
