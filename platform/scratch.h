// Scratch lists kept between frames, so that a walk over a copy of a list does not allocate
// once the scratch has grown to the working size.
//
//   ScratchList<AudioSource*> scratch_;          // a member of the system
//   ...
//   auto list = scratch_.Borrow();               // empty, with the capacity of the last use
//   list->assign(sources_.begin(), sources_.end());
//   for (AudioSource* s : *list) ...             // handlers may change sources_ freely
//
// A borrowed list is handed back, cleared but not freed, when the borrow ends. A handler
// that borrows the same scratch again while the first borrow is alive (the walk reached the
// same system again) gets a list of its own, so nested walks never share one.
#pragma once

#include <utility>
#include <vector>

namespace pelmora {

template <class T>
class ScratchList {
  public:
    class Borrowed {
      public:
        explicit Borrowed(ScratchList& owner) : owner_(owner), list_(std::move(owner.spare_)) {
            owner.spare_.clear();
            list_.clear();
        }
        ~Borrowed() {
            list_.clear();
            // The larger list is the one worth keeping.
            if (list_.capacity() >= owner_.spare_.capacity()) owner_.spare_ = std::move(list_);
        }
        Borrowed(const Borrowed&) = delete;
        Borrowed& operator=(const Borrowed&) = delete;

        std::vector<T>& operator*() { return list_; }
        std::vector<T>* operator->() { return &list_; }

      private:
        ScratchList& owner_;
        std::vector<T> list_;
    };

    /// An empty list with the capacity the scratch has grown to.
    Borrowed Borrow() { return Borrowed(*this); }

  private:
    std::vector<T> spare_;
};

}  // namespace pelmora
