#include "game/level/LevelProperties.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/content/MathFieldTraits.h"

#include <memory>

#include "engine/core/content/ResourceStore.h"
#include "engine/core/object/World.h"

void LevelProperties::Describe(eng::TypeBuilder<LevelProperties>& t) {
    t.Field("StartPosition", &LevelProperties::StartPosition)
        .Field("FloorColor", &LevelProperties::FloorColor)
        .Field("diamondColor", &LevelProperties::diamondColor)
        .Field("List", &LevelProperties::List)
        .Field("LevelType", &LevelProperties::LevelType)
        .Field("EndingStyle", &LevelProperties::EndingStyle)
        .Field("haveSquad", &LevelProperties::haveSquad)
        .Field("Path", &LevelProperties::Path)
        .Method("Reset", &LevelProperties::Reset)
        .Method("remove", &LevelProperties::remove);
}

void LevelProperties::remove() {
    if (obj) world().DestroyImmediate(obj);
    obj = nullptr;
}

void LevelProperties::Reset() {
    remove();
    StartRoutine(LoadContent());
}

eng::Routine LevelProperties::LoadContent() {
    // A path that names nothing leaves the level with only what the entry itself holds.
    if (Path.empty()) co_return;
    std::shared_ptr<eng::TemplateRequest> request = world().resources().LoadTemplateAsync(Path);
    while (!request->done) co_await eng::NextFrame();
    if (!request->asset) co_return;
    obj = world().Instantiate(*request->asset, transform().position(), transform().rotation(), &transform());
}
