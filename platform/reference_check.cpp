/*
 * Lists the required reference fields that are empty in a set of object trees. Walk goes through
 * each tree depth first, parents before children, and passes a fresh MissingRefs visitor to the
 * Fields method of each component that isn't destroyed. The visitors append to one shared vector,
 * so the lines come out in the order of the walk.
 */
#include "platform/reference_check.h"

#include "platform/engine.h"

namespace pelmora {

namespace {

// Visits the reference fields of one component and notes the required ones left empty.
class MissingRefs final : public RefFieldVisitor {
  public:
    MissingRefs(std::string prefix, std::string type, std::vector<std::string>& out)
        : prefix_(std::move(prefix)), type_(std::move(type)), out_(out) {}

    void RefField(const char* name, RefSlot& slot) override {
        if (!slot.optional() && !slot.Target()) Report(name, "reference is not set");
    }
    void RefListField(const char* name, RefListSlot& slot) override {
        if (slot.optional()) return;
        // An empty required list gets one line for the whole field; otherwise each empty entry
        // gets its own, such as 'Door.targets[2]'.
        if (slot.Size() == 0) return Report(name, "list of references is empty");
        for (size_t i = 0; i < slot.Size(); ++i)
            if (!slot.At(i).Target())
                Report(std::string(name) + "[" + std::to_string(i) + "]", "reference is not set");
    }

  private:
    void Report(const std::string& name, const char* what) {
        out_.push_back(prefix_ + ", field '" + type_ + "." + name + "': " + what);
    }
    std::string prefix_;
    std::string type_;
    // Refers to the caller's vector, which must outlive the visitor.
    std::vector<std::string>& out_;
};

void Walk(std::string_view file, GameObject& g, std::vector<std::string>& out) {
    // A destroyed object also drops its whole subtree, since the children are only reached further
    // down.
    if (g.isDestroyed()) return;
    std::string prefix = std::string(file) + ": object '" + g.path() + "'";
    for (auto& c : g.components()) {
        if (c->isDestroyed()) continue;
        MissingRefs visitor(prefix, c->typeName(), out);
        c->Fields(visitor);
    }
    for (Transform* child : g.transform().children()) Walk(file, child->gameObject(), out);
}

}  // namespace

std::vector<std::string> MissingReferences(std::string_view file,
                                           const std::vector<GameObject*>& roots) {
    std::vector<std::string> out;
    for (GameObject* g : roots)
        if (g) Walk(file, *g, out);
    return out;
}

}  // namespace pelmora
