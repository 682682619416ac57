// Icons by name (the names the configuration gives items and heroes): vector art registered by the
// content, drawn into interface images.
#pragma once

#include "engine/render/ShapeMesh.h"
#include "engine/ui/Image.h"

#include <functional>
#include <string>

class UiIcons {
  public:
    // Builds the icon's art in the unit square (0,0 bottom-left).
    using Builder = std::function<void(engine::ShapeMesh&)>;

    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    // Puts the named icon into the image; an unknown name logs and leaves a plain placeholder.
    static bool Apply(engine::Image* image, const std::string& name);
    static void ResetForTests();
};
