#pragma once
#include <cstdint>
#include <memory>

namespace eng {

// Base of everything the world owns and may destroy: game objects and components.
// A Weak<T> taken from it turns empty once the object is destroyed, which is how
// process-wide fields (singletons, statics) notice that a scene reload killed their target.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t InstanceId() const { return id_; }
    bool IsAlive() const { return !destroyed_; }

    // Shared liveness flag, created on first request so that objects nobody watches pay nothing.
    const std::shared_ptr<bool>& AliveToken() const;

protected:
    void MarkDead();

private:
    uint32_t id_;
    bool destroyed_ = false;
    mutable std::shared_ptr<bool> token_;
};

// A reference that does not keep its target alive and reads as null once the target is destroyed.
template <typename T>
class Weak {
public:
    Weak() = default;
    Weak(T* p) { Reset(p); }  // NOLINT: implicit by design, like assigning a pointer
    Weak& operator=(T* p) {
        Reset(p);
        return *this;
    }

    void Reset(T* p) {
        ptr_ = p;
        token_ = p ? p->AliveToken() : nullptr;
    }
    T* Get() const { return (token_ && *token_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> token_;
};

}  // namespace eng
