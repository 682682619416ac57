/*
 * Plays the game unattended by sending scripted touches, and records how each battle went. A
 * system installed in the engine does its work at the end of a frame: it first finishes any drag
 * under way, then waits out a short pause, then lets either the battle logic or the menu driver
 * choose the next touch. Game events switch between those two and trigger a one-line JSON report,
 * while backend answers count saved battles and expose refused requests. What the run achieved
 * goes into an outcome object shared with the caller. A skill profile sets aim error, delays and
 * chances, so the same logic can play well or badly.
 */
#include "app/Autoplay.h"
#include "app/AutoplayAds.h"
#include "app/AutoplayBackendProbe.h"
#include "app/AutoplayErrands.h"
#include "app/AutoplayHud.h"
#include "app/AutoplayLessons.h"
#include "app/AutoplayMenu.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/util/Random.h"
#include "game/backend/GameData.h"
#include "game/battle/BaseWeapon.h"
#include "game/battle/FieldTouch.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerController.h"
#include "game/battle/WeaponBow.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/enemies/BaseUnit.h"
#include "game/enemies/Collectible.h"
#include "game/enemies/TargetPoint.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

using namespace engine;
using BackendCore::InventoryItemType;

namespace {

// An arrow covers one unit per physics step.
constexpr float kArrowSpeed = 50.0f;
// From the tap to the arrow's first step: the tap is read next frame, the arrow moves the one after.
constexpr float kShotLatency = 0.035f;

// Where a unit was last seen and how fast it moves, used to lead shots. Until the unit has been
// seen at two different times, fresh stays true and the velocity is zero.
struct Track {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    double seen = 0.0;
    bool fresh = true;
};

// One frame of a drag: press, move or release at a screen point.
struct Step {
    enum Kind { Press, Move, Release } kind;
    Vector2 at;
};

// Damage expected from an arrow already shot. Targeting subtracts nothing from the unit itself; it
// compares the sum of these entries with the unit's HP, and an entry lapses at its until time
// whether or not the arrow hit.
struct Pending {
    Ref<BaseUnit> unit;
    float damage;
    double until;
};

// Battle state is kept in members between frames, because one decision may take many frames to
// carry out. The event callbacks and menu hooks capture this, so the object must stay where it was
// created while they can still be called.
class AutoplaySystem : public EngineSystem {
  public:
    // MakeMenuHooks runs here before the members declared after _menu are initialised. It may
    // build lambdas that capture this, but must not read those members itself.
    AutoplaySystem(Engine& engine, AutoplayOptions options, std::shared_ptr<AutoplayOutcome> outcome)
        : _engine(engine), _options(std::move(options)), _outcome(std::move(outcome)),
          _rng(Random::Seed() ^ 0x9E3779B9u), _menu(MakeMenuHooks()) {
        // The standard screens go in first, because the handlers added next are placed relative to
        // named entries.
        autoplay::AddStandardScreens(_menu);
        _menu.AddBefore("busy", autoplay_ads::MakeAdScreenHandler());
        // The errand exists only when a code was given. Its callback holds its own share of the
        // outcome rather than this.
        if (!_options.typeCode.empty()) _menu.AddBefore("menu errands", autoplay::MakeLinkErrand(_options.typeCode, [outcome = _outcome] {
                if (outcome) outcome->codeLinked = true;
            }));
        _events = GameManager::onGameEvent.Subscribe([this](GameEventType e) { OnGameEvent(e); });
        _backendStarted =
            BackendCore::GameData::onBackendInitialized.Subscribe([this](bool ok) { OnBackend(ok); });
        // Truncating here starts the run with an empty report and shows an unwritable path before
        // any battle is played. Report() later opens the same file in append mode, so the battles
        // of one run accumulate.
        if (!_options.reportPath.empty()) {
            std::ofstream out(_options.reportPath, std::ios::trunc);
            if (!out) ReportFailed();
        }
        if (_options.play) Log::Info("Autoplay: playing");
    }

    // The order of the checks matters: a due quit beats everything, a drag under way is not
    // interrupted by new decisions, and the pause after a touch runs out before the next one is
    // chosen.
    void EndFrame() override {
        ++_frame;
        // A negative _quitAt means that no quit is planned.
        if (_quitAt >= 0.0 && Time::timeAsDouble() >= _quitAt) {
            _engine.Quit();
            return;
        }
        // One step goes out per frame, so the game sees the finger travel instead of jumping from
        // press to release.
        if (!_gesture.empty()) {
            const Step step = _gesture.front();
            _gesture.pop_front();
            if (step.kind == Step::Press)
                ScriptedPointer::Press(step.at);
            else if (step.kind == Step::Move)
                ScriptedPointer::Move(step.at);
            else
                ScriptedPointer::Release(step.at);
            // Two idle frames follow the release, so a new touch can come on the third frame at
            // the earliest.
            if (_gesture.empty()) _cooldown = 2;
            return;
        }
        if (_cooldown > 0) {
            --_cooldown;
            return;
        }
        // Without play no touches are chosen, yet the event handler still reports battles and,
        // outside a chain, plans the quit after one ends.
        if (!_options.play) return;
        if (_inBattle) {
            Play();
        } else if ((_options.chain || _battlesDone == 0) && _quitAt < 0.0) {
            // A person who opens the game on the menu presses PLAY: so does the player, at least once.
            _menu.Update();
        }
    }

