// Whole level sessions over the small test levels of content/test/session, played by their finger
// scripts: what the scene publishes, in order, with the saves between.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/runtime/time.h"
#include "engine/storage/player_prefs.h"
#include "framework/events/async_message_bus.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "framework/save/game_saver.h"
#include "framework/sheets/rsd_asset.h"
#include "game/autoplay/level_runner.h"
#include "game/progress/game_data.h"
#include "game/records/records.h"
#include "game/scene/game_scene.h"
#include "platform/remote_config/remote_config_sdk.h"
#include "tests/game/boot/boot_fixture.h"

namespace scene_test {
namespace {

namespace names = framework::MessageNames;
using framework::Messenger;
using Events = std::vector<std::string>;

constexpr const char* kSheet = "test/session/SessionSheetData";
// The level list of the test sheet, in order: two tap levels, a tap level with a 2 s countdown, a
// broken level file and an address with no file (the last level, its own next).
constexpr const char* kLevelList =
    "Id,PrefabAddress 1,test/session/levels/Tap_Left 2,test/session/levels/Tap_Right "
    "3,test/session/levels/Tap_Timed 4,test/session/levels/Broken 5,test/session/levels/Missing";

// The game's saver, with every save written to the events as "save".
class RecordingSaver final : public framework::IGameSaver {
 public:
  RecordingSaver(std::shared_ptr<framework::IGameSaver> inner, Events& events)
      : inner_(std::move(inner)), events_(events) {}
  int SaveFileVersion() const override { return inner_->SaveFileVersion(); }
  bool Save(const std::string& fileName) override {
    events_.push_back("save");
    return inner_->Save(fileName);
  }
  bool Save(const framework::ISaveRoot& root, const std::string& fileName) override {
    return inner_->Save(root, fileName);
  }

 private:
  std::shared_ptr<framework::IGameSaver> inner_;
  Events& events_;
};

std::string Text(const game::LevelStarted& r) {
  return fmt::format("start {} {} play={} lose={} total={}", r.LevelOrder, game::ToString(r.PlayType),
                     r.PlayIndex, r.LoseIndex, r.TotalDurationStart);
}

std::string Text(const game::LevelCompleted& r) {
  return fmt::format("end {} {}{} play={} lose={} total={}/{}", r.LevelOrder, r.Result,
                     r.LoseBy.empty() ? "" : " by " + r.LoseBy, r.PlayIndex, r.LoseIndex,
                     r.TotalDurationStart, r.TotalDurationEnd);
}

// A later session (no level starts at entry) over the test sheet, with every level start playing
// its level's finger script.
class LevelSessionTest : public boot_test::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    if (IsSkipped()) return;
    engine::PlayerPrefs::SetInt("session_count", 1);
    platform::RemoteConfigSdk::SetServerValues({{"level_prod", kLevelList}});
    auto& bus = framework::AsyncMessageBus::Default();
    started_ = bus.Subscribe<game::LevelStarted>([this](game::LevelStarted r, engine::CancellationToken) {
      events.push_back(Text(r));
      EXPECT_EQ(r.Mode, "normal");
      return engine::Task<>::CompletedTask();
    });
    completed_ =
        bus.Subscribe<game::LevelCompleted>([this](game::LevelCompleted r, engine::CancellationToken) {
          events.push_back(Text(r));
          ends.push_back(r);
          EXPECT_EQ(r.Mode, "normal");
          EXPECT_EQ(r.RemainDuration, r.TotalDurationEnd - r.PlayDuration);
          EXPECT_EQ(r.TotalItems, 0);
          EXPECT_EQ(r.ClearedItem, 0);
          return engine::Task<>::CompletedTask();
        });
    Messenger::AddListener<>(
        std::string("lvcomplete"), [this] { events.push_back("lvcomplete"); }, true);
    spawned_ = game::GameScene::OnLevelSpawned().Add([this](int) {
      ++spawns_;
      spawnTime_ = engine::Time::unscaledTimeAsDouble();
      PlayFingers();
    });
  }
  void TearDown() override {
    game::GameScene::OnLevelSpawned().Remove(spawned_);
    started_.reset();
    completed_.reset();
    BootTest::TearDown();
  }

