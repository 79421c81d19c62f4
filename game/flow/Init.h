#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// Starts the analytics service when the boot scene starts.
class Init : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<Init>&);
    void Start() override;
};