  private:
    // Every answer of the backend passes the player first: a refused request means the run cannot
    // go on as asked, and a saved battle result is what --battles counts.
    void OnBackend(bool started) {
        if (!_options.play) return;
        if (!started) {
            _menu.Stall("the backend did not start");
            return;
        }
        // A failing store is passed on separately from a refusal: StoreFailing gets the request
        // and its error, and a later success calls StoreWritable, whereas any other failure stalls
        // the run at once.
        autoplay::BackendProbe::Listener listener;
        listener.answered = [this](std::string_view request, const BackendCore::BaseResponse& response) {
            if (response.success)
                _menu.StoreWritable();
            else if (response.storeFailed)
                _menu.StoreFailing(std::string(request) + ": " + response.error);
            else
                _menu.Stall("the backend refused " + std::string(request));
        };
        listener.sessionSaved = [this](const BackendCore::SessionResult&,
                                       const BackendCore::SessionResultResponse&) {
            ++_battlesSaved;
            _outcome->battlesSaved = _battlesSaved;
        };
        autoplay::BackendProbe::Install(std::move(listener));
        // The current balance becomes the baseline before subscribing, so coins owned at the start
        // do not count as earned.
        if (BackendCore::User* user = BackendCore::GameData::User()) {
            _lastCoins = user->wallet.softCurrency;
            _wallet = user->wallet.onWalletUpdated.Subscribe([this] { OnWallet(); });
        }
    }

    // A battle runs from OnGameStart to the first win or fail event. OnGameCancel comes later, on
    // the way back to the menu, and is where a chained run decides whether it has enough saved
    // battles.
    void OnGameEvent(GameEventType type) {
        if (type == GameEventType::OnGameStart) {
            _battleStart = Time::timeAsDouble();
            _battleStartFrame = _frame;
            _inBattle = true;
            // The level index counts completed levels and so starts at zero; reports print it plus
            // one. Level testing, when enabled, overrides the user's progress.
            const LevelManager* lm = LevelManager::InstanceIfAlive();
            const BackendCore::User* user = BackendCore::GameData::User();
            _levelIndex = lm && lm->levelTestingData.enabled ? lm->levelTestingData.completedLevels
                                                             : (user ? user->lastUnlockedLevel : 0);
            // The first shot waits 0.2 to 0.5 s whatever the skill; later ones use the delays of
            // the skill.
            _nextShot = Time::timeAsDouble() + _rng.NextRange(0.2f, 0.5f);
            // Notice-or-miss decisions belong to one battle, so the old ones are dropped.
            _pickUps.clear();
            NoteCareer();
        } else if ((type == GameEventType::OnGameWin || type == GameEventType::OnGameFail) && _inBattle) {
            // Clearing the flag here makes a second win or fail event for the same battle fall
            // through, so it is neither reported nor counted again.
            _inBattle = false;
            Report(type == GameEventType::OnGameWin);
            ++_battlesDone;
            _outcome->battlesPlayed = _battlesDone;
            // A single battle ends the run 1.5 s later. A chain goes on through the menu instead.
            if (!_options.chain) _quitAt = Time::timeAsDouble() + 1.5;
            _menu.OnBackInMenu();
        } else if (type == GameEventType::OnGameCancel) {
            // The result panel has sent the result to the backend and returns to the menu.
            _menu.OnBackInMenu();
            // Saved battles are compared here, not played ones, so a chain does not end on a
            // result the backend has yet to confirm.
            if (_options.chain && _battlesSaved >= _options.battles) _quitAt = Time::timeAsDouble() + 1.0;
        } else if (type == GameEventType::OnPrepareNewGame) {
            _menu.OnBattlePrepared();
        }
    }

    autoplay::MenuHooks MakeMenuHooks() {
        autoplay::MenuHooks hooks;
        hooks.tap = [this](Vector2 at) { Tap(at); };
        // Both counters must agree before another battle starts. After the first battle ends, done
        // is 1 and saved is 0, so the menu holds back until the save arrives and makes them 1 and
        // 1.
        hooks.wantsBattle = [this] {
            return _battlesSaved < _options.battles && _battlesSaved == _battlesDone;
        };
        // Setting the quit time to now makes the next EndFrame stop the engine; the outcome keeps
        // the reason for the caller.
        hooks.stall = [this](const std::string& reason) {
            Log::Error("Autoplay stalled after " + std::to_string(_battlesSaved) + " of " +
                       std::to_string(_options.battles) + " battle(s): " + reason);
            _outcome->stalled = true;
            _outcome->reason = reason;
            _quitAt = Time::timeAsDouble();
        };
        // The return value tells the menu driver whether leaving is allowed. The time away is
        // recorded only in that case.
        hooks.away = [this](double seconds) {
            if (!_options.canLeave) return false;
            _outcome->awaySeconds = seconds;
            return true;
        };
        // This blocks the calling thread in real time, so frames stop if it is called from the
        // frame loop. Without canLeave it returns at once.
        hooks.rest = [this](double seconds) {
            if (_options.canLeave) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        };
        return hooks;
    }

