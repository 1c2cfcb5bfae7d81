#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/ui/selectable.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/step_scope.h"
#include "scripting/core/timeline.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// One answer button of a question; a click raises OnChoose with the answer.
class Answer : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> answerBtn;
  bool correct = false;
  engine::Event<Answer*> OnChoose;

  bool IsCorrect() const { return correct; }
  void Awake() override;
};

// An answer button that picks one of two sub-scripts.
class AnswerTimeline : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> answerBtn;
  bool btnTrue = false;
  bool btnFalse = false;
  engine::Event<AnswerTimeline*> OnChoose;

  bool IsTrue() const { return btnTrue; }
  bool IsFalse() const { return btnFalse; }
  void Awake() override;
};

// Waits for the correct answer among the Answer components below it. Every tap vibrates; a
// wrong answer while waiting pops up wrongAnswerPopup, a tap before the question is open pops
// up noProvePopup. On its end the answers shrink away and stop listening.
class MakeChoice : public VisualAction, public IMultiFrameAction {
 public:
  engine::Ref<engine::Transform> wrongAnswerPopup;
  engine::Ref<engine::Transform> noProvePopup;
  std::vector<engine::Ref<Answer>> answers;
  bool running = false;

  bool CompleteTrigger() const override { return completeTrigger_; }
  void SetCompleteTrigger(bool complete) override { completeTrigger_ = complete; }

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
  // Feedback for a wrong answer given while the question is open, before its popup.
  virtual void OnWrongAnswer() {}

 private:
  void ChooseAnswerHandler(Answer* answer);
  // The handlers on the answers' OnChoose, from creation until the run is over, or until the
  // step's end (the answers may outlive it).
  StepScope answerHandlers_{*this};

  bool completeTrigger_ = false;
};

// MakeChoice that also plays "SFX_Wrong" for each wrong answer while the question is open.
class CountsNumber : public MakeChoice {
 protected:
  void OnWrongAnswer() override;
};

// Starts choiceTrue or choiceFalse for each answer tapped while running; ends only when told
// from outside (SetCompleteTrigger, e.g. by a CompleteAction in a sub-script).
class MakeChoiceTimeLine : public VisualAction, public IMultiFrameAction {
 public:
  engine::Ref<Timeline> choiceTrue;
  engine::Ref<Timeline> choiceFalse;
  std::vector<float> listNameStrings{2.f, -2.f};
  std::vector<engine::Ref<AnswerTimeline>> answers;
  bool running = false;

  bool CompleteTrigger() const override { return completeTrigger_; }
  void SetCompleteTrigger(bool complete) override { completeTrigger_ = complete; }

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void ChooseAnswerHandler(AnswerTimeline* answer);
  float RandomFloat() const;

  bool completeTrigger_ = false;
  // The handlers on the answers' OnChoose, from creation until the step's end (the answers may
  // outlive it).
  StepScope answerHandlers_{*this};
};

}  // namespace scripting
