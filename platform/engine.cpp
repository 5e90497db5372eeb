#include "platform/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/device.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/prefs.h"
#include "platform/reference_check.h"
#include "platform/scene_loader.h"

namespace pelmora {

struct Engine::RoutineEntry {
    RoutineId id = 0;
    Component* owner = nullptr;
    std::shared_ptr<detail::Anchor> ownerAnchor;
    Routine::Handle handle;
    WaitRequest wait;
    double target = 0;         // due time for timed waits
    int64_t suspendFrame = 0;  // frame in which the routine last suspended
    RoutineId child = 0;       // Kind::Routine: the nested routine awaited
    RoutineId parent = 0;      // the routine awaiting this one, if any
    // Where the next timed wait counts from when it is not the end of an own timed wait: the
    // caller's due time for a nested routine's first wait, the callee's last due time for
    // the caller after it. Negative: now.
    double fromGame = -1, fromReal = -1;
    bool done = false;
};

struct Engine::InvokeEntry {
    Component* owner;
    std::shared_ptr<detail::Anchor> ownerAnchor;
    std::string name;
    double target;
    uint64_t seq;
    std::function<void()> fn;
    bool cancelled = false;
};

struct Engine::DelayedDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double target;
};

Engine::Engine(EngineConfig config)
    : random_(config.seed),
      content_(config.sharedContent ? *config.sharedContent
                                    : Content(config.contentDir.empty() ? Content::DefaultDir()
                                                                        : config.contentDir)),
      prefs_(PrefsStore::InMemory()),
      data_(std::make_unique<DataFolder>(DataFolderFromEnvironment())),
      device_(std::make_unique<TestDevice>()) {
    log_.SetClock([this] { return time_.time; });
    // The frame loop's queues start at the size a busy level needs, so a running level does
    // not grow them frame by frame.
    routines_.reserve(kSpareRoutines);
    spareRoutines_.reserve(kSpareRoutines);
    invokes_.reserve(64);
    delayedDestroys_.reserve(64);
    startQueue_.reserve(64);
    destroyQueue_.reserve(64);
    pendingFreeObjects_.reserve(64);
    pendingFreeComponents_.reserve(64);
    componentDestroyQueue_.reserve(64);
    if (content_.Exists("settings/deployment.json")) {
        std::string error;
        if (auto doc = content_.Json("settings/deployment.json", &error)) {
            if (doc->is_object())
                settings_.Merge(*doc);
            else
                log_.Error("content/settings/deployment.json: expected an object of settings");
        } else {
            log_.Error(error);
        }
    }
}

Engine::~Engine() {
    // Tear the scene down with the normal callbacks so components can release what they hold.
    for (GameObject* root : std::vector<GameObject*>(roots_)) Destroy(root);
    ProcessDestroyQueue();
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    objects_.clear();
    systems_.clear();
}

void Engine::SetPrefs(std::unique_ptr<PrefsStore> prefs) {
    prefs_ = std::move(prefs);
    prefs_->SetLog(&log_);
}
std::unique_ptr<PrefsStore> Engine::SwapPrefs(std::unique_ptr<PrefsStore> prefs) {
    std::swap(prefs_, prefs);
    prefs_->SetLog(&log_);
    return prefs;
}
void Engine::SetDataFolder(std::unique_ptr<DataFolder> folder) {
    data_ = std::move(folder);
}
void Engine::SetDevice(std::unique_ptr<Device> device) {
    device_ = std::move(device);
}

// ---- frame --------------------------------------------------------------------------------

