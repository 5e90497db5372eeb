// sdl_overlays.h - draws the ad and leaderboard overlays over the whole frame: the house-ad
// panel of an interstitial or app-open ad (a made-up ad for the game itself) with its close
// "X", the rewarded video panel with its countdown and close control, the consent dialog
// with Accept and Decline, the banner strip along the bottom, and the leaderboard screen
// (board, rank, player, score).
//
// Where each control sits, and what a tap on it does, is platform/overlays.h (engine screen
// pixels), so the drawing here and the taps always agree. Call DrawOverlays after the UI.
//
// Dependencies: SDL2 (through sdl_painter), sdl_text, sdl_renderer's Viewport.
// Limitations: the texts are English only; the video is a small looping cartoon.
#pragma once

#include "platform/overlays.h"
#include "platform/sdl_renderer.h"

struct SDL_Renderer;

namespace pelmora {

class Engine;
class SdlText;

/// Draws whatever overlay is up (and the banner) over the frame, inside viewport `vp`.
void DrawOverlays(Engine& engine, SDL_Renderer* renderer, SdlText& text, const Viewport& vp);

/// The backdrop colour of the rewarded video panel (0xRRGGBB), flat over most of the screen.
inline constexpr unsigned kRewardedBackdropRgb = 0x281848;

}  // namespace pelmora
