/*
 * Drives dialogs through showing, animating, answering and hiding, and checks what is left in the
 * scene and in the manager afterwards. A test gets a manager from the fixture, shows a dialog by
 * id, steps frames and then looks at the dialog, the callbacks and the list of shown dialogs.
 * AdditionalSortOrder is static and shared by the dialogs of every manager, so most tests follow
 * it up on show and back to zero on hide. Time moves only through Step, which is why waits are
 * worked out from the dialogs' own durations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "tests/framework/dialogs/dialog_test_support.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using framework::AutoHideNotificationDialog;
using framework::BaseModalDialog;
using framework::DialogId;
using framework::DialogManager;
using framework::InputDialog;
using framework::NotificationOkDialog;
using framework::YesNoDialog;
using nlohmann::json;

class DialogsTest : public dialog_test::DialogTest {
 protected:
  // The canvas is dereferenced without a check, so this suits only dialogs whose template has one;
  // the test without a canvas reads the shared count instead.
  int SortingOrderOf(const BaseModalDialog* d) const {
    return d->gameObject()->GetComponent<engine::Canvas>()->sortingOrder();
  }
};

// Follows one full showing, with a 0.2 s fade (12 frames) and a 0.3 s scale (18 frames) from the
// template.
TEST_F(DialogsTest, AnimatedDialogFadesAndPopsInThenOutAndIsRemovedWhenTheBodyHasShrunk) {
  DialogManager* manager =
      ManagerOf({{"NotificationOkDialog", DialogId::Hint, AnimTemplate("NotificationOkDialog", "Ok")}});
  NotificationOkDialog* d = nullptr;
  ASSERT_TRUE(manager->TryShowModalDialog(DialogId::Hint, d));
  EXPECT_EQ(audio.played, std::vector<std::string>{"SFX_Test"});
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 1);
  EXPECT_EQ(SortingOrderOf(d), 11) << "the template's order plus the shared count";
  // Read before the first Step, so these are the start values set by showing: body at scale zero
  // and background fully transparent.
  EXPECT_EQ(d->contentRoot->localScale(), Vector3::zero());
  EXPECT_EQ(d->bgCanvasGroup->alpha, 0.f);

  // Six of the fade's twelve frames, so alpha must lie strictly between 0 and 1.
  Step(FramesFor(d->fadeDuration) / 2);
  EXPECT_GT(d->bgCanvasGroup->alpha, 0.f);
  EXPECT_LT(d->bgCanvasGroup->alpha, 1.f);
  // Another 19 frames makes 25 in total, past both the 12 of the fade and the 18 of the scale.
  Step(FramesFor(d->scaleDuration) + 1);
  EXPECT_EQ(d->bgCanvasGroup->alpha, 1.f);
  EXPECT_EQ(d->contentRoot->localScale(), Vector3::one());

  // The Ref turns false once the object is destroyed, whereas the raw pointer `d` gives no sign of
  // it and must not be read after that.
  engine::Ref<GameObject> object = d->gameObject();
  d->Hide();
  // The state, the count, the input blocking and the manager's list change within Hide itself,
  // before a frame passes; only the picture and the object linger.
  EXPECT_TRUE(d->isHiding);
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 0);
  EXPECT_FALSE(d->bgCanvasGroup->interactable);
  EXPECT_FALSE(d->bgCanvasGroup->blocksRaycasts);
  EXPECT_TRUE(manager->CurrentShowDialogs().empty());
  // Sixteen of the eighteen frames: the object must still exist. The three frames after that bring
  // the total to 19, one past the end, and it must be gone.
  Step(FramesFor(d->scaleDuration) - 2);
  ASSERT_TRUE(object) << "still animating out";
  EXPECT_LT(d->bgCanvasGroup->alpha, 1.f);
  Step(3);
  EXPECT_FALSE(object);
}

// Shows both kinds of timing side by side, the scale animation and the toast's countdown, under a
// stopped and then a running clock.
TEST_F(DialogsTest, AnimationsAndTheToastFollowScaledTime) {
  DialogManager* manager = ManagerOf({
      {"NotificationOkDialog", DialogId::Hint, AnimTemplate("NotificationOkDialog", "Ok")},
      {"AutoHideNotificationDialog", DialogId::GenericAutoHide, ToastTemplate("Toast", 1.f)},
  });
  NotificationOkDialog* ok = nullptr;
  AutoHideNotificationDialog* toast = nullptr;
  ASSERT_TRUE(manager->TryShowModalDialog(DialogId::Hint, ok));
  ASSERT_TRUE(manager->TryShowModalDialog(DialogId::GenericAutoHide, toast));
  engine::Ref<GameObject> toastObject = toast->gameObject();
  engine::Time::SetTimeScale(0.f);
  // Two seconds of frames is twice the toast's one-second duration, so a timer on unscaled time
  // would have removed it here.
  Step(FramesFor(2.f));
  EXPECT_EQ(ok->contentRoot->localScale(), Vector3::zero());
  EXPECT_TRUE(toastObject);
  engine::Time::SetTimeScale(1.f);
  // The full second has to pass after the clock restarts, which shows that none of the stopped
  // frames were counted.
  Step(FramesFor(1.f) + 2);
  EXPECT_FALSE(toastObject);
  EXPECT_EQ(ok->contentRoot->localScale(), Vector3::one());
}

// Fault: showing a dialog that is up already used to count it again, while its one hide took one
// off, so every later dialog drew one order higher for the rest of the run.
TEST_F(DialogsTest, ShowingAShownDialogAgainCountsItOnce) {
  DialogManager* manager = ManagerOf({
      {"NotificationOkDialog", DialogId::RequireInternet, AnimTemplate("NotificationOkDialog", "Internet")},
      {"NotificationOkDialog", DialogId::Hint, AnimTemplate("NotificationOkDialog", "Hint")},
  });
  NotificationOkDialog* internet = nullptr;
  ASSERT_TRUE(manager->TryShowModalDialogOnce(DialogId::RequireInternet, internet));
  internet->Show();  // what the require-internet routine does after the manager has shown it
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 1);
  EXPECT_EQ(SortingOrderOf(internet), 11);
  EXPECT_EQ(audio.played.size(), 2u) << "the sound still plays on each show";
  internet->Hide();
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 0);
  // Sixty frames outlast the 18-frame hide animation, so the first dialog is out of the way before
  // the next is shown.
  Step(FramesFor(1.f));

  NotificationOkDialog* hint = nullptr;
  ASSERT_TRUE(manager->TryShowModalDialogOnce(DialogId::Hint, hint));
  // Again 10 + 1. A count left over from the double show would give 12 here.
  EXPECT_EQ(SortingOrderOf(hint), 11) << "no drift left behind";
}

// Covers the two cases where the count could drift: a dialog with no canvas to apply the order to,
// and one destroyed without Hide being called.
TEST_F(DialogsTest, DialogsWithoutACanvasStillCountAndRemovedDialogsStopCounting) {
  DialogManager* manager = ManagerOf({
      {"NotificationOkDialog", DialogId::GenericOk,
       AnimTemplate("NotificationOkDialog", "Bare", json::object(), json::array(), false)},
  });
  NotificationOkDialog* bare = nullptr;
  ASSERT_TRUE(manager->TryShowModalDialog(DialogId::GenericOk, bare));
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 1);
  engine::Object::Destroy(bare->gameObject());
  // Destruction is checked after a frame; by then the dialog has left both the count and the
  // manager's list.
  Step();
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 0);
  EXPECT_TRUE(manager->CurrentShowDialogs().empty());
}

// Fault: the OK dialog used to run its hide callbacks on every Hide, so a second tap during the
// hide animation ran them twice.
TEST_F(DialogsTest, OkDialogRunsItsHideCallbacksOncePerShowing) {
  DialogManager* manager = ShippedManager();
  NotificationOkDialog* d = nullptr;
  ASSERT_TRUE(manager->TryShowModalDialogOnce(DialogId::Hint, d));
  d->SetTitleText("Hint");
  d->SetContentText("Drag the cat onto the sofa");
  d->SetButtonText("Got it");
  EXPECT_EQ(d->contentText->text(), "Drag the cat onto the sofa");
  EXPECT_EQ(d->buttonText->text(), "Got it");
  int hides = 0;
  int hidings = 0;
  // Two separate routes are counted, the dialog's own hide actions and the OnHiding event of the
  // base dialog, as either could fire twice on its own.
  d->AddOnHideAction([&] { ++hides; });
  d->OnHiding.Add([&](BaseModalDialog*) { ++hidings; });
  Step(FramesFor(1.f));

  engine::Ref<GameObject> object = d->gameObject();
  EXPECT_TRUE(d->okButton->Press());
  Step();
  // The first press has already started the hide, so this press and the direct Hide below both
  // land on a dialog that is hiding. Neither may run the callbacks or lower the count again.
  d->okButton->Press();
  d->Hide();
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(hidings, 1);
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 0);
  Step(FramesFor(d->scaleDuration) + 2);
  EXPECT_FALSE(object);
  // Checked once more after removal, because destroying the object must not count as a further
  // hide.
  EXPECT_EQ(hides, 1);
}

// The other side of once per showing: a second Show opens a new showing, and the callback added
// once is kept and runs again, so `hides` goes from 1 to 2.
TEST_F(DialogsTest, OkDialogShownAgainWhileHidingRunsItsCallbacksOnItsNextHide) {
  DialogManager* manager =
      ManagerOf({{"NotificationOkDialog", DialogId::Hint, AnimTemplate("NotificationOkDialog", "Ok")}});
  NotificationOkDialog* d = nullptr;
  ASSERT_TRUE(manager->TryShowModalDialog(DialogId::Hint, d));
  int hides = 0;
  d->AddOnHideAction([&] { ++hides; });
  engine::Ref<GameObject> object = d->gameObject();
  d->Hide();
  // Two frames into an 18-frame hide, so Show arrives while the animation that ends in removal is
  // still running.
  Step(2);
  d->Show();
  // Sixty frames run well past the moment when the first hide would have removed the object.
  Step(FramesFor(1.f));
  ASSERT_TRUE(object) << "the stale hide animation must not remove the dialog shown again";
  // Up to 1 on the first show, down to 0 on the hide and back to 1 on the second show.
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 1);
  d->Hide();
  EXPECT_EQ(hides, 2);
}

TEST_F(DialogsTest, NoAnswerRunsTheNoCallbacksThenHidesAndDropsTheCallbacks) {
  DialogManager* manager = ShippedManager();
  YesNoDialog* d = nullptr;
  ASSERT_TRUE(manager->TryShowModalDialogOnce(DialogId::TimeOut, d));
  std::vector<std::string> calls;
  d->SetYesCallback([&] { calls.push_back("yes"); });
  // Reads isHiding at the moment of the call, which fixes the order: callbacks first, then the
  // hide. The second SetNoCallback adds to the first instead of replacing it, and both run in the
  // order they were set.
  d->SetNoCallback([&, d] { calls.push_back(d->isHiding ? "no after hide" : "no before hide"); });
  d->SetNoCallback([&] { calls.push_back("no 2"); });
  Step(FramesFor(1.f));
  engine::Ref<GameObject> object = d->gameObject();
  ASSERT_TRUE(d->noButton->Press());
  EXPECT_EQ(calls, (std::vector<std::string>{"no before hide", "no 2"}));
  EXPECT_TRUE(d->isHiding);
  // Answering no clears the yes listeners too, so an answer cannot be given twice or carried over
  // into a later showing.
  EXPECT_EQ(d->onClickYesEvent.GetListenerCount(), 0);
  EXPECT_EQ(d->onClickNoEvent.GetListenerCount(), 0);
  Step(FramesFor(d->scaleDuration) + 2);
  EXPECT_FALSE(object);
}

// Runs the same steps on a bare template and on the shipped one. Pressing yes runs its callback
// but leaves both dialogs up, so hiding them is the caller's job.
TEST_F(DialogsTest, YesAnswerRunsTheYesCallbacksAndHidesOnlyWhereTheTemplateSaysSo) {
  DialogManager* manager = ManagerOf({{"YesNoDialog", DialogId::Skip, YesNoTemplate("YesNoDialog", "Bare")}});
  struct Case {
    const char* what;
    DialogManager* manager;
    bool hides;
  };
  // The shipped skip dialog leaves its hiding to the gameplay overlay, which hides it once the
  // player's answer is served.
  const std::vector<Case> cases = {{"unwired template", manager, false},
                                   {"shipped template", ShippedManager(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YesNoDialog* d = nullptr;
    ASSERT_TRUE(c.manager->TryShowModalDialogOnce(DialogId::Skip, d));
    d->SetContentText("Skip?");
    d->SetYesText("Sure");
    d->SetNoText("Nope");
    int yes = 0;
    int no = 0;
    d->SetYesCallback([&] { ++yes; });
    d->SetNoCallback([&] { ++no; });
    Step(FramesFor(1.f));
    ASSERT_TRUE(d->yesButton->Press());
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(d->isHiding, c.hides);
    // The manager's list must agree with the dialog's own state: it is empty exactly when the
    // dialog is hiding.
    EXPECT_EQ(c.manager->CurrentShowDialogs().empty(), c.hides);
    // A dialog left up would keep its place in the shared count and carry it into the next case,
    // and the final check for zero would fail.
    if (!c.hides) d->Hide();
    Step(FramesFor(1.f));
  }
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 0);
}

// Two toasts of one id may be up together through TryShowModalDialog, while TryShowModalDialogOnce
// refuses a second one, as the next test shows.
TEST_F(DialogsTest, ToastRisesHidesAfterItsDurationAndIsRemovedAtOnce) {
  DialogManager* manager = ShippedManager();
  AutoHideNotificationDialog* first = nullptr;
  AutoHideNotificationDialog* second = nullptr;
  ASSERT_TRUE(manager->TryShowModalDialog(DialogId::GenericAutoHide, first));
  // Taken before any frame runs, since the toast moves upwards from here as time passes.
  const float startY = first->rectTransform->localPosition().y;
  first->SetText("-10 <sprite=0>");
  EXPECT_EQ(first->textUi->text(), "-10 <sprite=0>");
  ASSERT_TRUE(manager->TryShowModalDialog(DialogId::GenericAutoHide, second)) << "toasts stack";
  EXPECT_GT(SortingOrderOf(second), SortingOrderOf(first));
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 2);
  EXPECT_TRUE(audio.played.empty()) << "the shipped toast is silent";

  const int frames = FramesFor(first->duration);
  engine::Ref<GameObject> a = first->gameObject();
  engine::Ref<GameObject> b = second->gameObject();
  // Two frames short of the duration both toasts are still listed. Three more frames end one past
  // it, with no room for a hide animation, so a toast goes as soon as it hides.
  Step(frames - 2);
  ASSERT_TRUE(a);
  EXPECT_GT(first->rectTransform->localPosition().y, startY);
  EXPECT_EQ(manager->CurrentShowDialogs().size(), 2u);
  Step(3);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 0);
  EXPECT_TRUE(manager->CurrentShowDialogs().empty());
}

TEST_F(DialogsTest, ToastHiddenEarlyIsRemovedAndItsTimerDoesNotCountItOffAgain) {
  DialogManager* manager = ShippedManager();
  AutoHideNotificationDialog* toast = nullptr;
  AutoHideNotificationDialog* other = nullptr;
  ASSERT_TRUE(manager->TryShowModalDialogOnce(DialogId::GenericAutoHide, toast));
  // Refused because the first toast is still up, and `other` stays unused until the later call
  // succeeds.
  EXPECT_FALSE(manager->TryShowModalDialogOnce(DialogId::GenericAutoHide, other));
  engine::Ref<GameObject> object = toast->gameObject();
  // The second Hide must change nothing: the count goes from 1 to 0 and not on to -1.
  toast->Hide();
  toast->Hide();
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 0);
  // Allowed at once, as the hidden toast no longer counts as shown although its object has not yet
  // been checked for removal.
  ASSERT_TRUE(manager->TryShowModalDialogOnce(DialogId::GenericAutoHide, other));
  Step();
  EXPECT_FALSE(object);
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 1);
  // Runs past the time at which the first toast's timer would have ended as well. The count falls
  // from 1 to 0 through the second toast alone.
  Step(FramesFor(other->duration) + 2);
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 0);
}

// Both cases use the same manager and id, so the second also shows that a hidden input dialog left
// in the scene does not stop the next showing.
TEST_F(DialogsTest, InputDialogHandsOverTheTextAndStaysInTheSceneWhenHidden) {
  DialogManager* manager = ManagerOf({
      {"InputDialog", DialogId::GenericOk,
       AnimTemplate("InputDialog", "Input",
                    {{"okButton", {{"ref", "Background/Content/Ok"}}},
                     {"closeButton", {{"ref", "Background/Content/Close"}}},
                     {"input", {{"ref", "Background/Content/Field"}}}},
                    json::array({ButtonNode("Ok"),
                                 ButtonNode("Close"),
                                 {{"name", "Field"},
                                  {"transform", {{"rect", true}}},
                                  {"components", json::array({{{"type", "InputField"}}})}}}))},
  });
  struct Case {
    const char* what;
    bool ok;
    std::vector<std::string> entered;
  };
  // The field holds "Mia" in both cases, so the empty result for close shows that only the OK
  // button hands the text over.
  for (const Case& c : std::vector<Case>{{"ok", true, {"Mia"}}, {"close", false, {}}}) {
    SCOPED_TRACE(c.what);
    InputDialog* d = nullptr;
    ASSERT_TRUE(manager->TryShowModalDialog(DialogId::GenericOk, d));
    std::vector<std::string> entered;
    // onOk is a single slot filled by assignment, unlike the yes and no callbacks, which add up.
    d->onOk = [&](const std::string& text) { entered.push_back(text); };
    d->input->SetText("Mia");
    Step(FramesFor(1.f));
    ASSERT_TRUE((c.ok ? d->okButton : d->closeButton)->Press());
    EXPECT_EQ(entered, c.entered);
    EXPECT_TRUE(d->isHiding);
    engine::Ref<GameObject> object = d->gameObject();
    Step(FramesFor(1.f));
    EXPECT_TRUE(object) << "nothing removes a hidden input dialog";
  }
  // The count follows showing and not existence: it is zero although the hidden dialogs are still
  // in the scene.
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 0);
}

// A missing button is reported in the log and does not stop the dialog from being shown. The names
// end in (Clone) because the message comes from the instance and not from the template.
TEST_F(DialogsTest, TemplatesMissingRequiredButtonsAreNamed) {
  DialogManager* manager = ManagerOf({
      {"YesNoDialog", DialogId::Skip, AnimTemplate("YesNoDialog", "NoButtons")},
      {"InputDialog", DialogId::GenericOk, AnimTemplate("InputDialog", "NoInputButtons")},
  });
  YesNoDialog* yesNo = nullptr;
  InputDialog* input = nullptr;
  EXPECT_TRUE(manager->TryShowModalDialog(DialogId::Skip, yesNo));
  EXPECT_TRUE(manager->TryShowModalDialog(DialogId::GenericOk, input));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "YesNoDialog 'NoButtons(Clone)': yesButton is not set"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "YesNoDialog 'NoButtons(Clone)': noButton is not set"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "InputDialog 'NoInputButtons(Clone)': okButton is not set"));
  // With no buttons to press, the dialogs are hidden from code, which must still work and bring
  // the count back to zero.
  yesNo->Hide();
  input->Hide();
  EXPECT_EQ(BaseModalDialog::AdditionalSortOrder, 0);
}

}  // namespace
