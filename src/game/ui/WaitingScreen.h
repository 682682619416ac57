// The blocking overlay shown while a backend request is outstanding.
#pragma once

#include "game/core/Singleton.h"

class WaitingScreen : public Veltrano::SelfSingleton<WaitingScreen> {
public:
    engine::Ref<engine::GameObject> content;

    void Awake() override { RegisterInstance(); }
    void Show() {
        if (content) content->SetActive(true);
    }
    void Hide() {
        if (content) content->SetActive(false);
    }
    bool IsShown() const { return content && content->activeSelf(); }
};