  // Boots over the test sheet; the saves are recorded from the save manager's creation on.
  void BootSession() {
    LoadGame();
    Context()->OnServiceStep.Add([this](const std::string& step) {
      if (step == "InitLevels") {
        std::string error;
        auto sheet = engine::Assets::LoadNow<framework::RSDAsset>(kSheet, error);
        ASSERT_TRUE(sheet) << error;
        ASSERT_TRUE(sheet->Init(Context(), nullptr));
        Context()->gameSheetData = engine::AssetRef<framework::RSDAsset>(kSheet, sheet);
      } else if (step == "InitInternetMonitor") {
        const auto& manager = Context()->SaveManager();
        manager->AddSaveLoadStrategy(std::make_shared<RecordingSaver>(manager->GetSaver(0), events),
                                     manager->GetLoader(0));
      }
    });
    ASSERT_TRUE(StepUntil([this] { return Scene() != nullptr && Scene()->EntryCompleted(); }, 60 * 30));
    ASSERT_EQ(Context()->LevelRepository()->LevelNumber(), 5);
    events.clear();
  }

  game::GameScene* Scene() const {
    for (game::GameScene* scene : engine::GameObject::FindObjectsOfType<game::GameScene>()) return scene;
    return nullptr;
  }

  // The finger script of the level just spawned, from its start.
  void PlayFingers() {
    const std::string address = Scene()->CurrentLevel()->PrefabAddress();
    std::string error;
    auto script = engine::InputScript::LoadFile(
        std::string(std::getenv("PUZZLE_CONTENT")) + "/" + address + ".fingers", error);
    ASSERT_TRUE(script) << error;
    fingers_ = std::make_shared<game::LevelInputSource>(script);
    engine::Input::SetSource(fingers_);
  }

  // One action of a scenario:
  //   "play N": level select starts level N; "next": the win screen's Next; "replay"; "skip": a
  //   rewarded skip; "clear": back to level select; "spawned": until a new level instance is in
  //   place; "won": until the level is won and its finger script has played out; "at S": until S seconds
  //   after the level's spawn; "timeout": the time-out dialog opens; "addtime": extra time granted, play
  //   resumes; "lose": the time-out is a loss; "quit": the pause screen's way back to level select.
  void Run(const std::string& action) {
    std::istringstream in(action);
    std::string verb;
    in >> verb;
    game::GameScene* scene = Scene();
    if (verb == "play") {
      int order = 0;
      in >> order;
      Messenger::Broadcast(names::PlayLevel, order);
      Messenger::Broadcast(names::LogEventPlayLevel, game::StartLevelLocation::home);
    } else if (verb == "next") {
      Messenger::Broadcast(names::PlayLevel, Context()->GameData()->CurrentLevelOrder());
      Messenger::Broadcast(names::LogEventPlayLevel, game::StartLevelLocation::next);
    } else if (verb == "replay") {
      Messenger::Broadcast(names::PlayAgain);
    } else if (verb == "skip") {
      Messenger::Broadcast(names::SkipLevel);
      Messenger::Broadcast(names::LogEventPlayLevel, game::StartLevelLocation::next);
    } else if (verb == "clear") {
      Messenger::Broadcast(names::ClearLevel);
    } else if (verb == "quit") {
      Messenger::Broadcast(names::LogEventEndLevel, game::LevelEndResult::quit, game::LoseBy::none);
      Messenger::Broadcast(names::ClearLevel);
    } else if (verb == "lose") {
      Messenger::Broadcast(names::LogEventEndLevel, game::LevelEndResult::lose, game::LoseBy::out_of_time);
    } else if (verb == "spawned") {
      ASSERT_TRUE(StepUntil([&] { return spawns_ > seenSpawns_; }, 600)) << action;
      seenSpawns_ = spawns_;
      ASSERT_NE(scene->LevelRoot(), nullptr);
    } else if (verb == "won") {
      // The finger script plays out too, so that no finger stays down into the next level.
      ASSERT_TRUE(StepUntil([&] { return scene->IsLevelCompleted() && fingers_->finished(); }, 600))
          << action;
    } else if (verb == "at") {
      double seconds = 0;
      in >> seconds;
      ASSERT_TRUE(StepUntil(
          [&] { return engine::Time::unscaledTimeAsDouble() >= spawnTime_ + seconds - 1e-6; }, 6000));
    } else if (verb == "timeout") {
      Messenger::Broadcast(names::StopStopwatch);
    } else if (verb == "addtime") {
      Messenger::Broadcast(names::AddTime);
      Messenger::Broadcast(names::ResumeStopwatch);
    } else {
      FAIL() << "unknown action " << action;
    }
  }

