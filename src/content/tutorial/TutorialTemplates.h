// The lesson templates: straw dummies for the bow, a wooden dummy for the fire bow, and sacks on a
// marked spot for the dynamite.
#pragma once

namespace content {

inline constexpr const char* kLearningBowTemplate = "Tutorial_LearningBow";
inline constexpr const char* kLearningFireTemplate = "Tutorial_LearningFire";
inline constexpr const char* kLearningDynamiteTemplate = "Tutorial_LearningDynamite";

// Where the dynamite lesson wants its drop: the power-up button takes x 12 to 15, y up to 1.5.
inline constexpr float kDynamiteSpotX = 13.5f;
inline constexpr float kDynamiteSpotHalfWidth = 1.5f;

void RegisterTutorialTemplates();

} // namespace content