void Engine::Frame(float realDeltaSeconds) {
    // A request's answer belongs to the frame after the one that sent it (or after it was
    // given up on), never to whichever frame the wall clock reached first.
    if (holdClockForRequests_ &&
        !WaitForHttpRequestsInFlight(HttpOptions{}.totalTimeoutSeconds + 2))
        log_.Error(
            "engine: an outside request is still running past its deadline; the frame "
            "goes on without it");
    ++time_.frameCount;
    time_.unscaledDeltaTime = realDeltaSeconds;
    time_.unscaledTime += realDeltaSeconds;
    float scaled = realDeltaSeconds * time_.timeScale;
    time_.deltaTime = scaled;
    time_.time += scaled;
    // Something over the scene (a full-screen ad) may take the Back key before the scene reads it.
    if (backKeyFilter_ && device_ && device_->BackKeyDown() && backKeyFilter_(*this))
        device_->ConsumeBackKey();

    // 2. Physics steps for the accumulated game time.
    fixedAccumulator_ += scaled;
    const double step = time_.fixedDeltaTime;
    // A small tolerance so that 1/60 s frames and 0.02 s steps do not drift by rounding.
    while (step > 0 && fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        float frameDelta = time_.deltaTime;
        time_.deltaTime = float(step);
        size_t n = fixedList_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = fixedList_[i];
            if (c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) c->FixedUpdate();
        }
        for (auto& s : systems_) s->OnFixedStep(float(step));
        time_.deltaTime = frameDelta;
    }

    // 3. Start.
    RunStarts();

    // 4. Update.
    {
        size_t n = updateList_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = updateList_[i];
            if (c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) c->Update();
        }
    }

    // 5. Routines, then delayed calls.
    ResumeRoutines();
    RunInvokes();

    // 6. Animators.
    for (auto& s : systems_) s->OnAnimate(scaled);

    // 7. LateUpdate and late systems.
    {
        size_t n = lateList_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = lateList_[i];
            if (c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) c->LateUpdate();
        }
    }
    for (auto& s : systems_) s->OnLateFrame(scaled);

    // A save that failed (a full disk) is tried again every few real seconds, so progress
    // reaches the disk as soon as there is room, even if the game never flushes again.
    if (!prefs_->saveFailing()) {
        saveRetryAt_ = time_.unscaledTime + kSaveRetrySeconds;
    } else if (time_.unscaledTime + 1e-9 >= saveRetryAt_) {
        prefs_->RetryFailedSave();
        saveRetryAt_ = time_.unscaledTime + kSaveRetrySeconds;
    }

    // 8. Destruction.
    for (size_t i = 0; i < delayedDestroys_.size();) {
        auto& d = delayedDestroys_[i];
        if (time_.time + 1e-9 >= d.target) {
            if (d.object) Destroy(d.object.get());
            if (d.component) Destroy(d.component.get());
            delayedDestroys_.erase(delayedDestroys_.begin() + long(i));
        } else {
            ++i;
        }
    }
    ProcessDestroyQueue();

    // 9. Scene switch.
    if (pendingAsync_ && !pendingAsync_->isDone && !pendingAsync_->failed) {
        // Background load: read and check the file over a few frames, then switch.
        auto& op = *pendingAsync_;
        if (!pendingDoc_) {
            std::string error;
            auto doc = content_.Json("scenes/" + op.sceneName + ".json", &error);
            if (!doc) {
                log_.Error("scene '" + op.sceneName + "' could not be loaded: " + error);
                op.failed = true;
                pendingAsync_.reset();
            } else {
                pendingDoc_ = std::make_shared<nlohmann::json>(*doc);
                op.progress = 0.45f;
            }
        } else if (op.progress < 0.9f) {
            op.progress = 0.9f;
        } else {
            pendingScene_ = op.sceneName;
        }
    }
    if (!pendingScene_.empty()) SwitchScene();
}

void Engine::RunFor(double seconds, float frameSeconds) {
    double elapsed = 0;
    while (elapsed + 1e-9 < seconds) {
        Frame(frameSeconds);
        elapsed += frameSeconds;
    }
}

void Engine::RunStarts() {
    // Start may create components that want their Start in this same frame.
    while (!startQueue_.empty()) {
        // The queue and the batch trade storage, so neither is freed and grown again.
        auto batch = startScratch_.Borrow();
        batch->swap(startQueue_);
        for (Component* c : *batch) {
            c->startQueued_ = false;
            if (c->destroyed_ || c->started_) continue;
            if (!c->isActiveAndEnabled()) continue;  // queued again when enabled
            c->started_ = true;
            c->Start();
        }
    }
}

// ---- lifecycle plumbing ---------------------------------------------------------------------

