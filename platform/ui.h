// UI widgets and tap routing.
//
// Layout model: a UI object is an ordinary object under a Canvas (see Canvas for how a
// screen-space canvas fits screens of other shapes). Its Transform position is
// the position of its rectangle's pivot; a UiRect gives the rectangle's size and pivot, and the
// object's scale (lossyScale) stretches it. Rotation is ignored for hit tests. The units
// depend on the canvas:
//   - screen-space canvas (the default): positions and sizes are screen pixels, origin at the
//     bottom-left corner, y up; the canvas places and scales its own root to
//     fit the screen, so leave the root's position and scale to it;
//   - world-space canvas ("worldSpace": true): world units, seen through the main camera, so
//     UI can sit on the stage (the choice markers float over the characters).
// Show and hide are GameObject::SetActive.
//
// Draw order (and so tap order, topmost first): canvases by sortingOrder, equal orders in
// scene order; inside a canvas, children above their parent and later siblings above earlier
// ones. A Canvas nested under another one is part of its parent's order.
//
// Taps: a tap lands on the topmost active, enabled Image or Text with raycastTarget under the
// point that has a UiRect. It goes to that object's components (OnTap) and bubbles up the
// parent chain until a component takes it or a widget (Button, Toggle, Slider, Scrollbar,
// Dropdown, InputField) is met: a non-interactable button swallows the tap, as the graphic
// still covers what lies below. When no UI graphic is under the point the tap goes to the
// world: objects with a TapTarget or a SpriteRenderer whose bounds hold the point, through the
// main camera, topmost first (higher sortingOrder, then nearer the camera, then later in the
// scene); the first whose components take it wins, the rest are transparent.
//
// Handlers: each widget event has code listeners (AddListener / RemoveAllListeners) and scene
// listeners written in the file as two parallel lists: "onClickObjects": ["Canvas/Game"] and
// "onClickMessages": ["OnClickStart"]. A scene listener sends its message (see MessageTable)
// to its object; a message written "SetMode 2" carries the argument 2 (as int, float and
// text), otherwise value events pass their new value (bools as 0/1).
//
// The simulator's `tap PATH` calls OnTap on the named object, so widgets' OnTap does what a
// finger does: a button clicks, a toggle flips, a drop-down selects its next option (the
// headless stand-in for opening the list and picking), an input field takes focus.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace pelmora {

// ---- events ---------------------------------------------------------------------------

/// Listeners of one widget event. Invoke calls a snapshot, so handlers may add or remove
/// listeners while it runs.
template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& fn : copy) fn(args...);
    }

  private:
    std::vector<Listener> listeners_;
};

/// Scene-wired listeners: messages sent to objects, set in the scene file.
struct SceneListeners {
    std::vector<Ref<GameObject>> objects;
    std::vector<std::string> messages;  ///< "Name" or "Name ARG"

    /// Lists the two fields under `prefix` + "Objects" / "Messages".
    void Fields(FieldVisitor& v, const std::string& prefix);
    /// Logs an error naming `owner` and the field when the lists differ in length.
    void Check(const Component& owner, const std::string& prefix) const;
    /// Sends every message; `value` is the argument for messages that carry none.
    void Send(const MessageTable::Arg& value) const;
};

// ---- layout ---------------------------------------------------------------------------

/// A UI root. Its descendants are UI objects drawn and hit-tested in its units.
///
/// Fitting a screen-space canvas to the screen: the canvas is laid out for `referenceSize`
/// (portrait 1080x1920 by default). On another screen shape the canvas root takes the scale
/// that fits the whole reference area on the screen and sits centred, so nothing laid out
/// inside it is ever cut off. The room left over on one axis (a taller phone, a landscape
/// window) goes to the objects directly under the canvas by their UiRect `anchor`: one
/// anchored at the top keeps its distance from the top edge, one at the bottom from the bottom,
/// and a `stretch` rectangle (backdrops, dimming panels) grows to cover it.
class Canvas : public Component {
  public:
    int sortingOrder = 0;            ///< higher draws above
    bool worldSpace = false;         ///< false: screen pixels; true: world units through the camera
    Vec2 referenceSize{1080, 1920};  ///< screen-space layout size; (0, 0) keeps raw pixels
    /// Played once, through the AudioSource on the canvas's object, whenever a control under
    /// the canvas takes a tap (a menu's click); empty: silent.
    std::string tapClip;

