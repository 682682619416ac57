/*
 * Turns the tutorial's current stage into at most one touch per call. Stage events stamp when a
 * hint appeared and draw a reaction time, and battle events clear the lesson's record before a new
 * battle. Next is then polled and picks a helper by stage, which answers Wait until the reaction
 * time is over and its target can be touched. The helpers share the stage's time stamp, and two of
 * them move it forward to hold back a repeated tap.
 */
#include "app/AutoplayLessons.h"
#include "app/AutoplayHud.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/util/Random.h"
#include "game/backend/GameData.h"
#include "game/battle/BasePowerUp.h"
#include "game/battle/BaseWeapon.h"
#include "game/battle/FieldTouch.h"
#include "game/battle/PlayerController.h"
#include "game/battle/WeaponBow.h"
#include "game/core/GameManager.h"
#include "game/enemies/TargetPoint.h"
#include "game/tutorial/TutorialTarget.h"

#include <cstdio>

using namespace engine;

namespace {

// Collected afresh on each call, so a dummy that broke or is being destroyed since the last look
// is never aimed at.
std::vector<TutorialTarget*> StandingDummies() {
    std::vector<TutorialTarget*> out;
    for (TutorialTarget* t : FindObjectsOfType<TutorialTarget>())
        if (!t->gameObject()->IsDestroying() && !t->broken()) out.push_back(t);
    return out;
}

// The middle of the dummy's biggest damage point: where a person puts a finger.
Vector3 AimPointOf(const TutorialTarget& dummy) {
    // The first child with either name wins; without one the aim is one unit above the dummy's
    // origin.
    for (TargetPoint* tp : dummy.gameObject()->GetComponentsInChildren<TargetPoint>())
        if (tp->gameObject()->name() == "BodyPoint" || tp->gameObject()->name() == "SackPoint")
            return tp->transform()->position();
    return dummy.transform()->position() + Vector3(0.0f, 1.0f, 0.0f);
}

} // namespace

// Both callbacks capture this object's address, and the generator is held by reference, so it must
// outlive this object.
AutoplayLessons::AutoplayLessons(Random& rng) : _rng(rng) {
    _events = GameManager::onGameEvent.Subscribe([this](GameEventType e) { OnGameEvent(e); });
    _stages = TutorialController::onTutorialStageStart.Subscribe([this](TutorialStage s) { OnStage(s); });
}

void AutoplayLessons::OnGameEvent(GameEventType type) {
    // Clearing here makes a battle without a lesson report null instead of the previous battle's
    // lesson.
    if (type == GameEventType::OnPrepareNewGame) {
        _lesson = nullptr;
        _lessonStart = _lessonEnd = -1.0;
    } else if (type == GameEventType::OnGamePrepared) {
        const BackendCore::User* user = BackendCore::GameData::User();
        const BackendCore::InventoryItem* dynamite =
            user ? user->inventory.GetItem(BackendCore::InventoryItemType::PowerUpDynamite) : nullptr;
        Log::Info("Autoplay: battle at level index " + std::to_string(user ? user->lastUnlockedLevel : 0) +
                  " with " + std::to_string(dynamite ? dynamite->amount : 0) + " dynamite");
    }
}

void AutoplayLessons::OnStage(TutorialStage stage) {
    const double now = Time::timeAsDouble();
    _stageSince = now;
    // A person needs a moment to read a new hint.
    _reaction = static_cast<double>(_rng.NextRange(0.4f, 0.9f));
    // Only these two stages start the clock; the stages between them and the closing ones leave it
    // running.
    if (stage == TutorialStage::LearningBow || stage == TutorialStage::DynamiteDrop) {
        _lesson = stage == TutorialStage::LearningBow ? "bow" : "dynamite";
        _lessonStart = now;
        _lessonEnd = -1.0;
    } else if (stage == TutorialStage::BaseTutorialDone || stage == TutorialStage::SecondaryTutorialDone) {
        _lessonEnd = now;
    }
}

// The stamp may lie in the future after a tap, which makes the difference negative and the answer
// false.
bool AutoplayLessons::Reacted(double delay) const { return Time::timeAsDouble() - _stageSince >= delay; }

std::string AutoplayLessons::ReportFields() const {
    if (!_lesson) return ",\"lesson\":null,\"lessonSeconds\":0";
    // A lesson still running is measured up to now. Started at 10.0 and ended at 22.345, it
    // reports 12.345.
    const double end = _lessonEnd >= 0.0 ? _lessonEnd : Time::timeAsDouble();
    char out[96];
    std::snprintf(out, sizeof out, ",\"lesson\":\"%s\",\"lessonSeconds\":%.3f", _lesson,
                  _lessonStart >= 0.0 ? end - _lessonStart : 0.0);
    return out;
}