void Engine::CallOnEnable(Component& c) {
    if (c.enabledCalled_ || c.destroyed_) return;
    c.enabledCalled_ = true;
    c.OnEnable();
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void Engine::CallOnDisable(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.OnDisable();
}

void Engine::ComponentAttached(Component& c) {
    GameObject& o = c.gameObject();
    if (o.isPrototype() || !o.activeInHierarchy()) return;  // woken when the object activates
    c.awakened_ = true;
    ListAwake(c);
    c.Awake();
    if (c.enabled_ && o.activeInHierarchy() && !c.destroyed_) CallOnEnable(c);
}

void Engine::ListAwake(Component& c) {
    static const ComponentTraits all;
    const ComponentTraits& t = c.traits_ ? *c.traits_ : all;
    if (t.fixedUpdate) fixedList_.push_back(&c);
    if (t.update) updateList_.push_back(&c);
    if (t.lateUpdate) lateList_.push_back(&c);
}

void Engine::ObjectActivated(GameObject& o) {
    // A copy: Awake and OnEnable may add components (they wake as they are added).
    auto list = activatedScratch_.Borrow();
    for (auto& c : o.components_) list->push_back(c.get());
    for (Component* c : *list) {
        if (c->destroyed_ || !o.activeInHierarchy()) continue;
        if (!c->awakened_) {
            c->awakened_ = true;
            ListAwake(*c);
            c->Awake();
        }
        if (c->enabled_ && o.activeInHierarchy()) CallOnEnable(*c);
    }
}

void Engine::ObjectDeactivated(GameObject& o) {
    for (auto& c : o.components_) {
        CallOnDisable(*c);
        // Routines end with their object's activity at once, so hiding and showing again
        // within one frame does not let them carry on.
        StopAllRoutines(*c);
    }
}

void Engine::ComponentEnabledChanged(Component& c) {
    if (!c.gameObject().activeInHierarchy()) return;
    if (c.enabled_)
        CallOnEnable(c);
    else
        CallOnDisable(c);
}

void Engine::RootAdded(GameObject& o) {
    detail::SceneShapeChanged();
    if (std::find(roots_.begin(), roots_.end(), &o) == roots_.end()) roots_.push_back(&o);
}

void Engine::RootRemoved(GameObject& o) {
    detail::SceneShapeChanged();
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
}

GameObject* Engine::CreateDormant(std::string name, Transform* parent, bool asRoot) {
    detail::SceneShapeChanged();
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    raw->index_ = objects_.size();
    objects_.push_back(std::move(obj));
    // Dormant objects count as inactive until Wake() so no component wakes early.
    raw->dormant_ = true;
    raw->activeInHierarchy_ = false;
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
        raw->prototype_ = parent->gameObject().prototype_;
    } else if (asRoot) {
        roots_.push_back(raw);
    }
    return raw;
}

void Engine::SetPrototype(GameObject& o) {
    detail::SceneShapeChanged();
    o.prototype_ = true;
    o.dormant_ = true;
    o.activeInHierarchy_ = false;
    for (Transform* c : o.transform().children()) SetPrototype(c->gameObject());
}

void Engine::Wake(GameObject& root) {
    detail::SceneShapeChanged();
    bool parentActive = root.transform().parent()
                            ? root.transform().parent()->gameObject().activeInHierarchy()
                            : true;
    // Mark the whole tree inactive first, then activate top-down so Awake/OnEnable run in
    // scene order once every object exists.
    {
        auto stack = walkScratch_.Borrow();
        stack->push_back(&root);
        while (!stack->empty()) {
            GameObject* g = stack->back();
            stack->pop_back();
            g->dormant_ = false;
            g->activeInHierarchy_ = false;
            for (Transform* c : g->transform().children()) stack->push_back(&c->gameObject());
        }
    }
    root.UpdateActiveInHierarchy(parentActive);
}

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    GameObject* o = CreateDormant(std::move(name), parent);
    Wake(*o);
    return o;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    GameObject* copy = CloneTree(*this, original, parent);
    if (!copy) return nullptr;
    if (!parent) {
        // A copy of a child object starts at the root with the original's world placement.
        copy->transform().SetLocalPosition(original.transform().position());
        copy->transform().SetLocalRotation(original.transform().rotation());
        copy->transform().SetLocalScale(original.isPrototype() ? original.transform().localScale()
                                                               : original.transform().lossyScale());
    }
    Wake(*copy);
    return copy;
}

