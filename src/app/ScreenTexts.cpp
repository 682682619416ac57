// What the screen says, for the page: texts and buttons with their bounds in game screen pixels
// (1920x1080, origin bottom-left). Lets a browser test find PLAY and read the menu as a person would.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/io/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/backend/ServerTimeSimulator.h"
#include "game/battle/LevelController.h"
#include "game/core/LevelManager.h"

#include <emscripten.h>

#include <string>

namespace {
engine::Json Bounds(const engine::RectTransform* rt) {
    const engine::Rect r = rt->screenRect();
    return engine::Json::array({r.min.x, r.min.y, r.max.x, r.max.y});
}
} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* bowkeep_screen_texts() {
    static std::string out;
    engine::Json texts = engine::Json::array();
    for (engine::Label* label : engine::FindObjectsOfType<engine::Label>()) {
        if (!label->isActiveAndEnabled() || label->text.empty() || !label->rectTransform()) continue;
        texts.push_back({{"text", label->text}, {"rect", Bounds(label->rectTransform())}});
    }
    engine::Json buttons = engine::Json::array();
    for (engine::Button* button : engine::FindObjectsOfType<engine::Button>()) {
        auto* rt = button->GetComponent<engine::RectTransform>();
        if (!button->isActiveAndEnabled() || !rt) continue;
        buttons.push_back({{"name", button->gameObject()->name()},
                           {"interactable", button->interactable},
                           {"rect", Bounds(rt)}});
    }
    // The game's clocks, so a test can tell a paused battle and timers that moved on while away.
    const engine::Json clocks = {
        {"serverSeconds", static_cast<double>(BackendCore::ServerTimeSimulator::ServerTime()) /
                              static_cast<double>(BackendCore::ticks::PerSecond)},
        {"gameTime", engine::Time::timeAsDouble()},
        {"timeScale", engine::Time::timeScale()}};
    LevelManager* level = LevelManager::Instance();
    LevelController* lc = level ? level->GetLevelController() : nullptr;
    const bool battle = level && level->InGame() && lc && lc->inGame();
    out = engine::json::Dump(engine::Json{{"texts", texts}, {"buttons", buttons}, {"clocks", clocks}, {"battle", battle},
                                          {"screen", engine::Json::array({engine::Input::screenSize().x,
                                                                          engine::Input::screenSize().y})}},
                             false);
    return out.c_str();
}
