/*
 * Turns the JSON text of an animator controller into parameters and layers whose transitions refer
 * to states by index. Parse checks the text through ResourceStore, then walks parameters and
 * layers, taking each layer's states before its transitions. The first problem ends the walk with
 * false and a message in error. Results are appended as they are read, so Parse expects an empty
 * object, and after a failure that object may hold the entries read before the problem.
 */
#include "engine/core/animation/AnimatorController.h"

#include <nlohmann/json.hpp>

#include "engine/core/content/ContentLimits.h"
#include "engine/core/content/ResourceStore.h"

namespace eng {

namespace {
// A list of the file (parameters, layers, states, transitions, conditions) within the content
// limit, which holds at its stated value: 4096 entries are taken, 4097 refused.
bool WithinLimit(const nlohmann::json& list, const std::string& what, std::string& error) {
    // Tested before the size because size() also answers for other JSON kinds: an object gives its
    // member count, a single number gives 1.
    if (!list.is_array()) {
        error = what + ": must be a list";
        return false;
    }
    if (list.size() > ContentLimits::kMaxListEntries) {
        error = what + ": more than " + std::to_string(ContentLimits::kMaxListEntries) + " entries";
        return false;
    }
    return true;
}

bool ParseType(const std::string& s, AnimatorController::ParamType& out) {
    using P = AnimatorController::ParamType;
    if (s == "Float") out = P::Float;
    else if (s == "Int") out = P::Int;
    else if (s == "Bool") out = P::Bool;
    else if (s == "Trigger") out = P::Trigger;
    else return false;
    return true;
}
bool ParseMode(const std::string& s, AnimatorController::Mode& out) {
    using M = AnimatorController::Mode;
    if (s == "If") out = M::If;
    else if (s == "IfNot") out = M::IfNot;
    else if (s == "Greater") out = M::Greater;
    else if (s == "Less") out = M::Less;
    else if (s == "Equals") out = M::Equals;
    else if (s == "NotEqual") out = M::NotEqual;
    else return false;
    return true;
}
}  // namespace

bool AnimatorController::Parse(const std::string& text, std::string& error) {
    // The limits of every content file: its size and how deep it nests.
    auto parsed = ResourceStore::ParseJsonText(text, "the file");
    if (!parsed.first) {
        // Size and nesting messages are recognised by the phrases "larger than" and "nested" in
        // ResourceStore's text and passed on unchanged; other failures are wrapped.
        error =
            parsed.second.find("larger than") != std::string::npos || parsed.second.find("nested") != std::string::npos
                ? parsed.second
                : "not a JSON object (" + parsed.second + ")";
        return false;
    }
    const nlohmann::json& j = *parsed.first;
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // at throws on a missing key, get and value on a wrong type; the catch below turns these into
    // a message and a false return.
    try {
        const auto listOf = [&](const nlohmann::json& owner, const char* key, const std::string& what,
                                const nlohmann::json*& out) {
            // Static because out still points to it after the lambda returns. An absent list reads
            // as empty, while an explicit null is not an array and is refused.
            static const nlohmann::json kNone = nlohmann::json::array();
            const auto it = owner.find(key);
            out = it != owner.end() ? &*it : &kNone;
            return WithinLimit(*out, what, error);
        };
        const nlohmann::json* list = nullptr;
        if (!listOf(j, "parameters", "parameters", list)) return false;
        for (const auto& p : *list) {
            Parameter param;
            param.name = p.at("name").get<std::string>();
            if (!ParseType(p.at("type").get<std::string>(), param.type)) {
                error = "parameters: " + param.name + ": unknown type";
                return false;
            }
            // Whatever its type, a parameter keeps its default in this one float, 0 when the key
            // is absent.
            param.defaultValue = p.value("default", 0.0f);
            parameters.push_back(param);
        }
        const auto& ls = j.at("layers");
        if (!WithinLimit(ls, "layers", error)) return false;
        for (const auto& l : ls) {
            Layer layer;
            layer.name = l.value("name", std::string("Base"));
            layer.weight = l.value("weight", 1.0f);
            if (!WithinLimit(l.at("states"), "layers: " + layer.name + ": states", error)) return false;
            for (const auto& s : l.at("states")) {
                State st;
                st.name = s.at("name").get<std::string>();
                st.pose = s.value("pose", st.name);
                st.length = s.value("length", 1.0f);
                st.speed = s.value("speed", 1.0f);
                st.loop = s.value("loop", true);
                const nlohmann::json* events = nullptr;
                if (!listOf(s, "events", "states: " + st.name + ": events", events)) return false;
                for (const auto& e : *events) {
                    Event ev;
                    ev.time = e.at("time").get<float>();
                    ev.call = e.at("call").get<std::string>();
                    // Both ends are allowed: 0 and 1 pass, 1.5 fails, and one bad event refuses
                    // the whole file.
                    if (!(ev.time >= 0.0f && ev.time <= 1.0f) || ev.call.empty()) {
                        error = "states: " + st.name + ": events: an event needs a \"time\" from 0 to 1 and a \"call\"";
                        return false;
                    }
                    st.events.push_back(std::move(ev));
                }
                layer.states.push_back(st);
            }
            // Must come before the default is looked up, since front() on an empty vector is
            // undefined.
            if (layer.states.empty()) {
                error = "layers: " + layer.name + ": needs at least one state";
                return false;
            }
            // Without "default" the first state's name is used, which FindState finds at index 0.
            // Among duplicate names the first one wins, here and in transitions.
            const std::string def = l.value("default", layer.states.front().name);
            layer.defaultState = layer.FindState(def);
            if (layer.defaultState < 0) {
                error = "layers: " + layer.name + ": default state \"" + def + "\" does not exist";
                return false;
            }
            if (!listOf(l, "transitions", "layers: " + layer.name + ": transitions", list)) return false;
            for (const auto& t : *list) {
                Transition tr;
                const std::string from = t.at("from").get<std::string>();
                const std::string to = t.at("to").get<std::string>();
                // -1 means any state but is also FindState's answer for a miss, so the check below
                // looks at the text of from again. With states Idle and Walk, "*" to Walk gives -1
                // and 1, while Run to Walk is refused. "to" has no wildcard.
                tr.from = from == "*" ? -1 : layer.FindState(from);
                tr.to = layer.FindState(to);
                if ((from != "*" && tr.from < 0) || tr.to < 0) {
                    error = "layers: " + layer.name + ": transition " + from + " -> " + to + " names a missing state";
                    return false;
                }
                tr.exitTime = t.value("exitTime", -1.0f);
                tr.duration = t.value("duration", 0.15f);
                const nlohmann::json* conditions = nullptr;
                if (!listOf(t, "conditions", "transition " + from + " -> " + to + ": conditions", conditions))
                    return false;
                for (const auto& c : *conditions) {
                    Condition cond;
                    // Not checked against the declared parameters, so a misspelt name parses
                    // without a message.
                    cond.param = c.at("param").get<std::string>();
                    if (!ParseMode(c.value("mode", std::string("If")), cond.mode)) {
                        error = "transition " + from + " -> " + to + ": unknown condition mode";
                        return false;
                    }
                    cond.threshold = c.value("threshold", 0.0f);
                    tr.conditions.push_back(cond);
                }
                layer.transitions.push_back(tr);
            }
            layers.push_back(std::move(layer));
        }
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
    // Catches a list that is present but empty; a missing one has already thrown at at("layers").
    if (layers.empty()) {
        error = "needs at least one layer";
        return false;
    }
    return true;
}

}  // namespace eng