    void Fields(FieldVisitor& v) override {
        v.Field("sortingOrder", sortingOrder);
        v.Field("worldSpace", worldSpace);
        v.Field("referenceSize", referenceSize);
        v.Field("tapClip", tapClip);
    }
    void Start() override { Layout(); }
    void LateUpdate() override { Layout(); }
    /// Fits the canvas to the current screen and places anchored objects (done every frame).
    void Layout();
    /// Screen pixels per canvas unit: the root's scale after Layout (1 at the reference size).
    float scaleFactor() const { return scale_; }
    /// The visible area in canvas units: the reference size plus the room left over.
    Vec2 visibleSize() const { return visible_; }

  private:
    float scale_ = 1;
    Vec2 visible_{1080, 1920};
    // The rectangles under this canvas in tree order, `top` when no rectangle lies between one
    // and the root; kept with whether an outer canvas lays this one out, until the scene's
    // shape changes.
    struct LaidOut {
        class UiRect* rect;
        bool top;
    };
    std::vector<LaidOut> rects_;
    bool inner_ = false;
    uint64_t laidOutShape_ = UINT64_MAX;
};

/// The rectangle of a UI object around its Transform position.
class UiRect : public Component {
  public:
    Vec2 size{100, 100};     ///< canvas units, before the object's scale
    Vec2 pivot{0.5f, 0.5f};  ///< where the position sits in the rectangle, 0..1 each way
    /// For an object directly under a screen canvas: the point of the canvas its position is
    /// kept relative to when the screen has room beyond the reference size, (0, 0) bottom-left
    /// to (1, 1) top-right; the centre by default.
    Vec2 anchor{0.5f, 0.5f};
    /// 1 on an axis: the rectangle grows by the canvas's extra room on that axis.
    Vec2 stretch{0, 0};

    void Fields(FieldVisitor& v) override {
        v.Field("size", size);
        v.Field("pivot", pivot);
        v.Field("anchor", anchor);
        v.Field("stretch", stretch);
    }
    /// The rectangle (min, max) in canvas units, scale applied.
    void Rect(Vec2* min, Vec2* max) const;
    bool Contains(Vec2 point) const;

  private:
    friend class Canvas;
    Vec2 shifted_;  ///< the offset the canvas layout has added to the local position
    Vec2 grown_;    ///< the growth the canvas layout has added to `size`
};

// ---- graphics -------------------------------------------------------------------------

/// Something drawn in the UI: a tint, and whether it catches taps.
class UiGraphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    void Fields(FieldVisitor& v) override {
        v.Field("color", color);
        v.Field("raycastTarget", raycastTarget);
    }
    /// Sets only the alpha of `color` (0..1).
    void SetAlpha(float a) { color.a = a; }
};

/// A picture (or a flat tint when `sprite` is empty).
class Image : public UiGraphic {
  public:
    std::string sprite;      ///< image name
    float fillAmount = 1;    ///< 0..1, part of the image drawn (bars, hourglass)
    bool dimBehind = false;  ///< a dialog: everything drawn before it is shaded while it shows

    void Fields(FieldVisitor& v) override;
};

/// A text label.
class Text : public UiGraphic {
  public:
    std::string text;
    int fontSize = 36;                 ///< canvas units
    std::string alignment = "center";  ///< "left", "center" or "right"

    void Fields(FieldVisitor& v) override;
    void Awake() override;
};

// ---- widgets --------------------------------------------------------------------------

/// Base of the controls: the usable flag. A widget stops a tap from bubbling further.
class Selectable : public Component {
  public:
    bool interactable = true;  ///< false: taps do nothing (and still do not pass through)
    /// Interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

  protected:
    void SelectableFields(FieldVisitor& v) { v.Field("interactable", interactable); }
};

/// A push button.
class Button : public Selectable {
  public:
    UiEvent<> onClick;
    SceneListeners sceneOnClick;

    void Fields(FieldVisitor& v) override;
    void Awake() override { sceneOnClick.Check(*this, "onClick"); }
    /// Clicks when interactable. Returns whether it clicked.
    bool OnTap() override;
    /// Runs the click handlers (code, then scene) whatever the usable flag (the Back key).
    void Click();
};

/// An on/off switch.
class Toggle : public Selectable {
  public:
    UiEvent<bool> onValueChanged;
    SceneListeners sceneOnValueChanged;

    void Fields(FieldVisitor& v) override;
    void Awake() override { sceneOnValueChanged.Check(*this, "onValueChanged"); }
    bool isOn() const { return isOn_; }
    /// Sets the state; handlers run when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    /// Flips when interactable.
    bool OnTap() override;

  private:
    bool isOn_ = true;
};

/// A value between minValue and maxValue (progress bars too).
class Slider : public Selectable {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;
    SceneListeners sceneOnValueChanged;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    float value() const { return value_; }
    /// Sets the value, clamped (and rounded with wholeNumbers); handlers run when it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v) { value_ = Clamp(v); }
    /// value as 0..1 of the range.
    float normalizedValue() const;

