// overlays.h - what the ad networks and the leaderboard service put over the game, and where
// its controls are: the full-screen house ad (interstitial, app-open), the rewarded video with
// its countdown, the consent dialog, the banner strip and the leaderboard screen.
//
// The layout is in engine screen pixels (bottom-left origin, y up, the same points
// UiInput::TapAtScreen takes), so the window's drawing (sdl_overlays) and every tap path (the
// window's mouse, the scripts' `tap-at`) agree on where a control is. While a full-screen
// overlay is up it takes every tap; the banner strip takes the taps that land on it.
//
// On the default 1080x1920 screen the close control of an ad or of the leaderboard screen is
// centred at (993, 1833); the consent dialog's Accept button at (739, 699), Decline at
// (341, 699).
//
// Dependencies: platform/ad_network, platform/leaderboards. No SDL.
// Limitations: one overlay at a time (the primary network first, then the secondary, then
// the leaderboard screen); Accept and Decline both answer the consent form (the local network
// keeps no separate "declined" state), the choice is logged.
#pragma once

#include "platform/ad_network.h"
#include "platform/math.h"
#include "platform/render.h"

namespace pelmora {

class Engine;
class LocalAdNetwork;

/// A rectangle in engine screen pixels, (x, y) its bottom-left corner.
struct OverlayRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 Centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

/// Where the overlay controls sit on a screen.
struct OverlayLayout {
    OverlayRect close;    ///< the "X" of an ad or of the leaderboard screen (tap area)
    OverlayRect dialog;   ///< the consent dialog's box
    OverlayRect accept;   ///< the consent dialog's Accept button
    OverlayRect decline;  ///< the consent dialog's Decline button
    OverlayRect banner;   ///< the banner strip along the bottom edge
    /// The layout for a screen of `screen` pixels.
    static OverlayLayout For(const Screen& screen);
};

enum class OverlayKind { None, HouseAd, RewardedVideo, ConsentForm, Leaderboard };

/// The full-screen overlay on top now.
struct ActiveOverlay {
    OverlayKind kind = OverlayKind::None;
    LocalAdNetwork* network = nullptr;  ///< the network showing it (ads and the consent form)
    AdShowing ad;                       ///< what the network reports (ads and the consent form)
};

/// The overlay on top of the game now; kind None when nothing covers it.
ActiveOverlay TopOverlay(Engine& engine);
/// True when a banner of either network is on screen.
bool BannerShown(Engine& engine);
/// Gives a tap at `screen` (engine screen pixels) to the overlays: the close control closes
/// the ad (a rewarded video pays only once its countdown is over) or the leaderboard screen,
/// Accept/Decline answer the consent form. True when an overlay took the tap (then nothing
/// behind it may get it); false when no overlay is under the point.
bool OverlayTapAtScreen(Engine& engine, Vec2 screen);
/// The Back key went down: a full-screen overlay on top closes as its close control would
/// (a rewarded video closed before its countdown ends pays nothing; the consent form counts as
/// answered) and true is returned, so the key goes no further. False when nothing covers the
/// game. The engine calls this at the start of each frame the key is down.
bool OverlayBackKey(Engine& engine);

}  // namespace pelmora
