// The engine: objects, the frame loop, routines, delayed calls and scene switching.
//
// One frame, Engine::Frame(realDeltaSeconds), runs in this order:
//   0. Headless runs only (SetHoldClockForRequests): wait for outside requests in flight.
//   1. Clocks: real time advances by the frame time, game time by frame time x time scale.
//      While the Back key is down the Back-key filter runs first; when it takes the key (a
//      full-screen ad closing, see platform/overlays.h) the key reads up for this frame.
//   2. Physics: for each fixed step (fixedDeltaTime, 0.02 s by default) that the accumulated
//      game time covers: FixedUpdate of every component, then each system's OnFixedStep (the 2D
//      world steps and delivers its contact callbacks right after the step). Time scale 0
//      means no steps.
//   3. Start of every component created or first enabled since the last frame.
//   4. Update of every active, enabled component, in creation order.
//   5. Routines whose waits are over are resumed, in start order; then delayed calls that are
//      due run, in the order they were scheduled.
//   6. Systems' OnAnimate (animators move and pose, then the IK pass).
//   7. LateUpdate of every component, then systems' OnLateFrame (camera).
//   8. End-of-frame destruction: destroyed objects and components get OnDisable/OnDestroy and
//      are freed; references to them read as empty from now on.
//   9. A pending scene switch happens: every object not kept across loads is destroyed, the
//      systems are told, and the new scene is built and woken.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/content.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/routine.h"
#include "platform/scratch.h"
#include "platform/settings.h"

namespace pelmora {

class PrefsStore;
class DataFolder;
class Device;
class Camera;

/// The clocks of a run. Times in seconds.
struct Time {
    double time = 0;          ///< game time since start (scaled)
    double unscaledTime = 0;  ///< real time since start
    double fixedTime = 0;     ///< game time of the last physics step
    float deltaTime = 0;      ///< game time of this frame (fixedDeltaTime inside FixedUpdate)
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;  ///< physics step, settable
    float timeScale = 1;           ///< 0 stops game time and physics
    int targetFrameRate = 60;      ///< what the window aims for; headless runs ignore it
    int64_t frameCount = 0;        ///< frames run so far
};

/// An engine-wide service with frame hooks (the 2D physics world, the animators, the camera).
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    /// One physics step of `dt` seconds, after FixedUpdate.
    virtual void OnFixedStep(float /*dt*/) {}
    /// After Update and the routines: animators advance and pose.
    virtual void OnAnimate(float /*dt*/) {}
    /// After LateUpdate.
    virtual void OnLateFrame(float /*dt*/) {}
    /// Every object of the old scene is gone; the next one is about to be built.
    virtual void OnSceneUnloaded() {}
};

/// A scene loading in the background. progress runs from 0 to 0.9 while loading, then the
/// scene switches at the end of a frame and isDone becomes true (progress 1).
struct SceneLoadOperation {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    bool failed = false;
};

struct EngineConfig {
    std::string contentDir;  ///< the content folder (scenes/, templates/, ...)
    uint64_t seed = 1;       ///< the run's random seed
    /// Content already read by another engine over the same folder: its parsed documents are
    /// shared instead of read again (contentDir is then ignored).
    const Content* sharedContent = nullptr;
};

class Engine {
  public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- services ------------------------------------------------------------------
    Log& log() { return log_; }
    Random& random() { return random_; }
    Time& time() { return time_; }
    /// Game time not yet spent on a physics step; with time() it is the whole clock, which a
    /// replay puts back to where a scene began.
    double fixedCarry() const { return fixedAccumulator_; }
    void SetFixedCarry(double seconds) { fixedAccumulator_ = seconds; }
    const Time& time() const { return time_; }
    ComponentRegistry& registry() { return registry_; }
    Content& content() { return content_; }
    Settings& settings() { return settings_; }
    /// The stored keys. Always present (an in-memory store until SetPrefs gives a file).
    PrefsStore& prefs() { return *prefs_; }
    /// Replaces the store; its failures go to this engine's log, and a failed save is retried
    /// every kSaveRetrySeconds of real time at the end of a frame.
    void SetPrefs(std::unique_ptr<PrefsStore> prefs);
    /// Puts `prefs` in place of the store and hands back the one it replaces (a replay runs on
    /// a copy and gives the player's store back afterwards).
    std::unique_ptr<PrefsStore> SwapPrefs(std::unique_ptr<PrefsStore> prefs);
    static constexpr double kSaveRetrySeconds = 2.0;
    /// The app's data folder.
    DataFolder& data() { return *data_; }
    void SetDataFolder(std::unique_ptr<DataFolder> folder);
    /// The outside world: locale, clock, network, Back key.
    Device& device() { return *device_; }
    void SetDevice(std::unique_ptr<Device> device);