    // No battle lasts this long (game seconds); one that does cannot be won or lost.
    static constexpr double kBattleStuckSeconds = 20.0 * 60.0;

    // Ends the run with a description of what is still alive. The first six units are listed in
    // detail and the rest only counted: with nine left, the text ends in "and 3 more".
    void StuckBattle(const LevelController& lc) {
        std::string left;
        int count = 0;
        for (BaseUnit* u : FindObjectsOfType<BaseUnit>()) {
            if (u->isDestroyed()) continue;
            if (++count > 6) continue;
            const Vector3 p = u->transform()->position();
            char where[96];
            std::snprintf(where, sizeof where, " at (%.1f, %.1f), %d HP, ", p.x, p.y, u->CurrentHp());
            left += (left.empty() ? "" : "; ") + u->gameObject()->name() + where + u->CurrentStateId();
        }
        _menu.Stall("the battle at level " + std::to_string(_levelIndex + 1) + " is not over after " +
                    std::to_string(static_cast<int>(kBattleStuckSeconds)) + " s of game time (" +
                    std::to_string(lc.killedUnits()) + " of " + std::to_string(lc.spawnedUnits()) +
                    " killed; left: " + (left.empty() ? "none" : left) +
                    (count > 6 ? " and " + std::to_string(count - 6) + " more" : "") + ")");
    }

    // Falls back to a scene search when there is no live instance. The result can be null, so
    // callers check it.
    static LevelController* Controller() {
        LevelManager* lm = LevelManager::InstanceIfAlive();
        if (!lm) lm = FindObjectOfType<LevelManager>();
        return lm ? lm->GetLevelController() : nullptr;
    }

    // Writes one JSON object per battle to the log and, if a path is set, to the report file. With
    // no controller the battle figures are written as zeros rather than dropping the line.
    void Report(bool win) {
        LevelController* lc = Controller();
        const float hp = lc ? lc->CurrentCastleHp : 0.0f;
        const float fraction = lc ? lc->CastleHpPercent() : 0.0f;
        // Stars come from the share of castle HP left: 0.65 passes 0.6 but not 0.8 and gives 2. A
        // win below 0.4 gives 0, as does any loss.
        const int stars = !win ? 0 : fraction >= 0.8f ? 3 : fraction >= 0.6f ? 2 : fraction >= 0.4f ? 1 : 0;
        char line[512];
        std::snprintf(line, sizeof line,
                      "{\"level\":%d,\"result\":\"%s\",\"kills\":%d,\"coins\":%d,\"stars\":%d,\"waves\":%d,"
                      "\"gameSeconds\":%.3f,\"frames\":%lld,\"castleHpLeft\":%.2f}",
                      _levelIndex + 1, win ? "win" : "loss", lc ? lc->killedUnits() : 0,
                      lc ? lc->SessionCoins : 0, stars, lc ? lc->currentWave() : 0,
                      Time::timeAsDouble() - _battleStart, static_cast<long long>(_frame - _battleStartFrame),
                      hp);
        std::string text = line;
        // The closing brace comes off so that more fields can be appended, and is put back after
        // them. Appended text must therefore begin with a comma, as CareerFields() does.
        if (!text.empty() && text.back() == '}') text.pop_back();
        text += _lessons.ReportFields() + CareerFields() + "}";
        Log::Info("Autoplay report: " + text);
        if (_options.reportPath.empty()) return;
        std::ofstream out(_options.reportPath, std::ios::app);
        if (out) out << text << '\n';
        // Closing before the check flushes the buffer, so a write that fails only at that point is
        // noticed too.
        out.close();
        if (out.fail()) ReportFailed();
    }

    // The flag is tested before it is set, so the error is logged once even if every battle fails
    // to write.
    void ReportFailed() {
        if (!_outcome->reportFailed) Log::Error("Autoplay: cannot write the report: " + _options.reportPath);
        _outcome->reportFailed = true;
    }

