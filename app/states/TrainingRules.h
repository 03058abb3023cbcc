// The guided training lessons' screen rules as pure functions: the instruction and title texts of a
// step, the lesson's completion, the step counter and the panel's previous and next buttons.
// GSMatchTraining.cpp gathers the facts and acts; the tests check these row by row.
#pragma once

namespace TrainingPanel {

constexpr int kSteps = 19;          // steps 0-18
constexpr int kLesson1First = 2, kLesson1Last = 10;
constexpr int kLesson2First = 11, kLesson2Last = 18;
constexpr int kSkippedStep = 13;    // passed over by the buttons
constexpr int kNoText = 237;        // the text of a step without instructions (and of a bad step)
constexpr int kTextDone = 195;
constexpr int kTextLesson1Done = 196, kTextLessonOpen = 197, kTextLesson2Done = 199;
constexpr int kTextTilt = 1861;     // step 4's text for the second control scheme

// Touch regions of the training screen.
enum Region { kRegionNone = -1, kRegionShow = 0, kRegionAdvance = 1, kRegionFold = 8, kRegionPrevious = 9, kRegionNext = 10 };

// Whether the six steps before a lesson's last (10 or 18) are all done.
bool LessonComplete(const bool done[kSteps], int lastStep);
// The task flag of step s after the device's step-done byte: set when the byte is 1; the last step of a
// lesson is set only with its six steps before it done. Returns the flag (false for a bad step).
bool UpdateTaskFlag(bool done[kSteps], int step, bool stepDone);

struct TextChoice {
    int textId = kNoText;
    bool startLesson2 = false; // guided training: lesson 1 is complete, lesson 2 begins instead
};
// The instruction of step s (bad steps: 237). guided: the set-up's training byte; tiltScheme: the touch
// screen's control scheme word is 1.
TextChoice InstructionText(int step, const bool done[kSteps], bool guided, bool tiltScheme);
// The panel's title text: 1818 at step 2, 171 at the last steps, 198 at step 4, 161 + s otherwise (237
// for a bad step).
int TitleText(int step);
constexpr int kTitleRunning = 198;
// The step counter into out (room for 8): "n/k" by lesson (7: lesson 1, anything else lesson 2), empty
// at the last steps; steps 3 and 11 show a text instead (counterText 1456, returned as true).
bool StepCounter(int step, int aiType, char out[8]);
constexpr int kCounterText = 1456;

// The step the previous button leads to (marking step 13 done when it is skipped), or -1 when it does
// nothing here.
int PreviousStep(int step, bool done[kSteps]);
// The step the next button leads to (only when the step is done), or -1.
int NextStep(int step, bool done[kSteps]);
// The step the advance region leads to when the device reports the step done, or -1.
int AdvanceStep(int step);

} // namespace TrainingPanel