GameObject* Engine::Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                Transform* parent) {
    GameObject* copy = CloneTree(*this, original, parent);
    if (!copy) return nullptr;
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    Wake(*copy);
    return copy;
}

void Engine::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->destroyed_ || object->prototype_) return;
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({Ref<GameObject>(object), {}, time_.time + delaySeconds});
        return;
    }
    detail::SceneShapeChanged();
    auto stack = walkScratch_.Borrow();
    stack->push_back(object);
    while (!stack->empty()) {
        GameObject* g = stack->back();
        stack->pop_back();
        g->destroyed_ = true;
        for (auto& c : g->components_) c->destroyed_ = true;
        for (Transform* t : g->transform().children()) stack->push_back(&t->gameObject());
    }
    destroyQueue_.push_back(object);
}

void Engine::Destroy(Component* component, float delaySeconds) {
    if (!component || component->destroyed_) return;
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({{}, Ref<Component>(component), time_.time + delaySeconds});
        return;
    }
    detail::SceneShapeChanged();
    component->destroyed_ = true;
    componentDestroyQueue_.push_back(component);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    object->transform().root()->gameObject().persistent_ = true;
}

void Engine::ProcessDestroyQueue() {
    // Callbacks first (they may destroy more), then drop the dead from the frame lists while
    // their memory still exists, then free.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            if (c->destroyNotified_) continue;
            c->destroyNotified_ = true;
            CallOnDisable(*c);
            if (c->awakened_) c->OnDestroy();
            c->anchor_->alive = false;
            CancelInvokes(*c);
            pendingFreeComponents_.push_back(c);
        }
        std::vector<GameObject*> objs;
        objs.swap(destroyQueue_);
        for (GameObject* o : objs) DestroyNow(*o);
    }
    if (pendingFreeComponents_.empty() && pendingFreeObjects_.empty()) return;
    CompactLists();
    FreeDestroyed();
}

void Engine::DestroyNow(GameObject& o) {
    if (o.index_ == SIZE_MAX) return;  // already gone as part of a destroyed parent
    // Callbacks top-down, while the whole tree still exists.
    auto orderList = destroyOrderScratch_.Borrow();
    std::vector<GameObject*>& order = *orderList;
    {
        auto stack = walkScratch_.Borrow();
        stack->push_back(&o);
        while (!stack->empty()) {
            GameObject* g = stack->back();
            stack->pop_back();
            order.push_back(g);
            auto& kids = g->transform().children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                stack->push_back(&(*it)->gameObject());
        }
    }
    for (GameObject* g : order)
        for (auto& c : g->components_) {
            if (c->destroyNotified_) continue;
            c->destroyNotified_ = true;
            CallOnDisable(*c);
            if (c->awakened_) c->OnDestroy();
        }
    // Unlink from the parent and the roots.
    detail::SceneShapeChanged();
    if (Transform* p = o.transform().parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o.transform()), sib.end());
        o.transform_.parent_ = nullptr;
    } else {
        RootRemoved(o);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* g = *it;
        if (g->index_ == SIZE_MAX) continue;
        g->anchor_->alive = false;
        for (auto& c : g->components_) {
            c->destroyNotified_ = true;
            c->anchor_->alive = false;
            CancelInvokes(*c);
        }
        pendingFreeObjects_.push_back(g);
        g->index_ = SIZE_MAX - 1;  // marked; freed in FreeDestroyed
    }
}

void Engine::CompactLists() {
    auto dead = [](Component* c) { return c->destroyNotified_; };
    for (auto* list : {&fixedList_, &updateList_, &lateList_, &startQueue_})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
}

