// CharacterLinks: what a character asks of the stage pieces around it.
//
// The emotion icon, the first-play tutorial and the grave marker each implement their link
// beside Component. A character reaches them with GetComponent<T>() on the object it holds, or
// with FindLink<T>(engine) for the scene-wide tutorial, and skips the step when none answers.
#pragma once

#include <string_view>

namespace pelmora {

/// The emotion icon floating over a character.
class IconLink {
  public:
    virtual ~IconLink() = default;
    /// Shows the kind named `name` (a child of the icon's child 0) and hides the others; a name
    /// that matches no kind ("0") hides them all.
    virtual void Loadicon(std::string_view name) = 0;
};

/// The first-play tutorial's record of its first grave marker.
class FirstGraveLink {
  public:
    virtual ~FirstGraveLink() = default;
    /// True until the tutorial's first grave marker has been placed.
    virtual bool IsFist() const = 0;
    /// Marks the first grave marker as placed.
    virtual void ClearFist() = 0;
};

/// A grave marker placed where a character died.
class GraveLink {
  public:
    virtual ~GraveLink() = default;
    /// Clears the marker's first-marker flag (its hint object then stays hidden).
    virtual void ClearFirst() = 0;
};

}  // namespace pelmora
