// overlays.cpp - the overlay layout and its taps.
#include "platform/overlays.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/leaderboards.h"

namespace pelmora {
namespace {

// Order is priority: TopOverlay returns the first network that is showing something, so "primary"
// hides an ad of "secondary" until it closes. BannerShown walks the same list, but there the order
// does not alter the answer.
const char* const kNetworks[] = {"primary", "secondary"};

}  // namespace

OverlayLayout OverlayLayout::For(const Screen& screen) {
    // At least 1 pixel each way, so a zero-sized screen still gives rectangles with positive
    // sides.
    float w = float(std::max(1, screen.width)), h = float(std::max(1, screen.height));
    float unit = std::min(w, h);
    OverlayLayout l;
    // The close control: a generous square in the top-right corner.
    float s = unit * 0.1f;
    // The centre lies 0.8 s in from the top and right edges and the half side is 0.7 s, which
    // leaves 0.1 s of margin. At 1080x1920, s is 108 and the square starts at (918, 1758) with
    // sides of 151.2.
    l.close = {w - s * 0.8f - s * 0.7f, h - s * 0.8f - s * 0.7f, s * 1.4f, s * 1.4f};
    // The width-based limit wins only on screens taller than 2.2 times their width; 1080x1920
    // gives 864 by 768.
    float dw = w * 0.8f, dh = std::min(h * 0.4f, dw * 1.1f);
    l.dialog = {(w - dw) * 0.5f, (h - dh) * 0.5f, dw, dh};
    float bw = dw * 0.4f, bh = dh * 0.16f, by = l.dialog.y + dh * 0.08f;
    l.decline = {l.dialog.x + dw * 0.07f, by, bw, bh};
    // Decline ends at 0.47 of the dialog's width and Accept starts at 0.53, so no point lies in
    // both.
    l.accept = {l.dialog.x + dw * 0.93f - bw, by, bw, bh};
    // The 50-pixel floor applies to screens less than about 833 pixels high.
    l.banner = {0, 0, w, std::max(50.0f, h * 0.06f)};
    return l;
}

ActiveOverlay TopOverlay(Engine& engine) {
    ActiveOverlay out;
    for (const char* name : kNetworks) {
        LocalAdNetwork& network = LocalAdNetwork::Get(engine, name);
        if (auto showing = network.Showing()) {
            out.network = &network;
            out.ad = *showing;
            // The consent flag is tested before the format, so a form is never taken for an ad
            // whatever its format says.
            out.kind = showing->consentForm                    ? OverlayKind::ConsentForm
                       : showing->format == AdFormat::Rewarded ? OverlayKind::RewardedVideo
                                                               : OverlayKind::HouseAd;
            return out;
        }
    }
    // Here `network` stays null, so callers may use it only for the ad and consent kinds.
    if (LocalLeaderboardService::Get(engine).ScreenShowing()) out.kind = OverlayKind::Leaderboard;
    return out;
}

bool BannerShown(Engine& engine) {
    for (const char* name : kNetworks)
        if (LocalAdNetwork::Get(engine, name).BannerVisible()) return true;
    return false;
}

bool OverlayTapAtScreen(Engine& engine, Vec2 screen) {
    OverlayLayout layout = OverlayLayout::For(ScreenOf(engine));
    ActiveOverlay top = TopOverlay(engine);
    switch (top.kind) {
        case OverlayKind::None:
            // A tap on the banner stays on the banner.
            return BannerShown(engine) && layout.banner.Contains(screen);
        case OverlayKind::HouseAd:
        case OverlayKind::RewardedVideo:
            // Close() decides the result: a rewarded video closed before its countdown ends
            // counts as skipped and pays nothing.
            if (layout.close.Contains(screen)) top.network->Close();
            // A tap that misses the close control is still consumed, so it cannot reach the game
            // behind the ad.
            return true;
        case OverlayKind::ConsentForm:
            if (layout.accept.Contains(screen) || layout.decline.Contains(screen)) {
                bool accepted = layout.accept.Contains(screen);
                engine.log().Info(std::string("Consent form: ") +
                                  (accepted ? "accepted" : "declined"));
                top.network->Close();
            }
            return true;
        case OverlayKind::Leaderboard:
            if (layout.close.Contains(screen))
                LocalLeaderboardService::Get(engine).CloseLeaderboardUI();
            return true;
    }
    return false;
}

bool OverlayBackKey(Engine& engine) {
    ActiveOverlay top = TopOverlay(engine);
    switch (top.kind) {
        // TopOverlay does not report banners, so Back passes through to the game while only a
        // banner is up.
        case OverlayKind::None:
            return false;
        case OverlayKind::HouseAd:
        case OverlayKind::RewardedVideo:
            top.network->Close();
            return true;
        case OverlayKind::ConsentForm:
            engine.log().Info("Consent form: closed with Back");
            top.network->Close();
            return true;
        case OverlayKind::Leaderboard:
            LocalLeaderboardService::Get(engine).CloseLeaderboardUI();
            return true;
    }
    return false;
}

}  // namespace pelmora
