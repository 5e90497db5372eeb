// The game mode a level belongs to. The values are stored and compared as integers, so they
// never change: story 0, troll 1 (the player's "Lucky"), domino 2 (the player's "Physics").
#pragma once

namespace pelmora {

enum class ModChose { story = 0, troll = 1, domino = 2 };

}  // namespace pelmora
