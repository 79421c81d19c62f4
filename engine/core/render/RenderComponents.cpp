/*
 * Connects the rendering types to the engine's content system by describing component fields,
 * registering components under text names and giving the resource store its asset loaders. A
 * loader turns a path into a JSON file name, reads it through the store and returns either a
 * finished asset or null with `error` set. Each is registered together with a second function that
 * makes a substitute asset and needs no file. Nothing is kept here between calls: the registry or
 * store passed in receives everything.
 */
#include <string>

#include "engine/core/content/MathFieldTraits.h"

#include <nlohmann/json.hpp>

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/CameraBrain.h"
#include "engine/core/render/Light.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/Mesh.h"
#include "engine/core/render/MeshBuilder.h"
#include "engine/core/render/MeshRecipe.h"
#include "engine/core/render/MeshRenderer.h"
#include "engine/core/render/ParticleSystem.h"
#include "engine/core/render/PoseAnimator.h"
#include "engine/core/render/PoseSet.h"
#include "engine/core/render/RenderSettings.h"
#include "engine/core/render/ShaderVariantCollection.h"
#include "engine/core/render/VirtualCamera.h"

namespace eng {

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
    t.Field("ambientColor", &RenderSettings::ambientColor)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("sky", &RenderSettings::sky)
        .Field("skyTopColor", &RenderSettings::skyTopColor)
        .Field("skyHorizonColor", &RenderSettings::skyHorizonColor);
}

void Light::Describe(TypeBuilder<Light>& t) { t.Field("color", &Light::color).Field("intensity", &Light::intensity); }

namespace {

// "meshes/Ramp" and "Ramp" both name content/meshes/Ramp.json.
std::string InFolder(const std::string& folder, const std::string& path) {
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test. "meshes/Ramp" stays as it is and "Ramp" becomes "meshes/Ramp", but
    // "old/meshes/Ramp" becomes "meshes/old/meshes/Ramp".
    const std::string prefix = folder + "/";
    return path.rfind(prefix, 0) == 0 ? path : prefix + path;
}

// Keeps what follows the last slash: "meshes/Cube" gives "Cube", a name without a slash comes back
// whole, and one ending in a slash gives an empty text.
std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Simple shapes code may ask for without a recipe file.
std::unique_ptr<Mesh> BuiltinMesh(const std::string& name) {
    // The builder works on this mesh by reference, so the mesh has to exist first and stay alive
    // while shapes are added.
    auto m = std::make_unique<Mesh>();
    MeshBuilder b(*m);
    // Names must match exactly, including case. Any other name returns null, which tells the mesh
    // loader that there is no such shape.
    if (name == "Cube") b.Box(glm::vec3(1.0f));
    else if (name == "Sphere") b.Sphere(0.5f, 24, 14);
    else if (name == "Cylinder") b.Cylinder(0.5f, 0.5f, 2.0f, 24);
    else if (name == "Capsule") b.Capsule(0.5f, 2.0f, 20);
    else if (name == "Plane") b.Plane(glm::vec2(10.0f));
    else if (name == "Quad") b.Plane(glm::vec2(1.0f));
    else return nullptr;
    m->MarkChanged();
    return m;
}

}  // namespace

// Rendering components (meshes, materials, cameras, lights, particles, camera rig, poses).
void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<Camera>("Camera");
    registry.Register<Light>("Light");
    registry.Register<RenderSettings>("RenderSettings");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<VirtualCamera>("VirtualCamera");
    registry.Register<CameraBrain>("CameraBrain");
    registry.Register<PoseAnimator>("PoseAnimator");
}

void RegisterRenderAssetLoaders(ResourceStore& store) {
    store.RegisterLoader(
        typeid(Mesh),
        [](ResourceStore& s, const std::string& path, std::string& error) -> std::unique_ptr<Asset> {
            const std::string file = InFolder("meshes", path) + ".json";
            // The read error is held apart from `error`, so a built-in shape found after a failed
            // read is returned without leaving a message behind.
            std::string readError;
            auto doc = s.ReadJson(file, readError);
            if (!doc) {
                // The file is tried first, so a readable meshes/Cube.json takes the place of the
                // built-in cube. Folders are dropped for this lookup: "Cube" and "meshes/Cube"
                // find the same shape.
                if (auto builtin = BuiltinMesh(BaseName(path))) return builtin;
                error = readError;
                return nullptr;
            }
            auto mesh = MeshRecipe::Build(*doc, error);
            // Puts the file name in front of the message from Build, as in "meshes/Ramp.json:
            // ...". The null mesh is then returned as the failure.
            if (!mesh) error = file + ": " + error;
            return mesh;
        },
        [] { return std::unique_ptr<Asset>(Mesh::MakePlaceholder()); });

    store.RegisterLoader(
        typeid(PoseSet),
        [](ResourceStore& s, const std::string& path, std::string& error) -> std::unique_ptr<Asset> {
            const std::string file = InFolder("poses", path) + ".json";
            auto doc = s.ReadJson(file, error);
            if (!doc) return nullptr;
            auto set = std::make_unique<PoseSet>();
            if (!set->Parse(*doc, error)) {
                // Only parse errors get the file name added here; a failed read above passes on
                // whatever ReadJson wrote.
                error = file + ": " + error;
                return nullptr;
            }
            return set;
        },
        // No poses: the characters keep their rest pose.
        [] { return std::unique_ptr<Asset>(std::make_unique<PoseSet>()); });

    // Follows the same steps as the pose loader, but the substitute is the material placeholder
    // instead of an empty asset.
    store.RegisterLoader(
        typeid(Material),
        [](ResourceStore& s, const std::string& path, std::string& error) -> std::unique_ptr<Asset> {
            const std::string file = InFolder("materials", path) + ".json";
            auto doc = s.ReadJson(file, error);
            if (!doc) return nullptr;
            auto m = std::make_unique<Material>();
            if (!m->Parse(*doc, error)) {
                error = file + ": " + error;
                return nullptr;
            }
            return m;
        },
        [] { return std::unique_ptr<Asset>(Material::MakePlaceholder()); });

    store.RegisterLoader(
        typeid(ShaderVariantCollection),
        [](ResourceStore& s, const std::string& path, std::string& error) -> std::unique_ptr<Asset> {
            auto c = std::make_unique<ShaderVariantCollection>();
            // The file is optional: an empty collection still warms up the backend's programs.
            std::string ignored;
            // The read error goes to a throwaway text, so `error` stays untouched when the empty
            // collection is returned as a success.
            auto doc = s.ReadJson(InFolder("shadervariants", path) + ".json", ignored);
            if (!doc) return c;
            // On a document that is not an object, find returns end(), which would look like a
            // missing key, so is_object is tested as well. An object without "variants" is
            // accepted and gives an empty list.
            auto v = doc->find("variants");
            if (!doc->is_object() || (v != doc->end() && !v->is_array())) {
                error = "\"variants\" must be a list of texts";
                return nullptr;
            }
            if (v != doc->end())
                for (const auto& e : *v) {
                    // One entry that is not a text rejects the whole file, and the entries added
                    // so far are dropped with the collection.
                    if (!e.is_string()) {
                        error = "\"variants\" must be a list of texts";
                        return nullptr;
                    }
                    // Add skips repeats, so ["LIT", "LIT FOG", "LIT"] leaves two entries in their
                    // first order.
                    c->Add(e.get<std::string>());
                }
            return c;
        },
        [] { return std::unique_ptr<Asset>(std::make_unique<ShaderVariantCollection>()); });
}

}  // namespace eng