void Engine::FreeDestroyed() {
    // Components destroyed on their own, on objects that live on.
    if (!pendingFreeComponents_.empty()) detail::SceneShapeChanged();
    for (Component* c : pendingFreeComponents_) {
        GameObject& o = c->gameObject();
        if (o.index_ >= SIZE_MAX - 1) continue;  // freed with its object below
        auto& list = o.components_;
        list.erase(
            std::remove_if(list.begin(), list.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
            list.end());
    }
    pendingFreeComponents_.clear();
    if (pendingFreeObjects_.empty()) return;
    auto doomedList = doomedScratch_.Borrow();
    std::vector<std::unique_ptr<GameObject>>& doomed = *doomedList;
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
        if (objects_[r]->index_ == SIZE_MAX - 1) {
            objects_[r]->index_ = SIZE_MAX;
            doomed.push_back(std::move(objects_[r]));
            continue;
        }
        objects_[r]->index_ = w;
        if (w != r) objects_[w] = std::move(objects_[r]);
        ++w;
    }
    objects_.resize(w);
    pendingFreeObjects_.clear();
    doomed.clear();  // children and parents go together; nothing reads the tree any more
}

// ---- finding ------------------------------------------------------------------------------

namespace {
GameObject* FindIn(const std::vector<GameObject*>& roots, std::string_view nameOrPath,
                   bool includeInactive) {
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
        for (GameObject* r : roots) {
            if (r->name() != first || r->isDestroyed()) continue;
            Transform* t = r->transform().Find(rest);
            if (t && (includeInactive || t->gameObject().activeInHierarchy()))
                return &t->gameObject();
        }
        return nullptr;
    }
    std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (!includeInactive && !g->activeInHierarchy()) continue;
        if (g->name() == nameOrPath && !g->isDestroyed()) return g;
        auto& kids = g->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    return nullptr;
}
}  // namespace

GameObject* Engine::Find(std::string_view nameOrPath) const {
    return FindIn(roots_, nameOrPath, false);
}

GameObject* Engine::FindIncludingInactive(std::string_view nameOrPath) const {
    return FindIn(roots_, nameOrPath, true);
}

Engine::FoundOfType& Engine::KeptFound(const std::type_info& type, bool includeInactive) const {
    for (FoundOfType& f : foundOfType_)
        if (f.type == &type && f.includeInactive == includeInactive) return f;
    foundOfType_.push_back({&type, includeInactive, UINT64_MAX, {}});
    return foundOfType_.back();
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    const std::vector<GameObject*>& all = KeptWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    return KeptWithTag(tag);
}

const std::vector<GameObject*>& Engine::KeptWithTag(std::string_view tag) const {
    // The answer is kept until the scene's shape changes (a tag change counts), like the
    // lookups by type: the main camera is asked for every frame.
    const uint64_t shape = detail::sceneShape.load(std::memory_order_relaxed);
    auto kept = std::find_if(foundWithTag_.begin(), foundWithTag_.end(),
                             [&](const FoundWithTag& f) { return f.tag == tag; });
    if (kept != foundWithTag_.end() && kept->shape == shape) return kept->found;
    if (kept == foundWithTag_.end()) kept = foundWithTag_.insert(kept, {std::string(tag), {}, {}});
    kept->found.clear();
    CollectWithTag(tag, &kept->found);
    kept->shape = shape;
    return kept->found;
}

GameObject* Engine::FindFirstWithTag(std::string_view tag, bool (*accept)(GameObject&)) const {
    for (GameObject* g : KeptWithTag(tag))
        if (!accept || accept(*g)) return g;
    return nullptr;
}

void Engine::CollectWithTag(std::string_view tag, std::vector<GameObject*>* out) const {
    auto stack = walkScratch_.Borrow();
    stack->assign(roots_.rbegin(), roots_.rend());
    while (!stack->empty()) {
        GameObject* g = stack->back();
        stack->pop_back();
        if (!g->activeInHierarchy()) continue;
        if (g->tag() == tag && !g->isDestroyed()) out->push_back(g);
        auto& kids = g->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack->push_back(&(*it)->gameObject());
    }
}

// ---- templates and scenes -----------------------------------------------------------------

