#include "screens/setting/setting_view_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/gameplay/gameplay_view_presenter.h"
#include "screens/setting/setting_view.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {
namespace {

class SettingTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Boot();
    ASSERT_TRUE(StepUntil([this] { return Screen<screens::GameplayViewPresenter>() != nullptr; }, 600));
    setting = Screen<screens::SettingViewPresenter>();
    ASSERT_NE(setting, nullptr);
    ASSERT_NE(setting->View(), nullptr);
    data = Context()->GameData();
  }
  int Saves() const {
    int n = 0;
    for (const auto& line : log->lines)
      if (line.text.find("Succeed in saving game") != std::string::npos) ++n;
    return n;
  }
  static bool PictureOn(const engine::Ref<engine::Toggle>& toggle) {
    return toggle->GetComponent<engine::Image>()->sprite() != nullptr;
  }

  screens::SettingViewPresenter* setting = nullptr;
  game::GameData* data = nullptr;
};

TEST_F(SettingTest, OpeningAppliesTheStoredSettingsAndSavesOnlyWhatTheToggleShowedOtherwise) {
  struct Case {
    const char* name;
    bool sound, music, vibration;
    int saves;
  } cases[] = {
      {"all agree", true, true, true, 0},
      {"music off", true, false, true, 1},
      {"all off", false, false, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screens::SettingView* view = setting->View();
    // The toggles show on, as a new player's settings are.
    view->soundToggle->SetIsOnWithoutNotify(true);
    view->musicToggle->SetIsOnWithoutNotify(true);
    view->vibrationToggle->SetIsOnWithoutNotify(true);
    data->Sound = c.sound;
    data->Music = c.music;
    data->Vibration = c.vibration;
    Context()->AudioService()->SetSoundVol(50);
    Context()->AudioService()->SetMusicVol(50);
    ads->mrecCalls.clear();
    const int before = Saves();
    setting->Show();
    EXPECT_EQ(Saves() - before, c.saves);
    EXPECT_EQ(view->soundToggle->isOn(), c.sound);
    EXPECT_EQ(view->musicToggle->isOn(), c.music);
    EXPECT_EQ(view->vibrationToggle->isOn(), c.vibration);
    EXPECT_EQ(PictureOn(view->soundToggle), c.sound);
    EXPECT_EQ(PictureOn(view->musicToggle), c.music);
    EXPECT_EQ(PictureOn(view->vibrationToggle), c.vibration);
    EXPECT_EQ(Context()->AudioService()->SoundVol(), c.sound ? 50 : 0);
    EXPECT_EQ(Context()->AudioService()->MusicVol(), c.music ? 50 : 0);
    EXPECT_EQ(ads->mrecCalls, std::vector<std::string>{"Show(Setting)"});
    setting->Hide();
  }
}

TEST_F(SettingTest, EachToggleIsAppliedAndSavedAtOnceUntilTheScreenCloses) {
  setting->Show();
  Step(60);
  screens::SettingView* view = setting->View();
  int saves = Saves();
  view->musicToggle->SetIsOn(false);
  EXPECT_FALSE(data->Music);
  EXPECT_EQ(Context()->AudioService()->MusicVol(), 0);
  EXPECT_FALSE(PictureOn(view->musicToggle));
  view->musicToggle->SetIsOn(true);
  EXPECT_EQ(Context()->AudioService()->MusicVol(), 100);
  view->soundToggle->SetIsOn(false);
  EXPECT_EQ(Context()->AudioService()->SoundVol(), 0);
  view->vibrationToggle->SetIsOn(false);
  EXPECT_FALSE(data->Vibration);
  EXPECT_EQ(Saves() - saves, 4);

  ads->mrecCalls.clear();
  view->closeBtn->onClick.Invoke();
  EXPECT_FALSE(setting->IsShowing());
  EXPECT_EQ(ads->mrecCalls, std::vector<std::string>{"Hide()"});
  saves = Saves();
  view->vibrationToggle->SetIsOn(true);  // a hidden screen reacts to nothing
  EXPECT_FALSE(data->Vibration);
  EXPECT_EQ(Saves(), saves);
}

TEST_F(SettingTest, NoReadyMrecShowsNone) {
  ads->mrec->ready = false;
  ads->mrecCalls.clear();  // the ad policy's first loads, from the boot
  setting->Show();
  EXPECT_TRUE(ads->mrecCalls.empty());
}

}  // namespace
}  // namespace screens_test
