// A full-screen panel known to the panel switcher by its identifier.
#pragma once

#include "engine/core/GameObject.h"

#include <string>

namespace Veltrano {

class BaseUiPanel : public engine::Component {
public:
    virtual std::string panelId() const = 0;
    virtual void Initialize() {}
    virtual void Show() { gameObject()->SetActive(true); }
    virtual void Hide() { gameObject()->SetActive(false); }
};

} // namespace Veltrano