  private:
    float Clamp(float v) const;
    float value_ = 0;
};

/// Lays out the active children of its object in a grid of `constraintCount` columns, rows
/// going down from the object's position, centred across it; inactive children take no cell.
/// With `fitChildren`, each child is scaled so its UiRect fits its cell (the level-select list
/// copies one entry 60 times and lets the grid place them).
class GridLayoutGroup : public Component {
  public:
    Vec2 cellSize{200, 200};  ///< canvas units
    Vec2 spacing{0, 0};       ///< canvas units between cells
    int constraintCount = 4;  ///< columns
    bool fitChildren = true;

    void Fields(FieldVisitor& v) override {
        v.Field("cellSize", cellSize);
        v.Field("spacing", spacing);
        v.Field("constraintCount", constraintCount);
        v.Field("fitChildren", fitChildren);
    }
    void LateUpdate() override { Arrange(); }
    /// Places the children now (also done after every frame's updates).
    void Arrange();
};

/// A scroll position 0..1 (1 is the top of a vertical list) with a handle of `size`.
class Scrollbar : public Selectable {
  public:
    float size = 0.2f;  ///< handle length as part of the track, 0..1
    UiEvent<float> onValueChanged;

    void Fields(FieldVisitor& v) override;
    float value() const { return value_; }
    /// Sets the value, clamped to 0..1; handlers run when it changed.
    void SetValue(float v);

  private:
    float value_ = 0;
};

/// A choice among text options.
class Dropdown : public Selectable {
  public:
    std::vector<std::string> options;
    Ref<Text> captionText;  ///< shows the chosen option when set
    UiEvent<int> onValueChanged;
    SceneListeners sceneOnValueChanged;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDisable() override;
    /// Index of the chosen option (0 when there are none).
    int value() const { return value_; }
    /// Chooses option `index` (clamped to the options); handlers run when it changed.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    /// Removes every option; the choice goes back to 0 without handlers.
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& more);
    /// Writes the chosen option into captionText.
    void RefreshShownValue();
    /// Text of the chosen option, "" when there are none.
    std::string selectedText() const;
    /// Opens the option list when interactable (closes it when it is open).
    bool OnTap() override;
    /// The list of options laid over the whole canvas, one row per option: tapping a row
    /// chooses it, tapping beside the rows closes the list unchanged. Built on the outermost
    /// canvas above the drop-down (or beside it when there is none), so nothing covers it.
    void Open();
    void Close();
    bool isOpen() const { return bool(list_); }
    /// The open list's object ("Dropdown List"; rows "Item 0", "Item 1", ...), or nullptr.
    GameObject* list() const { return list_.get(); }

  private:
    friend class DropdownRow;
    int Clamp(int index) const;
    int value_ = 0;
    Ref<GameObject> list_;
};

/// A text entry box. Headless, text arrives through Submit.
class InputField : public Selectable {
  public:
    std::string text;
    int characterLimit = 0;  ///< 0: no limit
    UiEvent<const std::string&> onEndEdit;

    void Fields(FieldVisitor& v) override;
    /// Takes focus when interactable.
    bool OnTap() override;
    bool isFocused() const { return focused_; }
    /// Ends an edit with `entered` (cut to characterLimit) and runs the end-edit handlers.
    void Submit(const std::string& entered);

  private:
    bool focused_ = false;
};

// ---- taps -----------------------------------------------------------------------------

/// A tappable area for world objects without a sprite (world units, before scale).
class TapTarget : public Component {
  public:
    Vec2 size{1, 1};
    Vec2 offset;  ///< from the object's position, world units
    int sortingOrder = 0;

    void Fields(FieldVisitor& v) override {
        v.Field("size", size);
        v.Field("offset", offset);
        v.Field("sortingOrder", sortingOrder);
    }
    bool Contains(Vec2 world) const;
};

/// Tap routing from screen points.
class UiInput {
  public:
    /// The topmost UI graphic under `screen` (pixels), nullptr when none.
    static GameObject* UiObjectAt(Engine& engine, Vec2 screen);
    /// Routes a tap at `screen` (pixels): to the UI first, else to the world. Returns whether
    /// something took it (a UI graphic under the point always does); `taker` gets the object
    /// whose component acted (or the UI object that swallowed it).
    static bool TapAtScreen(Engine& engine, Vec2 screen, GameObject** taker = nullptr);
    /// Delivers a tap to `target` and bubbles it up; returns the object that took it or, when
    /// a non-interactable widget swallowed it, that widget's object; nullptr when nobody did.
    static GameObject* Deliver(GameObject& target, bool* acted = nullptr);
};

}  // namespace pelmora