GameObject* Engine::Template(std::string_view name, std::string* error) {
    for (auto& [n, proto] : templateIndex_)
        if (n == name) return proto;
    if (std::find(templatesLoading_.begin(), templatesLoading_.end(), name) !=
        templatesLoading_.end()) {
        if (error) *error = "template '" + std::string(name) + "' includes itself";
        return nullptr;
    }
    templatesLoading_.emplace_back(name);
    GameObject* proto = BuildTemplate(*this, name, error);
    templatesLoading_.erase(std::find(templatesLoading_.begin(), templatesLoading_.end(), name));
    if (!proto) return nullptr;
    templateIndex_.emplace_back(std::string(name), proto);
    return proto;
}

bool Engine::SceneExists(std::string_view name) const {
    return content_.Exists("scenes/" + std::string(name) + ".json");
}

bool Engine::LoadScene(std::string_view name) {
    if (!SceneExists(name)) {
        log_.Error("scene '" + std::string(name) + "' does not exist (content/scenes/" +
                   std::string(name) + ".json)");
        return false;
    }
    pendingScene_ = std::string(name);
    return true;
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = std::string(name);
    if (!SceneExists(name)) {
        log_.Error("scene '" + std::string(name) + "' does not exist (content/scenes/" +
                   std::string(name) + ".json)");
        op->failed = true;
        return op;
    }
    pendingAsync_ = op;
    pendingDoc_.reset();
    return op;
}

void Engine::UnloadScene(const std::vector<GameObject*>& keep) {
    for (GameObject* root : std::vector<GameObject*>(roots_))
        if (!root->persistent_ && std::find(keep.begin(), keep.end(), root) == keep.end())
            Destroy(root);
    ProcessDestroyQueue();
    for (auto& s : systems_) s->OnSceneUnloaded();
}

void Engine::SwitchScene() {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    std::string error;
    if (!LoadSceneNow(name, &error)) log_.Error(error);
    if (pendingAsync_ && pendingAsync_->sceneName == name) {
        pendingAsync_->progress = 1.0f;
        pendingAsync_->isDone = true;
        pendingAsync_->failed = !error.empty();
        pendingAsync_.reset();
        pendingDoc_.reset();
    }
}

bool Engine::LoadSceneNow(std::string_view name, std::string* error) {
    std::string file = "scenes/" + std::string(name) + ".json";
    std::string err;
    auto doc = content_.Json(file, &err);
    if (!doc) {
        if (error) *error = err;
        return false;
    }
    return LoadSceneFromJson(*doc, "content/" + file, error);
}

namespace {
// Room made in the log for each scene, in lines.
constexpr size_t kLogLinesPerScene = 1024;
}  // namespace

bool Engine::LoadSceneFromJson(const nlohmann::json& doc, std::string_view file,
                               std::string* error) {
    // Build the new scene dormant beside the running one: a broken file leaves the old scene
    // in place, and nothing of the new one runs before all of it exists.
    std::string err;
    std::vector<GameObject*> built;
    if (!BuildScene(*this, doc, file, &built, &err)) {
        for (GameObject* g : built) Destroy(g);
        ProcessDestroyQueue();
        if (error) *error = err;
        return false;
    }
    // A required reference left empty is a content error of the scene; the scene still runs
    // and its scripts skip the steps that need the missing object.
    for (const std::string& line : MissingReferences(file, built)) log_.Error(line);
    UnloadScene(built);
    std::string name = doc.contains("name") && doc["name"].is_string()
                           ? doc["name"].get<std::string>()
                           : std::string(file);
    sceneName_ = name;
    // Levels log as they run (a hit, a cue); the buffer grows here rather than mid-level.
    log_.Reserve(kLogLinesPerScene);
    for (GameObject* g : built) Wake(*g);
    return true;
}

