#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_state.h"
#include "engine/scene/game_object.h"
#include "engine/storage/player_prefs.h"
#include "engine/tasks/task.h"
#include "engine/tasks/tasks.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/scene/game_scene.h"
#include "platform/device/device.h"
#include "platform/remote_config/remote_config_sdk.h"
#include "screens/rating/rate_dialog.h"
#include "screens/result/result_view.h"
#include "screens/result/result_view_presenter.h"
#include "screens/splash/splash_view.h"
#include "screens/splash/splash_view_presenter.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {
namespace {

namespace names = framework::MessageNames;

class FixedSession final : public game::IGameSession {
 public:
  explicit FixedSession(bool first) : first_(first) {}
  int SessionCount() const override { return first_ ? 1 : 2; }
  bool IsFirstSession() const override { return first_; }
  void RecordSession() override {}

 private:
  bool first_;
};

class RecordingAudio final : public framework::IAudioService {
 public:
  std::vector<std::string> played;
  float SoundVol() const override { return 100.f; }
  float MusicVol() const override { return 100.f; }
  void PlaySound(const std::string& name) override { played.push_back(name); }
  void StopSound(const std::string&) override {}
  void SetSoundVol(float) override {}
  void SetMusicVol(float) override {}
  bool IsSoundPlaying(const std::string&) override { return false; }
};

// Screens made beside the booted game's, over its scene presenter.
class SplashResultRatingTest : public ScreenTest {
 protected:
  template <typename P, typename... A>
  std::shared_ptr<P> Make(A&&... args) {
    // A root of its own, so that its views are not the booted game's.
    engine::GameObject* root = engine::GameObject::Create("TestScreens");
    auto presenter = std::make_shared<P>(Presenter(), root->transform(), std::forward<A>(args)...);
    presenter->Inititalize();
    made.push_back(presenter);
    return presenter;
  }
  void TearDown() override {
    made.clear();
    ScreenTest::TearDown();
  }
  static int Frames(float seconds) { return static_cast<int>(seconds * 60.f + 0.5f); }

