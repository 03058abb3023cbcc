// The guided training lessons' screen rules: texts, completion, counter and paging.
#include "app/states/TrainingRules.h"

#include <cstdio>

namespace TrainingPanel {

namespace {
// Works out what the lesson panel shows and which step follows, from a step number and the
// caller's array of done flags; nothing is kept here between calls. UpdateTaskFlag raises the
// flags, and LessonComplete judges a lesson by the six before its last. InstructionText and
// NextStep depend on them.
constexpr short kStepText[kSteps] = {237, 237, 1924, 179, 180, 181, 182, 183, 184, 185,
                                     186, 187, 188, 237, 190, 191, 192, 193, 186};

bool ValidStep(int s) { return s >= 0 && s < kSteps; }
bool LastStep(int s) { return s == kLesson1Last || s == kLesson2Last; }
} // namespace

bool LessonComplete(const bool done[kSteps], int lastStep) {
    if (lastStep != kLesson1Last && lastStep != kLesson2Last)
        return false;
    // For lastStep 10 this checks steps 4 to 9, for 18 steps 12 to 17, so the skipped step 13
    // counts too.
    for (int s = lastStep - 6; s < lastStep; ++s)
        if (!done[s])
            return false;
    return true;
}

bool UpdateTaskFlag(bool done[kSteps], int step, bool stepDone) {
    if (!ValidStep(step))
        return false;
    if (stepDone)
        done[step] = true;
    // Recomputed on each call, so stepDone alone cannot complete a lesson.
    if (LastStep(step))
        done[step] = LessonComplete(done, step);
    return done[step];
}

TextChoice InstructionText(int s, const bool done[kSteps], bool guided, bool tiltScheme) {
    TextChoice c;
    if (!ValidStep(s))
        return c;
    c.textId = kStepText[s];
    if (done[s] && s != 2 && s != 3 && s != 11)
        c.textId = kTextDone;
    if (s == kLesson1Last) {
        if (!LessonComplete(done, s)) {
            c.textId = kTextLessonOpen;
        } else if (guided) {
            c.startLesson2 = true;
            c.textId = kTextLesson1Done;
        } else {
            c.textId = kTextLesson1Done;
        }
    } else if (s == kLesson2Last) {
        // Overrides the done text chosen above.
        c.textId = LessonComplete(done, s) ? kTextLesson2Done : kTextLessonOpen;
    } else if (s == 4 && tiltScheme && c.textId == 180) {
        c.textId = kTextTilt;
    }
    return c;
}

int TitleText(int s) {
    if (!ValidStep(s))
        return kNoText;
    if (s == 2)
        return 1818;
    // 161 + 4 is the loading screen's page hint: the running lesson's title has its own text.
    if (s == 4)
        return kTitleRunning;
    return LastStep(s) ? 171 : 161 + s;
}

bool StepCounter(int s, int aiType, char out[8]) {
    out[0] = '\0';
    if (s == 3 || s == 11)
        return true;
    if (!ValidStep(s) || LastStep(s))
        return false;
    int n, k;
    if (aiType == 7) {
        n = s - 3;
        k = 6;
    } else {
        // Closes the gap left by step 13: step 12 gives 1 and step 14 gives 2, of 5.
        n = s - 12 + (s < kSkippedStep ? 1 : 0);
        k = 5;
    }
    if (n < 0 || n > 9)
        return false;
    std::snprintf(out, 8, "%d/%d", n, k);
    return false;
}

int PreviousStep(int s, bool done[kSteps]) {
    if (s >= 5 && s <= kLesson1Last)
        return s - 1;
    if (s == 14) {
        // LessonComplete needs this flag although the buttons never stop at step 13.
        done[kSkippedStep] = true;
        return 12;
    }
    if (s >= kSkippedStep && s <= kLesson2Last)
        return s - 1;
    return -1;
}

int NextStep(int s, bool done[kSteps]) {
    if (!ValidStep(s) || !done[s])
        return -1;
    if (s >= 4 && s <= 9)
        return s + 1;
    if (s == 12) {
        done[kSkippedStep] = true;
        return 14;
    }
    if (s >= kSkippedStep && s <= 17)
        return s + 1;
    return -1;
}

int AdvanceStep(int s) {
    // Unlike NextStep, this leaves steps 3 and 11 and passes through 13.
    if ((s >= 3 && s <= 9) || (s >= kLesson2First && s <= 17))
        return s + 1;
    return -1;
}

} // namespace TrainingPanel