LessonMove AutoplayLessons::Next(PlayerController& player, Camera& camera) {
    switch (TutorialController::CurrentStage()) {
    case TutorialStage::None:
    case TutorialStage::BaseTutorialDone:
    case TutorialStage::SecondaryTutorialDone:
        return {};
    case TutorialStage::LearningBow:
    case TutorialStage::UseFire:
        return Shoot(player, camera);
    case TutorialStage::ChangeWeapon:
    case TutorialStage::ChangeWeaponBack:
        return TapSwitch();
    case TutorialStage::ReadyToBattle:
    case TutorialStage::DynamiteDone:
        return TapField(camera);
    case TutorialStage::DynamiteDrop:
        return DropDynamite(camera);
    }
    // Reached only by a stage the switch does not name; waiting keeps the battle play from
    // starting in it.
    return {LessonMove::Wait};
}

LessonMove AutoplayLessons::Shoot(PlayerController& player, Camera& camera) {
    const BaseWeapon* weapon = player.CurrentWeapon();
    if (!Reacted(_reaction) || !weapon || !weapon->CanShoot() || Time::timeAsDouble() < _nextShot)
        return {LessonMove::Wait};
    // The nearest dummy first, as a person clears the field from the wall outwards.
    TutorialTarget* best = nullptr;
    for (TutorialTarget* t : StandingDummies())
        if (!best || t->transform()->position().x < best->transform()->position().x) best = t;
    if (!best) return {LessonMove::Wait};
    Vector3 aim = AimPointOf(*best);
    // Drawn in two statements because C++ leaves the order of evaluating arguments open, and a
    // seeded run should give each axis the same number everywhere.
    const float dx = _rng.NextRange(-0.12f, 0.12f);
    const float dy = _rng.NextRange(-0.15f, 0.15f);
    aim += Vector3(dx, dy, 0.0f);
    const Vector2 screen = FieldTouch::ScreenPointOf(camera, aim);
    // Leaves the next shot's time alone, so the next call tries again at once with a new offset.
    if (UI::IsPointerOverUI(screen)) return {LessonMove::Wait};
    _nextShot = Time::timeAsDouble() + static_cast<double>(_rng.NextRange(0.15f, 0.35f));
    return {LessonMove::Tap, screen, screen};
}

// The stamp is set one second ahead, so with a reaction of 0.6 s a second tap comes 1.6 s later at
// the earliest, unless a new stage resets the stamp first.
LessonMove AutoplayLessons::TapSwitch() {
    if (!Reacted(_reaction)) return {LessonMove::Wait};
    Button* button = autoplay::WeaponSwitchButton();
    auto* rt = button ? button->GetComponent<RectTransform>() : nullptr;
    if (!rt) return {LessonMove::Wait};
    // One tap per hint; the next stage's hint says whether it took.
    _stageSince = Time::timeAsDouble() + 1.0;
    const Vector2 at = rt->screenRect().center();
    return {LessonMove::Tap, at, at};
}

LessonMove AutoplayLessons::TapField(Camera& camera) {
    if (!Reacted(_reaction)) return {LessonMove::Wait};
    // Open sky over the middle of the field.
    const Rect view = camera.ViewRect();
    // For a view from x -4 to 12 and y 0 to 10 this is the point (4, 4.5).
    const Vector3 p((view.min.x + view.max.x) * 0.5f, view.min.y + (view.max.y - view.min.y) * 0.45f, 0.0f);
    const Vector2 screen = FieldTouch::ScreenPointOf(camera, p);
    if (UI::IsPointerOverUI(screen)) return {LessonMove::Wait};
    // Same hold as after the switch tap: one second plus the reaction time before another try.
    _stageSince = Time::timeAsDouble() + 1.0;
    return {LessonMove::Tap, screen, screen};
}

LessonMove AutoplayLessons::DropDynamite(Camera& camera) {
    if (!Reacted(_reaction) || Time::timeAsDouble() < _nextDrag) return {LessonMove::Wait};
    if (!FindObjectsOfType<BasePowerUp>().empty()) return {LessonMove::Wait}; // one is on its way
    // Broken sacks drop out, so a second throw aims at the middle of those still standing.
    const std::vector<TutorialTarget*> sacks = StandingDummies();
    if (sacks.empty()) return {LessonMove::Wait};
    Vector3 mark(0.0f);
    for (const TutorialTarget* s : sacks)
        mark += s->transform()->position();
    // The empty case has returned above, so this never divides by zero.
    mark /= static_cast<float>(sacks.size());
    Button* button = autoplay::PowerUpButton(BackendCore::InventoryItemType::PowerUpDynamite);
    auto* rt = button ? button->GetComponent<RectTransform>() : nullptr;
    if (!rt) return {LessonMove::Wait};
    const float dx = _rng.NextRange(-0.3f, 0.3f);
    // Only the average x counts; the height is fixed. Sacks at x 4, 5 and 9 give 6, so the drop
    // lands between 5.7 and 6.3.
    const Vector2 to = FieldTouch::ScreenPointOf(camera, Vector3(mark.x + dx, 0.4f, 0.0f));
    // Covers the time before the thrown power-up can be found in the scene; without it the next
    // call could drag again.
    _nextDrag = Time::timeAsDouble() + 2.5;
    return {LessonMove::Drag, rt->screenRect().center(), to};
}
