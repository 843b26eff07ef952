#pragma once
// Weak references between objects and components: a handle reads as empty once its
// target has left the scene, so a behaviour never follows a dangling pointer.
#include <memory>

namespace engine {

using LifeToken = std::shared_ptr<int>;

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target) {
        if (target) life_ = target->lifeToken();
    }
    template <class U>
    Handle(const Handle<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    void reset() { life_.reset(); ptr_ = nullptr; }

private:
    template <class U> friend class Handle;
    std::weak_ptr<int> life_;
    T* ptr_ = nullptr;
};

} // namespace engine
