#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// Shows its object while the level is built and hides it before the first frame.
class ReplaceRamp : public eng::Component {
public:
    eng::GameObject* ObjtoReplace = nullptr;
    static void Describe(eng::TypeBuilder<ReplaceRamp>& t);
    void Awake() override {
        if (ObjtoReplace) ObjtoReplace->SetActive(true);
    }
    void Start() override {
        if (ObjtoReplace) ObjtoReplace->SetActive(false);
    }
};