    // Where the career stands, for the balance report: the player's state when the battle began and
    // the coins it has earned and spent so far.
    std::string CareerFields() const {
        // Two moments are mixed here: the wallet, lives and levels date from the start of the
        // battle, while the earned and spent totals are current when the report is written.
        const Career& c = _career;
        char buf[512];
        std::snprintf(
            buf, sizeof buf,
            ",\"skill\":\"%s\",\"hero\":\"%s\",\"dDPS\":%.3f,\"lives\":%d,\"walletCoins\":%d,\"gems\":%d,"
            "\"coinsEarned\":%lld,\"coinsSpent\":%lld,\"primaryLevel\":%d,\"secondaryLevel\":%d,"
            "\"castleLevel\":%d,\"careerMinutes\":%.2f",
            _options.skill.name.c_str(), c.hero.c_str(), c.multiplier, c.lives, c.coins, c.gems, _coinsEarned,
            _coinsSpent, c.primary, c.secondary, c.castle, c.minutes);
        return buf;
    }

    // Called at battle start, before the result can change the wallet or lives. Without a user the
    // previous snapshot stays in place.
    void NoteCareer() {
        const BackendCore::User* user = BackendCore::GameData::User();
        if (!user) return;
        auto level = [user](InventoryItemType type) {
            const BackendCore::InventoryItem* item = user->inventory.GetItem(type);
            // A level of -1 marks an item that is missing from the inventory, which keeps it apart
            // from a real level.
            return item ? item->level : -1;
        };
        _career.hero = user->inventory.currentHeroId;
        _career.multiplier = user->dynamicDPSMultiplier;
        _career.lives = user->userLives.current;
        _career.coins = user->wallet.softCurrency;
        _career.gems = user->wallet.hardCurrency;
        _career.primary = level(InventoryItemType::WeaponPrimary);
        _career.secondary = level(InventoryItemType::WeaponSecondary);
        _career.castle = level(InventoryItemType::Castle);
        _career.minutes = BackendCore::ticks::ToSeconds(
                              BackendCore::ticks::Sub(BackendCore::GameData::GetClock().Now(), _startTicks)) /
                          60.0;
    }

    // Turns balance changes into running totals. Going from 500 to 420 gives a delta of -80, and
    // subtracting it adds 80 to the coins spent. Changes that cancel out between two notifications
    // are not seen.
    void OnWallet() {
        const BackendCore::User* user = BackendCore::GameData::User();
        if (!user) return;
        const long long delta = static_cast<long long>(user->wallet.softCurrency) - _lastCoins;
        if (delta > 0) _coinsEarned += delta;
        if (delta < 0) _coinsSpent -= delta;
        _lastCoins = user->wallet.softCurrency;
    }

    // True with probability p; a sure thing draws nothing, so the strongest player's shots repeat.
    bool Chance(float p) {
        if (p >= 1.0f) return true;
        if (p <= 0.0f) return false;
        return _rng.NextRange(0.0f, 1.0f) < p;
    }

    // Press, slide over some frames, hold, release: a finger dragging a power-up.
    void Drag(Vector2 from, Vector2 to) {
        // The whole drag takes sixteen frames: a press, eight equal moves, six holds on the target
        // and a release. Over 80 pixels each move covers 10. Queuing returns at once; EndFrame
        // plays the steps.
        _gesture.push_back({Step::Press, from});
        for (int i = 1; i <= 8; ++i)
            _gesture.push_back({Step::Move, from + (to - from) * (static_cast<float>(i) / 8.0f)});
        for (int i = 0; i < 6; ++i)
            _gesture.push_back({Step::Move, to});
        _gesture.push_back({Step::Release, to});
    }

    void Tap(Vector2 screen) {
        ScriptedPointer::Tap(screen, 1);
        _cooldown = 2; // press and release before the next touch
    }

    // Against the camera's view as it was when this frame's play began (nothing here moves it).
    bool OnScreen(Vector3 p) const {
        // The left, right and top edges are drawn in by 0.3 units, while the bottom edge has no
        // margin. Play() must refresh _view before anything calls this.
        const Rect& view = _view;
        return p.x > view.min.x + 0.3f && p.x < view.max.x - 0.3f && p.y > view.min.y &&
               p.y < view.max.y - 0.3f;
    }

