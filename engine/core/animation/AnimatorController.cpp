#include "engine/core/animation/AnimatorController.h"

#include <nlohmann/json.hpp>

namespace eng {

namespace {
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
    const auto j = nlohmann::json::parse(text, nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    try {
        for (const auto& p : j.value("parameters", nlohmann::json::array())) {
            Parameter param;
            param.name = p.at("name").get<std::string>();
            if (!ParseType(p.at("type").get<std::string>(), param.type)) {
                error = "parameters: " + param.name + ": unknown type";
                return false;
            }
            param.defaultValue = p.value("default", 0.0f);
            parameters.push_back(param);
        }
        const auto& ls = j.at("layers");
        for (const auto& l : ls) {
            Layer layer;
            layer.name = l.value("name", std::string("Base"));
            layer.weight = l.value("weight", 1.0f);
            for (const auto& s : l.at("states")) {
                State st;
                st.name = s.at("name").get<std::string>();
                st.pose = s.value("pose", st.name);
                st.length = s.value("length", 1.0f);
                st.speed = s.value("speed", 1.0f);
                st.loop = s.value("loop", true);
                layer.states.push_back(st);
            }
            if (layer.states.empty()) {
                error = "layers: " + layer.name + ": needs at least one state";
                return false;
            }
            const std::string def = l.value("default", layer.states.front().name);
            layer.defaultState = layer.FindState(def);
            if (layer.defaultState < 0) {
                error = "layers: " + layer.name + ": default state \"" + def + "\" does not exist";
                return false;
            }
            for (const auto& t : l.value("transitions", nlohmann::json::array())) {
                Transition tr;
                const std::string from = t.at("from").get<std::string>();
                const std::string to = t.at("to").get<std::string>();
                tr.from = from == "*" ? -1 : layer.FindState(from);
                tr.to = layer.FindState(to);
                if ((from != "*" && tr.from < 0) || tr.to < 0) {
                    error = "layers: " + layer.name + ": transition " + from + " -> " + to + " names a missing state";
                    return false;
                }
                tr.exitTime = t.value("exitTime", -1.0f);
                tr.duration = t.value("duration", 0.15f);
                for (const auto& c : t.value("conditions", nlohmann::json::array())) {
                    Condition cond;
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
    if (layers.empty()) {
        error = "needs at least one layer";
        return false;
    }
    return true;
}

}  // namespace eng