    /// Adds a system; the engine owns it. Returns it.
    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systems_.push_back(std::move(system));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = FastCast<T>(s.get())) return t;
        return nullptr;
    }

    /// Runs at the start of every frame in which the Back key went down; returning true
    /// takes the key, which then reads up for the rest of the frame.
    void SetBackKeyFilter(std::function<bool(Engine&)> filter) {
        backKeyFilter_ = std::move(filter);
    }

    // ---- the frame -------------------------------------------------------------------
    /// Runs one frame of `realDeltaSeconds` (see the order at the top of this file).
    void Frame(float realDeltaSeconds);
    /// Runs frames of `frameSeconds` until `seconds` of frame time have passed.
    void RunFor(double seconds, float frameSeconds = 1.0f / 60.0f);
    /// Headless runs: each frame first waits, in wall time, for the outside requests in
    /// flight (HTTP) until they answer or reach their own deadline, so an answer arrives at
    /// the same frame in every run however fast frames go. Off by default: the window keeps
    /// real time and never waits.
    void SetHoldClockForRequests(bool hold) { holdClockForRequests_ = hold; }
    bool holdsClockForRequests() const { return holdClockForRequests_; }

    // ---- objects ---------------------------------------------------------------------
    /// A new empty, active object at the scene root (or under `parent`).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    /// A deep copy of `original` (a scene object or a template) with fresh components; its
    /// references into its own tree point into the copy. Awake/OnEnable run at once.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    /// Destroys the object (and its children) at the end of this frame, or `delaySeconds` of
    /// game time later.
    void Destroy(GameObject* object, float delaySeconds = 0);
    void Destroy(Component* component, float delaySeconds = 0);
    /// Keeps the object's root across scene loads.
    void DontDestroyOnLoad(GameObject* object);

    /// First active object with that name, or with that path when the text holds a '/'.
    GameObject* Find(std::string_view nameOrPath) const;
    /// Like Find but inactive objects count too.
    GameObject* FindIncludingInactive(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    /// The first component of type T in scene order, from the list ObjectsOfType keeps until
    /// the scene's shape changes: asking every frame walks no tree.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        FoundView<T> found = ObjectsOfType<T>(includeInactive);
        return found.empty() ? nullptr : *found.begin();
    }
    /// Every component of type T in scene order. The answer is kept until the scene's shape
    /// changes (see detail::sceneShape), so asking every frame of a still scene costs a copy.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        FoundOfType& kept = KeptFound(typeid(T), includeInactive);
        const uint64_t shape = detail::sceneShape.load(std::memory_order_relaxed);
        if (kept.shape == shape) {
            out.reserve(kept.found.size());
            for (void* p : kept.found) out.push_back(static_cast<T*>(p));
            return out;
        }
        for (GameObject* root : roots_) root->AppendComponentsInChildren(out, includeInactive);
        kept.found.assign(out.begin(), out.end());
        kept.shape = shape;
        return out;
    }
    /// A walk over a kept list of components of type T, as ObjectsOfType gives it.
    template <class T>
    class FoundView {
      public:
        class iterator {
          public:
            explicit iterator(std::vector<void*>::const_iterator at) : at_(at) {}
            T* operator*() const { return static_cast<T*>(*at_); }
            iterator& operator++() {
                ++at_;
                return *this;
            }
            bool operator==(const iterator& o) const { return at_ == o.at_; }

          private:
            std::vector<void*>::const_iterator at_;
        };
        explicit FoundView(const std::vector<void*>& found) : found_(found) {}
        iterator begin() const { return iterator(found_.begin()); }
        iterator end() const { return iterator(found_.end()); }
        size_t size() const { return found_.size(); }
        bool empty() const { return found_.empty(); }

      private:
        const std::vector<void*>& found_;
    };
    /// FindObjectsOfType without the copy, for walks that run every frame: the kept answer
    /// itself. It holds until the scene's shape changes, so the walk must not create,
    /// destroy, show or hide objects or components (nor ask for this type again after it did).
    template <class T>
    FoundView<T> ObjectsOfType(bool includeInactive = false) const {
        FoundOfType& kept = KeptFound(typeid(T), includeInactive);
        const uint64_t shape = detail::sceneShape.load(std::memory_order_relaxed);
        if (kept.shape != shape) {
            kept.found.clear();  // refilled in its own storage
            for (GameObject* root : roots_) AppendFound<T>(*root, includeInactive, kept.found);
            kept.shape = shape;
        }
        return FoundView<T>(kept.found);
    }
    /// The first active object in scene order tagged `tag` that `accept` takes, from the
    /// tagged objects kept until the scene changes shape: asking every frame walks no tree.
    GameObject* FindFirstWithTag(std::string_view tag, bool (*accept)(GameObject&)) const;
    /// Scene roots in scene order (kept objects first).
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }

    /// The prototype of template `name` (content/templates/NAME.json), loaded on first use;
    /// nullptr (and `error` set) when it cannot be loaded.
    GameObject* Template(std::string_view name, std::string* error = nullptr);

    // ---- scenes ----------------------------------------------------------------------
    /// Asks for a switch to scene `name` at the end of this frame. Returns false (and logs an
    /// error) when the scene does not exist.
    bool LoadScene(std::string_view name);
    /// Starts loading `name` in the background; see SceneLoadOperation.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
    /// Replaces the current scene right now (start-up and tests). False + `error` on a content
    /// error; the old scene is then left as it was.
    bool LoadSceneNow(std::string_view name, std::string* error = nullptr);
    /// Builds a scene from an already parsed document (tests, the simulator).
    bool LoadSceneFromJson(const nlohmann::json& doc, std::string_view file, std::string* error);
    const std::string& activeSceneName() const { return sceneName_; }
    bool SceneExists(std::string_view name) const;

    // ---- routines and delayed calls (used through Component) ----------------------
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines(Component& owner);
    bool IsRoutineRunning(RoutineId id) const;
    size_t routineCount() const;
    void Invoke(Component& owner, std::string name, float delaySeconds, std::function<void()> fn);
    void CancelInvoke(Component& owner, std::string_view name);
    void CancelInvokes(Component& owner);
    bool IsInvoking(const Component& owner, std::string_view name) const;
    /// Runs `fn` at the end of the frame's delayed-call phase (after the current callback).
    void Defer(std::function<void()> fn);

    // ---- used by the object model ---------------------------------------------------
    void ComponentAttached(Component& c);
    void ObjectActivated(GameObject& o);
    void ObjectDeactivated(GameObject& o);
    void ComponentEnabledChanged(Component& c);
    void RootAdded(GameObject& o);
    void RootRemoved(GameObject& o);
    /// Wakes a freshly built tree: Awake, OnEnable for every active object, top-down.
    void Wake(GameObject& root);
    /// Makes an object that is not yet awake (scene building, copies).
    GameObject* CreateDormant(std::string name, Transform* parent, bool asRoot = true);
    void SetPrototype(GameObject& o);

    /// The main camera as last found, and the frame it was found in (see Camera::main).
    struct MainCameraCache {
        Ref<Camera> camera;
        int64_t frame = -1;
    };
    MainCameraCache& mainCameraCache() { return mainCameraCache_; }

  private:
    struct RoutineEntry;
    struct InvokeEntry;
    struct DelayedDestroy;

    MainCameraCache mainCameraCache_;
    struct FoundOfType {
        const std::type_info* type;
        bool includeInactive;
        uint64_t shape = UINT64_MAX;  // the scene shape `found` was taken at
        std::vector<void*> found;
    };
    FoundOfType& KeptFound(const std::type_info& type, bool includeInactive) const;
    // GameObject::AppendComponentsInChildren into an untyped list.
    template <class T>
    static void AppendFound(const GameObject& g, bool includeInactive, std::vector<void*>& out) {
        if (!includeInactive && !g.activeInHierarchy() && !g.isPrototype()) return;
        for (auto& c : g.components())
            if (!c->isDestroyed())
                if (auto* t = FastCast<T>(c.get())) out.push_back(t);
        for (Transform* child : g.transform().children())
            AppendFound<T>(child->gameObject(), includeInactive, out);
    }
    // The tag walk: every live active object tagged `tag`, in scene order, into `out`.
    void CollectWithTag(std::string_view tag, std::vector<GameObject*>* out) const;
    mutable ScratchList<GameObject*> walkScratch_;  // the stack of tree walks
    ScratchList<Component*> activatedScratch_;      // an object's components as it activates
    ScratchList<GameObject*> destroyOrderScratch_;  // a destroyed tree, top-down
    ScratchList<std::unique_ptr<GameObject>> doomedScratch_;  // objects being freed
    // Deques: a kept list stays where it is while another type or tag is first asked for
    // during a walk over it.
    mutable std::deque<FoundOfType> foundOfType_;
    struct FoundWithTag {
        std::string tag;
        uint64_t shape = UINT64_MAX;
        std::vector<GameObject*> found;
    };
    mutable std::deque<FoundWithTag> foundWithTag_;
    // The live objects tagged `tag`, kept until the scene changes shape.
    const std::vector<GameObject*>& KeptWithTag(std::string_view tag) const;

    void RunStarts();
    void ResumeRoutines();
    void RunInvokes();
    void ResumeEntry(size_t index);
    void ResumeParent(RoutineId parent, RoutineId child, double dueGame, double dueReal);
    void KillEntry(RoutineEntry& e);
    void ProcessDestroyQueue();
    void DestroyNow(GameObject& o);
    void SwitchScene();
    void UnloadScene(const std::vector<GameObject*>& keep);
    void CompactLists();
    void ListAwake(Component& c);
    void FreeDestroyed();
    std::vector<Component*> pendingFreeComponents_;
    std::vector<GameObject*> pendingFreeObjects_;
    void CallOnEnable(Component& c);
    void CallOnDisable(Component& c);

    Log log_;
    Random random_;
    Time time_;
    ComponentRegistry registry_;
    Content content_;
    Settings settings_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<DataFolder> data_;
    std::unique_ptr<Device> device_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    // Awake components that override FixedUpdate / Update / LateUpdate, in creation order.
    std::vector<Component*> fixedList_, updateList_, lateList_;
    std::vector<Component*> startQueue_;
    ScratchList<Component*> startScratch_;  // the batch of Starts being run
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    // Entries of ended routines, ready for new ones (at most kSpareRoutines kept).
    std::vector<std::unique_ptr<RoutineEntry>> spareRoutines_;
    static constexpr size_t kSpareRoutines = 256;
    static constexpr int kRoutineBatch = 16;
    std::vector<InvokeEntry> invokes_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::function<void()>> deferred_;
    std::vector<std::pair<std::string, GameObject*>> templateIndex_;
    std::vector<std::string> templatesLoading_;
    RoutineId nextRoutineId_ = 1;
    RoutineId runningRoutine_ = 0;
    double inheritGame_ = -1, inheritReal_ = -1;  // due times a nested routine starts from
    uint64_t invokeSeq_ = 0;
    double fixedAccumulator_ = 0;
    double saveRetryAt_ = 0;  // real time of the next retry while a save fails

    std::function<bool(Engine&)> backKeyFilter_;
    bool holdClockForRequests_ = false;
    std::string sceneName_;
    std::string pendingScene_;
    std::shared_ptr<SceneLoadOperation> pendingAsync_;
    std::shared_ptr<nlohmann::json> pendingDoc_;
};

}  // namespace pelmora