  std::vector<std::shared_ptr<framework::BaseViewPresenter>> made;
};

// ---- splash ----

struct MiddleCase {
  const char* name;
  bool editor;
  bool firstSession;
  bool showAoa;
  float seconds;
};

TEST_F(SplashResultRatingTest, TheMiddleStageLastsByEditorSessionAndAppOpenSetting) {
  const MiddleCase cases[] = {{"editor", true, false, true, 1.f},
                              {"first session, app-open on", false, true, true, 6.f},
                              {"later session, app-open on", false, false, true, 10.f},
                              {"later session, app-open off", false, false, false, 6.f}};
  Boot();
  for (const MiddleCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::RemoteConfigSdk::SetServerValues({{"is_show_aoa", c.showAoa}});
    engine::Task<bool> fetched = platform::RemoteConfigSdk::FetchAndActivateAsync();
    ASSERT_TRUE(StepUntil([&] { return fetched.IsCompleted(); }, 600));
    SetEditor(c.editor);
    auto splash = Make<screens::SplashViewPresenter>(std::make_shared<FixedSession>(c.firstSession));
    splash->Show();
    engine::Task<> load =
        splash->Load(engine::Task<>::CompletedTask(), engine::Task<>::CompletedTask(), *Context());
    Step(Frames(1.f) + 1);
    EXPECT_FLOAT_EQ(splash->LoadingProgress(), 0.2f);
    // The second stage ends after the 1 s pause and the middle duration.
    int frames = 0;
    while (splash->LoadingProgress() < 0.8f - 1e-6f && frames < Frames(12.f)) {
      Step();
      ++frames;
    }
    EXPECT_NEAR(frames, Frames(1.f + c.seconds), 3);
    EXPECT_FALSE(load.IsCompleted());
    Step(Frames(0.3f) + 3);
    EXPECT_TRUE(load.IsCompleted());
    EXPECT_FLOAT_EQ(splash->LoadingProgress(), 1.f);
  }
}

TEST_F(SplashResultRatingTest, EachStageWaitsForItsTaskAndAFailureEndsTheLoadWhereItWaits) {
  Boot();
  auto splash = Make<screens::SplashViewPresenter>(std::make_shared<FixedSession>(true));
  splash->Show();
  auto* audio = Context()->AudioService();
  ASSERT_NE(audio, nullptr);
  // A configuration task done at once still takes the bar's second; a 20 s service task holds it
  // at 0.8.
  engine::TaskCompletionSource<> services;
  engine::Task<> load = splash->Load(engine::Task<>::CompletedTask(), services.GetTask(), *Context());
  Step(Frames(0.5f));
  EXPECT_GT(splash->LoadingProgress(), 0.f);
  EXPECT_LT(splash->LoadingProgress(), 0.2f);
  Step(Frames(19.5f));
  EXPECT_FLOAT_EQ(splash->LoadingProgress(), 0.8f);
  EXPECT_FLOAT_EQ(splash->View()->loadingImage->fillAmount(), 0.8f);
  EXPECT_FALSE(load.IsCompleted());
  services.TrySetResult();
  Step(Frames(0.3f) - 2);
  EXPECT_FALSE(load.IsCompleted());
  Step(3);
  EXPECT_TRUE(load.IsCompleted());
  EXPECT_FALSE(load.IsFaulted());
  EXPECT_FLOAT_EQ(splash->View()->loadingImage->fillAmount(), 1.f);

  // A failing configuration task: the load ends with its failure, the bar never reaches stage two.
  auto failing = Make<screens::SplashViewPresenter>(std::make_shared<FixedSession>(true));
  failing->Show();
  engine::TaskCompletionSource<> config;
  engine::Task<> failed = failing->Load(config.GetTask(), engine::Task<>::CompletedTask(), *Context());
  Step(Frames(0.5f));
  config.TrySetException(std::make_exception_ptr(std::runtime_error("no config")));
  Step();
  ASSERT_TRUE(failed.IsCompleted());
  EXPECT_TRUE(failed.IsFaulted());
  Step(Frames(3.f));
  EXPECT_LE(failing->LoadingProgress(), 0.2f);
}

TEST_F(SplashResultRatingTest, TheSplashCyclesItsTextPlaysItsLogoAndClampsItsBar) {
  Boot();
  auto splash = Make<screens::SplashViewPresenter>(std::make_shared<FixedSession>(true));
  splash->Show();
  screens::SplashView* view = splash->View();
  ASSERT_NE(view, nullptr);
  std::vector<std::string> texts;
  for (int i = 0; i < 4; ++i) {
    texts.push_back(view->txtLoading->text());
    Step(Frames(0.3f));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Loading.", "Loading..", "Loading...", "Loading."}));
  ASSERT_NE(view->logo->state(), nullptr);
  EXPECT_EQ(view->logo->state()->GetCurrent(0)->animationName(), "action1");
  Step(Frames(3.9f - 1.2f) + 3);
  EXPECT_EQ(view->logo->state()->GetCurrent(0)->animationName(), "action2");

  for (auto [in, out] : {std::pair{1.5f, 1.f}, {-0.5f, 0.f}, {0.4f, 0.4f}}) {
    view->SetLoadingPercentage(in);
    EXPECT_FLOAT_EQ(view->loadingImage->fillAmount(), out) << in;
  }

  // Hidden, the text stops cycling.
  splash->Hide();
  const std::string last = view->txtLoading->text();
  Step(Frames(1.f));
  EXPECT_EQ(view->txtLoading->text(), last);
}

// ---- result overlay ----

TEST_F(SplashResultRatingTest, TheIconsPopFadeRestartAndRunIndependentlyWithTheirSounds) {
  Boot();
  RecordingAudio audio;
  auto result = Make<screens::ResultViewPresenter>(&audio);
  screens::ResultView* view = result->View();
  ASSERT_NE(view, nullptr);
  // Not shown yet: nothing happens.
  framework::Messenger::Broadcast(names::ShowCorrectIcon);
  Step(2);
  EXPECT_TRUE(audio.played.empty());
  EXPECT_FLOAT_EQ(view->correctImage->color().a, 0.f);

  result->Show();
  auto scale = [](engine::GameObject* icon) { return icon->transform()->localScale().x; };
  framework::Messenger::Broadcast(names::ShowCorrectIcon);
  EXPECT_FLOAT_EQ(scale(view->correctIcon.get()), 0.f);
  EXPECT_FLOAT_EQ(view->correctImage->color().a, 1.f);
  Step(Frames(0.3f) + 1);
  EXPECT_FLOAT_EQ(scale(view->correctIcon.get()), 1.f);
  // A second tick 0.5 s after the first pops again and fades 0.75 s after it.
  Step(Frames(0.2f));
  framework::Messenger::Broadcast(names::ShowCorrectIcon);
  EXPECT_FLOAT_EQ(scale(view->correctIcon.get()), 0.f);
  framework::Messenger::Broadcast(names::ShowWrongIcon);
  Step(Frames(0.7f));
  EXPECT_FLOAT_EQ(view->correctImage->color().a, 1.f) << "the first tick's fade was dropped";
  EXPECT_FLOAT_EQ(view->wrongImage->color().a, 1.f);
  Step(Frames(0.3f));
  EXPECT_FLOAT_EQ(view->correctImage->color().a, 0.f);
  EXPECT_FLOAT_EQ(view->wrongImage->color().a, 0.f);
  EXPECT_TRUE(view->correctIcon->activeSelf());
  EXPECT_FLOAT_EQ(scale(view->wrongIcon.get()), 1.f);
  EXPECT_EQ(audio.played, (std::vector<std::string>{"Correct", "Correct", "Wrong"}));
  EXPECT_FALSE(view->correctImage->raycastTarget());

  result->Hide();
  framework::Messenger::Broadcast(names::ShowWrongIcon);
  EXPECT_EQ(audio.played.size(), 3u);
}

// ---- rating dialog ----

class RateDialogTest : public SplashResultRatingTest {
 protected:
  screens::RateDialog* ShowRate() {
    game::RateDialog* shown = nullptr;
    if (!Context()->DialogManager()->TryShowModalDialogOnce(framework::DialogId::Rate, shown)) return nullptr;
    auto* dialog = dynamic_cast<screens::RateDialog*>(shown);
    if (dialog != nullptr) dialog->OnRated.Add([this](int stars) { rated.push_back(stars); });
    return dialog;
  }
  static int Filled(screens::RateDialog* dialog) {
    int filled = 0;
    for (const auto& star : dialog->starButton)
      filled += star->transform()->children()[0]->activeSelf() ? 1 : 0;
    return filled;
  }
  static int OpenedUrls() { return platform::Device::Recorder().Count("OpenURL"); }
  std::vector<int> rated;
};

TEST_F(RateDialogTest, StarsSubmitAndTheStorePage) {
  Boot();
  platform::Device::SetIdentifier("com.example.puzzle");
  platform::Device::SetProductName("Puzzle");
  struct Case {
    std::vector<int> taps;
    int filled;
    bool store;
  };
  for (const Case& c : {Case{{5, 2}, 2, false}, Case{{4}, 4, true}}) {
    engine::PlayerPrefs::DeleteAll();
    rated.clear();
    const int urlsBefore = OpenedUrls();
    screens::RateDialog* dialog = ShowRate();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->tmTittle->text(), "How would you rate Puzzle?");
    EXPECT_FALSE(dialog->submitBut->interactable());
    EXPECT_EQ(Filled(dialog), 0);
    for (int stars : c.taps) dialog->starButton[static_cast<size_t>(stars - 1)]->onClick.Invoke();
    EXPECT_EQ(Filled(dialog), c.filled);
    EXPECT_TRUE(dialog->submitBut->interactable());
    engine::Ref<screens::RateDialog> held = dialog;
    dialog->submitBut->onClick.Invoke();
    EXPECT_EQ(rated, std::vector<int>{c.filled});
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isAppRated", 0), 1);
    EXPECT_EQ(OpenedUrls() - urlsBefore, c.store ? 1 : 0);
    Step(2);
    EXPECT_FALSE(held) << "handed back to the pool";
  }
  const platform::RecordedCall* url = platform::Device::Recorder().Last("OpenURL");
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->args["url"], "market://details?id=com.example.puzzle");
}

