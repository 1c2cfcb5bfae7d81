// A session that wins a level is killed (SIGKILL, in a child process) before each change its saves
// make on disk; the next start must load the progress from before the win or after it, never half
// of it and never older than the last save that completed, and leave no temporary file behind.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/storage/save_files.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "framework/save/convertible_save_manager.h"
#include "game/save/game_save.h"
#include "game/scene/game_scene.h"
#include "tests/game/boot/boot_fixture.h"
#include "tests/game/fake_game_context.h"

namespace save_kill_test {
namespace {

using engine::SaveFiles;

// The progress a win changes, as text: "current last top streak".
std::string Progress(int current, int last, int top, int streak) {
  return fmt::format("{} {} {} {}", current, last, top, streak);
}

// What "Save0" holds now; "none" when it is missing or cannot be read.
std::string StoredProgress() {
  game::SaveRoot root;
  if (!SaveFiles::Load("Save0", root).ok || root.PlayerSave == nullptr) return "none";
  const game::PlayerSave& p = *root.PlayerSave;
  return Progress(p.CurrentLevel, p.LastCompleteLevel, p.TopLevel, p.WinStreak);
}

// Every file of the save folder, hidden ones too.
std::map<std::string, std::string> Snapshot() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(SaveFiles::Folder())) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

void Restore(const std::map<std::string, std::string>& files) {
  for (const auto& entry : std::filesystem::directory_iterator(SaveFiles::Folder()))
    std::filesystem::remove(entry.path());
  for (const auto& [name, text] : files) std::ofstream(SaveFiles::Folder() / name, std::ios::binary) << text;
}

class SaveKillTest : public boot_test::BootTest {
 protected:
  game::GameScene* Scene() const {
    for (game::GameScene* scene : engine::GameObject::FindObjectsOfType<game::GameScene>()) return scene;
    return nullptr;
  }

  // In a child: installs the hook, wins the level, lets the saves that follow run, and ends.
  // Never returns.
  [[noreturn]] void WinInChild(SaveFiles::StepHook hook) {
    SaveFiles::SetStepHook(std::move(hook));
    framework::Messenger::Broadcast(framework::MessageNames::LevelWin);
    Step(90);
    std::fflush(nullptr);
    ::_exit(0);
  }

  // The next start's load, over fresh game data: the progress it reads.
  std::string LoadAsNextStart() {
    auto* context = engine::GameObject::Create("NextStart")->AddComponent<game_test::FakeGameContext>();
    context->levels = Context()->LevelRepositoryShared();
    auto loader = std::make_shared<game::GameLoader>(context);
    framework::ConvertibleSaveManager manager(context);
    manager.AddSaveLoadStrategy(std::make_shared<game::GameSaver>(context), loader);
    game::LoadPlayerSave(manager, *loader);
    const game::GameData& d = *context->data;
    std::string read =
        Progress(d.CurrentLevelOrder(), d.LastCompletedLevelOrder(), d.LevelTop(), d.WinStreak());
    engine::Object::Destroy(context->gameObject());
    return read;
  }
};

// A first session starts its top level at once: storing the current level and counting the play
// are two saves in one call, written as one.
TEST_F(SaveKillTest, AFirstSessionsLevelStartWritesItsSaveOnceWithTheLevelAndThePlay) {
  std::vector<std::string> steps;
  SaveFiles::SetStepHook([&steps](std::string_view step) { steps.emplace_back(step); });
  Boot();
  ASSERT_TRUE(StepUntil([this] { return Scene() != nullptr && Scene()->LevelRoot() != nullptr; }, 600));
  Step(30);
  SaveFiles::SetStepHook({});
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "write Save0"), 1)
      << fmt::format("{}", fmt::join(steps, ", "));
  game::SaveRoot root;
  ASSERT_TRUE(SaveFiles::Load("Save0", root).ok);
  ASSERT_NE(root.PlayerSave, nullptr);
  EXPECT_EQ(root.PlayerSave->CurrentLevel, 1);
  ASSERT_NE(root.PlayerSave->levelPlayCounts, nullptr);
  EXPECT_EQ(root.PlayerSave->levelPlayCounts->count(1), 1u) << "the play of the level started";
}

TEST_F(SaveKillTest, AWinKilledAtAnyStepOfItsSavesLoadsTheOldOrTheNewProgress) {
  Boot();
  ASSERT_TRUE(StepUntil([this] { return Scene() != nullptr && Scene()->LevelRoot() != nullptr; }, 600));
  Step(30);
  const game::GameData& data = *Context()->GameData();
  ASSERT_EQ(data.LevelTop(), 1) << "a first session plays its top level";
  const std::string before =
      Progress(data.CurrentLevelOrder(), data.LastCompletedLevelOrder(), data.LevelTop(), data.WinStreak());
  const std::string after = Progress(2, 1, 2, data.WinStreak() + 1);
  ASSERT_EQ(StoredProgress(), before);
  const auto start = Snapshot();

  // A run to the end tells the steps, and before each what "Save0" held: the last completed save.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t recorder = ::fork();
  ASSERT_GE(recorder, 0);
  if (recorder == 0) {
    ::close(fds[0]);
    WinInChild([fd = fds[1]](std::string_view) {
      const std::string line = StoredProgress() + "\n";
      (void)!::write(fd, line.data(), line.size());
    });
  }
  ::close(fds[1]);
  std::string lines;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    lines.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(recorder, &status, 0), recorder);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> lastSaved;
  for (size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1)
    lastSaved.push_back(lines.substr(at, end - at));
  ASSERT_GE(lastSaved.size(), 4u) << "a win saves";
  EXPECT_EQ(StoredProgress(), after) << "the run to the end saved the win";

  for (size_t stop = 0; stop <= lastSaved.size(); ++stop) {
    SCOPED_TRACE(fmt::format("killed before change {} of {}", stop, lastSaved.size()));
    Restore(start);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
      WinInChild([stop, seen = size_t{0}](std::string_view) mutable {
        if (seen++ == stop) ::kill(::getpid(), SIGKILL);
      });
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (stop < lastSaved.size()) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const std::string read = LoadAsNextStart();
    EXPECT_TRUE(read == before || read == after) << "half a win: " << read;
    if (stop == lastSaved.size() || lastSaved[stop] == after) {
      EXPECT_EQ(read, after) << "older than the last completed save";
    }
    for (const auto& [name, text] : Snapshot())
      EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name << " outlived the next start";
  }
  Restore(start);
}

}  // namespace
}  // namespace save_kill_test
