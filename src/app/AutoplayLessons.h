// The built-in player's side of the lessons: reads the hint of each stage and answers it with the touch
// a person would make (shoot the dummies, take the fire bow and put it back, drag the dynamite onto the
// mark, tap to start), and times the lesson for the report.
#pragma once

#include "engine/util/Event.h"
#include "engine/util/Math.h"
#include "game/core/GameEventType.h"
#include "game/tutorial/TutorialController.h"

#include <string>

namespace engine {
class Camera;
class Random;
} // namespace engine
class PlayerController;

struct LessonMove {
    enum Kind {
        None, // no lesson: play the battle
        Wait, // a lesson runs, nothing to do this frame
        Tap,
        Drag,
    } kind = None;
    engine::Vector2 from{0.0f}; // drags start here
    engine::Vector2 to{0.0f};
};

class AutoplayLessons {
  public:
    explicit AutoplayLessons(engine::Random& rng);

    // The touch the lesson asks for in this frame of the running battle.
    LessonMove Next(PlayerController& player, engine::Camera& camera);

    // The report fields of the battle: ,"lesson":"bow","lessonSeconds":12.345 (or null and 0).
    std::string ReportFields() const;

  private:
    void OnGameEvent(GameEventType type);
    void OnStage(TutorialStage stage);
    LessonMove Shoot(PlayerController& player, engine::Camera& camera);
    LessonMove DropDynamite(engine::Camera& camera);
    LessonMove TapSwitch();
    LessonMove TapField(engine::Camera& camera);
    bool Reacted(double delay) const;

    engine::Random& _rng;
    engine::Subscription _events;
    engine::Subscription _stages;
    const char* _lesson = nullptr; // "bow", "dynamite" or none
    double _lessonStart = -1.0;
    double _lessonEnd = -1.0;
    double _stageSince = 0.0;
    double _nextShot = 0.0;
    double _nextDrag = 0.0;
    double _reaction = 0.6;
};