TEST_F(RateDialogTest, LaterWorksOnlyOnceItsLabelHasFadedInAndRaisesNoRating) {
  Boot();
  engine::PlayerPrefs::DeleteAll();
  screens::RateDialog* dialog = ShowRate();
  ASSERT_NE(dialog, nullptr);
  engine::Ref<screens::RateDialog> held = dialog;
  Step(Frames(2.5f));
  EXPECT_FALSE(dialog->laterBut->interactable());
  EXPECT_GT(dialog->noText->color().a, 0.f);
  EXPECT_LT(dialog->noText->color().a, 1.f);
  Step(Frames(0.6f));
  EXPECT_TRUE(dialog->laterBut->interactable());
  dialog->laterBut->onClick.Invoke();
  Step(2);
  EXPECT_FALSE(held);
  EXPECT_TRUE(rated.empty());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("isAppRated", 0), 1);

  // Without a title the dialog still works.
  screens::RateDialog* untitled = ShowRate();
  ASSERT_NE(untitled, nullptr);
  untitled->tmTittle = nullptr;
  untitled->Show();
  untitled->RateApplication(3);
  untitled->AcceptRating();
  EXPECT_EQ(rated, std::vector<int>{3});
}

}  // namespace
}  // namespace screens_test

namespace screens_test {
namespace {

TEST_F(RateDialogTest, TheGameSceneOpensItAfterTheRatingLevelsWinAndGoesOnWhenItHides) {
  Boot();
  int completes = 0;
  framework::Messenger::AddListener<>(
      std::string("lvcomplete"), [&completes] { ++completes; }, true);
  game::GameScene* scene = nullptr;
  ASSERT_TRUE(StepUntil(
      [&] {
        auto scenes = engine::GameObject::FindObjectsOfType<game::GameScene>();
        scene = scenes.empty() ? nullptr : scenes.front();
        return scene != nullptr && scene->EntryCompleted();
      },
      600));
  // Level 3 is "rating_location" by default.
  framework::Messenger::Broadcast(names::PlayLevel, 3);
  ASSERT_TRUE(
      StepUntil([&] { return scene->LevelRoot() != nullptr && scene->CurrentLevel()->Order() == 3; }, 600));
  framework::Messenger::Broadcast(names::LevelWin);
  std::vector<framework::BaseModalDialog*> shown = Context()->DialogManager()->CurrentShowDialogs();
  ASSERT_EQ(shown.size(), 1u);
  auto* dialog = dynamic_cast<screens::RateDialog*>(shown[0]);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(completes, 1);
  Step(Frames(3.2f));
  ASSERT_TRUE(dialog->laterBut->interactable());
  dialog->laterBut->onClick.Invoke();
  EXPECT_EQ(completes, 2) << "once more when the dialog hides";
  EXPECT_FALSE(Context()->GameData()->Rated()) << "Later rates nothing";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("isAppRated", 0), 1);
}

}  // namespace
}  // namespace screens_test
