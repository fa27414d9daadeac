#pragma once
// The ad objects of the game's scenes: on the persistent ads object, the ad placement itself,
// the overlay manager with its screen rectangles (home banner, loading card, in-race strip,
// results card, interstitial) and the interstitial panel; in the menu scene, the garage's
// billboard under "3d_ads", shown only on the bike selection screen.
namespace eng {
class Engine;
class Object;
} // namespace eng

namespace AdPlacementScene {
// Adds the overlays to the ads bootstrap's template; call before the first menu.
void Register();
// The persistent part: built under the ads bootstrap's root.
eng::Object* BuildOverlays(eng::Object* parent);
// The garage's 3D ads, built inactive (the menu shows them on the bike selection screen).
eng::Object* BuildGarageSceneAds(eng::Engine& engine);
} // namespace AdPlacementScene
