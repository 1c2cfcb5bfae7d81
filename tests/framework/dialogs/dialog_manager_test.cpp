/*
 * Tests DialogManager with tables that pair a class name and a dialog id with a template. The
 * tests take the shipped table or build a small one, ask for a dialog through a typed pointer and
 * an id, and check the result, the log, the sounds and the sort order. The pointer's type is part
 * of the lookup, so one id can stand for several dialogs. BaseModalDialog::AdditionalSortOrder is
 * shared by all dialogs: it rises on Show and drops back when a dialog hides, so tests use it to
 * tell whether something is still showing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/canvas.h"
#include "tests/framework/dialogs/dialog_test_support.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using framework::AutoHideNotificationDialog;
using framework::BaseModalDialog;
using framework::DialogId;
using framework::DialogManager;
using framework::InputDialog;
using framework::NotificationOkDialog;
using framework::YesNoDialog;

// Stands in for the screens' star-rating dialog: its own Hide starts the animated hide, marks the
// game rated and removes the dialog at once.
class TestRateDialog : public framework::SimpleAnimModalDialog {
 public:
  engine::Event<int> OnRated;
  // Listeners run before the hide begins, so they meet a dialog that is still shown. The contract
  // test relies on this order when it expects "rated 5" ahead of "hiding 1".
  void Rate(int stars) {
    OnRated.Invoke(stars);
    Hide();
  }
  // Despawn comes last because it gives up the object this method runs on; the hide has been
  // started and the preference written by then.
  void Hide() override {
    SimpleAnimModalDialog::Hide();
    engine::PlayerPrefs::SetInt("isAppRated", 1);
    Despawn();
  }
};

// Adds nothing to its base. It gives the show-once check two classes related by inheritance, to
// prove that the exact class is compared.
class SpecialYesNoDialog : public YesNoDialog {};

// Tables refer to classes by name, and a name without a registered class is refused with an error,
// so both test classes must be registered before a table can use them.
ENGINE_REGISTER(TestRateDialog).Base<framework::SimpleAnimModalDialog>();
ENGINE_REGISTER(SpecialYesNoDialog).Base<YesNoDialog>();

class DialogManagerTest : public dialog_test::DialogTest {};

// Every entry of the shipped table shows its dialog, fully wired, and removes it again once hidden.
TEST_F(DialogManagerTest, ShippedTableShowsEveryEntryAndRemovesItWhenHidden) {
  DialogManager* manager = ShippedManager();
  ASSERT_NE(manager, nullptr);
  struct Case {
    const char* what;
    std::function<BaseModalDialog*()> show;
  };
  // The pointer type selects the entry: Hint asked for as NotificationOkDialog gives the notice,
  // while yesNo below gets the question for the same id. EXPECT is used because a failed ASSERT
  // returns without a value, which does not compile in a lambda that returns a pointer.
  auto ok = [manager](DialogId id) {
    NotificationOkDialog* d = nullptr;
    EXPECT_TRUE(manager->TryShowModalDialogOnce(id, d));
    EXPECT_TRUE(d && d->okButton && d->contentText && d->bgCanvasGroup && d->contentRoot);
    return d;
  };
  auto yesNo = [manager](DialogId id) {
    YesNoDialog* d = nullptr;
    EXPECT_TRUE(manager->TryShowModalDialogOnce(id, d));
    EXPECT_TRUE(d && d->yesButton && d->noButton && d->yestText && d->noText && d->contentText);
    EXPECT_FALSE(d->contentText->text().empty()) << "yes/no questions come with their template";
    return d;
  };
  // Each case holds a call and not a dialog, so a dialog is created when its turn comes and is
  // gone before the next one is shown.
  const std::vector<Case> cases = {
      {"toast",
       [manager]() -> BaseModalDialog* {
         AutoHideNotificationDialog* d = nullptr;
         EXPECT_TRUE(manager->TryShowModalDialog(DialogId::GenericAutoHide, d));
         EXPECT_TRUE(d && d->textUi && d->rectTransform);
         return d;
       }},
      {"ok without title", [&] { return ok(DialogId::GenericOkNoTitle); }},
      {"hint notice", [&] { return ok(DialogId::Hint); }},
      {"require internet", [&] { return ok(DialogId::RequireInternet); }},
      {"hint question", [&] { return yesNo(DialogId::Hint); }},
      {"skip", [&] { return yesNo(DialogId::Skip); }},
      {"more time", [&] { return yesNo(DialogId::MoreTime); }},
      {"time out", [&] { return yesNo(DialogId::TimeOut); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseModalDialog* dialog = c.show();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->gameObject()->GetComponent<engine::Canvas>(), nullptr);
    // Ref turns false once its object is destroyed, so it can be tested after the removal, when a
    // raw pointer would dangle.
    engine::Ref<GameObject> object = dialog->gameObject();
    dialog->Hide();
    // The object outlives the call to Hide while its animation plays, so the check waits two
    // seconds' worth of frames.
    Step(FramesFor(2.f));
    EXPECT_FALSE(object) << "a hidden dialog is removed";
  }
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  // Checked after all the cases, so a dialog that failed to give back its sort order or its place
  // in the list would show here.
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 0);
  EXPECT_TRUE(manager->CurrentShowDialogs().empty());
}

TEST_F(DialogManagerTest, LookupFailuresLogTheirTextsAndShowNothing) {
  DialogManager* manager =
      ManagerOf({{"NotificationOkDialog", DialogId::Hint, AnimTemplate("NotificationOkDialog", "Ok")}});
  struct Case {
    const char* what;
    std::function<bool()> show;
    std::vector<std::string> errors;
  };
  const std::vector<Case> cases = {
      {"class without entries",
       [&] {
         // Starts as a non-null value that is never dereferenced, so the null check can tell that
         // a failed lookup clears the pointer and does not merely leave it alone.
         InputDialog* d = reinterpret_cast<InputDialog*>(1);
         bool shown = manager->TryShowModalDialog(DialogId::Hint, d);
         EXPECT_EQ(d, nullptr);
         return shown;
       },
       {"Modal Dialog Type does not exist framework::InputDialog", "No Modal Dialog Data with IdHint"}},
      {"id without entry",
       [&] {
         NotificationOkDialog* d = nullptr;
         bool shown = manager->TryShowModalDialogOnce(DialogId::RequireInternet, d);
         EXPECT_EQ(d, nullptr);
         return shown;
       },
       {"No Modal Dialog Data with IdRequireInternet"}},
      {"delayed show of a missing id",
       [&] {
         NotificationOkDialog* d = nullptr;
         return manager->TryShowModalDialogDelayShow(DialogId::Rate, d);
       },
       {"No Modal Dialog Data with IdRate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log->Clear();
    EXPECT_FALSE(c.show());
    // Texts are matched by position, so the log is cleared before each case, and this count must
    // hold before the lines are indexed. A class without entries logs two errors, the class first
    // and then the id; a known class with a missing id logs just the second.
    ASSERT_EQ(log->Count(LogLevel::Error), static_cast<int>(c.errors.size()));
    for (size_t i = 0; i < c.errors.size(); ++i) EXPECT_EQ(log->lines[i].text, c.errors[i]);
  }
  // A failed lookup has to stop before it has any effect: no object spawned, no sound played, no
  // sort order taken.
  EXPECT_TRUE(GameObject::FindObjectsOfType<BaseModalDialog>().empty());
  EXPECT_TRUE(audio.played.empty());
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 0);
}

TEST_F(DialogManagerTest, ShowOnceIsBlockedOnlyByAShownDialogOfExactlyThatClassAndId) {
  // Some entries share a class and some share an id, but no two share both, so each request below
  // can be blocked only through the exact pair.
  DialogManager* manager = ManagerOf({
      {"YesNoDialog", DialogId::Skip, YesNoTemplate("YesNoDialog", "Skip")},
      {"YesNoDialog", DialogId::Hint, YesNoTemplate("YesNoDialog", "HintQuestion")},
      {"NotificationOkDialog", DialogId::Hint, AnimTemplate("NotificationOkDialog", "HintNotice")},
      {"SpecialYesNoDialog", DialogId::Skip, YesNoTemplate("SpecialYesNoDialog", "SpecialSkip")},
  });
  YesNoDialog* skip = nullptr;
  YesNoDialog* again = reinterpret_cast<YesNoDialog*>(1);
  ASSERT_TRUE(manager->TryShowModalDialogOnce(DialogId::Skip, skip));
  EXPECT_EQ(skip->DialogId, DialogId::Skip);
  EXPECT_FALSE(manager->TryShowModalDialogOnce(DialogId::Skip, again)) << "the player has not answered yet";
  EXPECT_EQ(again, nullptr);

  YesNoDialog* hintQuestion = nullptr;
  NotificationOkDialog* hintNotice = nullptr;
  ASSERT_TRUE(manager->TryShowModalDialogOnce(DialogId::Hint, hintQuestion));
  EXPECT_TRUE(manager->TryShowModalDialogOnce(DialogId::Hint, hintNotice))
      << "another class under the same id";

  // A subclass neither blocks its base nor is blocked by it.
  SpecialYesNoDialog* special = nullptr;
  EXPECT_TRUE(manager->TryShowModalDialogOnce(DialogId::Skip, special));
  SpecialYesNoDialog* special2 = nullptr;
  EXPECT_FALSE(manager->TryShowModalDialogOnce(DialogId::Skip, special2));
  // The four are skip, the hint question, the hint notice and the special dialog; the two refused
  // requests added nothing.
  EXPECT_EQ(manager->CurrentShowDialogs().size(), 4u);

  // Hiding has started, the animation still plays: the dialog no longer counts as shown.
  engine::Ref<GameObject> first = skip->gameObject();
  skip->Hide();
  Step();
  // The old object must still exist here, or the next request would prove only that a removed
  // dialog frees its place.
  ASSERT_TRUE(first);
  YesNoDialog* next = nullptr;
  EXPECT_TRUE(manager->TryShowModalDialogOnce(DialogId::Skip, next));
  EXPECT_NE(next, skip);

  // TryShowModalDialog never checks.
  YesNoDialog* plain = nullptr;
  EXPECT_TRUE(manager->TryShowModalDialog(DialogId::Skip, plain));
  EXPECT_NE(plain, next);
}

TEST_F(DialogManagerTest, DuplicateEntriesUseTheEarlierOneAndDelayedShowsWaitForTheCaller) {
  DialogManager* manager = ManagerOf({
      {"NotificationOkDialog", DialogId::GenericOk, AnimTemplate("NotificationOkDialog", "First")},
      {"NotificationOkDialog", DialogId::GenericOk, AnimTemplate("NotificationOkDialog", "Second")},
  });
  NotificationOkDialog* dialog = nullptr;
  ASSERT_TRUE(manager->TryShowModalDialogDelayShow(DialogId::GenericOk, dialog));
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test; a spawned copy has a suffix after the template's name.
  EXPECT_EQ(dialog->gameObject()->name().rfind("First", 0), 0u) << dialog->gameObject()->name();
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 0) << "not shown yet";
  EXPECT_TRUE(audio.played.empty());
  NotificationOkDialog* other = nullptr;
  // A delayed dialog takes its place as soon as it is handed out, although the sort order and the
  // sound wait for Show. A caller that never calls Show would therefore keep blocking this class
  // and id.
  EXPECT_FALSE(manager->TryShowModalDialogOnce(DialogId::GenericOk, other)) << "registered as shown already";

  dialog->Show();
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 1);
  EXPECT_EQ(audio.played, std::vector<std::string>{"SFX_Test"});
}

TEST_F(DialogManagerTest, RateDialogContract) {
  DialogManager* manager =
      ManagerOf({{"TestRateDialog", DialogId::Rate, AnimTemplate("TestRateDialog", "Rate")}});
  TestRateDialog* rate = nullptr;
  ASSERT_TRUE(manager->TryShowModalDialogOnce(DialogId::Rate, rate));
  TestRateDialog* second = nullptr;
  EXPECT_FALSE(manager->TryShowModalDialogOnce(DialogId::Rate, second));

  std::vector<std::string> seen;
  // The comparison becomes "1" when the event passes this very dialog, so the expected "hiding 1"
  // checks the argument as well as the order.
  rate->OnHiding.Add([&](BaseModalDialog* d) { seen.push_back("hiding " + std::to_string(d == rate)); });
  rate->OnRated.Add([&](int stars) { seen.push_back("rated " + std::to_string(stars)); });
  engine::Ref<GameObject> object = rate->gameObject();
  rate->Rate(5);
  EXPECT_EQ(seen, (std::vector<std::string>{"rated 5", "hiding 1"}));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("isAppRated"), 1);
  // No frame has passed since Rate, so the sort order is given back when hiding starts and not
  // when the object goes away.
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 0);
  Step();
  EXPECT_FALSE(object) << "removed at once, without waiting for the animation";
  // With the rated dialog gone, the same class and id can be shown again, and the pointer refused
  // earlier is now filled.
  EXPECT_TRUE(manager->TryShowModalDialogOnce(DialogId::Rate, second));
}

TEST_F(DialogManagerTest, BadTablesAndMissingSetupAreNamed) {
  // Added straight to an object without Initialize, so the manager has no table; the request must
  // return false with an error.
  auto* raw = GameObject::Create("Dialogs")->AddComponent<DialogManager>();
  NotificationOkDialog* d = nullptr;
  EXPECT_FALSE(raw->TryShowModalDialog(DialogId::Hint, d));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Initialize must run"));

  log->Clear();
  // The first two entries are reported while the table is read, one for an unknown name and one
  // for a class that is not a dialog. The third gets past that stage because its class is valid,
  // and its template is found to be wrong only when a show is tried.
  DialogManager* manager = ManagerOf({
      {"NoSuchDialog", DialogId::Hint, AnimTemplate("NotificationOkDialog", "A")},
      {"Canvas", DialogId::Hint, AnimTemplate("NotificationOkDialog", "B")},
      {"YesNoDialog", DialogId::Skip, AnimTemplate("NotificationOkDialog", "WrongRoot")},
  });
  EXPECT_TRUE(log->Contains(LogLevel::Error, "names no registered class: modelType \"NoSuchDialog\""));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "engine::Canvas is not a modal dialog"));
  YesNoDialog* yesNo = nullptr;
  EXPECT_FALSE(manager->TryShowModalDialog(DialogId::Skip, yesNo));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "has no framework::YesNoDialog on its root"));
  // The mismatched object was already spawned when the error was found; one step lets its removal
  // take effect.
  Step();
  EXPECT_TRUE(GameObject::FindObjectsOfType<BaseModalDialog>().empty()) << "the wrong object is removed";

  // Comes last because the managers above need the pool. The missing service is reported by the
  // show request.
  framework::ServiceLocator::RemoveService<framework::IPoolService>();
  DialogManager* noPool =
      ManagerOf({{"NotificationOkDialog", DialogId::Hint, AnimTemplate("NotificationOkDialog", "C")}});
  EXPECT_FALSE(noPool->TryShowModalDialog(DialogId::Hint, d));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "no IPoolService is registered"));
}

TEST_F(DialogManagerTest, PoolDialogPreloadsTheTemplate) {
  auto prefab = AnimTemplate("NotificationOkDialog", "Ok");
  DialogManager* manager = ManagerOf({{"NotificationOkDialog", DialogId::Hint, prefab}});
  manager->PoolDialog<NotificationOkDialog>(DialogId::Hint, 2);
  // Pools are looked up by template address, so this must be the same prefab object that the table
  // holds.
  const auto* pool = framework::PoolManager::Instance()->GetPool(prefab.get());
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Count(), 2);
  // Preloading goes through the same lookup as showing, so an id that is not in the table logs the
  // same text.
  manager->PoolDialog<NotificationOkDialog>(DialogId::Skip, 1);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "No Modal Dialog Data with IdSkip"));
}

}  // namespace
