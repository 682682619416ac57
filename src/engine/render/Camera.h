// Orthographic camera looking along +z at the battlefield: frames the world, converts between screen
// pixels (origin bottom-left of the 1920x1080 reference screen) and world points, and casts screen rays.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Geometry.h"
#include "engine/render/Ray.h"

namespace engine {

class Engine;

class Camera : public Component {
  public:
    float orthographicSize = 5.0f; // half the view height in world units
    Color backgroundColor = Color(0.05f, 0.06f, 0.1f, 1.0f);
    int depth = 0; // the lowest depth is main when no camera is tagged "MainCamera"

    // The enabled camera tagged "MainCamera", else the enabled camera with the lowest depth; nullptr if none.
    static Camera* main();

    Vector2 pixelSize() const; // the reference screen
    float aspect() const;
    float pixelsPerUnit() const;
    // World x-y to screen pixels.
    Affine2D WorldToScreenMatrix() const;
    // Visible world rectangle (bounds, if the camera is rolled).
    Rect ViewRect() const;

    // z of the result is the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // screen.z is the distance in front of the camera; z = 0 gives a point on the camera's plane.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // From the camera's plane along its view direction through that pixel.
    Ray ScreenPointToRay(Vector2 screen) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    Engine* _registeredIn = nullptr;
};

} // namespace engine
