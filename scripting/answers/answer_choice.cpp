/*
 * Question steps driven by answer buttons. Awake on each answer turns a button click into its
 * OnChoose event, and the step listens to that event for the answers found under its own object.
 * OnInitializing must run before OnExecuting, since it collects the answers and attaches the
 * handlers. The handler and the waiting task share two flags: running says whether the question is
 * open, and completeTrigger_ ends the wait. MakeChoice raises the trigger itself on a correct
 * answer, while MakeChoiceTimeLine starts a sub-script and leaves the trigger to an outside
 * caller.
 */
#include "scripting/answers/answer_choice.h"

#include <string>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "framework/services/service.h"
#include "framework/services/service_locator.h"

namespace scripting {

ENGINE_REGISTER(Answer).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(answerBtn, correct));
ENGINE_REGISTER(AnswerTimeline).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(answerBtn, btnTrue, btnFalse));
ENGINE_REGISTER(MakeChoice).Base<VisualAction>().Fields(ENGINE_FIELDS(wrongAnswerPopup, noProvePopup));
ENGINE_REGISTER(CountsNumber).Base<MakeChoice>();
ENGINE_REGISTER(MakeChoiceTimeLine).Base<VisualAction>().Fields(ENGINE_FIELDS(choiceTrue, choiceFalse));

namespace {

// Without a vibration service this does nothing and logs nothing, so feedback for a tap never
// depends on it.
void Vibrate() {
  if (auto* vibration = framework::ServiceLocator::GetService<framework::IVibrationService>())
    vibration->PlayLoopDefault();
}

// Pops the panel up for a second: 0.1 s up, 1 s hold, 0.1 s down; not awaited.
void PlayPopup(engine::Transform* popup) {
  const auto linear = static_cast<int>(engine::Ease::Linear);
  // The whole sequence takes 1.2 s. It ends at scale zero, which hides the panel without touching
  // its active flag.
  engine::Tweens::Sequence()
      .Append(engine::Tweens::Scale(popup, engine::Vector3::one(), 0.1f).SetEase(linear))
      .AppendInterval(1.f)
      .Append(engine::Tweens::Scale(popup, engine::Vector3::zero(), 0.1f).SetEase(linear));
}

// Hooks a button click to `raise` through a handle, so a click after the answer is gone does
// nothing.
template <typename T>
void HookButton(T& answer) {
  engine::Button* button = answer.answerBtn.get();
  if (button == nullptr) {
    engine::Log::Error(answer.GetType().name() + " on \"" + answer.name() + "\": answerBtn is not set");
    return;
  }
  // The listener outlives this call, so it captures the handle by value and resolves it again on
  // each click.
  engine::Ref<T> self(&answer);
  button->onClick.AddListener([self] {
    if (T* target = self.get()) target->OnChoose.Invoke(target);
  });
}

}  // namespace

void Answer::Awake() { HookButton(*this); }

void AnswerTimeline::Awake() { HookButton(*this); }

// ---- MakeChoice / CountsNumber

engine::Task<> MakeChoice::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // The list is rebuilt from the hierarchy, so entries it held before do not stay beside the ones
  // found here.
  answers.clear();
  for (Answer* answer : gameObject()->GetComponentsInChildren<Answer>()) {
    answers.emplace_back(answer);
    answerHandlers_.Listen(answer->OnChoose, this, &MakeChoice::ChooseAnswerHandler);
  }
}

// Sorts a tap by running first and correct second. A correct answer tapped before the question
// opens does not set the trigger: it vibrates and shows noProvePopup, exactly as a wrong one would
// at that moment.
void MakeChoice::ChooseAnswerHandler(Answer* answer) {
  Vibrate();
  if (running && answer->correct) {
    completeTrigger_ = true;
    return;
  }
  // The hook runs before the popup lookup, so a subclass still gives its feedback when
  // wrongAnswerPopup is not set.
  if (running) OnWrongAnswer();
  const engine::Ref<engine::Transform>& popup = running ? wrongAnswerPopup : noProvePopup;
  if (engine::Transform* target = popup.get()) {
    PlayPopup(target);
  } else {
    engine::Log::Error(GetType().name() + " on \"" + name() +
                       "\": " + (running ? "wrongAnswerPopup" : "noProvePopup") + " is not set");
  }
}

void CountsNumber::OnWrongAnswer() {
  if (auto* audio = framework::ServiceLocator::GetService<framework::IAudioService>()) {
    audio->PlaySound("SFX_Wrong");
  } else {
    engine::Log::Error(GetType().name() + " on \"" + name() + "\": no audio service to play \"SFX_Wrong\"");
  }
}

engine::Task<> MakeChoice::OnExecuting(engine::CancellationToken token) {
  running = true;
  // The predicate only reads the flag, so SetCompleteTrigger(true) from outside ends the question
  // just as a correct answer does.
  co_await engine::Tasks::WaitUntil([this] { return completeTrigger_; }, token);
  running = false;
  const auto linear = static_cast<int>(engine::Ease::Linear);
  // Listening ends before the answers start to shrink, so a tap on a button that is still visible
  // during those 0.2 s no longer reaches the handler. The tweens are not awaited, so the step
  // finishes while they are still playing.
  answerHandlers_.End();
  for (const auto& entry : answers)
    if (Answer* answer = entry.get())
      engine::Tweens::Scale(answer->transform(), engine::Vector3::zero(), 0.2f).SetEase(linear);
}

// ---- MakeChoiceTimeLine

engine::Task<> MakeChoiceTimeLine::OnInitializing() {
  co_await VisualAction::OnInitializing();
  answers.clear();
  for (AnswerTimeline* answer : gameObject()->GetComponentsInChildren<AnswerTimeline>()) {
    answers.emplace_back(answer);
    answerHandlers_.Listen(answer->OnChoose, this, &MakeChoiceTimeLine::ChooseAnswerHandler);
  }
}

// Starts a sub-script for a tap, but never completes the step. A tap that arrives while the step
// is not running clears completeTrigger_, so a completion requested before that tap does not carry
// over into the wait.
void MakeChoiceTimeLine::ChooseAnswerHandler(AnswerTimeline* answer) {
  Vibrate();
  if (!running) {
    completeTrigger_ = false;
    return;
  }
  const char* field = nullptr;
  Timeline* timeline = nullptr;
  // btnTrue is tested first and wins when both flags are set. With neither flag set the tap only
  // vibrates.
  if (answer->btnTrue) {
    field = "choiceTrue";
    timeline = choiceTrue.get();
  } else if (answer->btnFalse) {
    field = "choiceFalse";
    timeline = choiceFalse.get();
  } else {
    return;
  }
  if (timeline == nullptr) {
    engine::Log::Error(GetType().name() + " on \"" + name() + "\": " + field + " is not set");
    return;
  }
  // The timeline is started without being awaited, so the step goes on waiting while it plays.
  // This lets a step inside that timeline set the trigger that ends this one.
  timeline->Play().Forget();
}

engine::Task<> MakeChoiceTimeLine::OnExecuting(engine::CancellationToken token) {
  running = true;
  // Nothing in this class sets the flag to true, so the wait lasts until SetCompleteTrigger(true)
  // or cancellation.
  co_await engine::Tasks::WaitUntil([this] { return completeTrigger_; }, token);
  running = false;
}

float MakeChoiceTimeLine::RandomFloat() const {
  if (listNameStrings.empty()) return 0.f;
  return listNameStrings[engine::Random::Range(0, static_cast<int>(listNameStrings.size()))];
}

}  // namespace scripting
