/*
 * Lays out screen canvases, finds what a tap hits and lets widgets change their state and tell
 * their listeners. A tap enters at UiInput::TapAtScreen, which asks UiObjectAt for the topmost UI
 * object and passes it to Deliver; Deliver climbs the parents, calling OnTap on the components,
 * until one takes the tap or a widget or canvas ends the climb. World sprites and tap targets are
 * tried only when no UI object was hit. The hit tests read the positions and sizes that
 * Canvas::Layout last wrote, so layout has to follow a change of screen size before taps match it.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/platform_components.h"
#include "platform/render.h"
#include "platform/view_bounds.h"

namespace pelmora {

// ---- scene listeners ----------------------------------------------------------------

void SceneListeners::Fields(FieldVisitor& v, const std::string& prefix) {
    // The prefix makes the two field names: "onClick" gives "onClickObjects" and
    // "onClickMessages". Entries at the same index in the two lists belong together.
    v.Field((prefix + "Objects").c_str(), objects, kOptional);
    v.Field((prefix + "Messages").c_str(), messages);
}

// Only logs the mismatch. Send still pairs the entries up to the end of the shorter list.
void SceneListeners::Check(const Component& owner, const std::string& prefix) const {
    if (objects.size() == messages.size()) return;
    owner.log().Error(owner.typeName() + ": object '" + owner.gameObject().path() + "', field '" +
                      owner.typeName() + "." + prefix +
                      "Messages': " + std::to_string(messages.size()) + " messages for " +
                      std::to_string(objects.size()) + " objects");
}

void SceneListeners::Send(const MessageTable::Arg& value) const {
    // A handler may tear down the object that owns these lists (a button that leaves the
    // scene): the loop works on its own copies, and each target is looked up again.
    const std::vector<Ref<GameObject>> targets = objects;
    const std::vector<std::string> names = messages;
    // With three objects and two messages, the third object is sent nothing.
    size_t n = std::min(targets.size(), names.size());
    for (size_t i = 0; i < n; ++i) {
        GameObject* target = targets[i].get();
        // An unset or destroyed target is skipped and the rest are still told.
        if (!target) continue;
        const std::string& m = names[i];
        size_t space = m.find(' ');
        if (space == std::string::npos) {
            target->SendMessage(m, value);
            continue;
        }
        // A message with a space carries its own argument, which replaces the widget's value.
        // "SetLevel 2.7" sends SetLevel with s "2.7", f 2.7 and i 2; text that is not a number
        // gives 0 for both numbers.
        MessageTable::Arg arg;
        arg.s = m.substr(space + 1);
        arg.f = std::strtof(arg.s.c_str(), nullptr);
        arg.i = int(std::strtol(arg.s.c_str(), nullptr, 10));
        target->SendMessage(std::string_view(m).substr(0, space), arg);
    }
}

namespace {
// Fills all three forms of the number, so a handler can read whichever it takes.
MessageTable::Arg IntArg(int i) {
    MessageTable::Arg a;
    a.i = i;
    a.f = float(i);
    a.s = std::to_string(i);
    return a;
}
}  // namespace

// ---- layout ---------------------------------------------------------------------------

void Canvas::Layout() {
    // A world-space canvas keeps its own transform, and a reference size of zero would be divided
    // by below.
    if (worldSpace || referenceSize.x <= 0 || referenceSize.y <= 0) return;
    // Which rectangles sit under this canvas, and whether it is an inner one, changes only
    // with the scene's shape: the tree is walked again only then.
    const uint64_t shape = detail::sceneShape.load(std::memory_order_relaxed);
    // rects_ holds plain pointers that are reused while the number is unchanged, so whatever adds
    // or removes rectangles has to change sceneShape before the next Layout.
    if (shape != laidOutShape_) {
        laidOutShape_ = shape;
        inner_ = false;
        for (Transform* up = transform().parent(); up && !inner_; up = up->parent())
            inner_ = up->gameObject().GetComponent<Canvas>() != nullptr;
        rects_.clear();
        // `top`: no UiRect between the object and the canvas root, so its anchor applies.
        auto walk = [this](auto& self, Transform& t, bool top) -> void {
            for (Transform* child : t.children()) {
                UiRect* rect = child->gameObject().GetComponent<UiRect>();
                if (rect) rects_.push_back({rect, top});
                // Below a rectangle `top` stays false for the whole subtree: those objects already
                // move with it, and applying their own anchor too would shift them twice.
                self(self, *child, top && !rect);
            }
        };
        walk(walk, transform(), true);
    }
    if (inner_) return;  // laid out by the outer canvas
    Screen screen = ScreenOf(engine());
    if (screen.width <= 0 || screen.height <= 0) return;
    const float sw = float(screen.width), sh = float(screen.height);
    // The smaller ratio makes the whole reference area fit. A 1080x2400 screen with a 1080x1920
    // reference gives k = min(1, 1.25) = 1, extra = (0, 480) and a visible area of 1080x2400
    // canvas units.
    const float k = std::min(sw / referenceSize.x, sh / referenceSize.y);
    const Vec2 extra{sw / k - referenceSize.x, sh / k - referenceSize.y};
    scale_ = k;
    visible_ = referenceSize + extra;
    Transform& root = transform();
    Vec3 rs = root.localScale();
    if (rs.x != k || rs.y != k) root.SetLocalScale({k, k, rs.z});
    // Half the spare pixels go on each side, which centres the reference area: in the example the
    // root sits at (0, 240). The transform is written only when a value differs.
    Vec3 at{(sw - k * referenceSize.x) * 0.5f, (sh - k * referenceSize.y) * 0.5f,
            root.position().z};
    if (root.position().x != at.x || root.position().y != at.y) root.SetPosition(at);

    // A stretching rectangle on the root itself (a shade over everything) covers the screen.
    if (UiRect* own = root.gameObject().GetComponent<UiRect>();
        own && own->stretch.x > 0 && own->stretch.y > 0) {
        own->size = visible_;
        // The root's position is not the screen corner, so the pivot makes up the difference. In
        // the example it is 240 / 2400 = 0.1 in y, and the rectangle starts at 240 - 0.1 * 2400 =
        // 0.
        own->pivot = {extra.x * 0.5f / visible_.x, extra.y * 0.5f / visible_.y};
    }

    for (const LaidOut& entry : rects_) {
        UiRect* rect = entry.rect;
        if (entry.top) {
            // Anchor 0.5 stays put, while 0 and 1 follow the screen edges. With 480 extra units in
            // y, anchor 1 moves the rectangle by +240 and anchor 0 by -240.
            Vec2 want{(rect->anchor.x - 0.5f) * extra.x, (rect->anchor.y - 0.5f) * extra.y};
            if (want.x != rect->shifted_.x || want.y != rect->shifted_.y) {
                Transform& t = rect->transform();
                Vec3 p = t.localPosition();
                // Only the change since the last layout is added, so repeated layouts do not pile
                // up and a position set by other code is kept. Going from a shift of 240 to 100
                // moves the object by -140.
                t.SetLocalPosition(
                    {p.x + want.x - rect->shifted_.x, p.y + want.y - rect->shifted_.y, p.z});
                rect->shifted_ = want;
            }
        }
        // Stretch is the share of the extra space added to the size: 1 takes all of it, 0 none. As
        // with the shift, grown_ remembers what was already added, so only the difference is
        // applied.
        Vec2 grow{rect->stretch.x * extra.x, rect->stretch.y * extra.y};
        if (grow.x != rect->grown_.x || grow.y != rect->grown_.y) {
            rect->size = rect->size + grow - rect->grown_;
            rect->grown_ = grow;
        }
    }
}

void UiRect::Rect(Vec2* min, Vec2* max) const {
    // The transform's position is where the pivot lies. At x 200 with width 100, pivot 0.5 spans
    // 150 to 250; pivot 0 with scale -1 makes w -100 and spans 100 to 200, which the min and max
    // below put in order.
    Vec3 p = transform().position();
    Vec3 s = transform().lossyScale();
    float w = size.x * s.x, h = size.y * s.y;
    float x0 = p.x - pivot.x * w, y0 = p.y - pivot.y * h;
    // A negative scale mirrors the rectangle about the pivot.
    *min = {std::min(x0, x0 + w), std::min(y0, y0 + h)};
    *max = {std::max(x0, x0 + w), std::max(y0, y0 + h)};
}

bool UiRect::Contains(Vec2 point) const {
    Vec2 lo, hi;
    Rect(&lo, &hi);
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y;
}

// ---- graphics -------------------------------------------------------------------------

void Image::Fields(FieldVisitor& v) {
    UiGraphic::Fields(v);
    v.Field("sprite", sprite);
    v.Field("fillAmount", fillAmount);
    v.Field("dimBehind", dimBehind);
}

void Text::Fields(FieldVisitor& v) {
    UiGraphic::Fields(v);
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Field("alignment", alignment);
}

// A wrong alignment is only logged; the value stays as it was.
void Text::Awake() {
    if (alignment != "left" && alignment != "center" && alignment != "right")
        log().Error("Text: object '" + gameObject().path() + "', field 'Text.alignment': '" +
                    alignment + "' is not left, center or right");
}

// ---- widgets --------------------------------------------------------------------------

void Button::Fields(FieldVisitor& v) {
    SelectableFields(v);
    sceneOnClick.Fields(v, "onClick");
}

bool Button::OnTap() {
    // Refusing does not let the tap through to a parent: Deliver stops at any active widget,
    // whether or not it acted.
    if (!IsInteractable()) return false;
    Click();
    return true;
}

// Each widget below tells its code handlers first and its scene listeners after, unless a
// handler loaded a scene at once and took the widget down with the old one.
void Button::Click() {
    const Ref<Button> self(this);
    onClick.Invoke();
    if (self) sceneOnClick.Send({});
}

void Toggle::Fields(FieldVisitor& v) {
    SelectableFields(v);
    // The visitor is given the member itself and not SetIsOn, so filling it in tells no listener.
    v.Field("isOn", isOn_);
    sceneOnValueChanged.Fields(v, "onValueChanged");
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // The state changes before the handlers run. They see the new value, and one that sets the
    // same value again returns at the check above instead of looping.
    isOn_ = on;
    const Ref<Toggle> self(this);
    onValueChanged.Invoke(on);
    if (self) sceneOnValueChanged.Send(IntArg(on ? 1 : 0));
}

bool Toggle::OnTap() {
    if (!IsInteractable()) return false;
    SetIsOn(!isOn_);
    return true;
}

void Slider::Fields(FieldVisitor& v) {
    SelectableFields(v);
    v.Field("minValue", minValue);
    v.Field("maxValue", maxValue);
    v.Field("wholeNumbers", wholeNumbers);
    v.Field("value", value_);
    sceneOnValueChanged.Fields(v, "onValueChanged");
}

void Slider::Awake() {
    if (maxValue < minValue)
        log().Error("Slider: object '" + gameObject().path() +
                    "', field 'Slider.maxValue': below minValue");
    // The fields may hold a value outside the range, so it is brought in here without telling any
    // listener.
    value_ = Clamp(value_);
    sceneOnValueChanged.Check(*this, "onValueChanged");
}

float Slider::Clamp(float v) const {
    // Rounding comes before clamping, so the limits have the last word: 9.6 rounds to 10, and a
    // maxValue of 9.5 then brings it to 9.5.
    if (wholeNumbers) v = std::round(v);
    // std::clamp is undefined when the limits are reversed, so that case answers minValue.
    return maxValue < minValue ? minValue : std::clamp(v, minValue, maxValue);
}

void Slider::SetValue(float v) {
    v = Clamp(v);
    // The comparison uses the clamped value: on a slider of 0 to 10 standing at 10, setting 12
    // tells nobody.
    if (v == value_) return;
    value_ = v;
    const Ref<Slider> self(this);
    onValueChanged.Invoke(v);
    if (!self) return;
    MessageTable::Arg a;
    a.f = v;
    // The whole-number form is cut, not rounded: 2.7 is sent as f 2.7, i 2 and s "2.700000".
    a.i = int(v);
    a.s = std::to_string(v);
    sceneOnValueChanged.Send(a);
}

float Slider::normalizedValue() const {
    // An empty or reversed range reads as 0, which also avoids dividing by zero.
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
}

void Scrollbar::Fields(FieldVisitor& v) {
    SelectableFields(v);
    v.Field("value", value_);
    v.Field("size", size);
}

void Scrollbar::SetValue(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == value_) return;
    value_ = v;
    // A scrollbar has no scene listeners, so nothing touches the object after its handlers and no
    // self reference is needed.
    onValueChanged.Invoke(v);
}

void Dropdown::Fields(FieldVisitor& v) {
    SelectableFields(v);
    v.Field("options", options);
    v.Field("value", value_);
    v.Field("captionText", captionText, kOptional);
    sceneOnValueChanged.Fields(v, "onValueChanged");
}

void Dropdown::Awake() {
    value_ = Clamp(value_);
    sceneOnValueChanged.Check(*this, "onValueChanged");
    RefreshShownValue();
}

int Dropdown::Clamp(int index) const {
    // Without options the upper limit would be -1, below the lower one, which std::clamp does not
    // allow.
    if (options.empty()) return 0;
    return std::clamp(index, 0, int(options.size()) - 1);
}

void Dropdown::SetValue(int index) {
    index = Clamp(index);
    if (index == value_) return;
    value_ = index;
    // The caption is updated before the handlers run, so they already find the new text there.
    RefreshShownValue();
    const Ref<Dropdown> self(this);
    onValueChanged.Invoke(index);
    if (self) sceneOnValueChanged.Send(IntArg(index));
}

// Moves the selection and the caption but calls no handler and sends no message, for code that
// only brings the control in line with a value it already knows.
void Dropdown::SetValueWithoutNotify(int index) {
    value_ = Clamp(index);
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // The selection falls back to 0 without telling listeners. With no option at that index,
    // selectedText is empty and so is the caption.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    // The selection index stays as it is. After ClearOptions it is 0, so the caption shows the
    // first option added.
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (captionText) captionText->text = selectedText();
}

std::string Dropdown::selectedText() const {
    return value_ >= 0 && value_ < int(options.size()) ? options[size_t(value_)] : std::string();
}

bool Dropdown::OnTap() {
    if (!IsInteractable() || options.empty()) return false;
    if (isOpen()) {
        Close();
    } else {
        Open();
    }
    return true;
}

/// A row of an open drop-down list: choosing its option closes the list.
class DropdownRow : public Component {
  public:
    Ref<Dropdown> owner;
    int index = 0;
    bool OnTap() override {
        Dropdown* d = owner.get();
        // With the drop-down gone the row declines the tap; Deliver then climbs to the shade, the
        // row's parent, which takes it.
        if (!d) return false;
        d->SetValue(index);
        d->Close();
        return true;
    }
};

/// The shade behind an open list's rows: a tap beside the rows closes the list.
class DropdownShade : public Component {
  public:
    Ref<Dropdown> owner;
    bool OnTap() override {
        if (Dropdown* d = owner.get()) d->Close();
        // Takes the tap even when the drop-down is gone, so Deliver does not carry it on to the
        // shade's parents.
        return true;
    }
};

// Builds the list as new objects: one shade over the canvas, a child per option, and a label under
// each. It hangs from the outermost canvas instead of the drop-down, and list_ remembers it for
// Close.
void Dropdown::Open() {
    if (isOpen() || options.empty()) return;
    Transform* root = nullptr;
    // The loop does not stop at the first canvas, so the last one found, the outermost, becomes
    // the root.
    for (Transform* t = &transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) root = t;
    Canvas* canvas = root ? root->gameObject().GetComponent<Canvas>() : nullptr;
    // Outside a screen canvas there is no usable reference size, so a fixed area is assumed; a
    // drop-down without a UiRect likewise gets a fixed row size.
    const Vec2 area = canvas && !canvas->worldSpace ? canvas->referenceSize : Vec2{1080, 1920};
    const UiRect* own = gameObject().GetComponent<UiRect>();
    const Vec2 cell = own ? own->size : Vec2{600, 90};

    GameObject* shade = engine().CreateObject("Dropdown List", root ? root : transform().parent());
    // A canvas root has its origin at the corner of the reference area, so half the area is its
    // centre.
    shade->transform().SetLocalPosition({area.x * 0.5f, area.y * 0.5f, 0});
    auto* rect = shade->AddComponent<UiRect>();
    rect->size = area;
    // The size covers only the reference area; full stretch lets Canvas::Layout add the extra
    // screen space.
    rect->stretch = {1, 1};
    shade->AddComponent<Image>()->color = Color{0, 0, 0, 0.55f};
    shade->AddComponent<DropdownShade>()->owner = this;

    // As many columns as it takes to keep the rows within nine tenths of the height.
    const int n = int(options.size());
    const float rowH = cell.y;
    // With an area of 1080x1920 and rows 90 high, 1728 / 90 gives 19 rows per column. 40 options
    // then need (40 + 18) / 19 = 3 columns, and spreading them evenly gives (40 + 2) / 3 = 14
    // rows. The minimum of 1 keeps very tall rows from causing a division by zero.
    const int perColumn = std::max(1, int(area.y * 0.9f / rowH));
    const int columns = (n + perColumn - 1) / perColumn;
    const int rows = (n + columns - 1) / columns;
    // Rows are as wide as the control unless the columns would overflow: three columns on a width
    // of 1080 get 1026 / 3 = 342 each, even if the control is 600 wide.
    const float width = std::min(cell.x, area.x * 0.95f / float(columns));
    for (int i = 0; i < n; ++i) {
        // Options run down each column before starting the next. With 3 columns of 14 rows, option
        // 15 is in column 1, row 1; at 342 by 90 per cell that is x 0 and y (6.5 - 1) * 90 = 495
        // from the shade's centre.
        int col = i / rows, row = i % rows;
        GameObject* item = engine().CreateObject("Item " + std::to_string(i), &shade->transform());
        float x = (float(col) - float(columns - 1) * 0.5f) * width;
        float y = (float(rows - 1) * 0.5f - float(row)) * rowH;
        item->transform().SetLocalPosition({x, y, 0});
        // Slightly smaller than the cell, which leaves a gap of 8 units between neighbours.
        item->AddComponent<UiRect>()->size = {width - 8, rowH - 8};
        auto* back = item->AddComponent<Image>();
        back->color = i == value_ ? Color{1.0f, 0.85f, 0.35f, 1} : Color::White();
        auto* pick = item->AddComponent<DropdownRow>();
        pick->owner = this;
        pick->index = i;
        GameObject* label = engine().CreateObject("Label", &item->transform());
        label->AddComponent<UiRect>()->size = {width - 24, rowH - 12};
        auto* text = label->AddComponent<Text>();
        text->text = options[size_t(i)];
        text->fontSize = std::max(20, int(rowH * 0.48f));
        text->color = Color{0.2f, 0.15f, 0.28f, 1};
        // The label is not a tap target, so the hit lands on the row object that carries
        // DropdownRow.
        text->raycastTarget = false;
    }
    list_ = shade;
}

void Dropdown::Close() {
    // Closing a list that is not open does nothing, so callers need not check first.
    if (GameObject* l = list_.get()) engine().Destroy(l);
    list_.Reset();
}

// The list lives under the canvas root and not under this object, so it would stay on screen if it
// were not closed here.
void Dropdown::OnDisable() {
    Close();
}

void InputField::Fields(FieldVisitor& v) {
    SelectableFields(v);
    v.Field("text", text);
    v.Field("characterLimit", characterLimit);
}

bool InputField::OnTap() {
    if (!IsInteractable()) return false;
    // A tap only marks the field as focused; the text arrives later through Submit.
    focused_ = true;
    return true;
}

void InputField::Submit(const std::string& entered) {
    // The limit counts bytes of the string, and 0 or less means no limit. With a limit of 5,
    // "abcdefg" is stored as "abcde".
    text = characterLimit > 0 && int(entered.size()) > characterLimit
               ? entered.substr(0, size_t(characterLimit))
               : entered;
    // Text and focus are settled before the handlers run. They are called on each submit, even
    // when the text is the same as before.
    focused_ = false;
    onEndEdit.Invoke(text);
}

// ---- taps -----------------------------------------------------------------------------

bool TapTarget::Contains(Vec2 world) const {
    Vec3 p = transform().position();
    Vec3 s = transform().lossyScale();
    // A mirrored object has a negative scale, and a negative half size would never match. The
    // offset keeps its sign, so the area's centre flips with the object: offset 1 at scale -3 puts
    // it 3 to the left.
    float hw = std::fabs(size.x * s.x) * 0.5f, hh = std::fabs(size.y * s.y) * 0.5f;
    float cx = p.x + offset.x * s.x, cy = p.y + offset.y * s.y;
    return std::fabs(world.x - cx) <= hw && std::fabs(world.y - cy) <= hh;
}

namespace {

// The setting "minTapDp" (comfort: big targets) grows a control's tap area on a screen canvas
// to at least that many dp a side around its centre; what is drawn does not change.
bool WithinGrownControl(const GameObject& o, const UiRect& rect, Vec2 point) {
    if (!o.GetComponent<Selectable>()) return false;
    Engine& engine = o.engine();
    const float minDp = engine.settings().GetFloat("minTapDp");
    if (minDp <= 0) return false;
    // Keeps the last canvas found on the way up, the outermost, because that is the one Layout
    // scales to the screen.
    Canvas* canvas = nullptr;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) canvas = c;
    if (!canvas || canvas->worldSpace) return false;
    const float side = minDp * DpPixels(ScreenOf(engine));  // a screen canvas lays out in pixels
    Vec2 mn, mx;
    rect.Rect(&mn, &mx);
    Vec2 c = (mn + mx) * 0.5f;
    // Each side grows on its own, and only if it is too short. With a minimum side of 96 pixels, a
    // 60x200 control gets half sizes of 48 and 100. The centre is the rectangle's middle, wherever
    // its pivot is.
    Vec2 half{std::max(mx.x - mn.x, side) * 0.5f, std::max(mx.y - mn.y, side) * 0.5f};
    return std::fabs(point.x - c.x) <= half.x && std::fabs(point.y - c.y) <= half.y;
}

bool IsUiTarget(const GameObject& o, Vec2 point) {
    auto* rect = o.GetComponent<UiRect>();
    if (!rect || !rect->isActiveAndEnabled()) return false;
    // Where a grown area reaches over a neighbour, nothing here prefers the drawn one; the order
    // of the search in TopmostIn decides.
    if (!rect->Contains(point) && !WithinGrownControl(o, *rect, point)) return false;
    // A rectangle alone does not catch taps. The object also needs an active graphic with
    // raycastTarget set, so plain layout containers let taps pass.
    for (UiGraphic* g : o.GetComponents<UiGraphic>())
        if (g->raycastTarget && g->isActiveAndEnabled()) return true;
    return false;
}

// Reverse draw order: later children first, each child's subtree above its parent.
GameObject* TopmostIn(GameObject& o, Vec2 point) {
    if (!o.activeInHierarchy()) return nullptr;
    // Children are searched without testing the parent's rectangle, so a child that sticks out of
    // its parent can still be hit. An inactive object hides its whole subtree.
    const auto& kids = o.transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (GameObject* hit = TopmostIn((*it)->gameObject(), point)) return hit;
    return IsUiTarget(o, point) ? &o : nullptr;
}

bool HasCanvasAbove(const GameObject& o) {
    // The search starts at the parent, so a canvas does not count itself.
    Transform* p = o.transform().parent();
    return p && p->gameObject().GetComponentInParent<Canvas>() != nullptr;
}

// The click of the outermost canvas above a control that took a tap, if it has one.
void PlayTapClip(GameObject& control) {
    Canvas* canvas = nullptr;
    // No break here: the outermost canvas supplies the clip, and its own object has to carry the
    // AudioSource.
    for (Transform* t = &control.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) canvas = c;
    if (!canvas || canvas->tapClip.empty()) return;
    if (auto* source = canvas->gameObject().GetComponent<AudioSource>())
        source->PlayOneShot(canvas->tapClip);
}

}  // namespace

GameObject* UiInput::UiObjectAt(Engine& engine, Vec2 screen) {
    std::vector<Canvas*> canvases;
    // Inner canvases are left out because TopmostIn reaches them through the outer canvas's tree.
    for (Canvas* c : engine.FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && !HasCanvasAbove(c->gameObject())) canvases.push_back(c);
    // Sorted from low to high and then walked backwards, so the highest sortingOrder is tried
    // first. The stable sort makes the later found canvas win a tie.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    Camera* cam = nullptr;
    bool camLooked = false;
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Vec2 p = screen;
        if ((*it)->worldSpace) {
            // The flag limits the camera search to once per tap, even when there is none;
            // world-space canvases are then skipped.
            if (!camLooked) cam = Camera::main(engine), camLooked = true;
            if (!cam) continue;
            p = cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
        }
        if (GameObject* hit = TopmostIn((*it)->gameObject(), p)) return hit;
    }
    return nullptr;
}

GameObject* UiInput::Deliver(GameObject& target, bool* acted) {
    if (acted) *acted = false;
    for (Transform* t = &target.transform(); t; t = t->parent()) {
        GameObject& o = t->gameObject();
        // The loop runs over a copy of the list, because OnTap may change the object's components
        // while it goes on.
        std::vector<Component*> list;
        for (auto& c : o.components()) list.push_back(c.get());
        bool took = false, widget = false, control = false;
        for (Component* c : list) {
            if (!c->isActiveAndEnabled()) continue;
            const bool isWidget = dynamic_cast<Selectable*>(c) != nullptr;
            // Each active component on the object is offered the tap, even after one has taken it.
            if (c->OnTap()) {
                took = true;
                control = control || isWidget;
            }
            widget = widget || isWidget;
        }
        if (took) {
            // The clip plays only when a Selectable took the tap, not for other components.
            if (control) PlayTapClip(o);
            if (acted) *acted = true;
            return &o;
        }
        // A widget that refused still ends the climb and is returned, but with `acted` false. A
        // button that is not interactable thus shields the controls above it in the tree.
        if (widget) return &o;
        if (o.GetComponent<Canvas>()) break;  // taps do not leave their canvas
    }
    return nullptr;
}

bool UiInput::TapAtScreen(Engine& engine, Vec2 screen, GameObject** taker) {
    if (taker) *taker = nullptr;
    if (GameObject* ui = UiObjectAt(engine, screen)) {
        GameObject* got = Deliver(*ui);
        // Once a UI object is hit the tap is used up, even if nothing acted on it; the hit object
        // is then named as the taker and the world behind is not tried.
        if (taker) *taker = got ? got : ui;
        return true;
    }
    Camera* cam = Camera::main(engine);
    if (!cam) return false;
    Vec2 p = cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();

    struct Candidate {
        GameObject* object;
        int order;
        float z;
        size_t seq;
    };
    std::vector<Candidate> hits;
    auto add = [&](GameObject& o, int order) {
        // An object with both a sprite and a TapTarget is listed once. Sprites are added first, so
        // the sprite's sortingOrder is the one that counts.
        for (auto& h : hits)
            if (h.object == &o) return;
        hits.push_back({&o, order, o.transform().position().z, hits.size()});
    };
    for (SpriteRenderer* s : engine.FindObjectsOfType<SpriteRenderer>()) {
        if (!s->isActiveAndEnabled()) continue;
        Vec2 lo, hi;
        s->Bounds(&lo, &hi);
        if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y)
            add(s->gameObject(), s->sortingOrder);
    }
    for (TapTarget* t : engine.FindObjectsOfType<TapTarget>())
        if (t->isActiveAndEnabled() && t->Contains(p)) add(t->gameObject(), t->sortingOrder);
    // Topmost first: higher order, then nearer the camera (smaller z), then later found.
    std::sort(hits.begin(), hits.end(), [](const Candidate& a, const Candidate& b) {
        if (a.order != b.order) return a.order > b.order;
        if (a.z != b.z) return a.z < b.z;
        return a.seq > b.seq;
    });
    // Unlike UI, a world object that does not act lets the tap go on to the next one below it.
    for (auto& h : hits) {
        bool acted = false;
        GameObject* got = Deliver(*h.object, &acted);
        if (acted) {
            if (taker) *taker = got;
            return true;
        }
    }
    return false;
}

// ---- registration -----------------------------------------------------------------

void GridLayoutGroup::Arrange() {
    // At least one column, because the index is divided by this number.
    int columns = std::max(1, constraintCount);
    Vec2 step{cellSize.x + spacing.x, cellSize.y + spacing.y};
    float left = -0.5f * float(columns - 1) * step.x;
    int k = 0;
    for (Transform* child : transform().children()) {
        GameObject& o = child->gameObject();
        // An inactive child takes no cell, so the ones after it move up.
        if (!o.activeSelf()) continue;
        int col = k % columns, row = k / columns;
        ++k;
        // With 3 columns, cells of 100x80 and spacing 10, the step is (110, 90) and `left` is
        // -110. The fifth active child has k 4, so column 1, row 1, and goes to x 0, y -40 - 90 =
        // -130.
        Vec3 p{left + float(col) * step.x, -0.5f * cellSize.y - float(row) * step.y,
               child->localPosition().z};
        if (child->localPosition() != p) child->SetLocalPosition(p);
        if (!fitChildren) continue;
        if (UiRect* rect = o.GetComponent<UiRect>(); rect && rect->size.x > 0 && rect->size.y > 0) {
            // The smaller ratio fits the whole child in the cell and keeps its proportions: a
            // 200x100 child in a 100x80 cell gets min(0.5, 0.8) = 0.5.
            float s = std::min(cellSize.x / rect->size.x, cellSize.y / rect->size.y);
            Vec3 scale{s, s, 1};
            if (child->localScale() != scale) child->SetLocalScale(scale);
        }
    }
}

// DropdownRow and DropdownShade are defined in this source file, so their registration has to stay
// here with the rest.
void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Add<Canvas>("Canvas");
    registry.Add<UiRect>("UiRect");
    registry.Add<Image>("Image");
    registry.Add<Text>("Text");
    registry.Add<Button>("Button");
    registry.Add<Toggle>("Toggle");
    registry.Add<Slider>("Slider");
    registry.Add<Scrollbar>("Scrollbar");
    registry.Add<Dropdown>("Dropdown");
    registry.Add<DropdownRow>("DropdownRow");
    registry.Add<DropdownShade>("DropdownShade");
    registry.Add<InputField>("InputField");
    registry.Add<TapTarget>("TapTarget");
    registry.Add<GridLayoutGroup>("GridLayoutGroup");
}

// The widgets need no per-frame work: taps arrive through UiInput and OnTap.
void InstallUi(Engine&) {}

}  // namespace pelmora
