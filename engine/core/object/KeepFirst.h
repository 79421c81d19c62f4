#pragma once
#include "engine/core/object/Component.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/object/Object.h"
#include "engine/core/object/World.h"

namespace eng {

// For a service component that every scene carries but only one should run: the first one
// becomes `first` and (as a root object) survives scene loads; a later one that comes with
// another scene destroys its own object. Returns false for such a duplicate. Call from Awake.
template <class T>
bool KeepFirst(Weak<T>& first, T& self) {
    if (T* live = first.Get(); live && live != &self) {
        self.world().Destroy(&self.gameObject());
        return false;
    }
    first = &self;
    if (!self.gameObject().parent()) self.world().DontDestroyOnLoad(&self.gameObject());
    return true;
}

}  // namespace eng