// ---- routines -----------------------------------------------------------------------------

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return 0;
    if (owner.destroyed_ || !owner.gameObject().activeInHierarchy()) {
        // Starting a routine on a hidden object does nothing, as it would end at once.
        log_.Error("routine not started: '" + owner.gameObject().name() +
                   "' is inactive or destroyed");
        return 0;
    }
    std::unique_ptr<RoutineEntry> e;
    if (spareRoutines_.empty()) {
        // Entries are made in batches, like routine frames, so a crowd starting its routines
        // one by one does not allocate in each frame it grows.
        for (int i = 1; i < kRoutineBatch; ++i)
            spareRoutines_.push_back(std::make_unique<RoutineEntry>());
        e = std::make_unique<RoutineEntry>();
    } else {
        e = std::move(spareRoutines_.back());
        spareRoutines_.pop_back();
    }
    e->id = nextRoutineId_++;
    e->owner = &owner;
    e->ownerAnchor = owner.anchor_;
    e->handle = routine.Release();
    e->suspendFrame = time_.frameCount;
    e->fromGame = inheritGame_;
    e->fromReal = inheritReal_;
    inheritGame_ = inheritReal_ = -1;  // only the nested routine itself inherits
    RoutineId id = e->id;
    routines_.push_back(std::move(e));
    ResumeEntry(routines_.size() - 1);
    return id;
}

void Engine::KillEntry(RoutineEntry& e) {
    if (e.done) return;
    e.done = true;
    if (e.id == runningRoutine_) return;  // destroyed by ResumeEntry once it suspends
    if (e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
    if (e.child) StopRoutine(e.child);
}

void Engine::StopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id) {
            KillEntry(*e);
            return;
        }
}

void Engine::StopAllRoutines(Component& owner) {
    for (auto& e : routines_)
        if (e->owner == &owner) KillEntry(*e);
}

bool Engine::IsRoutineRunning(RoutineId id) const {
    for (auto& e : routines_)
        if (e->id == id) return !e->done;
    return false;
}

size_t Engine::routineCount() const {
    size_t n = 0;
    for (auto& e : routines_) n += e->done ? 0 : 1;
    return n;
}

void Engine::ResumeEntry(size_t index) {
    RoutineEntry* e = routines_[index].get();
    // The due time of the wait that just ended: the next timed wait counts from there.
    double dueGame = e->fromGame >= 0 ? e->fromGame : time_.time;
    double dueReal = e->fromReal >= 0 ? e->fromReal : time_.unscaledTime;
    if (e->wait.kind == WaitRequest::Kind::GameSeconds) dueGame = e->target;
    if (e->wait.kind == WaitRequest::Kind::RealSeconds) dueReal = e->target;
    dueGame = std::min(dueGame, time_.time);
    dueReal = std::min(dueReal, time_.unscaledTime);
    e->fromGame = e->fromReal = -1;
    RoutineId previous = runningRoutine_;
    runningRoutine_ = e->id;
    Routine::Handle h = e->handle;
    try {
        h.resume();
    } catch (const std::exception& ex) {
        log_.Error(std::string("routine on '") + e->owner->gameObject().name() +
                   "' failed: " + ex.what());
        e->done = true;
    }
    runningRoutine_ = previous;
    // The vector may have grown during resume(); find the entry again.
    e = routines_[index].get();
    if (e->done || h.done()) {
        e->done = true;
        h.destroy();
        e->handle = {};
        if (e->parent) ResumeParent(e->parent, e->id, dueGame, dueReal);
        return;
    }
    auto& p = h.promise();
    e->wait = std::move(p.wait);
    p.wait = {};
    e->suspendFrame = time_.frameCount;
    switch (e->wait.kind) {
        case WaitRequest::Kind::GameSeconds:
            e->target = dueGame + e->wait.seconds;
            break;
        case WaitRequest::Kind::RealSeconds:
            e->target = dueReal + e->wait.seconds;
            break;
        case WaitRequest::Kind::Routine: {
            Routine child(std::exchange(p.pendingChild, {}));
            inheritGame_ = dueGame;
            inheritReal_ = dueReal;
            RoutineId childId = StartRoutine(*e->owner, std::move(child));
            inheritGame_ = inheritReal_ = -1;
            e->child = childId;
            // A callee still running tells its caller when it ends (see ResumeParent).
            for (auto it = routines_.rbegin(); it != routines_.rend(); ++it)
                if ((*it)->id == childId) {
                    if (!(*it)->done) (*it)->parent = e->id;
                    break;
                }
            break;
        }
        default:
            break;
    }
}

