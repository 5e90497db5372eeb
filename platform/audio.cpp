#include "platform/platform_components.h"

namespace pelmora {

void RegisterAudioComponents(ComponentRegistry&) {}
void InstallAudio(Engine&) {}

}  // namespace pelmora
