// Required scene references: every reference field that a component declares without
// kOptional must point at something once a scene (or template) is built.
//
// The scene loader resolves paths; this pass looks at what the fields hold afterwards, so a
// field that a template copy fills and the instance leaves alone counts as set, and a field
// that nothing fills is reported even when the file never mentions it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

class GameObject;

/// One line per required reference left empty in the trees under `roots` (inactive objects
/// included): "FILE: object 'PATH', field 'Type.name': reference is not set". Lists report
/// "list of references is empty", or the empty entry as 'Type.name[i]'.
std::vector<std::string> MissingReferences(std::string_view file,
                                           const std::vector<GameObject*>& roots);

}  // namespace pelmora
