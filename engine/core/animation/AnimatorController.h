#pragma once
#include <string>
#include <vector>

#include "engine/core/content/Asset.h"

namespace eng {

// A state machine defined in content (content/animators/NAME.json):
//   { "parameters": [ {"name": "Walking", "type": "Trigger"}, {"name": "Speed", "type": "Float", "default": 0} ],
//     "layers": [ { "name": "Base", "weight": 1, "default": "Idle",
//                   "states": [ {"name": "Idle", "length": 2.0, "loop": true, "pose": "idle",
//                                "events": [ {"time": 0.5, "call": "Step"} ] } ],
//                   "transitions": [ {"from": "Idle", "to": "Walk", "conditions": [ {"param": "Walking", "mode": "If"} ],
//                                     "exitTime": 0.9 (optional), "duration": 0.2 } ] } ] }
// "from": "*" means any state. A state's "pose" names the pose set the character's
// renderer plays for it (defaults to the state name). A state's "events" call a method by name
// on the animator's own object (every component that offers it) as its time passes "time", a
// fraction 0..1 of one cycle: once a cycle in a looping state, once in another.
class AnimatorController final : public Asset {
public:
    enum class ParamType { Float, Int, Bool, Trigger };
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };

    struct Parameter {
        std::string name;
        ParamType type = ParamType::Float;
        float defaultValue = 0.0f;
    };
    struct Event {
        float time = 0.0f;  // fraction of one cycle, 0..1
        std::string call;   // the method called on the animator's object
    };
    struct State {
        std::string name;
        std::string pose;
        float length = 1.0f;  // seconds of one cycle
        float speed = 1.0f;
        bool loop = true;
        std::vector<Event> events;
    };
    struct Condition {
        std::string param;
        Mode mode = Mode::If;
        float threshold = 0.0f;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        float exitTime = -1.0f;  // normalised time after which it may fire; < 0: any time
        float duration = 0.15f;
    };
    struct Layer {
        std::string name;
        float weight = 1.0f;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;
        int FindState(const std::string& n) const {
            for (size_t i = 0; i < states.size(); ++i)
                if (states[i].name == n) return static_cast<int>(i);
            return -1;
        }
    };

    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

    // Parses the JSON text of a controller file; on failure returns false with a message.
    bool Parse(const std::string& text, std::string& error);
};

}  // namespace eng