void Engine::ResumeParent(RoutineId parent, RoutineId child, double dueGame, double dueReal) {
    // The caller of a nested routine goes on in the same frame its callee ended, so nesting
    // adds no frames to a sequence of waits.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& p = *routines_[i];
        if (p.id != parent) continue;
        if (p.done || !p.handle || p.wait.kind != WaitRequest::Kind::Routine || p.child != child)
            return;
        if (!p.ownerAnchor->alive || p.owner->destroyed_ ||
            !p.owner->gameObject().activeInHierarchy())
            return;                                      // the resumption pass ends it
        if (p.suspendFrame >= time_.frameCount) return;  // every wait lasts a frame
        p.fromGame = dueGame;
        p.fromReal = dueReal;
        ResumeEntry(i);
        return;
    }
}

void Engine::ResumeRoutines() {
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.done) continue;
        Component* owner = e.owner;
        if (!e.ownerAnchor->alive || owner->destroyed_ ||
            !owner->gameObject().activeInHierarchy()) {
            KillEntry(e);
            continue;
        }
        if (e.suspendFrame >= time_.frameCount) continue;  // every wait lasts a frame
        bool ready = false;
        switch (e.wait.kind) {
            case WaitRequest::Kind::GameSeconds:
                ready = time_.time + 1e-9 >= e.target;
                break;
            case WaitRequest::Kind::RealSeconds:
                ready = time_.unscaledTime + 1e-9 >= e.target;
                break;
            case WaitRequest::Kind::Until:
                ready = !e.wait.until || e.wait.until();
                break;
            case WaitRequest::Kind::Routine:
                ready = !IsRoutineRunning(e.child);
                break;
            default:
                ready = true;
                break;
        }
        if (ready) ResumeEntry(i);
    }
    // Drop finished entries, keeping their storage for the next routines started.
    size_t kept = 0;
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i]->done && !routines_[i]->handle) {
            if (spareRoutines_.size() < kSpareRoutines) {
                *routines_[i] = RoutineEntry{};
                spareRoutines_.push_back(std::move(routines_[i]));
            }
            continue;
        }
        if (kept != i) routines_[kept] = std::move(routines_[i]);
        ++kept;
    }
    routines_.resize(kept);
}

// ---- delayed calls ------------------------------------------------------------------------

void Engine::Invoke(Component& owner, std::string name, float delaySeconds,
                    std::function<void()> fn) {
    invokes_.push_back(InvokeEntry{&owner, owner.anchor_, std::move(name),
                                   time_.time + std::max(0.0f, delaySeconds), invokeSeq_++,
                                   std::move(fn)});
}

void Engine::CancelInvoke(Component& owner, std::string_view name) {
    for (auto& i : invokes_)
        if (i.owner == &owner && i.name == name) i.cancelled = true;
}

void Engine::CancelInvokes(Component& owner) {
    for (auto& i : invokes_)
        if (i.owner == &owner) i.cancelled = true;
}

bool Engine::IsInvoking(const Component& owner, std::string_view name) const {
    for (auto& i : invokes_)
        if (i.owner == &owner && i.name == name && !i.cancelled) return true;
    return false;
}

void Engine::Defer(std::function<void()> fn) {
    deferred_.push_back(std::move(fn));
}

void Engine::RunInvokes() {
    // Calls scheduled while running wait for their own due time (at the earliest, this pass).
    for (size_t i = 0; i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled) continue;
        if (!invokes_[i].ownerAnchor->alive || invokes_[i].owner->destroyed_) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (time_.time + 1e-9 < invokes_[i].target) continue;
        invokes_[i].cancelled = true;
        auto fn = std::move(invokes_[i].fn);
        fn();
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const InvokeEntry& e) { return e.cancelled; }),
                   invokes_.end());
    while (!deferred_.empty()) {
        auto list = std::move(deferred_);
        deferred_.clear();
        for (auto& fn : list) fn();
    }
}

}  // namespace pelmora