  std::string Progress() const {
    game::GameData* d = Context()->GameData();
    return fmt::format("top={} last={} current={} win={} lose={}", d->LevelTop(),
                       d->LastCompletedLevelOrder(), d->CurrentLevelOrder(), d->WinStreak(), d->LoseStreak());
  }

  Events events;
  std::vector<game::LevelCompleted> ends;

 private:
  std::shared_ptr<framework::IDisposable> started_;
  std::shared_ptr<framework::IDisposable> completed_;
  engine::ListenerToken spawned_{};
  std::shared_ptr<game::LevelInputSource> fingers_;
  int spawns_ = 0;
  int seenSpawns_ = 0;
  double spawnTime_ = 0.0;
};

struct Scenario {
  const char* name;
  bool unlockAll;
  std::vector<std::string> actions;
  Events events;
  std::string progress;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

const Scenario kScenarios[] = {
    {"PlayWinNextWin",
     false,
     {"play 1", "spawned", "won", "next", "spawned", "won"},
     {"save", "start 1 home play=1 lose=0 total=0", "save",
      // The record is handled before the progress update saves.
      "end 1 win play=1 lose=0 total=0/0", "save", "save", "lvcomplete",
      // Next: the new current level saved, then its start.
      "save", "start 2 next play=1 lose=0 total=0", "save", "end 2 win play=1 lose=0 total=0/0", "save",
      "save", "lvcomplete"},
     "top=3 last=2 current=3 win=2 lose=0"},
    {"ReplayOfAWonLevel",
     false,
     {"play 1", "spawned", "won", "replay", "spawned", "won"},
     {"save", "start 1 home play=1 lose=0 total=0", "save", "end 1 win play=1 lose=0 total=0/0", "save",
      "save", "lvcomplete",
      // The replay saves the level it plays again and publishes its start at once; the top level
      // stays.
      "save", "start 1 restart play=2 lose=0 total=0", "save", "end 1 win play=2 lose=0 total=0/0", "save",
      "save", "lvcomplete"},
     "top=2 last=1 current=2 win=2 lose=0"},
    {"SkipThenWin",
     false,
     {"play 1", "spawned", "skip", "spawned", "won"},
     {"save", "start 1 home play=1 lose=0 total=0", "save",
      // The record, the progress update, the current level, the next level's start.
      "end 1 win play=1 lose=0 total=0/0", "save", "save", "save", "save",
      "start 2 next play=1 lose=0 total=0", "save", "end 2 win play=1 lose=0 total=0/0", "save", "save",
      "lvcomplete"},
     "top=3 last=2 current=3 win=2 lose=0"},
    {"EveryLevelUnlocked",
     true,
     {"play 1", "spawned", "won", "next", "spawned", "skip", "spawned"},
     {"save", "start 1 home play=1 lose=0 total=0", "save",
      // No save of the progress update: only the record's.
      "end 1 win play=1 lose=0 total=0/0", "save", "lvcomplete", "save", "start 2 next play=1 lose=0 total=0",
      "save", "end 2 win play=1 lose=0 total=0/0", "save", "save", "save",
      "start 3 next play=1 lose=0 total=2000", "save"},
     "top=1 last=2 current=3 win=2 lose=0"},
    {"ClearTwiceThenAnotherLevel",
     false,
     {"play 1", "spawned", "clear", "clear", "play 2", "spawned", "won"},
     {"save", "start 1 home play=1 lose=0 total=0", "save", "save", "start 2 home play=1 lose=0 total=0",
      "save", "end 2 win play=1 lose=0 total=0/0", "save", "save", "lvcomplete"},
     "top=1 last=2 current=3 win=1 lose=0"},
    {"TimeOutThenExtraTime",
     false,
     {"play 3", "spawned", "at 2.2", "timeout", "at 3", "addtime", "won"},
     {"save", "start 3 home play=1 lose=0 total=2000", "save", "end 3 win play=1 lose=0 total=2000/62000",
      "save", "save", "lvcomplete"},
     "top=1 last=3 current=4 win=1 lose=0"},
    {"TimeOutLoss",
     false,
     {"play 3", "spawned", "at 2.2", "timeout", "lose"},
     {"save", "start 3 home play=1 lose=0 total=2000", "save",
      "end 3 lose by out_of_time play=1 lose=0 total=2000/2000", "save"},
     "top=1 last=0 current=3 win=0 lose=0"},
    {"QuitFromPause",
     false,
     {"play 2", "spawned", "quit"},
     {"save", "start 2 home play=1 lose=0 total=0", "save", "end 2 quit play=1 lose=0 total=0/0", "save"},
     "top=1 last=0 current=2 win=0 lose=0"},
};

class LevelSessionScenarioTest : public LevelSessionTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(LevelSessionScenarioTest, PublishesTheRecordsInOrderWithTheirSaves) {
  const Scenario& s = GetParam();
  game::GameData::SetUnlockAllLevel(s.unlockAll);
  BootSession();
  for (const std::string& action : s.actions) {
    Run(action);
    if (HasFatalFailure()) break;
  }
  Step(5);
  game::GameData::SetUnlockAllLevel(false);
  EXPECT_EQ(events, s.events);
  EXPECT_EQ(Progress(), s.progress);
}

INSTANTIATE_TEST_SUITE_P(Sessions, LevelSessionScenarioTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

TEST_F(LevelSessionTest, TheTimedLevelsRecordCountsOneCountdownAndThePlaySinceTheExtraTime) {
  BootSession();
  for (const char* action : {"play 3", "spawned", "at 2.2", "timeout", "at 3", "addtime", "won"}) Run(action);
  ASSERT_EQ(ends.size(), 1u);
  // The winning tap comes 4 s after the start: 1 s after play resumed at 3 s.
  EXPECT_GE(ends[0].PlayDuration, 2000 + 980);
  EXPECT_LE(ends[0].PlayDuration, 2000 + 1050);
  EXPECT_EQ(ends[0].RemainDuration, 62000 - ends[0].PlayDuration);
}

TEST_F(LevelSessionTest, ALevelThatFailsToLoadIsNamedAndAnotherLevelThenPlays) {
  struct Case {
    int order;
    const char* address;
  };
  BootSession();
  for (const Case& c : {Case{4, "test/session/levels/Broken"}, Case{5, "test/session/levels/Missing"}}) {
    SCOPED_TRACE(c.address);
    log->Clear();
    events.clear();
    Run("play " + std::to_string(c.order));
    Step(30);
    EXPECT_EQ(Scene()->LevelRoot(), nullptr);
    bool named = false;
    for (const auto& line : log->lines)
      named = named || (line.text.find("[StartNewLevel] Can't load level " + std::to_string(c.order) + " \"" +
                                       c.address + "\"") != std::string::npos);
    EXPECT_TRUE(named) << "a clear line names the level's address";

    // Level select starts another level, which plays to its win.
    Run("play 2");
    Run("spawned");
    Run("won");
    EXPECT_EQ(Scene()->CurrentLevel()->Order(), 2);
    EXPECT_EQ(events.back(), "lvcomplete");
  }
}

}  // namespace
}  // namespace scene_test