    // The tracks of the units seen this frame, sorted by instance id; the last frame's are kept
    // in a second buffer so that neither is allocated again once a battle has had its crowd.
    void UpdateTracks(const std::vector<BaseUnit*>& units) {
        // Relies on _positions being filled from the same list in the same order, since the two
        // are matched by index.
        const double now = Time::timeAsDouble();
        // Swapping before clearing keeps last frame's tracks, already sorted, for the lookups
        // below.
        std::swap(_tracks, _lastTracks);
        _tracks.clear();
        for (std::size_t i = 0; i < units.size(); ++i) {
            const BaseUnit* u = units[i];
            // Made in its place: a track built aside and copied in stalled on the copy.
            Track& t = _tracks.emplace_back(u->GetInstanceID(), Track{}).second;
            t.position = _positions[i];
            t.seen = now;
            // The time check avoids dividing by zero when game time has not moved between two
            // frames.
            if (const Track* last = FindTrack(_lastTracks, u->GetInstanceID()); last && now > last->seen) {
                const Vector3 v = (t.position - last->position) / static_cast<float>(now - last->seen);
                // The first measured speed is taken as it is; later ones are blended to smooth out
                // jitter. With 1.0 remembered and 2.0 measured, the result is 0.6 + 0.8 = 1.4.
                t.velocity = last->fresh ? v : last->velocity * 0.6f + v * 0.4f;
                t.fresh = false;
            }
        }
        // FindTrack searches by halving, so the order by id must be restored after each refill.
        std::sort(_tracks.begin(), _tracks.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        // Dropping stale entries makes a unit a target again if the arrow meant for it did not
        // kill it in time.
        std::erase_if(_pending, [now](const Pending& p) { return !p.unit || p.until < now; });
    }

    using Tracks = std::vector<std::pair<std::uint64_t, Track>>;
    static const Track* FindTrack(const Tracks& tracks, std::uint64_t id) {
        auto it = std::lower_bound(tracks.begin(), tracks.end(), id,
                                   [](const auto& e, std::uint64_t key) { return e.first < key; });
        return it != tracks.end() && it->first == id ? &it->second : nullptr;
    }
    // Every unit of this frame's lookup has a track.
    const Track& TrackOf(const BaseUnit* u) const {
        // Static, so the reference returned for a unit without a track stays valid after the call.
        static const Track kNone;
        const Track* t = FindTrack(_tracks, u->GetInstanceID());
        return t ? *t : kNone;
    }

    float PendingDamage(const BaseUnit* u) const {
        float sum = 0.0f;
        for (const Pending& p : _pending)
            if (p.unit.get() == u) sum += p.damage;
        return sum;
    }

    // The damage point to aim at: the head of a slow unit, the body of a quick one.
    static Vector3 AimPointOf(BaseUnit* u, float speed) {
        // Below a speed of 1.2 the highest damage multiplier wins, otherwise the one closest to 1.
        // Given points of 1.0 and 2.0, a slow unit is aimed at by the 2.0 point and a quick one by
        // the 1.0 point. A unit with no point of its own is aimed at 0.6 above its position.
        TargetPoint* best = nullptr;
        for (TargetPoint* tp : u->gameObject()->GetComponentsInChildren<TargetPoint>()) {
            if (tp->target.get() != u) continue;
            if (!best) best = tp;
            const bool slow = speed < 1.2f;
            if (slow ? tp->damageMultiplier > best->damageMultiplier
                     : std::fabs(tp->damageMultiplier - 1.0f) < std::fabs(best->damageMultiplier - 1.0f))
                best = tp;
        }
        return best ? best->transform()->position() : u->transform()->position() + Vector3(0, 0.6f, 0);
    }

    // Chooses at most one touch or drag per call, in order of priority: lesson, pick-up, power-up,
    // weapon switch, shot. Each branch that acts returns at once, so two touches never compete in
    // one frame.
    void Play() {
        if (!_inBattle) return;
        LevelManager* lm = LevelManager::InstanceIfAlive();
        LevelController* lc = Controller();
        Camera* camera = Camera::main();
        if (!lm || !lm->InGame() || !lc || !lc->inGame() || !camera) return;
        // Taken before any OnScreen() test, because they all read this copy.
        _view = camera->ViewRect();
        PlayerController* player = lc->GetPlayerController();
        if (!player || !player->enabled()) return;
        if (Time::timeAsDouble() - _battleStart > kBattleStuckSeconds) {
            StuckBattle(*lc);
            return;
        }
        // A lesson first: until it is over its hints say what to touch.
        const LessonMove lesson = _lessons.Next(*player, *camera);
        // A lesson move of any kind ends the turn, even one that calls for neither a tap nor a
        // drag, so the normal play below cannot disturb the lesson.
        if (lesson.kind != LessonMove::None) {
            if (lesson.kind == LessonMove::Tap) Tap(lesson.to);
            if (lesson.kind == LessonMove::Drag) Drag(lesson.from, lesson.to);
            return;
        }

        std::vector<BaseUnit*>& units = _units;
        FindObjectsOfType(units);
        // Dead units must go before the positions are read; removing them afterwards would shift
        // the indexes that link the two lists.
        std::erase_if(units, [](const BaseUnit* u) { return u->isDestroyed() || u->CurrentHp() <= 0; });
        // Where each unit stands this frame, read once: nothing here moves them.
        _positions.clear();
        for (const BaseUnit* u : units)
            _positions.push_back(u->transform()->position());
        UpdateTracks(units);

        // Pick-ups first: a touch on one takes it without shooting. Each is noticed or missed once.
        FindObjectsOfType(_collectibles);
        for (Collectible* c : _collectibles) {
            const Vector3 p = c->transform()->position();
            if (!OnScreen(p)) continue;
            // One the player has missed stays missed: no hit test needed to pass it by again.
            auto seen = _pickUps.find(c->GetInstanceID());
            if (seen != _pickUps.end() && !seen->second) continue;
            const Vector2 s = FieldTouch::ScreenPointOf(*camera, p);
            // This test comes before the roll below, so a pick-up covered by the interface stays
            // undecided until it is clear.
            if (UI::IsPointerOverUI(s)) continue;
            if (seen == _pickUps.end()) {
                // The roll is made once per pick-up. Rolling every frame would soon make even a
                // low chance a near certainty.
                const bool noticed = Chance(_options.skill.pickUpChance);
                seen = _pickUps.emplace(c->GetInstanceID(), noticed).first;
            }
            if (seen->second) {
                Tap(s);
                return;
            }
        }

        BaseWeapon* weapon = player->CurrentWeapon();
        if (!weapon) return;
        if (MaybeThrowPowerUp(units, camera)) return;
        if (MaybeSwitch(player, units, camera)) return;
        // Checked after power-ups and switching, so those can still happen while the weapon is not
        // ready or the delay is running.
        if (!weapon->CanShoot() || Time::timeAsDouble() < _nextShot) return;

        auto* bow = dynamic_cast<WeaponBow*>(weapon);
        // Without a bow spawn point, a fixed offset from the player stands in for the place the
        // arrow leaves from.
        const Vector3 origin = bow && bow->spawnPoint
                                   ? bow->spawnPoint->transform()->position()
                                   : player->transform()->position() + Vector3(0.6f, 1.2f, 0);
        const float damage = weapon->BaseWeaponStats.damage;
        BaseUnit* target = nullptr;
        float bestScore = 1e9f;
        Vector3 aim(0.0f);
        for (BaseUnit* u : units) {
            const Track& t = TrackOf(u);
            if (!OnScreen(t.position)) continue;
            // Skips a unit that arrows in flight should already finish: with 30 HP and two
            // 15-damage arrows pending, another would be wasted.
            if (PendingDamage(u) >= static_cast<float>(u->CurrentHp())) continue;
            // Nearest to the gate first; archers shoot from afar, so they count as closer.
            float score = t.position.x;
            // The bonus is worth six units of distance: an attacker at x = 10 scores 4 and is
            // chosen before a walker at x = 5.
            if (u->CurrentStateId() == "Attack") score -= 6.0f;
            if (score < bestScore) {
                bestScore = score;
                target = u;
            }
        }
        if (!target) return;
        const Track& t = TrackOf(target);
        Vector3 point = AimPointOf(target, glm::length(t.velocity));
        // Keeps the aim point's place on the unit, so the prediction can move the unit and still
        // hit the same spot.
        const Vector3 offset = point - t.position;
        // Lead the target: where it will be when the arrow gets there.
        Vector3 predicted = point;
        const AutoplaySkill& skill = _options.skill;
        // Flight time depends on the predicted point and the point on flight time, so a few rounds
        // settle both. From 25 units away the first flight is 0.5 + 0.035 s; a unit moving at -2
        // with a lead of 1 is then expected 1.07 units nearer, and the next round uses that
        // shorter distance.
        for (int i = 0; i < 3; ++i) {
            const float flight = glm::length(predicted - origin) / kArrowSpeed + kShotLatency;
            predicted = t.position + t.velocity * (flight * skill.lead) + offset;
        }
        // Keeps the predicted point just above the ground. The aim error is added after this, so
        // the final point may still lie lower.
        predicted.y = std::max(predicted.y, 0.15f);
        const float errorX = _rng.NextRange(-skill.aimErrorX, skill.aimErrorX);
        const float errorY = _rng.NextRange(-skill.aimErrorY, skill.aimErrorY);
        predicted += Vector3(errorX, errorY, 0.0f);
        aim = predicted;
        // Any point on the line from the bow aims the same way: find one on the field, clear of buttons.
        const Vector3 dir = glm::normalize(aim - origin);
        // The exact point is tried first, then nearer and farther ones. For an aim 20 units away
        // the distances are 20, 16, 25, 13 and 30. If none is usable no shot is made and _nextShot
        // stays as it was, so the next turn tries again.
        for (float k : {1.0f, 0.8f, 1.25f, 0.65f, 1.5f}) {
            const Vector3 p = origin + dir * glm::length(aim - origin) * k;
            if (p.x < PlayerController::MIN_AIM_X || !OnScreen(p)) continue;
            const Vector2 s = FieldTouch::ScreenPointOf(*camera, p);
            if (UI::IsPointerOverUI(s)) continue;
            Tap(s);
            const float flight = glm::length(aim - origin) / kArrowSpeed;
            // The entry outlives the expected flight by 0.25 s, which leaves room for the delay
            // before the arrow moves. It uses the distance to the aim point, not to the tapped
            // one.
            _pending.push_back({target, damage, Time::timeAsDouble() + flight + 0.25});
            _nextShot = Time::timeAsDouble() + _rng.NextRange(skill.shotDelayMin, skill.shotDelayMax);
            return;
        }
    }

    // The fire bow pays against a crowd or a tough unit; the switch is the interface's button.
    bool MaybeSwitch(PlayerController* player, const std::vector<BaseUnit*>& units, Camera* camera) {
        // Slot 0 is taken as the normal bow and slot 1 as the fire bow. Returns true only when the
        // switch was tapped, which uses up this turn's touch.
        if (player->playerWeapons.size() < 2) return false;
        BaseWeapon* primary = player->playerWeapons[0].get();
        BaseWeapon* fire = player->playerWeapons[1].get();
        if (!primary || !fire) return false;
        int near = 0;
        bool tough = false;
        for (std::size_t i = 0; i < units.size(); ++i) {
            const BaseUnit* u = units[i];
            const Vector3 p = _positions[i];
            if (!OnScreen(p)) continue;
            if (p.x < 18.0f) ++near;
            // Tough means more HP than three hits of the primary weapon take: at 20 damage,
            // anything above 60.
            if (static_cast<float>(u->CurrentHp()) > primary->BaseWeaponStats.damage * 3.0f) tough = true;
        }
        // Whether the player thinks of the fire bow at all is decided now and then, not every frame.
        if (Time::timeAsDouble() >= _nextFireMood) {
            _fireMood = Chance(_options.skill.fireBowChance);
            _nextFireMood = Time::timeAsDouble() + 2.0;
        }
        const bool wantFire = _fireMood && fire->CanShoot() && (near >= 3 || tough);
        const bool onFire = player->CurrentWeapon() == fire;
        // Nothing to do when the weapon in hand is already the wanted one.
        if (wantFire == onFire && (onFire ? fire->CanShoot() : true)) return false;
        // Leaving a fire bow that cannot shoot is pointless while the primary cannot shoot either.
        if (onFire && !fire->CanShoot() && !primary->CanShoot()) return false;
        Button* button = SwitchButton();
        if (!button) {
            if (!_switchWarned) Log::Info("Autoplay: no weapon switch on screen; keeping the bow in hand");
            _switchWarned = true;
            return false;
        }
        Tap(button->GetComponent<RectTransform>()->screenRect().center());
        return true;
    }

    // Keeps the button found earlier and searches again only once it is gone, hidden or disabled.
    // The result may be null.
    Button* SwitchButton() {
        if (!_switch || !_switch->isActiveAndEnabled() || !_switch->interactable)
            _switch = autoplay::WeaponSwitchButton();
        return _switch.get();
    }

    // Dynamite into a crowd, frost onto the units at the gate: dragged from their buttons.
    bool MaybeThrowPowerUp(const std::vector<BaseUnit*>& units, Camera* camera) {
        // Looks for the densest group of units and queues a drag onto it, trying dynamite before
        // frost. Needs _positions to match units. A true result means the drag is queued and the
        // turn is over.
        if (Time::timeAsDouble() < _nextPowerUp) return false;
        const BackendCore::User* user = BackendCore::GameData::User();
        if (!user) return false;
        for (InventoryItemType type :
             {InventoryItemType::PowerUpDynamite, InventoryItemType::PowerUpFreeze}) {
            const BackendCore::InventoryItem* item = user->inventory.GetItem(type);
            if (!item || item->amount <= 0) continue;
            const bool freeze = type == InventoryItemType::PowerUpFreeze;
            // Weaker players wait for bigger crowds: with a powerUpCrowd of 2, frost needs 5 units
            // and dynamite 6.
            const int wanted = (freeze ? 3 : 4) + _options.skill.powerUpCrowd;
            // A crowd counts units, so there is none to find among fewer.
            if (static_cast<int>(units.size()) < wanted) continue;
            Vector3 best(0.0f);
            int bestCount = 0;
            // Each unit in reach serves as a centre and counts those within 2.5 units, itself
            // included. The throw goes to the average position of the best group, and a tie keeps
            // the first one found.
            for (const Vector3& p : _positions) {
                if (!OnScreen(p) || p.x < PlayerController::MIN_AIM_X) continue;
                // Limits frost to groups centred near the gate, though units counted around that
                // centre may stand farther out.
                if (freeze && p.x > 9.0f) continue;
                int count = 0;
                Vector3 sum(0.0f);
                for (const Vector3& q : _positions) {
                    if (glm::length(Vector2(q - p)) < 2.5f) {
                        ++count;
                        sum += q;
                    }
                }
                if (count > bestCount) {
                    bestCount = count;
                    best = sum / static_cast<float>(count);
                }
            }
            if (bestCount < wanted) continue;
            // The button is looked for only once there is a crowd for it: most frames have none.
            Button* button = autoplay::PowerUpButton(type);
            auto* rt = button ? button->GetComponent<RectTransform>() : nullptr;
            if (!rt) continue;
            // A moment missed: the player looks again a little later.
            if (!Chance(_options.skill.powerUpChance)) {
                // The one-second wait covers both power-ups. Without it the roll would repeat
                // every frame and a missed moment would hardly ever stay missed.
                _nextPowerUp = Time::timeAsDouble() + 1.0;
                return false;
            }
            const Vector2 from = rt->screenRect().center();
            const Vector2 to =
                FieldTouch::ScreenPointOf(*camera, Vector3(best.x, std::max(best.y, 0.3f), 0.0f));
            // Dropping on the interface would not reach the field, so the next power-up type is
            // considered instead.
            if (UI::IsPointerOverUI(to)) continue;
            _gesture.push_back({Step::Press, from});
            for (int i = 1; i <= 8; ++i)
                _gesture.push_back({Step::Move, from + (to - from) * (static_cast<float>(i) / 8.0f)});
            for (int i = 0; i < 6; ++i)
                _gesture.push_back({Step::Move, to});
            _gesture.push_back({Step::Release, to});
            _nextPowerUp = Time::timeAsDouble() + _options.skill.powerUpCooldown;
            return true;
        }
        return false;
    }

    Engine& _engine;
    AutoplayOptions _options;
    std::shared_ptr<AutoplayOutcome> _outcome;
    Random _rng;
    autoplay::MenuDriver _menu;
    // Built from _rng, so it has to stay declared after it: members are initialised in order of
    // declaration.
    AutoplayLessons _lessons{_rng};
    Subscription _events;
    Subscription _backendStarted;
    Subscription _wallet;
    struct Career {
        std::string hero;
        float multiplier = 0.0f;
        int lives = 0, coins = 0, gems = 0, primary = 0, secondary = 0, castle = 0;
        double minutes = 0.0;
    } _career;
    long long _coinsEarned = 0, _coinsSpent = 0, _lastCoins = 0;
    // Read when the system is created, so the career minutes count from then on the backend's
    // clock.
    BackendCore::Ticks _startTicks = BackendCore::GameData::GetClock().Now();
    Tracks _tracks, _lastTracks;
    Rect _view;
    std::vector<Pending> _pending;
    Ref<Button> _switch;
    std::deque<Step> _gesture;
    double _nextPowerUp = 0.0;
    double _nextFireMood = 0.0;
    bool _fireMood = true;
    // Maps a pick-up's instance id to whether the player noticed it. No entry means it has not
    // been decided yet.
    std::unordered_map<std::uint64_t, bool> _pickUps;
    // Buffers of the lookups made every frame of a battle.
    std::vector<BaseUnit*> _units;
    std::vector<Vector3> _positions; // of _units, in the same order
    std::vector<Collectible*> _collectibles;
    long long _frame = 0;
    long long _battleStartFrame = 0;
    double _battleStart = 0.0;
    double _nextShot = 0.0;
    double _quitAt = -1.0;
    int _levelIndex = 0;
    int _battlesDone = 0;
    // Trails _battlesDone between the end of a battle and the backend's confirmation of its
    // result.
    int _battlesSaved = 0;
    int _cooldown = 0;
    bool _inBattle = false;
    bool _switchWarned = false;
};

} // namespace

// The default field values are the expert profile; the other names override them. An unknown name
// gives nullopt, so the caller can tell a bad name from a valid profile.
std::optional<AutoplaySkill> AutoplaySkill::Named(std::string_view name) {
    AutoplaySkill s;
    s.name = std::string(name);
    if (name == "expert") return s;
    if (name == "average") {
        s.aimErrorX = 0.35f;
        s.aimErrorY = 0.4f;
        s.shotDelayMin = 0.3f;
        s.shotDelayMax = 0.6f;
        s.lead = 0.85f;
        s.powerUpCooldown = 10.0f;
        s.powerUpCrowd = 1;
        s.powerUpChance = 0.6f;
        s.fireBowChance = 0.5f;
        s.pickUpChance = 0.7f;
        return s;
    }
    if (name == "novice") {
        s.aimErrorX = 0.7f;
        s.aimErrorY = 0.8f;
        s.shotDelayMin = 0.6f;
        s.shotDelayMax = 1.2f;
        s.lead = 0.6f;
        s.powerUpCooldown = 20.0f;
        s.powerUpCrowd = 2;
        s.powerUpChance = 0.3f;
        s.fireBowChance = 0.2f;
        s.pickUpChance = 0.4f;
        return s;
    }
    return std::nullopt;
}

// Registers the player with the engine and returns the outcome it will fill in. Shared ownership
// lets the caller read the result even after the system is gone.
std::shared_ptr<AutoplayOutcome> InstallAutoplay(Engine& engine, const AutoplayOptions& options) {
    AutoplayOptions o = options;
    // At least one battle is needed: with zero, wantsBattle would never be true and the menu
    // driver would have nothing to start.
    if (o.battles < 1) o.battles = 1;
    auto outcome = std::make_shared<AutoplayOutcome>();
    engine.AddSystem<AutoplaySystem>(engine, o, outcome);
    return outcome;
}
