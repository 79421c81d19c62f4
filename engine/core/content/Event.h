#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/content/FieldTraitsFwd.h"
#include "engine/core/object/TypeInfo.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/object/Object.h"

namespace eng {

class GameObject;

// A designer-bound list of calls (a button's click, a pointer event, a follow-up), plus
// listeners added by code. Content writes it as
//   [ { "target": "Canvas/Menu", "call": "GameManager.SettingsPopup", "arg": true } ]
// where "call" names a registered component type and one of its operations, or is
// "GameObject.SetActive" with "arg" true or false to show or hide the target object itself.
class Event {
public:
    struct Call {
        Weak<GameObject> target;  // reads null once the target is destroyed
        std::string type;
        std::string method;
        MethodArg arg;
    };

    void Invoke() const;
    void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    void RemoveAllListeners() { listeners_.clear(); }
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call>& calls() { return calls_; }
    size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<Call> calls_;
    std::vector<std::function<void()>> listeners_;
};

template <>
struct FieldTraits<Event> {
    static void Read(Event& out, const nlohmann::json& j, LoadContext& ctx);
    static void Copy(const Event& s, Event& d, const CloneMap& map);
};

}  // namespace eng
